// The autoplay player: plays the game through the pointer alone, as a child would. Each frame it
// adds its finger's events to the frame's input (the mouse, finger -1): it taps buttons it can
// see on the screen and drags what a stage offers, one gesture at a time, with short pauses in
// between as a child makes them. What to do next is decided per scene, from what is on screen;
// a full-screen ad that is up is closed with its close button first, in every scene.
// It serves `carworks --autoplay` (in the window or headless) and the full-playthrough test.
#pragma once

#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"
#include "platform/math.h"

namespace cw {

class World;
class SceneObject;

class Autoplay {
 public:
  explicit Autoplay(World& world) : world_(world) {}

  /// Adds this frame's planned pointer events to FRAME; call before the world runs the frame.
  void feed(FrameInput& frame);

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
  /// Whether OBJECT has kept its place since the last plan and no move, scale or fade is
  /// carrying it or what it hangs under (a button still growing in is not tapped yet); a
  /// pulse that never ends does not count. With FOR_SECONDS: and has stayed so, plan after
  /// plan, for that long.
  bool settled(const SceneObject& object, double forSeconds = 0);
  World& world() { return world_; }

  /// Where to aim at OBJECT: the middle of its collider, else its origin.
  static Vec3 aimAt(const SceneObject& object);

 private:
  void plan();
  /// Taps the close button of a full-screen ad that is up (once a rewarded one has paid out);
  /// false when none is up. In a window no ad closes by itself.
  bool closeFullScreenAd();
  /// Finger down at a screen point, held two frames, up.
  void tapScreen(Vec2 screen);
  bool onScreen(Vec3 at) const;
  bool isLiveButton(const SceneObject& o, std::string_view operation) const;
  Vec2 toScreen(Vec3 at) const;

  World& world_;
  std::deque<std::vector<PointerEvent>> frames_;  // the events of each coming frame
  double idleUntil_ = 0;
  struct Seen {
    Vec3 position;
    double stillSince = 0;  // game time of the first plan that saw it at rest there
  };
  std::unordered_map<std::uint64_t, Seen> lastSeen_;
};

}  // namespace cw
