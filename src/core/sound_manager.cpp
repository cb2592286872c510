/*
 * Carries a stage's sound request to an audio source in the scene. A static call such as Effect
 * takes a pointer to a clip member, finds the manager that awake() published in the static
 * instance, and reads the clip from it. The manager then looks up its source object by id and
 * plays. Where a manager or source is missing, play and stop calls log an error and do nothing
 * else. BgSoundController guards a static instance of its own, while SoundController works by
 * object name and keeps no state.
 */
#include "core/sound_manager.h"

#include "platform/log.h"
#include "platform/world.h"

namespace cw {

SoundManager* SoundManager::instance = nullptr;
BgSoundController* BgSoundController::instance = nullptr;

void SoundManager::describe(TypeBuilder<SoundManager>& t) {
  t.field("effectSource", &SoundManager::effectSource)
      .field("loopSource", &SoundManager::loopSource)
      .field("robotSound", &SoundManager::robotSound)
      .field("whistleSound", &SoundManager::whistleSound)
      .field("machineSound", &SoundManager::machineSound)
      .field("sparkSound", &SoundManager::sparkSound)
      .field("wrenchSound", &SoundManager::wrenchSound)
      .field("hammerSound", &SoundManager::hammerSound)
      .field("hitSound", &SoundManager::hitSound)
      .field("arrayOfCheerUps", &SoundManager::arrayOfCheerUps)
      .field("arrayRandomSounds", &SoundManager::arrayRandomSounds)
      .field("arraybuttonSounds", &SoundManager::arraybuttonSounds);
}

void SoundManager::awake() {
  // The manager that woke last takes over, even if an older one still exists.
  instance = this;
}

// If another manager has woken before this one is destroyed, instance already points to the newer
// one and has to stay.
void SoundManager::onDestroy() {
  // A scene without a manager must not reach this one after it is gone.
  if (instance == this) instance = nullptr;
}

// The source is looked up again on each call, so an object that is gone gives null and an error
// line, not a dangling pointer.
AudioSource* SoundManager::source(ObjectId id, const char* role) const {
  SceneObject* o = world().get(id);
  AudioSource* s = o ? o->getComponent<AudioSource>() : nullptr;
  if (!s) log().error("SoundManager on '" + object().name() + "': no " + role + " audio source");
  return s;
}

void SoundManager::PlayEffect(const AudioClip& x) {
  if (AudioSource* s = source(effectSource, "effect")) s->playOneShot(x);
}

void SoundManager::PlayLoop(const AudioClip& x) {
  if (AudioSource* s = source(loopSource, "loop")) {
    s->clip = x;
    s->play();
  }
}

void SoundManager::StopLoop() {
  if (AudioSource* s = source(loopSource, "loop")) {
    s->stop();
    s->clip = {};
  }
}

void SoundManager::PlayRandom(const std::vector<AudioClip>& clips) {
  if (clips.empty()) {
    log().error("SoundManager on '" + object().name() + "': a random clip from an empty list");
    return;
  }
  // The upper bound of range is exclusive: three clips give index 0, 1 or 2. An empty list would
  // leave no valid index, hence the early return above.
  PlayEffect(
      clips[static_cast<std::size_t>(world().random().range(0, static_cast<int>(clips.size())))]);
}

// Bypasses source() so that a missing loop source answers false without an error line.
bool SoundManager::IsLooping(const AudioClip& x) const {
  const SceneObject* o = world().get(loopSource);
  const AudioSource* s = o ? o->getComponent<AudioSource>() : nullptr;
  return s && s->clip == x && s->isPlaying();
}

namespace {

// Only reports the missing manager; the null still goes back, so callers must test the result.
SoundManager* current(const Component& caller, const char* what) {
  if (!SoundManager::instance) {
    caller.log().error(std::string(what) + " from '" + caller.object().name() +
                       "': this scene has no SoundManager");
  }
  return SoundManager::instance;
}

}  // namespace

// The member pointer lets a stage name a clip without holding a manager; it is applied only after
// current() has found one.
void SoundManager::Effect(const Component& caller, AudioClip SoundManager::*clip) {
  if (SoundManager* s = current(caller, "sound effect")) s->PlayEffect(s->*clip);
}

void SoundManager::Loop(const Component& caller, AudioClip SoundManager::*clip) {
  if (SoundManager* s = current(caller, "sound loop")) s->PlayLoop(s->*clip);
}

void SoundManager::EndLoop(const Component& caller) {
  if (SoundManager* s = current(caller, "stop of the sound loop")) s->StopLoop();
}

void SoundManager::RandomEffect(const Component& caller,
                                std::vector<AudioClip> SoundManager::*clips) {
  if (SoundManager* s = current(caller, "random sound")) s->PlayRandom(s->*clips);
}

void BgSoundController::awake() {
  // A copy on another object leaves before it can touch instance or ask to be kept across loads.
  if (instance && &instance->object() != &object()) {
    world().destroy(object());
    return;
  }
  instance = this;
  world().keepAcrossLoads(object());
}

void BgSoundController::onDestroy() {
  // A rejected copy also ends here; it never became instance, so the surviving one stays
  // registered.
  if (instance == this) instance = nullptr;
}

SoundController& SoundController::Inst() {
  static SoundController inst;
  return inst;
}

void SoundController::SoundPlaying(World& world, std::string_view SName) {
  SceneObject* o = world.find(SName);
  AudioSource* s = o ? o->getComponent<AudioSource>() : nullptr;
  if (!s) {
    world.log().error("SoundPlaying: no audio source on '" + std::string(SName) + "'");
    return;
  }
  if (!s->isPlaying()) s->play();
}

void SoundController::SoundStop(World& world, std::string_view SName) {
  SceneObject* o = world.find(SName);
  AudioSource* s = o ? o->getComponent<AudioSource>() : nullptr;
  if (!s) {
    world.log().error("SoundStop: no audio source on '" + std::string(SName) + "'");
    return;
  }
  if (s->isPlaying()) s->stop();
}

}  // namespace cw
