// The autoplay player on the back side (scene 5). From what the scene shows it picks the next
// gesture: a tap on the one lit tool button; a drag that brings the handed part's origin onto
// its place (the open glue spot's window for the tube, the bumper's window for the hammer, the
// target for a clip, the bumper or a light); a tap on a bumper and later on a spoiler; a tap on
// the one lit light style; "no" on the rating box (never "yes", which opens the store page);
// "next". Where the tube and the clips are put down, and which bumper and spoiler are chosen, are
// drawn from the game's random numbers (so from --seed) and written to the log.
#include <cstdio>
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

// A point drawn from the game's random numbers inside the middle seven tenths of WINDOW.
Vec3 somewhereIn(World& world, const DropWindow& window) {
  const auto within = [&](float low, float high) {
    return low + (high - low) * world.random().range(0.15f, 0.85f);
  };
  return {within(window.minX, window.maxX), within(window.minY, window.maxY), 0};
}

std::string point(Vec3 p) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f, %.2f", p.x, p.y);
  return text;
}

// One drag that takes PART by its grip until its origin lies on PLACE.
void bring(Autoplay& player, const SceneObject& part, Vec3 place) {
  const Vec3 grip = Autoplay::aimAt(part);
  player.drag({grip, place - (part.position() - grip)});
}

// Brings part NAME onto TARGET, off its middle by up to SPREAD in x and y (drawn and logged).
bool bringTo(Autoplay& player, std::string_view name, std::string_view target, float spread = 0) {
  World& world = player.world();
  const SceneObject* part = handedPart(world, name);
  const SceneObject* place = part ? world.find(target) : nullptr;
  if (!place) return false;
  Vec3 off;
  if (spread > 0) {
    off = {world.random().range(-spread, spread), world.random().range(-spread, spread), 0};
    world.log().info("autoplay: " + std::string(name) + " off by " + point(off));
  }
  bring(player, *part, place->position() + off);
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
    const Vec3 at = somewhereIn(world, kGlueSpotWindows[spot - 1].window);
    world.log().info("autoplay: glue " + std::to_string(spot) + " at " + point(at));
    return bring(player, *glue, at);
  }
  // A clip goes anywhere within reach of its target.
  for (int k = 1; k <= kBackSideClips; ++k) {
    if (bringTo(player, steps::numbered("clip", k), steps::numbered("clip", k) + "a", 0.7f)) return;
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
