#include "toolkit/vorl_button.h"

#include <limits>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace cw {

namespace {

// Nothing else may lie in front of the button by more than this, so a collider at the button's
// own depth does not block it.
constexpr float kBlockingMargin = 0.01f;
// The depth of the box a button gets when the content gave it none.
constexpr float kButtonDepth = 0.2f;

}  // namespace

void VorlButton::describe(TypeBuilder<VorlButton>& t) {
  t.field("viewCamera", &VorlButton::viewCamera)
      .field("ObjectNumber", &VorlButton::ObjectNumber)
      .field("buttonDownSprite", &VorlButton::buttonDownSprite)
      .field("buttonUpSprite", &VorlButton::buttonUpSprite)
      .field("buttonPressedSprite", &VorlButton::buttonPressedSprite)
      .field("buttonDownSpriteId", &VorlButton::buttonDownSpriteId)
      .field("buttonUpSpriteId", &VorlButton::buttonUpSpriteId)
      .field("buttonPressedSpriteId", &VorlButton::buttonPressedSpriteId)
      .field("buttonDownSound", &VorlButton::buttonDownSound)
      .field("buttonUpSound", &VorlButton::buttonUpSound)
      .field("buttonPressedSound", &VorlButton::buttonPressedSound)
      .field("targetObject", &VorlButton::targetObject)
      .field("TouchDown", &VorlButton::TouchDown)
      .sendsTo("targetObject")
      .field("TouchUp", &VorlButton::TouchUp)
      .sendsTo("targetObject")
      .field("buttonDown", &VorlButton::buttonDown)
      .field("targetScale", &VorlButton::targetScale)
      .field("scaleTime", &VorlButton::scaleTime)
      .field("pressedWaitTime", &VorlButton::pressedWaitTime);
}

void VorlButton::start() {
  if (!viewCamera) {
    for (const SceneObject* o = &object(); o; o = o->parent()) {
      if (o->getComponent<Camera>()) {
        viewCamera = o->id();
        break;
      }
    }
  }
  if (!viewCamera) {
    if (const Camera* main = world().mainCamera()) viewCamera = main->object().id();
  }
  if (!camera()) log().error("VorlButton on '" + object().name() + "': no camera to press it by");

  if (sprite()) UpdateSpriteIds();
  if (!getComponent<BoxCollider>()) {
    auto* box = object().addComponent<BoxCollider>();
    box->setSize({box->size().x, box->size().y, kButtonDepth});
  }
  const bool makesSounds =
      !buttonDownSound.empty() || !buttonUpSound.empty() || !buttonPressedSound.empty();
  if (makesSounds && !getComponent<AudioSource>()) object().addComponent<AudioSource>();
}

void VorlButton::update() {
  if (buttonDown) return;
  Input& input = world().input();
  for (const Touch& t : input.touches()) {
    if (t.phase == TouchPhase::Began && pressLandsHere(t.position)) {
      startSequence(press(t.fingerId));
      return;
    }
  }
  if (input.mouseButtonDown() && pressLandsHere(input.mousePosition())) startSequence(press(-1));
}

void VorlButton::UpdateSpriteIds() {
  const SpriteRenderer* s = sprite();
  auto resolve = [s](const std::string& name) {
    return name.empty() || !s ? -1 : s->frameIndex(name);
  };
  buttonDownSpriteId = resolve(buttonDownSprite);
  buttonUpSpriteId = resolve(buttonUpSprite);
  buttonPressedSpriteId = resolve(buttonPressedSprite);
}

void VorlButton::PlaySound(const AudioClip& clip) {
  auto* source = getComponent<AudioSource>();
  if (source && !clip.empty()) source->playOneShot(clip);
}

SpriteRenderer* VorlButton::sprite() const {
  return getComponent<SpriteRenderer>();
}

Camera* VorlButton::camera() const {
  SceneObject* o = world().get(viewCamera);
  return o ? o->getComponent<Camera>() : nullptr;
}

bool VorlButton::pressLandsHere(Vec2 screen) const {
  const Camera* cam = camera();
  const auto* collider = getComponent<BoxCollider>();
  if (!cam || !collider || !collider->eligible() || cam->onBar(screen)) return false;
  const Ray ray = cam->screenPointToRay(screen);
  const std::optional<float> hit = collider->raycast(ray, 1e8f);
  return hit && !world().physics().raycast(ray, *hit - kBlockingMargin);
}

bool VorlButton::isOver(Vec2 screen) const {
  const Camera* cam = camera();
  const auto* collider = getComponent<BoxCollider>();
  // A finger on a letterbox bar is off every button, whatever lies beyond the view there.
  if (!cam || !collider || !collider->eligible() || cam->onBar(screen)) return false;
  return collider->raycast(cam->screenPointToRay(screen), std::numeric_limits<float>::infinity())
      .has_value();
}

std::optional<Vec2> VorlButton::heldAt(int finger) const {
  const Input& input = world().input();
  if (finger == -1) {
    if (!input.mouseButton()) return std::nullopt;
    return input.mousePosition();
  }
  for (const Touch& t : input.touches()) {
    if (t.fingerId != finger) continue;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return std::nullopt;
    return t.position;
  }
  return std::nullopt;
}

bool VorlButton::scaleStep(Vec3 defaultScale, float a, float b, double start) {
  const double s = world().time().realTime - start;
  // Arrival is tested first, so a scale time of 0 or less arrives at once and s / scaleTime is
  // never 0 / 0: a NaN scale would spread into the collider and every ray cast at it.
  if (s >= scaleTime) {
    object().setLocalScale(defaultScale * b);
    return true;
  }
  object().setLocalScale(defaultScale * (a + (b - a) * static_cast<float>(s / scaleTime)));
  return false;
}

void VorlButton::showFrame(int id) {
  SpriteRenderer* s = sprite();
  if (s && id != -1) s->showFrame(id);
}

void VorlButton::sendToTarget(const std::string& operation) {
  SceneObject* target = world().get(targetObject);
  if (!target || operation.empty()) return;
  world().send(*target, operation,
               ObjectNumber != 0 ? std::optional<int>(ObjectNumber) : std::nullopt);
}

Sequence VorlButton::press(int finger) {
  buttonDown = true;
  bool pressed = true;
  const Vec3 defaultScale = object().localScale();
  const bool scales = targetScale != 1;

  if (scales) {
    for (const double t0 = world().time().realTime; !scaleStep(defaultScale, 1, targetScale, t0);)
      co_await nextFrame();
  }
  PlaySound(buttonDownSound);
  showFrame(buttonDownSpriteId);
  sendToTarget(TouchDown);
  ButtonDownEvent.raise();

  for (;;) {
    const std::optional<Vec2> at = heldAt(finger);
    // Let go over a button that was switched off while held (a stage takes a choice row's
    // choice at its first tap): it ends as though the finger had slid off, with no TouchUp.
    const bool over = at ? isOver(*at) : pressed && isActiveAndEnabled();
    if (pressed && !over) {
      if (scales) {
        for (const double t0 = world().time().realTime;
             !scaleStep(defaultScale, targetScale, 1, t0);)
          co_await nextFrame();
      }
      PlaySound(buttonUpSound);
      showFrame(buttonUpSpriteId);
      ButtonUpEvent.raise();
      pressed = false;
    } else if (!pressed && over) {
      if (scales) {
        for (const double t0 = world().time().realTime;
             !scaleStep(defaultScale, 1, targetScale, t0);)
          co_await nextFrame();
      }
      PlaySound(buttonDownSound);
      showFrame(buttonDownSpriteId);
      ButtonDownEvent.raise();
      pressed = true;
    }
    if (!at) break;
    if (pressed) ButtonAutoFireEvent.raise();
    co_await nextFrame();
  }

  if (pressed && scales) {
    for (const double t0 = world().time().realTime; !scaleStep(defaultScale, targetScale, 1, t0);)
      co_await nextFrame();
  }
  // Asked again after the shrink: a finger lifted from another button of the row during it may
  // have taken the row's choice and switched this one off.
  if (pressed && !isActiveAndEnabled()) {
    PlaySound(buttonUpSound);
    showFrame(buttonUpSpriteId);
    ButtonUpEvent.raise();
  } else if (pressed) {
    PlaySound(buttonPressedSound);
    showFrame(buttonPressedSpriteId);
    sendToTarget(TouchUp);
    ButtonUpEvent.raise();
    ButtonPressedEvent.raise(*this);
    if (object().activeInHierarchy()) co_await waitRealtime(pressedWaitTime);
    showFrame(buttonUpSpriteId);
  }
  buttonDown = false;
}

}  // namespace cw
