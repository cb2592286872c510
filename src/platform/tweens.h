// Tweens: motions of scene objects over game time. Advanced once per frame by the world, after
// the timed calls and before the end of the frame.
#pragma once

namespace cw {

class World;

class Tweens {
 public:
  /// Advances every running tween by DT and runs the completions of those that finished.
  void advance(World& world, double dt);
};

}  // namespace cw
