/*
 * Keeps an effect's play as a start and a stop time on the world clock, from which elapsed and
 * isPlaying are worked out on demand. play and stop update these before telling the backend, so it
 * can read the new state during the call.
 */
#include "platform/particles.h"

#include "platform/world.h"

namespace cw {

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
  t.field("burst", &ParticleSystem::burst)
      .field("rate", &ParticleSystem::rate)
      .field("duration", &ParticleSystem::duration)
      .field("looping", &ParticleSystem::looping)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("spread", &ParticleSystem::spread)
      .field("gravity", &ParticleSystem::gravity)
      .field("startSize", &ParticleSystem::startSize)
      .field("endSize", &ParticleSystem::endSize)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor)
      .field("sortingOrder", &ParticleSystem::sortingOrder)
      .field("image", &ParticleSystem::image)
      .image();
}

void ParticleSystem::awake() {
  if (playOnAwake) play();
}

void ParticleSystem::play() {
  startTime_ = world().time().time;
  stopTime_ = -1;
  playing_ = true;
  ++playCount_;
  world().backend().particleStarted(*this);
}

// A second stop is ignored, so the first stop time stands until the next play.
void ParticleSystem::stop() {
  if (!playing_ || stopTime_ >= 0) return;
  stopTime_ = world().time().time;
  world().backend().particleStopped(*this);
}

// playing_ stays set after a stop or a natural end, so this goes on counting until the next play;
// it is 0 before the first.
float ParticleSystem::elapsed() const {
  return playing_ ? static_cast<float>(world().time().time - startTime_) : 0.0f;
}

bool ParticleSystem::isPlaying() const {
  if (!playing_) return false;
  const double now = world().time().time;
  // Emission ends at a stop or after the duration; the last particles live on a lifetime more.
  double emissionEnd = looping ? 1e300 : startTime_ + duration;
  // A stop can only shorten emission. Started at 10 with duration 0.5 and lifetime 0.8, an effect
  // plays until 11.3; stopped at 10.2, until 11.0; a stop at 10.6 changes nothing.
  if (stopTime_ >= 0 && stopTime_ < emissionEnd) emissionEnd = stopTime_;
  return now < emissionEnd + lifetime;
}

}  // namespace cw
