// The autoplay player in the wheels stage (scene 7). From what the scene shows it picks the next
// gesture: a tap on a design button (for the first wheel a design drawn from the run's random
// numbers, so --seed chooses it; for the second the one button still lit), a tap on the marked
// wheel, a drag of the tyre onto its place in the close-up, a tap on the screwdriver, the
// machine's tip brought onto the armed screw, and a tap on "next". Nothing but the pointer
// touches the game.
#include <string>

#include "autoplay/autoplay.h"
#include "autoplay/handed.h"
#include "autoplay/planners.h"
#include "autoplay/screw_machine_gesture.h"
#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "stages/wheels/tire_drag.h"
#include "stages/wheels/tire_fix.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

bool hasLiveCollider(const SceneObject& o) {
  const auto* box = o.getComponent<BoxCollider>();
  return box && box->enabled() && !box->removalRequested();
}

bool tyreHanded(const SceneObject* tyre) {
  return handedWith<tire_drag>(tyre);
}

// The first wheel's design: drawn once the row is offered, and told in the log.
bool chooseDesign(Autoplay& player) {
  World& world = player.world();
  if (!player.buttonSending("tapTireBtn")) return false;
  if (GameManager::Instance().tireBtnCheck > 0) return player.tapWhenSettled("tapTireBtn");
  const int n = world.random().range(1, kTireDesignCount + 1);
  SceneObject* button = world.find(steps::numbered("btn", n));
  if (!button) return false;
  world.log().info("autoplay chose tyre design " + std::to_string(n));
  player.tap(Autoplay::aimAt(*button));
  return true;
}

}  // namespace

void planWheels(Autoplay& player) {
  World& world = player.world();
  if (!world.find("TireFix")) return player.pause(0.5);
  if (player.tapWhenSettled("next")) return;

  if (const SceneObject* screw = world.find(steps::numbered("screw", TireFix::screwCount));
      screw && hasLiveCollider(*screw) && screwWithMachine(player, *screw)) {
    return;
  }
  const SceneObject* tyre = world.find("cartire");
  const SceneObject* place = world.find("cartire_a");
  if (tyreHanded(tyre) && place) {
    const Vec3 grip = Autoplay::aimAt(*tyre);
    return player.drag({grip, place->position() - (tyre->position() - grip)});
  }
  if (player.tapWhenSettled("tapScrewBtn") || player.tapWhenSettled("carTiresBtn") ||
      chooseDesign(player)) {
    return;
  }
  player.pause(0.2);
}

}  // namespace cw
