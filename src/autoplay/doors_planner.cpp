// The autoplay player in the doors stage (scene 4). From what the scene shows it picks the next
// gesture (the player closes the start's interstitial before it asks): a handed part is dragged
// onto its place, the handed glue tube into the glue window, the handed screw machine onto the
// armed screw (the shared machine gesture); otherwise it taps the lit grid item or tool button,
// and at the end "next". Nothing but the pointer touches the game.
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/handed.h"
#include "autoplay/planners.h"
#include "autoplay/screw_machine_gesture.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "stages/doors/door_drag.h"
#include "stages/doors/doors.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

bool handed(const SceneObject* o) {
  return handedWith<door_drag>(o);
}

// Drags O by its grip so that its origin comes to TO.
void bring(Autoplay& player, const SceneObject& o, Vec3 to) {
  const Vec3 grip = Autoplay::aimAt(o);
  const Vec3 end = to - (o.position() - grip);
  const Vec3 middle = (grip + end) * 0.5f;
  player.drag({grip, middle, end, end});
}

// The screw the stage has armed for the machine, if any.
const SceneObject* armedScrew(const World& world) {
  for (int s = 1; s <= 5; ++s) {
    const SceneObject* screw = world.find(steps::numbered("screw", s));
    const auto* trigger = screw ? screw->getComponent<doorscrew_col>() : nullptr;
    const auto* box = screw ? screw->getComponent<BoxCollider>() : nullptr;
    if (trigger && trigger->enabled() && box && box->enabled()) return screw;
  }
  return nullptr;
}

}  // namespace

void planDoors(Autoplay& player) {
  World& world = player.world();
  if (!world.find("Doors")) return player.pause(0.5);
  if (player.tapWhenSettled("next")) return;

  const DoorPass& pass = Doors::pass();
  for (int n = 1; n <= kDoorParts; ++n) {
    const SceneObject* part = world.find(steps::numbered(pass.part, n));
    const SceneObject* place = world.find(steps::numbered(pass.part, n) + "a");
    if (handed(part) && place) return bring(player, *part, place->position());
  }
  if (const SceneObject* glue = world.find("glue"); handed(glue)) {
    return bring(player, *glue, kDoorGlueWindow.middle());
  }
  if (const SceneObject* screw = armedScrew(world); screw && screwWithMachine(player, *screw)) {
    return;
  }
  if (player.tapWhenSettled("toolBtns")) return;
  if (player.tapWhenSettled("gridBtns")) return;
  player.pause(0.2);
}

}  // namespace cw
