/*
 * Computes an effect's particles from scratch for any moment, and remembers when effects were
 * stopped. liveParticles works out which cycles and birth indices can still be alive, then hashes
 * cycle and index into a direction and a speed, so equal arguments give equal particles in the
 * same order. ParticleStops ties each stop to a play count, so a stop from an earlier play has no
 * hold on a later one.
 */
#include "platform/particle_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/particles.h"
#include "platform/world.h"

namespace cw {

namespace {

constexpr float kPi = 3.14159265358979f;

std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result lies in
// [0, 1) and never rounds up to 1.
float unitFloat(std::uint64_t h) {
  return static_cast<float>(h >> 40) * (1.0f / 16777216.0f);
}

float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace

void liveParticles(const ParticleSystem& system, const WorldPose& emitter, float elapsed,
                   float stoppedAt, std::uint64_t seed, std::vector<Particle>& out) {
  if (system.lifetime <= 0 || elapsed < 0) return;
  const float emissionEnd = stoppedAt >= 0 ? stoppedAt : std::numeric_limits<float>::infinity();
  const float cycle = std::max(system.duration, 0.0f);
  // A cycle of zero length cannot be divided by below, so such an effect counts as a single play.
  const bool looping = system.looping && cycle > 0;

  const Vec3 up = emitter.rotation.rotate({0, 1, 0});
  // An emitter turned edge-on to the camera has no up in the picture; it sprays upwards.
  const float baseAngle =
      std::fabs(up.x) + std::fabs(up.y) > 1e-4f ? std::atan2(up.y, up.x) : kPi / 2;
  const float spread = std::clamp(system.spread, 0.0f, 360.0f) * kPi / 180.0f;

  int shown = 0;
  auto emit = [&](float birth, std::uint64_t key) {
    // A birth exactly at the stop is dropped too, so an effect stopped at 0 shows none of its
    // first burst.
    if (birth >= emissionEnd || shown >= kMaxParticlesPerEffect) return;
    const float age = elapsed - birth;
    if (age < 0 || age >= system.lifetime) return;
    const std::uint64_t h = mix(seed ^ mix(key));
    // The hash shifts the angle by up to half the spread either way: a spread of 90 degrees gives
    // -45 up to just under +45 around the base.
    const float angle = baseAngle + (unitFloat(h) - 0.5f) * spread;
    // One speed for all would draw a thin ring; a range of speeds fills the burst.
    const float speed = system.speed * (0.5f + 0.5f * unitFloat(mix(h)));
    const float t = age / system.lifetime;
    Particle p;
    p.position = emitter.position +
                 Vec3{std::cos(angle) * speed * age,
                      std::sin(angle) * speed * age - 0.5f * system.gravity * age * age, 0};
    p.size = lerp(system.startSize, system.endSize, t);
    p.color = lerp(system.startColor, system.endColor, t);
    out.push_back(p);
    ++shown;
  };

  // Only the plays (cycles) whose particles may still live: births in (elapsed - lifetime,
  // elapsed].
  const long firstCycle =
      looping ? std::max(0L, static_cast<long>(std::floor((elapsed - system.lifetime) / cycle)))
              : 0;
  // With a cycle of 0.5, a lifetime of 0.8 and 1.2 elapsed, the first cycle is floor(0.4 / 0.5) =
  // 0 and the last is floor(1.2 / 0.5) = 2, so three cycles are walked.
  const long lastCycle = looping ? static_cast<long>(std::floor(elapsed / cycle)) : 0;
  // The small allowance lets a product that rounds to just under a whole number, such as 2.99999,
  // still count as 3.
  const long ratePerCycle =
      system.rate > 0 ? static_cast<long>(std::floor(system.rate * cycle + 1e-4f)) : 0;
  const int burst = std::clamp(system.burst, 0, kMaxParticlesPerEffect);
  for (long c = firstCycle; c <= lastCycle && shown < kMaxParticlesPerEffect; ++c) {
    const float start = static_cast<float>(c) * cycle;
    const std::uint64_t cycleKey = static_cast<std::uint64_t>(c) << 32;
    for (int i = 0; i < burst; ++i)
      emit(start, cycleKey | static_cast<std::uint32_t>(i));
    if (ratePerCycle == 0) continue;
    // Births at (k + 0.5) / rate spread rate x duration particles evenly over the cycle.
    const float from = (elapsed - system.lifetime - start) * system.rate - 0.5f;
    const float to = (elapsed - start) * system.rate - 0.5f;
    // At rate 10, lifetime 0.8 and 1.2 elapsed in a cycle from 0 that lasts 2 seconds, from is 3.5
    // and to is 11.5, so k runs from 4 to 11. Particle 3, born at 0.35, is already 0.85 old and
    // dead.
    const long kFirst = std::max(0L, static_cast<long>(std::ceil(from)));
    const long kLast = std::min(ratePerCycle - 1, static_cast<long>(std::floor(to)));
    for (long k = kFirst; k <= kLast && shown < kMaxParticlesPerEffect; ++k) {
      // Burst particles take the indices below burst, so these start at burst to get keys, and so
      // paths, of their own.
      emit(start + (static_cast<float>(k) + 0.5f) / system.rate,
           cycleKey | static_cast<std::uint32_t>(system.burst + k));
    }
  }
}

// Keeps one entry per object; a later stop overwrites the earlier one.
void ParticleStops::stopped(const ParticleSystem& system) {
  const ObjectId id = system.object().id();
  auto it =
      std::find_if(stops_.begin(), stops_.end(), [&](const Stop& s) { return s.object == id; });
  const Stop stop{id, system.playCount(), system.elapsed()};
  if (it == stops_.end()) {
    stops_.push_back(stop);
  } else {
    *it = stop;
  }
}

float ParticleStops::stoppedAt(const ParticleSystem& system) const {
  for (const Stop& s : stops_) {
    if (s.object == system.object().id() && s.playCount == system.playCount()) return s.elapsed;
  }
  return -1;
}

void ParticleStops::forgetStale(World& world) {
  std::erase_if(stops_, [&](const Stop& s) {
    const SceneObject* object = world.get(s.object);
    const ParticleSystem* system = object ? object->getComponent<ParticleSystem>() : nullptr;
    return !system || system->playCount() != s.playCount;
  });
}

// Measures from the pixel's centre. For size 4 the radius is 2: pixel (1, 1) is 0.35 radii out and
// gets about 0.80, while corner (0, 0) is 1.06 out and is clamped to 0.
float particleDotAlpha(int x, int y, int size) {
  const float radius = static_cast<float>(size) * 0.5f;
  const float d =
      std::hypot(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius) /
      radius;
  return std::sqrt(std::clamp(1 - d, 0.0f, 1.0f));
}

}  // namespace cw
