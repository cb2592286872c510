// A particle effect: the emitter settings a scene file gives and whether it is playing. The
// engine keeps time for it; the backend draws the particles (the desktop) or records that the
// effect played (headless).
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace cw {

class ParticleSystem : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";
  static void describe(TypeBuilder<ParticleSystem>& t);

  // Emitter settings.
  int burst = 20;         // particles at the start of each play
  float rate = 0;         // particles per second while emitting
  float duration = 0.5f;  // seconds of emission per play
  bool looping = false;
  bool playOnAwake = false;
  float lifetime = 0.8f;  // seconds a particle lives
  float speed = 3;        // world units per second at birth
  float spread = 360;     // degrees around the emitter's up direction
  float gravity = 0;      // world units per second squared, pulling down
  float startSize = 0.2f, endSize = 0.05f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  int sortingOrder = 40;
  std::string image;  // particle picture; "" draws soft dots

  void awake() override;
  /// Starts again from the beginning, also when already playing.
  void play();
  void stop();
  /// Emitting, or particles still alive.
  bool isPlaying() const;
  /// Seconds since the last play.
  float elapsed() const;
  /// Bumped on every play, so a backend can tell a restart.
  std::uint32_t playCount() const { return playCount_; }

 private:
  double startTime_ = 0;
  double stopTime_ = -1;
  bool playing_ = false;
  std::uint32_t playCount_ = 0;
};

}  // namespace cw
