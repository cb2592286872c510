// The autoplay player at the front side (scene 6). From what the scene shows it picks the next
// gesture: a tap on whichever of the stage's buttons is lit and at rest (the bonnet, the engine,
// a tool, an item, "next"); a drag of the part that waits with the stage's handle onto its
// place, of the wrench into the window of its turn, or of the welding gun that rests its tip on
// the armed spot until the spot is welded. Nothing but the pointer touches the game.
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/planners.h"
#include "core/game_manager.h"
#include "platform/world.h"
#include "stages/frontside/parts_drag.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// The stage's taps, in the order the stage offers them; one is lit at a time.
constexpr const char* kTaps[] = {"next",           "tapBonnet",   "tapEngine",
                                 "tapFinalEngine", "tapBtnTools", "gridBtns"};
constexpr int kFramesPerLeg = 12;
// Legs the tip rests on a spot: a spot fades in about 143 physics steps of 0.02 s, and a leg
// of 12 frames at 60 Hz holds 10 of them.
constexpr int kRestingLegs = 16;

// The part that waits with a started handle; nullptr when none.
SceneObject* handedPart(World& world) {
  SceneObject* found = nullptr;
  world.forEachObject([&](SceneObject& o) {
    const auto* handle = o.getComponent<frontside_drag>();
    if (!found && o.activeInHierarchy() && handle && handle->started() &&
        !handle->removalRequested()) {
      found = &o;
    }
  });
  return found;
}

// A drag by the grip that brings the part's origin to TO, then holds it there for RESTING legs.
void bring(Autoplay& player, const SceneObject& part, Vec3 to, int resting = 0) {
  const Vec3 grip = Autoplay::aimAt(part);
  const Vec3 end = to - (part.position() - grip);
  std::vector<Vec3> path{grip, end};
  path.insert(path.end(), resting, end);
  player.drag(path, kFramesPerLeg);
}

void weld(Autoplay& player, const SceneObject& gun) {
  const SceneObject* spot =
      player.world().find(steps::numbered("col", GameManager::Instance().enginePart));
  const SceneObject* tip = gun.findChild("col");
  if (!spot || !tip) return player.pause(0.2);
  // The tip sits at the gun's origin; bring the tip, not the origin, onto the spot.
  bring(player, gun, spot->position() - (tip->position() - gun.position()), kRestingLegs);
}

void turnWrench(Autoplay& player, const SceneObject& wrench) {
  const int w = GameManager::Instance().wrenchCount;
  if (w < 1 || w > 2) return player.pause(0.2);
  const WrenchWindow& window = kWrenchWindows[w - 1];
  const Vec3 middle = window.window.middle();
  bring(player, wrench, {middle.x, middle.y, wrench.position().z});
}

}  // namespace

void planFrontSide(Autoplay& player) {
  World& world = player.world();
  if (!world.find("FrontSide")) return player.pause(0.5);
  for (const char* operation : kTaps) {
    if (player.tapWhenSettled(operation)) return;
  }
  SceneObject* part = handedPart(world);
  if (!part) return player.pause(0.2);
  if (part->name() == "welding") return weld(player, *part);
  if (part->name() == "wrench") return turnWrench(player, *part);
  const std::string placeName = part->name() == "bumper" ? "bumper_a" : part->name() + "a";
  const SceneObject* place = world.find(placeName);
  if (!place) return player.pause(0.2);
  bring(player, *part, place->position());
}

}  // namespace cw
