// Handles that turn their object with the finger circling its centre instead of moving it:
// DragRotation, a dial that only turns counter-clockwise, and screwdriveRotation, the lever
// "arrow" that drives the body shop's first robot arm. Both carry the plain handle's DragGrip for
// its fields and event trio (screenPoint and offset unused) and require a box collider. Angles are
// read on screen, through the main camera, from the object's centre to the primary pointer.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "toolkit/drag_grip.h"

namespace cw {

class Animator;

class DragRotation : public Component {
 public:
  static constexpr const char* kTypeName = "DragRotation";
  static void describe(TypeBuilder<DragRotation>& t);

  /// Drag steps that turned a dial, over all dials; each turn writes it to the log.
  static int count;

  DragGrip grip;  // screenPoint and offset unused
  /// Finger angle minus the dial's angle at the press, in degrees.
  float baseAngle = 0;
  float rotationSpeed = 1;

  void onPress() override;
  /// Follows the finger only while it is ahead of the dial, counter-clockwise.
  void onDrag() override;
  /// Also stops the sound of "WallSound".
  void onRelease() override;
};

class screwdriveRotation : public Component {
 public:
  static constexpr const char* kTypeName = "screwdriveRotation";
  static void describe(TypeBuilder<screwdriveRotation>& t);

  DragGrip grip;  // screenPoint and offset unused
  /// The robot arm whose animator has the bools "move" and "idle"; the other three are unused.
  ObjectId robotArm1, robotArm2, robotArm3, robotArm4;

  /// Starts the lever's endless pulse, the hint to turn it.
  void start() override;
  /// Stops the pulse while held.
  void onPress() override;
  /// Above the pivot the arm moves; past 160 degrees it ends the step idle. The lever turns
  /// with the finger up to 100 degrees.
  void onDrag() override;
  /// Starts the pulse over.
  void onRelease() override;

 private:
  Animator* armAnimator() const;
};

}  // namespace cw
