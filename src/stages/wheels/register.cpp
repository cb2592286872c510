/*
 * Adds the wheels controller and the tyre handle that dragTire() attaches while running.
 */
#include "stages/wheels/register.h"

#include "platform/scene_loader.h"
#include "stages/wheels/tire_drag.h"
#include "stages/wheels/tire_fix.h"

namespace cw {

void registerWheels(ComponentRegistry& registry) {
  registry.add<TireFix>();
  registry.add<tire_drag>();
}

}  // namespace cw
