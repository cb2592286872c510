// The autoplay player on the test drive (scene 10). Before the countdown ends there is nothing to
// do; while driving it looks at the next hurdle ahead of the car and, when it stands in the
// car's lane, moves the car to the other lane with the steering knob: pushed to its top and let
// go for the upper lane, pressed and held a moment for the lower one. Once the drive is over it
// taps "next".
#include <cmath>

#include "autoplay/autoplay.h"
#include "autoplay/planners.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "stages/testdrive/test_driver.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// Between the two lanes, in the car holder's local y.
constexpr float kLaneDivide = (kUpperLane + kLowerLane) / 2;
// Frames of the push to the top: the car changes lane on the steps after the knob got there.
constexpr int kPushFrames = 6;

bool knobLive(const SceneObject& knob) {
  const auto* handle = knob.getComponent<controller>();
  const auto* box = knob.getComponent<BoxCollider>();
  return handle && handle->enabled() && box && box->enabled();
}

// The collider of the next hurdle the car has not yet passed, if any.
const BoxCollider* nextHurdle(World& world, const BoxCollider& car) {
  const float carLeft = car.footprint().minX;
  const BoxCollider* next = nullptr;
  for (int i = 1; i <= kHurdleCount; ++i) {
    const SceneObject* hurdle = world.find(steps::numbered("hurdle", i));
    const auto* box = hurdle ? hurdle->getComponent<BoxCollider>() : nullptr;
    if (!box || box->footprint().maxX < carLeft) continue;
    if (!next || box->footprint().minX < next->footprint().minX) next = box;
  }
  return next;
}

}  // namespace

void planTestDrive(Autoplay& player) {
  World& world = player.world();
  if (player.tapWhenSettled("next")) return;
  SceneObject* knob = world.find("controller");
  const SceneObject* holder = world.find("empty");
  const SceneObject* car = world.find("car");
  const auto* carBox = car ? car->getComponent<BoxCollider>() : nullptr;
  if (!knob || !holder || !carBox || !knobLive(*knob)) return player.pause(0.1);

  const BoxCollider* hurdle = nextHurdle(world, *carBox);
  if (!hurdle) return player.pause(0.1);
  // A hurdle is in the car's lane when it is nearer the car than half the way to the other lane.
  const float laneGap = kUpperLane - kLowerLane;
  if (std::fabs(hurdle->worldBox().center.y - carBox->worldBox().center.y) > laneGap / 2) {
    return player.pause(0.1);
  }

  const Vec3 grip = Autoplay::aimAt(*knob);
  if (holder->localPosition().y > kLaneDivide) {
    player.drag({grip, grip}, 2);  // any step below the top brings the car down
  } else {
    player.drag({grip, grip + Vec3{0, 2 * kKnobReach, 0}}, kPushFrames);
  }
}

}  // namespace cw
