/*
 * Adds the seats controller and its drag handle, each by type, to the caller's registry.
 */
#include "stages/seats/register.h"

#include "platform/scene_loader.h"
#include "stages/seats/interior_seats.h"
#include "stages/seats/interiorseats_drag.h"

namespace cw {

void registerSeats(ComponentRegistry& registry) {
  registry.add<InteriorSeats>();
  registry.add<interiorseats_drag>();
}

}  // namespace cw
