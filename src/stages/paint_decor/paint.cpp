#include "stages/paint_decor/paint.h"

#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The tyres turn steadily while the cars roll in: each loop of the fast-mode turn to -1080 is
// -720 more, two full turns clockwise every 3.5 s.
constexpr Vec3 kTyreScale{0.5f, 0.5f, 0};
constexpr Row kTyreSpin{Motion::LocalRotate,  {0, 0, -1080}, 3.5f, 0, Ease::Linear, kForever,
                        LoopType::Incremental};
constexpr Row kCarsRollIn{Motion::LocalMove, {0, 0, 1}, 8, 0, Ease::Linear};

// A tapped paint button spins three full turns before it sprays.
constexpr Row kButtonSpin{Motion::LocalRotate, {0, 0, -1080},        0.7f, 0, Ease::Linear, 1,
                          std::nullopt,        RotateMode::Beyond360};

// The colour layer gains this much alpha a step, a step every tenth of a second.
constexpr float kPaintStep = 0.03f;
constexpr float kPaintStepSeconds = 0.1f;
constexpr float kPaintStepGap = 0.001f;

// After the second car the camera moves on to cars 3 and 4, after the fourth to cars 5 and 6.
constexpr Row kCameraToSecondView{Motion::Move, {17.7f, 0, -10}, 1.2f, 0.7f, Ease::Linear};
constexpr Row kCameraToThirdView{Motion::Move, {37.4f, 0, -10}, 1.2f, 0.3f, Ease::Linear};

// "next" is a child of the camera: it comes in at the bottom right of whichever view is shown.
constexpr Row kNextIn{Motion::LocalMove, {5.3f, -2.1f, 1}, 0.7f, 0, Ease::OutElastic};

bool isCar(int n) {
  return n >= 1 && n <= kPaintCarCount;
}

}  // namespace

// ---- Paint --------------------------------------------------------------------------------------

void Paint::describe(TypeBuilder<Paint>& t) {
  // Sent by the cars' arrival and by "next".
  t.op("stopCars", &Paint::stopCars).op("next", &Paint::next);
}

void Paint::start() {
  setStageAspect(world());
  PaintBtns::counter = 0;
  const std::string tyre = steps::numbered("TireFix/tire", GameManager::Instance().tireBtnCheck);
  for (int i = 1; i <= kPaintTyreCount; ++i) {
    SceneObject* dummy = findObject(*this, steps::numbered("dummytire", i));
    if (!dummy) continue;
    dummy->setLocalScale(kTyreScale);
    if (auto* sprite = componentOf<SpriteRenderer>(*this, dummy)) sprite->setImage(tyre);
    steps::play(*this, dummy, kTyreSpin);
  }
  steps::play(*this, findObject(*this, "cars"), kCarsRollIn, "stopCars");
}

void Paint::stopCars() {
  for (int i = 1; i <= kPaintTyreCount; ++i) {
    if (SceneObject* dummy = findObject(*this, steps::numbered("dummytire", i))) {
      world().tweens().killAll(*dummy);
    }
  }
  for (int i = 1; i <= kPaintCarCount; ++i) {
    SceneObject* holder = findObject(*this, steps::numbered("paint", i));
    SceneObject* button = holder ? holder->child(0) : nullptr;
    if (holder && !button) {
      log().error("Paint on '" + object().name() + "': '" + holder->name() +
                  "' has no paint button");
    }
    steps::setButtonEnabled(*this, button, true);
  }
}

void Paint::showNext() {
  steps::play(*this, findObject(*this, "next"), kNextIn);
}

void Paint::next() {
  world().loadScene(SceneIndex::Decoration);
}

// ---- PaintBtns ----------------------------------------------------------------------------------

void PaintBtns::describe(TypeBuilder<PaintBtns>& t) {
  t.field("buttonNumber", &PaintBtns::buttonNumber)
      .field("counterCheckAll", &PaintBtns::counterCheckAll)
      // Sent by the button's own tap button.
      .op("paintBtn", &PaintBtns::paintBtn);
}

void PaintBtns::start() {
  counter = 0;
  counterCheckAll = false;
}

void PaintBtns::update() {
  if (counter < kPaintCarCount || counterCheckAll) return;
  log().info("scene done");
  steps::celebrate(*this);
  if (Paint* paint = findComponent<Paint>(*this, "Paint")) paint->showNext();
  counterCheckAll = true;
}

void PaintBtns::paintBtn() {
  steps::setButtonEnabled(*this, &object(), false);
  steps::play(*this, &object(), kButtonSpin, [this] {
    if (AudioSource* sound = spraySound()) sound->play();
    playPar();
  });
}

void PaintBtns::playPar() {
  SceneObject* spray = object().child(0);
  if (!spray) {
    log().error("PaintBtns on '" + object().name() + "': no spray as its child 0");
  } else if (auto* effect = componentOf<ParticleSystem>(*this, spray)) {
    effect->play();
  }
  startSequence(paintCar());
}

Sequence PaintBtns::paintCar() {
  for (;;) {
    co_await wait(kPaintStepSeconds);
    if (!isCar(buttonNumber)) co_return;
    SceneObject* cars = findObject(*this, "cars");
    SceneObject* car = cars ? cars->child(buttonNumber - 1) : nullptr;
    SceneObject* layer = car ? car->child(0) : nullptr;
    if (cars && !layer) {
      log().error("PaintBtns on '" + object().name() + "': car " + std::to_string(buttonNumber) +
                  " of 'cars' has no colour layer");
    }
    auto* paint = componentOf<SpriteRenderer>(*this, layer);
    if (!paint) co_return;
    if (paint->color.a >= 1) break;
    paint->color = {1, 1, 1, paint->color.a + kPaintStep};
    co_await wait(kPaintStepGap);
  }
  log().info("paint done1");
  steps::hits(*this);
  steps::cheer(*this);
  steps::stopParticles(*this, steps::numbered("par", buttonNumber));
  if (AudioSource* sound = spraySound()) sound->stop();
  ++counter;
  cameraMove();
}

AudioSource* PaintBtns::spraySound() const {
  if (!isCar(buttonNumber)) return nullptr;
  return findComponent<AudioSource>(*this, steps::numbered("sound", buttonNumber));
}

void PaintBtns::cameraMove() {
  if (counter == 2) {
    steps::play(*this, findObject(*this, "Main Camera"), kCameraToSecondView);
  } else if (counter == 4) {
    steps::play(*this, findObject(*this, "Main Camera"), kCameraToThirdView);
  }
}

}  // namespace cw
