// The monkey of --monkey: a child tapping everywhere at once. For its time it sends random
// taps, drags, presses of several fingers and back keys anywhere on the screen (the bars
// included), from its own seeded random numbers so a seed gives the same storm; then it lifts
// every finger and hands the scene to the autoplay player, which must finish it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/program.h"
#include "platform/random.h"

namespace cw {

class Monkey : public FrameHook {
 public:
  Monkey(const Backend& backend, std::uint64_t seed, double seconds,
         std::function<std::unique_ptr<FrameHook>()> makePlayer);
  void beforeFrame(FrameInput& frame) override;
  /// Whether the autoplay player has the scene now.
  bool handedOver() const { return player_ != nullptr; }

 private:
  // One finger's gesture: where it is, where it goes and how many frames it has left.
  struct Gesture {
    int finger;
    Vec2 at, step;
    int framesLeft;
  };
  void startGesture(FrameInput& frame);
  Vec2 anywhere();
  int freeFinger();

  const Backend& backend_;
  Random random_;
  double seconds_;
  double clock_ = 0;
  std::function<std::unique_ptr<FrameHook>()> makePlayer_;
  std::unique_ptr<FrameHook> player_;
  std::vector<Gesture> gestures_;
};

}  // namespace cw
