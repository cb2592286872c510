/*
 * Gives objects motion in two ways. The tween components hand a tween to the world in start() and
 * do no work per frame, while the scroller, the drifter and the eye compute their state anew in
 * update(), and the blink runs as a sequence that sleeps between colour changes. Tweens belong to
 * the object they move, so they can be reached through it without the component that started them,
 * as roboticArm::stopAnim does with the lever.
 */
#include "toolkit/looping_effects.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/animator.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "toolkit/drag_grip.h"

namespace cw {

void ArrowEffect::start() {
  world().tweens().scaleTo(
      object(),
      {{"x", 1.4f}, {"y", 1.4f}, {"time", 0.3f}, {"easeType", "Linear"}, {"loopType", "pingPong"}});
}

void LeftArrowEffect::start() {
  // The target is a fixed world point, computed once from where the arrow stands at its start
  // step: an arrow at x 2 swings between 2 and 2.2. The target's z is 0, so an arrow placed at
  // another depth is drawn towards 0 as well.
  const Vec3 p = object().position();
  world().tweens().moveTo(object(), {{"position", Vec3{p.x + 0.2f, p.y, 0}},
                                     {"time", 0.5f},
                                     {"easeType", "OutSine"},
                                     {"loopType", "pingPong"}});
}

void DownArrowEffect::start() {
  const Vec3 p = object().position();
  world().tweens().moveTo(object(), {{"position", Vec3{p.x, p.y - 0.2f, 0}},
                                     {"time", 0.5f},
                                     {"easeType", "OutSine"},
                                     {"loopType", "pingPong"}});
}

void ScaleBtnEffect::start() {
  world().tweens().scaleTo(object(), {{"x", 1.1f},
                                      {"y", 1.1f},
                                      {"time", 0.5f},
                                      {"easetype", "OutElastic"},
                                      {"loopType", "pingPong"}});
}

void ButtonEffect::start() {
  // The turn is added to the angle the object already has, so the rocking is even only for an
  // object placed at 0. From +5 to -5 is 10 degrees, which at 45 degrees a second takes about 0.22
  // s each way.
  object().rotate({0, 0, 5});
  world().tweens().rotateTo(
      object(), {{"z", -5}, {"speed", 45}, {"easeType", "Linear"}, {"loopType", "pingPong"}});
}

void grid_btn::start() {
  object().rotate({0, 0, -5});
  world().tweens().rotateTo(
      object(), {{"z", 5}, {"time", 0.3f}, {"easeType", "Linear"}, {"looptype", "loop"}});
}

void grid_btn::wiggle() {
  // start() adds -5 to the current angle, so the angle must be zeroed first: a wiggle stopped at
  // +3 would otherwise begin at -2. A tween still running is not stopped here; the caller does
  // that beforehand.
  object().setLocalEulerAngles({0, 0, 0});
  start();
}

void machine_rotate::start() {
  object().rotate({0, 0, -3});
  world().tweens().rotateTo(
      object(), {{"z", 3}, {"time", 0.2f}, {"easeType", "Linear"}, {"looptype", "loop"}});
}

void ham_rotate::start() {
  world().tweens().rotateTo(
      object(), {{"z", 30}, {"time", 0.3f}, {"easeType", "Linear"}, {"looptype", "loop"}});
}

void hammer_rotate::start() {
  object().rotate({-25.95f, 37.86f, -10.72f});
  world().tweens().rotateTo(
      object(),
      {{"x", 0}, {"y", 0}, {"z", 0}, {"time", 0.2f}, {"easeType", "Linear"}, {"looptype", "loop"}});
}

void LoopRotate::start() {
  world().tweens().rotateTo(
      object(), {{"z", -1080}, {"time", 1}, {"easeType", "Linear"}, {"loopType", "loop"}});
}

void Rotation::start() {
  object().rotate({0, 0, 5});
  // With no loop type given, the tween runs a single time. -15000 is 41 full turns and 240 degrees
  // more, and a heading of -240 is the same as 120.
  world().tweens().rotateTo(object(), {{"z", -15000}, {"time", 0.1f}, {"easeType", "Linear"}});
}

void circel_rotate::start() {
  // From 0 the fast mode turns -720, not -1080: the incremental loop repeats two turns.
  world()
      .tweens()
      .rotate(object(), {0, 0, -1080}, 4, RotateMode::Fast)
      .ease(Ease::Linear)
      .loops(kForever, LoopType::Incremental);
}

void rubberhammer_rotate::start() {
  object().rotate({0, 0, 10});
  world()
      .tweens()
      .rotate(object(), {0, 0, 40}, 0.3f, RotateMode::Fast)
      .ease(Ease::Linear)
      .loops(kForever, LoopType::Restart);
}

void BlinkEffect::describe(TypeBuilder<BlinkEffect>& t) {
  t.field("time", &BlinkEffect::time);
}

void BlinkEffect::start() {
  if (!getComponent<SpriteRenderer>()) {
    log().error("BlinkEffect on '" + object().name() + "': no sprite to blink");
    return;
  }
  startSequence(blink());
}

Sequence BlinkEffect::blink() {
  // The sprite is checked at each step: a stage may take it away while the blink runs.
  for (;;) {
    // The whole colour is replaced, not just its alpha, so a tint the sprite had before is lost
    // once the blink begins. The same goes for the visible phase, which is plain white.
    if (auto* sprite = getComponent<SpriteRenderer>()) sprite->color = {1, 1, 1, 0};
    time = world().random().value();
    co_await wait(time);
    if (auto* sprite = getComponent<SpriteRenderer>()) sprite->color = {1, 1, 1, 1};
    time = world().random().value();
    co_await wait(time);
  }
}

void bgScrollling::describe(TypeBuilder<bgScrollling>& t) {
  t.field("speed", &bgScrollling::speed).field("savedOffset", &bgScrollling::savedOffset);
}

void bgScrollling::start() {
  const auto* sprite = getComponent<SpriteRenderer>();
  if (!sprite || sprite->material.empty()) {
    log().error("bgScrollling on '" + object().name() + "': its sprite has no shared material");
  } else {
    // The offset has to be read before the first update() overwrites it, because restoreOffset()
    // writes this value back. The material is shared, so other sprites using it scroll along.
    savedOffset = world().materialOffset(sprite->material);
  }
  // Each effect is looked up by itself, so a missing one is logged and the other still plays. A
  // sprite without a material does not prevent this either.
  for (const char* name : {"collision", "partical1"}) {
    SceneObject* o = find(name);
    auto* particles = o ? o->getComponent<ParticleSystem>() : nullptr;
    if (!particles) {
      log().error("bgScrollling on '" + object().name() + "': no particle effect '" + name + "'");
      continue;
    }
    particles->sortingOrder = 50;
    particles->play();
  }
}

namespace {

// The fewest digits that read back as X.
std::string shortestDigits(float x) {
  char digits[32];
#if defined(__cpp_lib_to_chars)
  // to_chars writes no terminating zero, so the string is built from the range that ends at the
  // returned pointer.
  return {digits, std::to_chars(digits, digits + sizeof digits, x).ptr};
#else
  // The web build's library has no to_chars for floats.
  int length = 0;
  // Nine significant digits are enough to tell any two floats apart, so the loop needs no higher
  // precision. 0.5 reads back at precision 1 and stops there; 0.25 needs 2.
  for (int precision = 1; precision <= 9; ++precision) {
    length = std::snprintf(digits, sizeof digits, "%.*g", precision, static_cast<double>(x));
    if (std::strtof(digits, nullptr) == x) break;
  }
  return {digits, static_cast<std::size_t>(length)};
#endif
}

}  // namespace

void bgScrollling::update() {
  const auto* sprite = getComponent<SpriteRenderer>();
  if (!sprite || sprite->material.empty()) return;
  // Keeps only the fractional part, as one whole texture width looks the same as none on a
  // repeating texture. fmod keeps the sign of its first argument, so a negative speed needs the
  // correction below: 3 s at -0.25 gives -0.75, which becomes 0.25.
  float x = static_cast<float>(std::fmod(world().time().time * speed, 1.0));
  if (x < 0) x += 1;
  log().info("X1 :" + shortestDigits(x));
  world().setMaterialOffset(sprite->material, {x, 0});
}

void bgScrollling::onDisable() {
  restoreOffset();
}

// started() is checked because savedOffset is read from the material only in start(), and
// enabled() because a scroller that was switched off has already restored the offset in
// onDisable().
void bgScrollling::onDestroy() {
  // The material outlives the scene: a running scroll leaves it as it found it.
  if (started() && enabled()) restoreOffset();
}

void bgScrollling::restoreOffset() {
  const auto* sprite = getComponent<SpriteRenderer>();
  if (sprite && !sprite->material.empty()) world().setMaterialOffset(sprite->material, savedOffset);
}

void ScrollScript::describe(TypeBuilder<ScrollScript>& t) {
  t.field("speed", &ScrollScript::speed).field("direction", &ScrollScript::direction);
}

void ScrollScript::update() {
  const float dt = static_cast<float>(world().time().deltaTime);
  // The step is scaled by the frame time, so the drift does not depend on the frame rate: with the
  // default speed and direction, a frame of 0.02 s moves 0.06 to the object's own left. Rotating
  // it below makes an object turned by 90 degrees drift downwards instead.
  const Vec3 step{speed.x * direction.x * dt, speed.y * direction.y * dt, 0};
  object().setPosition(object().position() + object().rotation().rotate(step));
}

void Eye::describe(TypeBuilder<Eye>& t) {
  t.field("lensOriginalPlace", &Eye::lensOriginalPlace);
}

void Eye::start() {
  lensOriginalPlace = object().localPosition();
}

void Eye::update() {
  constexpr float kReach = 0.1f;
  const Vec3 w = pointerWorldPoint(world(), {});
  Vec3 d = Vec3{w.x, w.y, 0} - object().localPosition();
  const float l = length(d);
  // Shortens a long offset to the reach without changing its direction: (0.3, 0.4) has length 0.5
  // and becomes (0.06, 0.08). Shorter offsets pass unchanged, which also keeps a zero length out
  // of the division.
  if (l > kReach) d = d * (kReach / l);
  object().setLocalPosition(lensOriginalPlace + d);
}

void roboticArm::describe(TypeBuilder<roboticArm>& t) {
  t.op("stopAnim", &roboticArm::stopAnim);
}

void roboticArm::stopAnim() {
  // The animator is switched off before the lever is looked up, so the arm stops even when there
  // is no "arrow".
  if (auto* animator = getComponent<Animator>()) animator->setEnabled(false);
  SceneObject* arrow = find("arrow");
  if (!arrow) {
    log().error("roboticArm on '" + object().name() + "': no lever \"arrow\" to stop");
    return;
  }
  arrow->setLocalScale({1, 1, 1});
  world().tweens().killAll(*arrow);
}

}  // namespace cw
