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

}  // namespace cw
