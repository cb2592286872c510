// Seeded random numbers for the game: integer ranges with the upper bound excluded, floats
// in [0, 1] with both ends included. The same seed gives the same run.
#pragma once

#include <cstdint>

namespace cw {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }

  /// An integer in [low, high); low when the range is empty.
  int range(int low, int high) {
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    return static_cast<int>(low + static_cast<std::int64_t>(next() % span));
  }
  /// A float in [low, high], both ends included.
  float range(float low, float high) { return low + (high - low) * value(); }
  /// A float in [0, 1], both ends included.
  float value() { return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1); }

 private:
  // splitmix64: small, fast and good enough for picking clips and wobbles.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t state_ = 0;
};

}  // namespace cw
