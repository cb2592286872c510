#include "platform/audio.h"

#include "platform/world.h"

namespace cw {

namespace {
std::uint32_t nextVoice = 1;
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("volume", &AudioSource::volume);
}

void AudioSource::awake() {
  voice_ = nextVoice++;
  if (playOnAwake) play();
}

void AudioSource::onDestroy() {
  if (playing_) world().backend().stopVoice(voice_);
  playing_ = false;
}

void AudioSource::play() {
  if (voice_ == 0) voice_ = nextVoice++;
  if (clip.empty()) {
    stop();
    return;
  }
  Backend& backend = world().backend();
  backend.playVoice(voice_, clip, loop, volume);
  playing_ = true;
  startTime_ = world().time().realTime;
  length_ = backend.clipLength(clip);
}

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  world().backend().stopVoice(voice_);
}

void AudioSource::playOneShot(const AudioClip& effect, float volumeScale) {
  if (effect.empty()) return;
  world().backend().playOneShot(effect, volume * volumeScale);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return loop || world().time().realTime - startTime_ < length_;
}

}  // namespace cw
