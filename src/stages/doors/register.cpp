/*
 * Adds the doors stage's three component types to the registry the caller passes in.
 */
#include "stages/doors/register.h"

#include "platform/scene_loader.h"
#include "stages/doors/door_drag.h"
#include "stages/doors/doors.h"

namespace cw {

void registerDoors(ComponentRegistry& registry) {
  registry.add<Doors>();
  registry.add<door_drag>();
  registry.add<doorscrew_col>();
}

}  // namespace cw
