/*
 * Makes BackSide and backside_drag known to the registry passed in, one add call each.
 */
#include "stages/backside/register.h"

#include "platform/scene_loader.h"
#include "stages/backside/back_side.h"
#include "stages/backside/backside_drag.h"

namespace cw {

void registerBackSide(ComponentRegistry& registry) {
  registry.add<BackSide>();
  registry.add<backside_drag>();
}

}  // namespace cw
