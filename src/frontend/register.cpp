/*
 * Adds the five front-end component classes to the registry it is given and keeps no state itself.
 */
#include "frontend/register.h"

#include "frontend/main_menu.h"
#include "frontend/screens.h"
#include "platform/scene_loader.h"

namespace cw {

void registerFrontend(ComponentRegistry& registry) {
  registry.add<Main>();
  registry.add<ConcentAndPolicy>();
  registry.add<LoadingScene>();
  registry.add<Final>();
  registry.add<RateUs>();
}

}  // namespace cw
