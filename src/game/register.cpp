/*
 * Passes one registry through the register function of each module in turn, so the classes
 * themselves are named in the modules and not here. gameSetup() hands this function to the program
 * runner. A new class in a listed module needs no change here; a new module needs its include and
 * its call.
 */
#include "game/register.h"

#include "ads/register.h"
#include "core/register.h"
#include "frontend/register.h"
#include "stages/backside/register.h"
#include "stages/bodyshop/register.h"
#include "stages/doors/register.h"
#include "stages/frontside/register.h"
#include "stages/interior/register.h"
#include "stages/paint_decor/register.h"
#include "stages/seats/register.h"
#include "stages/testdrive/register.h"
#include "stages/wheels/register.h"
#include "toolkit/register.h"

namespace cw {

void registerGameComponents(ComponentRegistry& registry) {
  registerCore(registry);
  registerFrontend(registry);
  registerAds(registry);
  registerToolkit(registry);
  registerBodyShop(registry);
  registerInterior(registry);
  registerDoors(registry);
  registerBackSide(registry);
  registerFrontSide(registry);
  registerWheels(registry);
  registerPaintDecor(registry);
  registerTestDrive(registry);
  registerSeats(registry);
}

}  // namespace cw
