// The autoplay player on the back side (scene 5). From what the scene shows it picks the next
// gesture: a tap on the one lit tool button; a drag that brings the handed part's origin onto
// its place (the open glue spot's window for the tube, the bumper's window for the hammer, the
// target for a clip, the bumper or a light); a tap on a bumper and later on a spoiler, each drawn
// from the game's random numbers (so from --seed) and written to the log; a tap on the one lit
// light style; "no" on the rating box (never "yes", which opens the store page); "next".
#include <string>
#include <string_view>

#include "autoplay/autoplay.h"
#include "autoplay/planners.h"
#include "core/game_manager.h"
#include "platform/world.h"
#include "stages/backside/back_side.h"
#include "stages/backside/backside_drag.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

// The part the player holds now: one with a started handle.
const SceneObject* handedPart(const World& world, std::string_view name) {
  const SceneObject* part = world.find(name);
  const auto* handle = part ? part->getComponent<backside_drag>() : nullptr;
  return handle && handle->started() && !handle->removalRequested() ? part : nullptr;
}

// One drag that takes PART by its grip until its origin lies on PLACE.
void bring(Autoplay& player, const SceneObject& part, Vec3 place) {
  const Vec3 grip = Autoplay::aimAt(part);
  player.drag({grip, place - (part.position() - grip)});
}

bool bringTo(Autoplay& player, std::string_view name, std::string_view target) {
  World& world = player.world();
  const SceneObject* part = handedPart(world, name);
  const SceneObject* place = part ? world.find(target) : nullptr;
  if (!place) return false;
  bring(player, *part, place->position());
  return true;
}

// A choice row (PREFIX + 1 .. COUNT): once it is live and still, one of its buttons drawn from
// the game's random numbers is tapped, and the pick is written to the log.
bool choose(Autoplay& player, std::string_view prefix, int count, std::string_view what) {
  World& world = player.world();
  SceneObject* first = world.find(steps::numbered(prefix, 1));
  const auto* button = first ? first->getComponent<VorlButton>() : nullptr;
  if (!button || !button->enabled()) return false;
  if (!player.settled(*first)) {
    player.pause(0.2);
    return true;
  }
  const int n = world.random().range(1, count + 1);
  world.log().info("autoplay: " + std::string(what) + " " + std::to_string(n));
  if (SceneObject* chosen = world.find(steps::numbered(prefix, n))) {
    player.tap(Autoplay::aimAt(*chosen));
  }
  return true;
}

}  // namespace

void planBackSide(Autoplay& player) {
  World& world = player.world();
  if (!world.find("BackSide")) return player.pause(0.5);
  if (player.tapWhenSettled("BtnNo")) return;
  if (player.tapWhenSettled("next")) return;

  const int spot = GameManager::Instance().glueCount;
  if (const SceneObject* glue = handedPart(world, "glue");
      glue && spot >= 1 && spot <= kGlueSpots) {
    return bring(player, *glue, kGlueSpotWindows[spot - 1].window.middle());
  }
  for (int k = 1; k <= kClips; ++k) {
    if (bringTo(player, steps::numbered("clip", k), steps::numbered("clip", k) + "a")) return;
  }
  if (bringTo(player, "bumper", "bumper_a")) return;
  if (const SceneObject* hammer = handedPart(world, "hammer")) {
    return bring(player, *hammer, kHammerWindow.middle());
  }
  for (int i = 1; i <= 2; ++i) {
    if (bringTo(player, steps::numbered("light", i), steps::numbered("light", i) + "a")) return;
  }

  if (choose(player, "btnbum", kBumpers, "bumper")) return;
  if (choose(player, "spoiler_", kSpoilers, "spoiler")) return;
  if (player.tapWhenSettled("grid_2Btns")) return;
  if (player.tapWhenSettled("toolBtns")) return;
  player.pause(0.2);
}

}  // namespace cw
