// The autoplay player in the seats stage (the scene "seats"). From what the scene shows it picks
// the next gesture: the machine onto the armed screw (the gesture every machine stage shares),
// the hammer into the window of the rod being worked on, a part the stage has handed over onto
// its place, a tap on the lit grid item or tool button. The stage has no way out; once the
// seats are in the player waits. Nothing but the pointer touches the game.
#include "autoplay/autoplay.h"
#include "autoplay/handed.h"
#include "autoplay/planners.h"
#include "autoplay/screw_machine_gesture.h"
#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "stages/seats/interior_seats.h"
#include "stages/seats/interiorseats_drag.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// Frames per leg of a drag: to the place, then resting there.
constexpr int kFramesPerLeg = 16;

bool handed(const SceneObject* o) {
  return handedWith<interiorseats_drag>(o);
}

// Drags OBJECT by its grip so that its origin comes to AT.
void bring(Autoplay& player, const SceneObject& object, Vec3 at) {
  const Vec3 grip = Autoplay::aimAt(object);
  const Vec3 to = at - (object.position() - grip);
  player.drag({grip, to, to}, kFramesPerLeg);
}

// The screw the machine is to drive now: screwCheck's, once its trigger is live.
const SceneObject* armedScrew(World& world) {
  const SceneObject* screw = world.find(steps::numbered("screw", InteriorSeats::screwCheck));
  const auto* trigger = screw ? screw->getComponent<BoxCollider>() : nullptr;
  return trigger && trigger->enabled() ? screw : nullptr;
}

// What the stage has handed over, brought where it goes; false when nothing is.
bool bringHandedOver(Autoplay& player) {
  World& world = player.world();
  if (const SceneObject* hammer = world.find("hammer"); handed(hammer)) {
    const DropSpot* window = hammerWindowOf(GameManager::Instance().hammerCount);
    if (!window) return false;
    bring(player, *hammer, window->window.middle());
    return true;
  }
  for (int k = 1; k < kFirstSeat + kSeatCount; ++k) {
    const SceneObject* part = world.find(steps::numbered("part", k));
    const SceneObject* place = world.find(steps::numbered("part", k) + "a");
    if (handed(part) && place) {
      bring(player, *part, place->position());
      return true;
    }
  }
  return false;
}

}  // namespace

void planSeats(Autoplay& player) {
  World& world = player.world();
  const SceneObject* controller = world.find("InteriorSeats");
  if (!controller || !controller->getComponent<InteriorSeats>()) return player.pause(0.5);
  if (const SceneObject* screw = armedScrew(world); screw && screwWithMachine(player, *screw)) {
    return;
  }
  if (bringHandedOver(player)) return;
  if (player.tapWhenSettled("gridBtns") || player.tapWhenSettled("toolBtns")) return;
  player.pause(0.2);
}

}  // namespace cw
