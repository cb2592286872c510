#include "stages/bodyshop/steps.h"

#include <string>

#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/tweens.h"
#include "platform/world.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

Tween start(Tweens& tweens, SceneObject& object, const Slide& slide) {
  if (slide.motion == Motion::Move) return tweens.move(object, slide.to, slide.time);
  if (slide.motion == Motion::LocalMove) return tweens.localMove(object, slide.to, slide.time);
  return tweens.rotate(object, slide.to, slide.time, RotateMode::Fast);
}

void switchPanel(const Component& caller, SceneObject& panel, bool on) {
  for (int i = 0; i < panel.childCount(); ++i) {
    SceneObject* button = panel.child(i);
    setColliderEnabled(caller, button, on);
    if (auto* tap = componentOf<VorlButton>(caller, button)) tap->setEnabled(on);
  }
}

}  // namespace

void play(Component& receiver, SceneObject* object, const Slide& slide,
          std::function<void()> then) {
  if (!object) return;
  Tween tween = start(receiver.world().tweens(), *object, slide);
  tween.delay(slide.delay).ease(slide.ease);
  if (then) tween.onComplete(receiver, std::move(then));
}

void tint(const Component& caller, SceneObject* object, Color color) {
  if (auto* sprite = componentOf<SpriteRenderer>(caller, object)) sprite->color = color;
}

void setActive(SceneObject* object, bool active) {
  if (object) object->setActive(active);
}

void setColliderEnabled(const Component& caller, SceneObject* object, bool enabled) {
  if (auto* box = componentOf<BoxCollider>(caller, object)) box->setEnabled(enabled);
}

void playParticles(const Component& caller, std::string_view name) {
  if (auto* effect = findComponent<ParticleSystem>(caller, name)) effect->play();
}

void stopParticles(const Component& caller, std::string_view name) {
  if (auto* effect = findComponent<ParticleSystem>(caller, name)) effect->stop();
}

void hits(const Component& caller) {
  for (const char* hit : {"hit1", "hit2", "hit3", "hit4"})
    playParticles(caller, hit);
}

void taskHits(const Component& caller) {
  hits(caller);
  playParticles(caller, "task");
}

void cheer(const Component& caller) {
  SoundManager::RandomEffect(caller, &SoundManager::arrayOfCheerUps);
}

void click(const Component& caller) {
  SoundManager::RandomEffect(caller, &SoundManager::arrayRandomSounds);
}

void switchOnPanel(const Component& caller, SceneObject& panel) {
  switchPanel(caller, panel, true);
}

void switchOffArmPanel(const Component& caller, SceneObject& panel) {
  for (const char* part : {"hook", "rod"}) {
    if (SceneObject* o = findObject(caller, part)) caller.world().tweens().hashStop(*o);
  }
  switchPanel(caller, panel, false);
}

void pulse(SceneObject& object, Vec3 to) {
  object.world().tweens().scale(object, to, 0.5f).loops(kForever);
}

SceneObject* dotOf(const Component& caller, SceneObject& set, int n) {
  const std::string name = numbered("dot", n);
  SceneObject* dot = set.findChild(name);
  if (!dot) {
    caller.log().error(std::string(caller.type().name) + " on '" + caller.object().name() +
                       "': dot set '" + set.name() + "' has no '" + name + "'");
  }
  return dot;
}

}  // namespace cw
