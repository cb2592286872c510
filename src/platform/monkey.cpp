#include "platform/monkey.h"

#include <algorithm>
#include <iterator>

namespace cw {

namespace {

// How the storm is made: a new gesture starts on about one frame in ten while fewer than
// kMostFingers are down; of those, these shares are taps, drags, several fingers at once and
// back keys.
constexpr float kStartChance = 0.1f;
constexpr int kMostFingers = 4;
constexpr float kTapShare = 0.45f, kDragShare = 0.35f, kPressShare = 0.17f;
constexpr int kFingers[] = {-1, 0, 1, 2, 3, 4};

}  // namespace

Monkey::Monkey(const Backend& backend, std::uint64_t seed, double seconds,
               std::function<std::unique_ptr<FrameHook>()> makePlayer)
    : backend_(backend), random_(seed), seconds_(seconds), makePlayer_(std::move(makePlayer)) {}

Vec2 Monkey::anywhere() {
  const Vec2 screen = backend_.screenSize();
  return {random_.range(0.0f, screen.x - 1), random_.range(0.0f, screen.y - 1)};
}

int Monkey::freeFinger() {
  for (const int finger : kFingers) {
    const bool down = std::any_of(gestures_.begin(), gestures_.end(),
                                  [finger](const Gesture& g) { return g.finger == finger; });
    if (!down) return finger;
  }
  return kFingers[0];  // never met: fewer gestures run than there are fingers
}

void Monkey::startGesture(FrameInput& frame) {
  const float kind = random_.value();
  if (kind >= kTapShare + kDragShare + kPressShare) {
    frame.keys.push_back(Key::Back);
    return;
  }
  const int fingers = kind >= kTapShare + kDragShare ? random_.range(2, 4) : 1;
  for (int i = 0; i < fingers && gestures_.size() < std::size(kFingers); ++i) {
    Gesture g{freeFinger(), anywhere(), {}, 0};
    if (kind < kTapShare) {
      g.framesLeft = random_.range(1, 7);
    } else if (kind < kTapShare + kDragShare) {
      g.framesLeft = random_.range(8, 61);
      const Vec2 to = anywhere();
      g.step = {(to.x - g.at.x) / static_cast<float>(g.framesLeft),
                (to.y - g.at.y) / static_cast<float>(g.framesLeft)};
    } else {
      g.framesLeft = random_.range(5, 91);
    }
    frame.pointer.push_back({g.finger, PointerPhase::Down, g.at});
    gestures_.push_back(g);
  }
}

void Monkey::beforeFrame(FrameInput& frame) {
  if (player_) {
    player_->beforeFrame(frame);
    return;
  }
  clock_ += frame.dt;
  const bool over = clock_ + 1e-9 >= seconds_;
  for (Gesture& g : gestures_) {
    if (!over && g.framesLeft-- > 0) {
      if (g.step.x != 0 || g.step.y != 0) {
        g.at = {g.at.x + g.step.x, g.at.y + g.step.y};
        frame.pointer.push_back({g.finger, PointerPhase::Move, g.at});
      }
      continue;
    }
    frame.pointer.push_back({g.finger, PointerPhase::Up, g.at});
    g.framesLeft = -1;
  }
  std::erase_if(gestures_, [](const Gesture& g) { return g.framesLeft < 0; });
  if (over) {
    // Every finger is up in this frame; the player starts on the next.
    player_ = makePlayer_();
    return;
  }
  if (static_cast<int>(gestures_.size()) < kMostFingers && random_.value() < kStartChance)
    startGesture(frame);
}

}  // namespace cw
