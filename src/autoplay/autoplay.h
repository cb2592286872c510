// The autoplay player: plays the game through the pointer alone, as a child would. Each frame it
// adds its finger's events to the frame's input (the mouse, finger -1): it taps buttons it can
// see on the screen and drags what a stage offers, one gesture at a time, with short pauses in
// between as a child makes them. What to do next is decided per scene, from what is on screen;
// a full-screen ad that is up is closed with its close button first, in every scene. Each press it
// starts is told (what it does and the object under its finger), so a test can see what a child
// would be shown at that moment.
// It serves `carworks --autoplay` (in the window or headless) and the full-playthrough test.
#pragma once

#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"
#include "platform/component.h"
#include "platform/math.h"

namespace cw {

class World;
class SceneObject;

class Autoplay {
 public:
  explicit Autoplay(World& world) : world_(world) {}

  /// Adds this frame's planned pointer events to FRAME; call before the world runs the frame.
  void feed(FrameInput& frame);

  /// A press the player starts: the gesture it begins ("tap", "hold", "drag" or "close ad"),
  /// the screen point, and the object a press there lands on (none for an empty spot, and for
  /// an ad's close button, which lies over the scene).
  struct Press {
    std::string_view gesture;
    Vec2 screen;
    ObjectId target;
  };
  /// The press that the frame last fed starts, if it starts one; read it before that frame runs.
  const std::optional<Press>& pressing() const { return pressing_; }

  // The gestures, as the scene planners use them; each is queued behind the one in progress.
  /// Finger down at a world point, held two frames, up.
  void tap(Vec3 at);
  /// Finger down at a world point, kept there SECONDS (in 60 Hz frames, as the tap's), up: a
  /// press that lasts, for buttons that act while held.
  void hold(Vec3 at, double seconds);
  /// Finger down at the first point, through the others (FRAMES_PER_LEG frames each), up.
  void drag(const std::vector<Vec3>& path, int framesPerLeg = 12);
  /// Does nothing for SECONDS of game time.
  void pause(double seconds);

  /// Taps the button that sends OPERATION once it has come to rest (until then, pauses); false
  /// when there is none.
  bool tapWhenSettled(std::string_view operation);

  /// The on-screen, switched-on button that sends OPERATION (a tap button's release operation
  /// or a standard button's click); nullptr when there is none.
  SceneObject* buttonSending(std::string_view operation) const;
  /// Every such button, in scene order (a row of buttons that all send OPERATION).
  std::vector<SceneObject*> buttonsSending(std::string_view operation) const;
  /// Whether OBJECT has stood still since the last plan (it is not being tweened).
  bool settled(const SceneObject& object);
  World& world() { return world_; }

  /// Where to aim at OBJECT: the middle of its collider, else its origin.
  static Vec3 aimAt(const SceneObject& object);

 private:
  /// One frame's events; the first frame of a gesture names it.
  struct PlannedFrame {
    std::vector<PointerEvent> events;
    std::string_view gesture;
  };

  void plan();
  /// Taps the close button of a full-screen ad that is up (once a rewarded one has paid out);
  /// false when none is up. In a window no ad closes by itself.
  bool closeFullScreenAd();
  /// Finger down at a screen point, held two frames, up.
  void tapScreen(Vec2 screen, std::string_view gesture);
  /// The object a press at SCREEN lands on, as the world picks it; none for an empty spot.
  ObjectId objectUnder(Vec2 screen) const;
  bool onScreen(Vec3 at) const;
  bool isLiveButton(const SceneObject& o, std::string_view operation) const;
  Vec2 toScreen(Vec3 at) const;

  World& world_;
  std::deque<PlannedFrame> frames_;  // each coming frame
  std::optional<Press> pressing_;
  double idleUntil_ = 0;
  std::unordered_map<std::uint64_t, Vec3> lastSeen_;
};

}  // namespace cw
