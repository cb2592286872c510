// Particles computed from an effect's settings and its time alone: bursts, rates, lifetimes,
// stops, loops, spread and gravity, and the same particles for the same play every time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/particle_field.h"
#include "platform/particles.h"

namespace cw {
namespace {

// Runs one query into a fresh vector, so nothing carries over between calls. A negative stoppedAt
// means the play was never stopped, while 0 is a real stop at the very start. The fixed default
// seed keeps the tests that don't vary it repeatable.
std::vector<Particle> at(const ParticleSystem& system, float elapsed, float stoppedAt = -1,
                         WorldPose emitter = {}, std::uint64_t seed = 7) {
  std::vector<Particle> out;
  liveParticles(system, emitter, elapsed, stoppedAt, seed, out);
  return out;
}

TEST(ParticleFieldTest, CountsFollowBurstRateLifetimeAndStop) {
  ParticleSystem burstOnly;
  burstOnly.burst = 20;
  burstOnly.lifetime = 0.8f;
  ParticleSystem steady;
  steady.burst = 0;
  steady.rate = 10;
  steady.duration = 1;
  steady.lifetime = 5;
  ParticleSystem looping;
  looping.rate = 10;
  looping.duration = 1;
  looping.looping = true;
  looping.burst = 3;
  looping.lifetime = 0.5f;
  // Holds a reference, not a copy, so the three systems above must outlive the table.
  struct Case {
    const char* what;
    const ParticleSystem& system;
    float elapsed, stoppedAt;
    std::size_t count;
  };
  // The looping row adds up three groups at 10.3 s with one-second cycles. The cycle that began at
  // 10 gives its burst of 3 and 10 x 0.3 = 3 more. The lifetime of 0.5 keeps those born after 9.8,
  // which adds 2 from the cycle before, while that cycle's burst at 9 is long gone: 8 in all.
  const Case cases[] = {
      {"the burst at once", burstOnly, 0, -1, 20},
      {"the burst just before its lifetime ends", burstOnly, 0.79f, -1, 20},
      {"the burst gone after its lifetime", burstOnly, 0.8f, -1, 0},
      {"rate x time so far", steady, 0.5f, -1, 5},
      {"rate x duration once emission ends", steady, 3, -1, 10},
      {"none born after a stop", steady, 3, 0.3f, 3},
      {"a stop before the play changes nothing born", steady, 0.5f, 0, 0},
      {"a loop: this cycle's burst, its rate so far, the last cycle's end", looping, 10.3f, -1, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(at(c.system, c.elapsed, c.stoppedAt).size(), c.count) << c.what;
  }
}

TEST(ParticleFieldTest, ParticlesMoveOutFadeAndFall) {
  ParticleSystem system;
  system.burst = 50;
  system.speed = 2;
  system.lifetime = 1;
  system.startSize = 0.4f;
  system.endSize = 0.1f;
  system.startColor = {1, 0, 0, 1};
  system.endColor = {0, 0, 1, 0};
  WorldPose emitter;
  emitter.position = {3, -1, 2};

  for (const Particle& p : at(system, 0, -1, emitter)) {
    EXPECT_EQ(p.position, emitter.position);
    EXPECT_FLOAT_EQ(p.size, 0.4f);
    EXPECT_EQ(p.color, (Color{1, 0, 0, 1}));
  }
  // Half the lifetime has passed, so size and alpha are midway: 0.4 to 0.1 gives 0.25, and 1 to 0
  // gives 0.5. The z check shows that the particles spread in the emitter's plane.
  for (const Particle& p : at(system, 0.5f, -1, emitter)) {
    const float out = std::hypot(p.position.x - 3, p.position.y + 1);
    EXPECT_GE(out, 0.5f - 1e-4f);  // half to full speed for half a second
    EXPECT_LE(out, 1.0f + 1e-4f);
    EXPECT_FLOAT_EQ(p.position.z, 2);
    EXPECT_FLOAT_EQ(p.size, 0.25f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
  }

  system.gravity = 10;
  system.spread = 0;  // straight up the emitter's up direction, here turned to point left
  // A quarter turn about z takes up (0, 1) to left (-1, 0), so the launch moves x alone. Gravity
  // still pulls down the world's y, not the emitter's: 0.5 x 10 x 0.5² = 1.25 below -1, which is
  // -2.25.
  emitter.rotation = Quat::fromEuler({0, 0, 90});
  for (const Particle& p : at(system, 0.5f, -1, emitter)) {
    EXPECT_LT(p.position.x, 3 - 0.5f + 1e-3f);
    EXPECT_NEAR(p.position.y, -1 - 0.5f * 10 * 0.25f, 1e-3f);
  }
}

TEST(ParticleFieldTest, SamePlayGivesSameParticlesAnotherPlayOthers) {
  ParticleSystem system;
  system.burst = 10;
  const auto first = at(system, 0.3f, -1, {}, 1);
  const auto again = at(system, 0.3f, -1, {}, 1);
  const auto other = at(system, 0.3f, -1, {}, 2);
  ASSERT_EQ(first.size(), 10u);
  ASSERT_EQ(other.size(), 10u);
  // Particles are compared index by index, so the order of the output has to be repeatable too,
  // not just the set of positions.
  int same = 0, moved = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    same += first[i].position == again[i].position;
    moved += !(first[i].position == other[i].position);
  }
  EXPECT_EQ(same, 10);
  EXPECT_EQ(moved, 10);
}

// Burst and rate each ask for more than a million particles by 5 s, and the lifetime of 10 lets
// none expire, so the cap alone decides the count.
TEST(ParticleFieldTest, HugeSettingsAreCapped) {
  ParticleSystem system;
  system.burst = 1'000'000;
  system.rate = 1e6f;
  system.duration = 10;
  system.lifetime = 10;
  EXPECT_EQ(at(system, 5).size(), static_cast<std::size_t>(kMaxParticlesPerEffect));
}

}  // namespace
}  // namespace cw
