/*
 * Turns rows of choreography data into tweens and bundles the effects, sounds and button changes
 * that stages share. play builds the tween through start, then adds delay, ease, loops and
 * follow-up; the feedback calls build on one another, from single particle effects up to
 * endOfStage. Nothing is stored here between calls: what lasts is the state of the objects and
 * their running tweens, so lightButton and dimButton work as a pair on the same button.
 */
#include "toolkit/stage_steps.h"

#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "toolkit/vorl_button.h"

namespace cw::steps {

namespace {

Tween start(Tweens& tweens, SceneObject& object, const Row& row) {
  switch (row.motion) {
    case Motion::Move:
      return tweens.move(object, row.to.vec(), row.time);
    case Motion::LocalMove:
      return tweens.localMove(object, row.to.vec(), row.time);
    case Motion::Rotate:
      return tweens.rotate(object, row.to.vec(), row.time, row.rotate);
    case Motion::LocalRotate:
      return tweens.localRotate(object, row.to.vec(), row.time, row.rotate);
    case Motion::Scale:
      return tweens.scale(object, row.to.vec(), row.time);
    case Motion::Colour:
      return tweens.color(object, row.to.color(), row.time);
    case Motion::Fade:
      break;
  }
  // Fade leaves the switch to end here, so each path returns a tween. Its alpha is the first
  // number of the target: Target(0.5f) fades to 0.5.
  return tweens.fade(object, row.to.v[0], row.time);
}

}  // namespace

void play(Component& receiver, SceneObject* object, const Row& row, Then then) {
  // THEN is dropped along with the row, so a chain of follow-ups stops at a missing object.
  if (!object) return;
  Tween tween = start(receiver.world().tweens(), *object, row);
  tween.delay(row.delay);
  if (row.ease) tween.ease(*row.ease);
  // A plain row, one loop and no type, leaves the tween's loop settings untouched. Naming a type
  // is enough to set them, even with one loop.
  if (row.loops != 1 || row.loopType) tween.loops(row.loops, row.loopType);
  // With an empty THEN neither branch matches and no completion is registered.
  if (auto* code = std::get_if<std::function<void()>>(&then.what_)) {
    tween.onComplete(receiver, std::move(*code));
  } else if (auto* operation = std::get_if<std::string_view>(&then.what_)) {
    tween.onComplete(receiver, *operation);
  }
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

void setButtonEnabled(const Component& caller, SceneObject* object, bool enabled) {
  if (auto* button = componentOf<VorlButton>(caller, object)) button->setEnabled(enabled);
}

void playParticles(const Component& caller, std::string_view name) {
  if (auto* effect = findComponent<ParticleSystem>(caller, name)) effect->play();
}

void stopParticles(const Component& caller, std::string_view name) {
  if (auto* effect = findComponent<ParticleSystem>(caller, name)) effect->stop();
}

void hits(const Component& caller) {
  // Each name is looked up by itself, so one missing effect does not keep the others from playing.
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

void tapFeedback(const Component& caller) {
  hits(caller);
  SoundManager::RandomEffect(caller, &SoundManager::arraybuttonSounds);
}

void successFeedback(const Component& caller) {
  taskHits(caller);
  cheer(caller);
}

void celebrate(const Component& caller) {
  cheer(caller);
  playParticles(caller, "endtask");
  // Looked up apart from the particles of the same name, so either can play without the other.
  if (auto* sound = findComponent<AudioSource>(caller, "endtask")) sound->play();
}

void showPlaced(Component& caller, SceneObject& part, SceneObject& place, const Row& swell) {
  // Only the sprite's tint changes: the part stays active and keeps its collider, so a caller that
  // wants it out of play must see to that itself.
  tint(caller, &part, kHidden);
  tint(caller, &place, kShown);
  play(caller, &place, swell);
  cheer(caller);
  playParticles(caller, "task");
}

void endOfStage(Component& caller, const Row& nextIn) {
  celebrate(caller);
  play(caller, findObject(caller, "next"), nextIn);
}

// The tween never completes by itself, and each call starts another one; in these helpers only
// dimButton's killAll ends it.
void pulse(SceneObject& object, Vec3 to, float seconds, std::optional<Ease> ease) {
  Tween tween = object.world().tweens().scale(object, to, seconds);
  if (ease) tween.ease(*ease);
  tween.loops(kForever, LoopType::Restart);
}

void lightButton(const Component& caller, SceneObject* button, const Glow& glow) {
  if (!button) return;
  setButtonEnabled(caller, button, true);
  // Set before the pulse starts, so that the pulse grows or shrinks from glow.from and not from
  // the size an earlier pulse left behind.
  button->setLocalScale(glow.from);
  pulse(*button, glow.pulseTo, glow.pulseSeconds, glow.pulseEase);
  // Tested first so that a button without a sprite costs an error line and only the fade; it is
  // already enabled and pulsing.
  if (componentOf<SpriteRenderer>(caller, button)) {
    caller.world().tweens().color(*button, kShown, glow.colourSeconds);
  }
}

void dimButton(const Component& caller, SceneObject* button) {
  if (!button) return;
  setButtonEnabled(caller, button, false);
  // The endless pulse has to be killed, since disabling the button component does not touch its
  // tweens. No scale is written here; lightButton sets it afresh.
  caller.world().tweens().killAll(*button);
  if (componentOf<SpriteRenderer>(caller, button)) {
    caller.world().tweens().color(*button, kHalfShown, 0.7f);
  }
}

}  // namespace cw::steps
