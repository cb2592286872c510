// The autoplay player in the body shop (scene 2). From what the scene shows it picks the next
// gesture: an arrow button held just long enough to bring the arm's magnet over the waiting
// part, its outline, the raised car item or its drop zone (the arm's moves are linear and take
// their full time whatever the distance, so the time follows from where the magnet is and where
// the move ends); a drag that takes the gun's or the welding tool's tip over the lit dots in
// order, resting on each; a drag that takes the hammer's head into the work area; a tap on
// "next". Nothing but the pointer touches the game.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/planners.h"
#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "stages/bodyshop/cutting.h"
#include "stages/bodyshop/steps.h"
#include "stages/bodyshop/tool_drags.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// Closer than this, the magnet is over its target on that axis.
constexpr float kAligned = 0.08f;
constexpr double kFrame = 1.0 / 60;
// Frames a tool's tip takes from one dot to the next, and rests on it: triggers are tested in
// the 50 Hz physics steps, which one 60 Hz frame in six does not have.
constexpr int kFramesPerDot = 4;

bool hasLiveCollider(const SceneObject& o) {
  const auto* box = o.getComponent<BoxCollider>();
  return box && box->enabled() && !box->removalRequested();
}

// Whether TOOL has been handed to the player with a handle of type H.
template <class H>
bool handed(const SceneObject* tool) {
  const auto* handle = tool ? tool->getComponent<H>() : nullptr;
  return handle && handle->started() && !handle->removalRequested();
}

// Seconds of TRAVEL that take the magnet from FROM to TO on one axis, when the whole move ends
// at END; 0 when the magnet is there or no nearer the target can be had.
double holdSeconds(const ArmTravel& travel, float from, float to, float end) {
  const float whole = end - from;
  if (std::fabs(whole) < 1e-4f || (to - from) / whole <= 0) return 0;
  return travel.time * std::min(1.0f, (to - from) / whole);
}

// An arrow button, found by the operation its release sends, and the move it starts.
struct Arrow {
  const char* release;
  const ArmTravel& travel;
};
constexpr Arrow kLeft{"btnLeftUp", kArmLeft};
constexpr Arrow kRight{"btnRightUp", kArmRight};
constexpr Arrow kUp{"btnUpUp", kArmUp};
constexpr Arrow kDown{"btnDownUp", kArmDown};

// Holds ARROW for SECONDS; false when it is not live on the screen.
bool hold(Autoplay& player, const Arrow& arrow, double seconds) {
  SceneObject* button = player.buttonSending(arrow.release);
  if (!button) return false;
  player.hold(Autoplay::aimAt(*button), seconds);
  return true;
}

// One hold that brings MAGNET nearer AIM: sideways first, then up or down.
bool steer(Autoplay& player, const SceneObject& magnet, Vec3 aim) {
  World& world = player.world();
  const SceneObject* hook = world.find("hook");
  const SceneObject* rod = world.find("rod");
  if (!hook || !rod) return false;
  const bool firstArm = GameManager::Instance().rodHookCheck;
  const Vec3 at = magnet.position();

  const Arrow& sideways = aim.x > at.x ? kRight : kLeft;
  const float sidewaysEnd = (firstArm ? sideways.travel.firstArm.x : sideways.travel.secondArmX) +
                            at.x - hook->localPosition().x;
  const double across = holdSeconds(sideways.travel, at.x, aim.x, sidewaysEnd);
  if (std::fabs(aim.x - at.x) > kAligned && across >= kFrame) {
    return hold(player, sideways, across);
  }

  const Arrow& upright = aim.y > at.y ? kUp : kDown;
  const float uprightEnd =
      (firstArm ? upright.travel.firstArm.y : upright.travel.secondArmY.value_or(0)) + at.y -
      rod->localPosition().y;
  const double along = holdSeconds(upright.travel, at.y, aim.y, uprightEnd);
  // Over the target yet not touching it: a little further down.
  if (along < kFrame) return hold(player, kDown, 0.15);
  return hold(player, upright, along);
}

// The first arm: the waiting lower part, then its outline.
bool steerLowerPart(Autoplay& player, const SceneObject& magnet) {
  World& world = player.world();
  const int k = GameManager::Instance().lowerPartCount;
  const SceneObject* part = world.find(steps::numbered("part", k));
  const SceneObject* outline = world.find(steps::numbered("part", k) + "a");
  if (!part || !outline) return false;
  if (part->parent() != &magnet)
    return hasLiveCollider(*part) && steer(player, magnet, Autoplay::aimAt(*part));
  return hasLiveCollider(*outline) && steer(player, magnet, Autoplay::aimAt(*outline));
}

// The second arm: the raised car item, then its drop zone.
bool steerCarItem(Autoplay& player, const SceneObject& magnet) {
  World& world = player.world();
  const int n = GameManager::Instance().lowerPartCount;
  const SceneObject* item = world.find(steps::numbered("caritem", n));
  const SceneObject* zone = world.find(steps::numbered("col_", n));
  if (!item || !zone) return false;
  if (item->parent() != &magnet)
    return hasLiveCollider(*item) && steer(player, magnet, Autoplay::aimAt(*item));
  return hasLiveCollider(*zone) && steer(player, magnet, Autoplay::aimAt(*zone));
}

// One drag that takes TOOL's tip "col" over DOTS in order, resting on each.
void trace(Autoplay& player, const SceneObject& tool, const std::vector<const SceneObject*>& dots) {
  const Vec3 grip = Autoplay::aimAt(tool);
  const SceneObject* tip = tool.findChild("col");
  const Vec3 reach = (tip ? tip->position() : tool.position()) - grip;
  std::vector<Vec3> path{grip};
  for (const SceneObject* dot : dots) {
    const Vec3 to = Autoplay::aimAt(*dot) - reach;
    path.insert(path.end(), {to, to});
  }
  player.drag(path, kFramesPerDot);
}

// The dots of SET from number FIRST up to, not including, BOUND.
std::vector<const SceneObject*> dotsOf(const SceneObject* set, int first, int bound) {
  std::vector<const SceneObject*> dots;
  for (int n = first; set && n < bound; ++n) {
    if (const SceneObject* dot = set->findChild(steps::numbered("dot", n))) dots.push_back(dot);
  }
  return dots;
}

}  // namespace

void planBodyShop(Autoplay& player) {
  World& world = player.world();
  const SceneObject* controller = world.find("Cutting");
  const Cutting* stage = controller ? controller->getComponent<Cutting>() : nullptr;
  if (!stage) return player.pause(0.5);
  if (player.tapWhenSettled("next")) return;

  const GameManager& game = GameManager::Instance();
  const SceneObject* tool = world.find("welding");
  if (handed<gun_drag>(tool)) {
    return trace(player, *tool,
                 dotsOf(stage->sheetDots(Cutting::sheetCount), game.dotCount, kDotsPerSheet + 1));
  }
  if (handed<welding_drag>(tool)) {
    const int j = stage->counterCheckBool;
    if (j >= 1 && j <= kWeldJobCount) {
      return trace(player, *tool,
                   dotsOf(stage->weldDots(j), game.dotsCounter, kWeldJobs[j - 1].bound));
    }
  }
  if (const SceneObject* hammer = world.find("hammer"); handed<hammer_drag>(hammer)) {
    const Vec3 grip = Autoplay::aimAt(*hammer);
    const Vec3 head = hammer->transformPoint(kHammerHead);
    return player.drag({grip, grip + (kHammerArea.middle() - head)});
  }
  if (const SceneObject* magnet = world.find("magnetCol");
      magnet && steerLowerPart(player, *magnet)) {
    return;
  }
  if (const SceneObject* magnet = world.find("magCol"); magnet && steerCarItem(player, *magnet)) {
    return;
  }
  player.pause(0.2);
}

}  // namespace cw
