// The autoplay player in the interior (scene 3). From what the scene shows it picks the next
// gesture: a drag that takes the part, glue tube or wrench the stage has handed over onto its
// place or into its window, the machine onto the screw (the gesture every machine stage
// shares), a tap on the lit grid item or tool button, a tap on "next". Nothing but the pointer
// touches the game.
#include <string>

#include "autoplay/autoplay.h"
#include "autoplay/handed.h"
#include "autoplay/planners.h"
#include "autoplay/screw_machine_gesture.h"
#include "platform/world.h"
#include "stages/interior/interior.h"
#include "stages/interior/interior_drag.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// Frames per leg of a drag: to the place, then resting there.
constexpr int kFramesPerLeg = 16;

bool handed(const SceneObject* o) {
  return handedWith<interior_drag>(o);
}

// Drags OBJECT by its grip so that its origin comes to AT.
void bring(Autoplay& player, const SceneObject& object, Vec3 at) {
  const Vec3 grip = Autoplay::aimAt(object);
  const Vec3 to = at - (object.position() - grip);
  player.drag({grip, to, to}, kFramesPerLeg);
}

// What the stage has handed over, brought where it goes; false when nothing is.
bool bringHandedOver(Autoplay& player) {
  World& world = player.world();
  for (int k = 1; k <= kInteriorPartCount; ++k) {
    const SceneObject* part = world.find(steps::numbered("part", k));
    const SceneObject* place = world.find(steps::numbered("part", k) + "a");
    if (handed(part) && place) {
      bring(player, *part, place->position());
      return true;
    }
  }
  if (const SceneObject* glue = world.find("glue"); handed(glue)) {
    bring(player, *glue, kGlueWindow.middle());
    return true;
  }
  if (const SceneObject* wrench = world.find("wrench"); handed(wrench)) {
    bring(player, *wrench, kWrenchWindow.middle());
    return true;
  }
  return false;
}

}  // namespace

void planInterior(Autoplay& player) {
  World& world = player.world();
  const SceneObject* controller = world.find("Interior");
  const Interior* stage = controller ? controller->getComponent<Interior>() : nullptr;
  if (!stage) return player.pause(0.5);
  if (player.tapWhenSettled("next")) return;
  if (const SceneObject* screw = world.get(stage->screw_1);
      screw && screw->activeInHierarchy() && screwWithMachine(player, *screw)) {
    return;
  }
  if (bringHandedOver(player)) return;
  if (player.tapWhenSettled("gridBtns") || player.tapWhenSettled("toolBtns")) return;
  player.pause(0.2);
}

}  // namespace cw
