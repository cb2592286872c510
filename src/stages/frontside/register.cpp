/*
 * Adds the front side's controller, drag handle and welding spot types to the registry the caller
 * passes in.
 */
#include "stages/frontside/register.h"

#include "platform/scene_loader.h"
#include "stages/frontside/front_side.h"
#include "stages/frontside/parts_drag.h"
#include "stages/frontside/welding_spot.h"

namespace cw {

void registerFrontSide(ComponentRegistry& registry) {
  registry.add<FrontSide>();
  registry.add<frontside_drag>();
  registry.add<gun_col>();
}

}  // namespace cw
