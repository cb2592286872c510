#include "game/register.h"

#include "ads/register.h"
#include "core/register.h"
#include "frontend/register.h"
#include "stages/bodyshop/register.h"
#include "stages/interior/register.h"
#include "stages/seats/register.h"
#include "stages/testdrive/register.h"
#include "toolkit/register.h"

namespace cw {

void registerGameComponents(ComponentRegistry& registry) {
  registerCore(registry);
  registerFrontend(registry);
  registerAds(registry);
  registerToolkit(registry);
  registerBodyShop(registry);
  registerInterior(registry);
  registerSeats(registry);
  registerTestDrive(registry);
}

}  // namespace cw
