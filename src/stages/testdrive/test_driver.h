// The test drive (scene 10) on the object "TestDriver": a message pops in and out, the car with
// the body the child chose rolls in on spinning tyres, a traffic light counts down, and then the
// road scrolls by while the child pushes the steering knob to move the car between two lanes.
// Hurdles make the car blink and cost the progress bar half a unit; the bar fills by 0.3 units a
// second, and when it is full "next" leads to the final screen. The knob (`controller`) and the
// hurdles (`testDrive_col`) are placed by the scene; `CollisionScript` is a trigger for "crack"
// objects that burst and vanish, which scene 10 does not carry (it would remove the car).
#pragma once

#include <string_view>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/timers.h"
#include "toolkit/drag_grip.h"

namespace cw {

/// Where the bar's width ends the drive, and how fast it fills.
inline constexpr float kFullDrive = 7.21f;
inline constexpr float kBarPerSecond = 0.3f;
inline constexpr float kBarHeight = 0.72f;
/// What a hurdle takes off the bar.
inline constexpr float kHurdleCost = 0.5f;
/// The knob's travel from its rest, up and down; at the top the car takes the upper lane.
inline constexpr float kKnobReach = 0.29f;
inline constexpr float kUpperLane = -1.55f;
inline constexpr float kLowerLane = -3.02f;
inline constexpr int kHurdleCount = 8;

class TestDriver : public Component {
 public:
  static constexpr const char* kTypeName = "TestDriver";
  static void describe(TypeBuilder<TestDriver>& t);

  ObjectId progressBar;
  ObjectId controller;  // the knob's object, hidden at the end
  /// True while the drive is on and the bar fills.
  bool camStop = false;

  void start() override;
  /// While driving, the bar fills; once it is full the drive ends.
  void update() override;

  void stopPopup();
  void showCar();
  /// The car has arrived: hurdles live, tyres still, the road starts to scroll.
  void stopTire();
  /// Red, yellow, green, go; it runs twice, the runs overlapping.
  void trafficLights();
  void next();

 private:
  Sequence countdown();
  void spinTyres();
  void endDrive();
  /// The drive has ended; a countdown still running must not start it again.
  bool driveOver_ = false;
};

/// The steering knob: it moves up and down within its reach, and the car follows its top.
class controller : public Component {
 public:
  static constexpr const char* kTypeName = "controller";
  static void describe(TypeBuilder<controller>& t);

  DragGrip grip;
  /// The knob's local position when it started.
  Vec3 pos;

  void start() override;
  /// Takes the grip as local position minus the pointer's world point.
  void onPress() override;
  void onDrag() override;
  /// The knob springs back; the car stays in its lane.
  void onRelease() override;
};

/// On each hurdle: the car touching it blinks, hears a hit and loses some of the bar.
class testDrive_col : public Component {
 public:
  static constexpr const char* kTypeName = "testDrive_col";
  static void describe(TypeBuilder<testDrive_col>&) {}

  void onTriggerEnter2D(BoxCollider& other) override;

 private:
  Sequence carBlink();
};

/// A trigger area that removes whatever enters it and bursts the effects of a "crack" object.
class CollisionScript : public Component {
 public:
  static constexpr const char* kTypeName = "CollisionScript";
  static void describe(TypeBuilder<CollisionScript>&) {}

  void onTriggerEnter2D(BoxCollider& other) override;
};

}  // namespace cw
