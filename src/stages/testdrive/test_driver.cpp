/*
 * Runs the test drive as a chain of tweens that lead on by op name: message in, message out, car
 * in, road scrolling. A countdown at the roll-in and another at the arrival switch on the knob and
 * raise camStop, which lets update() fill the bar until endDrive() stops the loops. The knob moves
 * the object "empty" between the lanes, and a hurdle's trigger shortens the bar that update()
 * lengthens. CollisionScript shares no state with the drive.
 */
#include "stages/testdrive/test_driver.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The message pops into the middle of the view and leaves upwards; then the car rolls in from
// the left on tyres that spin two turns a loop, without end.
constexpr Row kPopupIn{Motion::LocalMove, {-14.26f, 0, 1}, 0.7f, 0, Ease::OutElastic};
constexpr Row kPopupOut{Motion::LocalMove, {-14.26f, 8, 1}, 0.7f, 1.2f, Ease::InBack};
constexpr Row kCarIn{Motion::LocalMove, {-4.5f, kLowerLane, 1}, 3.5f, 0.2f, Ease::Linear};
constexpr Row kTyreSpin{Motion::Rotate, {0, 0, -1080},        3.5f, 0, Ease::Linear,
                        kForever,       LoopType::Incremental};
// Two view widths of road, over and over: the second is a copy of the first.
constexpr Row kRoadScrolls{Motion::Move, {27.2f, 0, -10},  12, 2.5f, Ease::Linear,
                           kForever,     LoopType::Restart};
constexpr Row kNextIn{Motion::LocalMove, {5.3f, -1.5f, 0}, 1, 0, Ease::OutElastic};

constexpr const char* kTyres[] = {"tire1", "tire2"};
constexpr const char* kLamps[] = {"light1", "light2", "light3"};
constexpr float kBlinkAlpha = 0.6f;
constexpr float kBlinkSeconds = 0.1f;

}  // namespace

// ---- TestDriver ---------------------------------------------------------------------------------

void TestDriver::describe(TypeBuilder<TestDriver>& t) {
  // steps::play() is given op names as plain strings, so renaming an op here without its string
  // breaks the chain from message to road.
  t.field("progressBar", &TestDriver::progressBar)
      .field("controller", &TestDriver::controller)
      .field("camStop", &TestDriver::camStop)
      .op("stopPopup", &TestDriver::stopPopup)
      .op("showCar", &TestDriver::showCar)
      .op("stopTire", &TestDriver::stopTire)
      .op("trafficLights", &TestDriver::trafficLights)
      .op("next", &TestDriver::next);
}

void TestDriver::start() {
  setStageAspect(world());
  camStop = false;
  driveOver_ = false;
  if (auto* car = findComponent<SpriteRenderer>(*this, "car")) {
    car->setImage(steps::numbered("TestDriver/car", GameManager::Instance().carSelect));
  }
  steps::play(*this, findObject(*this, "popup2"), kPopupIn, "stopPopup");
}

void TestDriver::stopPopup() {
  steps::play(*this, findObject(*this, "popup2"), kPopupOut, "showCar");
}

// Starts the car, its tyres and the first countdown together. The car arrives after 0.2 + 3.5 =
// 3.7 seconds but the countdown takes 0.5 + 1 + 1.1 = 2.6, so the bar has been filling for about
// 1.1 seconds when stopTire() runs.
void TestDriver::showCar() {
  steps::play(*this, findObject(*this, "empty"), kCarIn, "stopTire");
  spinTyres();
  trafficLights();
}

void TestDriver::spinTyres() {
  for (const char* tyre : kTyres)
    steps::play(*this, findObject(*this, tyre), kTyreSpin);
}

void TestDriver::stopTire() {
  for (int i = 1; i <= kHurdleCount; ++i) {
    if (auto* hurdle = findComponent<testDrive_col>(*this, steps::numbered("hurdle", i))) {
      hurdle->setEnabled(true);
    }
  }
  // Ends the spin from showCar() and the one the first countdown added; the second countdown sets
  // the tyres turning again.
  for (const char* tyre : kTyres) {
    if (SceneObject* o = findObject(*this, tyre)) world().tweens().killAll(*o);
  }
  steps::play(*this, findObject(*this, "Main Camera"), kRoadScrolls);
  trafficLights();
}

void TestDriver::trafficLights() {
  startSequence(countdown());
}

Sequence TestDriver::countdown() {
  auto lamp = [this](int n, Color color) {
    steps::tint(*this, findObject(*this, kLamps[n - 1]), color);
  };
  co_await wait(0.5f);
  lamp(1, steps::kHidden);
  lamp(2, steps::kShown);
  co_await wait(1);
  lamp(2, steps::kHidden);
  lamp(3, steps::kShown);
  co_await wait(1.1f);
  // The second run ends after the first has started the drive; if the drive is already over
  // (a bar that starts nearly full), it must not start it again.
  if (driveOver_) co_return;
  spinTyres();
  camStop = true;
  steps::tint(*this, findObject(*this, "circle"), steps::kShown);
  SceneObject* knob = findObject(*this, "controller");
  steps::tint(*this, knob, steps::kShown);
  if (auto* handle = componentOf<cw::controller>(*this, knob)) handle->setEnabled(true);
  steps::setColliderEnabled(*this, knob, true);
}

void TestDriver::update() {
  if (!camStop) return;
  auto* bar =
      componentOf<SpriteRenderer>(*this, referencedObject(*this, progressBar, "progressBar"));
  if (!bar) {
    camStop = false;  // said once; a drive without its bar cannot end
    return;
  }
  const float width = bar->size.x;
  // From empty the bar takes 7.21 / 0.3, about 24 seconds, and a full hit of 0.5 adds about 1.7.
  // The last step may carry the width a little past kFullDrive.
  if (width <= kFullDrive) {
    bar->size = {width + kBarPerSecond * static_cast<float>(world().time().deltaTime), kBarHeight};
    return;
  }
  endDrive();
}

void TestDriver::endDrive() {
  log().info("scecne end");
  // These loops repeat forever and would outlast the drive if they were not killed here.
  for (const char* name : {"Main Camera", kTyres[0], kTyres[1]}) {
    if (SceneObject* o = findObject(*this, name)) world().tweens().killAll(*o);
  }
  steps::setActive(referencedObject(*this, controller, "controller"), false);
  steps::play(*this, findObject(*this, "next"), kNextIn);
  camStop = false;
  driveOver_ = true;
}

void TestDriver::next() {
  world().loadScene(SceneIndex::Final);
}

// ---- controller ---------------------------------------------------------------------------------

void controller::describe(TypeBuilder<controller>& t) {
  DragGrip::describe(t);
  t.field("pos", &controller::pos);
}

void controller::start() {
  pos = object().localPosition();
}

void controller::onPress() {
  grip.offset = object().localPosition() - pointerWorldPoint(world(), grip.screenPoint);
  grip.ActionDownEvent.raise();
}

void controller::onDrag() {
  const Vec3 t = grip.gripped(*this);
  const Vec3 knob = object().localPosition();
  // Read before the knob moves, so the lane follows where the previous drag event left it. If that
  // event clamped y to 0.29, the car goes to -1.55 now; from any lower y it goes to -3.02.
  const bool wasAtTop = knob.y >= kKnobReach;
  object().setLocalPosition({knob.x, std::clamp(t.y, -kKnobReach, kKnobReach), 0});
  if (SceneObject* car = findObject(*this, "empty")) {
    car->setLocalPosition({car->localPosition().x, wasAtTop ? kUpperLane : kLowerLane, 10});
  }
  log().info(wasAtTop ? "y1" : "y2");
  grip.ActionMoveEvent.raise();
}

void controller::onRelease() {
  object().setLocalPosition(pos);
  grip.ActionUpEvent.raise();
}

// ---- testDrive_col ------------------------------------------------------------------------------

void testDrive_col::onTriggerEnter2D(BoxCollider& other) {
  log().info("Trigger " + object().name());
  if (!object().compareTag("hurdles")) return;
  log().info("crack1*******");
  if (other.object().name() != "car") return;
  startSequence(carBlink());
  SoundManager::Effect(*this, &SoundManager::hitSound);
  // A bar of 2 drops to 1.5 and one of 0.3 to 0; an empty bar is left as it is. The hit delays the
  // end of the drive only through this width, which update() reads afresh.
  if (auto* bar = findComponent<SpriteRenderer>(*this, "bar"); bar && bar->size.x > 0) {
    // Never below nothing: a bar of negative width would be drawn mirrored.
    bar->size = {std::max(0.0f, bar->size.x - kHurdleCost), kBarHeight};
  }
}

// The car is looked up again after the wait, so no pointer to it is held while the sequence is
// suspended.
Sequence testDrive_col::carBlink() {
  steps::tint(*this, findObject(*this, "car"), {1, 1, 1, kBlinkAlpha});
  co_await wait(kBlinkSeconds);
  steps::tint(*this, findObject(*this, "car"), steps::kShown);
}

// ---- CollisionScript ----------------------------------------------------------------------------

namespace {

// What a "crack" object sets off when it enters: log lines and bursts, in order. A burst
// already playing is left alone.
struct CrackStep {
  enum Kind { Log, Burst } kind;
  const char* text;
};
// Steps not filled in are zeroed, so a null text marks the end of a row; crack2 fills all four and
// ends at the array's bound.
struct CrackRow {
  const char* name;
  CrackStep steps[4];
};
constexpr CrackStep logLine(const char* text) {
  return {CrackStep::Log, text};
}
constexpr CrackStep burst(const char* effect) {
  return {CrackStep::Burst, effect};
}
constexpr CrackRow kCracks[] = {
    {"crack1", {logLine("crack1*******"), burst("crackParticle1"), burst("crackParticle2")}},
    {"crack2",
     {burst("crackParticle3"), logLine("crack2"), burst("crackParticle4"),
      burst("crackParticle5")}},
    {"crack3", {burst("crackParticle6")}},
    {"crack4", {burst("crackParticle7"), burst("crackParticle8")}},
    {"crack5", {burst("crackParticle9")}},
    {"crack6", {burst("crackParticle10"), burst("crackParticle11"), burst("crackParticle12")}},
    {"crack7", {burst("crackParticle13"), burst("crackParticle14")}},
    {"crack8", {burst("crackParticle15")}},
    {"crack9", {burst("crackParticle16")}},
    {"crack10", {burst("crackParticle17"), burst("crackParticle18")}},
    {"crack11", {burst("crackParticle19"), burst("crackParticle20")}},
};

}  // namespace

void CollisionScript::onTriggerEnter2D(BoxCollider& other) {
  SceneObject& entering = other.object();
  log().info("Trigger " + object().name());
  log().info("Trigger " + entering.name());
  // Done before the table is searched, so an object without a row goes too. Its name is still read
  // below and has to outlive this call.
  world().destroy(entering);
  const auto row = std::find_if(std::begin(kCracks), std::end(kCracks),
                                [&](const CrackRow& r) { return entering.name() == r.name; });
  if (row == std::end(kCracks)) return;
  for (const CrackStep& step : row->steps) {
    // Must come before the kind test: a zeroed step has the kind Log, and its null text would
    // otherwise reach the log.
    if (!step.text) break;
    if (step.kind == CrackStep::Log) {
      log().info(step.text);
    } else if (auto* effect = findComponent<ParticleSystem>(*this, step.text);
               effect && !effect->isPlaying()) {
      effect->play();
    }
  }
}

}  // namespace cw
