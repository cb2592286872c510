// The small components that give scene objects a life of their own: hint arrows that pulse or
// nudge, buttons that wobble, the screw machine's vibration, hammers that knock, markers that
// spin (each starts one endless tween on its own object at its start step, after a fixed turn
// about its own axes), sprites that blink, a background that scrolls, an object that drifts, an
// eye that follows the finger, and the robot arm's end-of-animation call. The start step runs
// once, the first frame the component is enabled on an active object, so an effect placed
// disabled starts when a stage first enables it. The stages stop, pause and resume the motions
// through the tween facilities; disabling an effect leaves its tween running.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/timers.h"

namespace cw {

// Hash-argument tween effects.

/// Scale pulses to 1.4 in x and y and back, 0.3 s each way.
class ArrowEffect : public Component {
 public:
  static constexpr const char* kTypeName = "ArrowEffect";
  static void describe(TypeBuilder<ArrowEffect>&) {}
  void start() override;
};

/// Nudges 0.2 to the right and back, 0.5 s each way.
class LeftArrowEffect : public Component {
 public:
  static constexpr const char* kTypeName = "LeftArrowEffect";
  static void describe(TypeBuilder<LeftArrowEffect>&) {}
  void start() override;
};

/// Nudges 0.2 down and back, 0.5 s each way.
class DownArrowEffect : public Component {
 public:
  static constexpr const char* kTypeName = "DownArrowEffect";
  static void describe(TypeBuilder<DownArrowEffect>&) {}
  void start() override;
};

/// Swells to 1.1 and back, 0.5 s each way.
class ScaleBtnEffect : public Component {
 public:
  static constexpr const char* kTypeName = "ScaleBtnEffect";
  static void describe(TypeBuilder<ScaleBtnEffect>&) {}
  void start() override;
};

/// Rocks between +5 and -5 degrees at 45 degrees a second.
class ButtonEffect : public Component {
 public:
  static constexpr const char* kTypeName = "ButtonEffect";
  static void describe(TypeBuilder<ButtonEffect>&) {}
  void start() override;
};

/// Turns from -5 to +5 degrees in 0.3 s, snaps back and repeats.
class grid_btn : public Component {
 public:
  static constexpr const char* kTypeName = "grid_btn";
  static void describe(TypeBuilder<grid_btn>&) {}
  void start() override;
  /// The wiggle over again from -5, for a stage that stopped it and lights the item anew (the
  /// start step runs only once).
  void wiggle();
};

/// Turns from -3 to +3 degrees in 0.2 s and repeats: the screw machine's vibration.
class machine_rotate : public Component {
 public:
  static constexpr const char* kTypeName = "machine_rotate";
  static void describe(TypeBuilder<machine_rotate>&) {}
  void start() override;
};

/// Turns from 0 to 30 degrees in 0.3 s and repeats: the body shop hammer's knock.
class ham_rotate : public Component {
 public:
  static constexpr const char* kTypeName = "ham_rotate";
  static void describe(TypeBuilder<ham_rotate>&) {}
  void start() override;
};

/// Swings from a tilted pose back to flat in 0.2 s and repeats: the seats stage hammer.
class hammer_rotate : public Component {
 public:
  static constexpr const char* kTypeName = "hammer_rotate";
  static void describe(TypeBuilder<hammer_rotate>&) {}
  void start() override;
};

/// Two full clockwise turns a second.
class LoopRotate : public Component {
 public:
  static constexpr const char* kTypeName = "LoopRotate";
  static void describe(TypeBuilder<LoopRotate>&) {}
  void start() override;
};

/// A blur of about 40 clockwise turns in 0.1 s, once, ending at 120 degrees.
class Rotation : public Component {
 public:
  static constexpr const char* kTypeName = "Rotation";
  static void describe(TypeBuilder<Rotation>&) {}
  void start() override;
};

// Typed tween effects.

/// Two clockwise turns every 4 s, endless: the back side's glue spot markers.
class circel_rotate : public Component {
 public:
  static constexpr const char* kTypeName = "circel_rotate";
  static void describe(TypeBuilder<circel_rotate>&) {}
  void start() override;
};

/// Turns from 10 to 40 degrees in 0.3 s and repeats: the back side's rubber hammer.
class rubberhammer_rotate : public Component {
 public:
  static constexpr const char* kTypeName = "rubberhammer_rotate";
  static void describe(TypeBuilder<rubberhammer_rotate>&) {}
  void start() override;
};

// Effects that work on their own.

/// The sprite blinks irregularly, hidden and shown for random spells of up to a second each.
class BlinkEffect : public Component {
 public:
  static constexpr const char* kTypeName = "BlinkEffect";
  static void describe(TypeBuilder<BlinkEffect>& t);

  /// The spell last drawn, in seconds.
  float time = 0;

  void start() override;

 private:
  Sequence blink();
};

/// Scrolls the shared material of its sprite sideways, speed texture widths a second, and puts
/// the material's offset back when switched off.
class bgScrollling : public Component {
 public:
  static constexpr const char* kTypeName = "bgScrollling";
  static void describe(TypeBuilder<bgScrollling>& t);

  float speed = 0;
  /// The material's offset when the component started.
  Vec2 savedOffset;

  /// Also raises the particle effects "collision" and "partical1" above the backdrop and plays
  /// them.
  void start() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void restoreOffset();
};

/// Drifts along its own axes by speed times direction, per second.
class ScrollScript : public Component {
 public:
  static constexpr const char* kTypeName = "ScrollScript";
  static void describe(TypeBuilder<ScrollScript>& t);

  Vec2 speed{3, 0};
  Vec2 direction{-1, 0};

  void update() override;
};

/// A lens that stays within 0.1 of its rest place, on the side of the pointer.
class Eye : public Component {
 public:
  static constexpr const char* kTypeName = "Eye";
  static void describe(TypeBuilder<Eye>& t);

  Vec3 lensOriginalPlace;

  void start() override;
  void update() override;
};

/// The robot arm's end of animation: the content's animation event calls stopAnim.
class roboticArm : public Component {
 public:
  static constexpr const char* kTypeName = "roboticArm";
  static void describe(TypeBuilder<roboticArm>& t);

  /// Stops the arm's animator and the lever "arrow"'s pulse, at scale 1.
  void stopAnim();
};

}  // namespace cw
