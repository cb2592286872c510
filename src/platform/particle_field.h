// Where the particles of an effect are at a given moment, computed from the emitter's settings,
// its pose and the time since it was played, with no state kept between frames: particle i of
// a play is born at a fixed time, goes off in a direction and at a speed drawn from a hash of
// (emitter, play, i), and is then a pure function of its age. So a screenshot taken at any frame
// shows the same particles the window would, and a dozen bursts cost only their live particles.
// Particles follow their emitter (they are placed relative to its current position); gravity
// pulls along world -y.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/scene_object.h"

namespace cw {

class ParticleSystem;
class World;

struct Particle {
  Vec3 position;
  float size = 0;  // world units across
  Color color;
};

/// The most particles one effect shows at once; later births are skipped.
constexpr int kMaxParticlesPerEffect = 2000;

/// Appends to OUT the particles of SYSTEM alive ELAPSED seconds after its play, for an emitter
/// at EMITTER. No birth happens at or after STOPPED_AT (a negative value: never stopped). SEED
/// tells emitters and plays apart.
void liveParticles(const ParticleSystem& system, const WorldPose& emitter, float elapsed,
                   float stoppedAt, std::uint64_t seed, std::vector<Particle>& out);

/// When each stopped effect stopped, as a renderer is told: its live particles fly on until they
/// die, and none is born after the stop.
class ParticleStops {
 public:
  void stopped(const ParticleSystem& system);
  /// Seconds into its current play at which SYSTEM stopped; negative while it plays on.
  float stoppedAt(const ParticleSystem& system) const;
  /// Forgets the stops of effects that are gone or have been played again.
  void forgetStale(World& world);

 private:
  struct Stop {
    ObjectId object;
    std::uint32_t playCount;
    float elapsed;
  };
  std::vector<Stop> stops_;
};

/// The opacity (0..1) of the picture of a particle whose effect names none, a white spot that
/// fades to its rim, at pixel X, Y of a square SIZE pixels across.
float particleDotAlpha(int x, int y, int size);

}  // namespace cw
