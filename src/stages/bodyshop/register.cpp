/*
 * Adds the body shop's six component types to the registry the caller passes in, and keeps no
 * state itself.
 */
#include "stages/bodyshop/register.h"

#include "platform/scene_loader.h"
#include "stages/bodyshop/cutting.h"
#include "stages/bodyshop/tool_drags.h"
#include "stages/bodyshop/triggers.h"

namespace cw {

void registerBodyShop(ComponentRegistry& registry) {
  registry.add<Cutting>();
  registry.add<gun_drag>();
  registry.add<welding_drag>();
  registry.add<hammer_drag>();
  // Both trigger types call back into Cutting when their step completes.
  registry.add<dots_col>();
  registry.add<robotarm_col>();
}

}  // namespace cw
