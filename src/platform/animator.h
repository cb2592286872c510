// An animator: the small animations of scene content (a conveyor belt, a logo's intro, a robot
// arm's moves) as clips written in the scene file. Its enable flag is the component's, and
// named boolean parameters choose the clip. Clips step in Tweens::advance, after the frame's
// tween completions, while the animator is enabled and its object active; a disabled animator
// holds its pose and later goes on from there.
//
// The clips are the component's "clips" field in the scene file, a list:
//   { "type": "Animator", "clips": [
//       { "name": "move", "when": "move", "loop": true, "length": 1.2,
//         "tracks": [ { "path": "arm/hand", "property": "rotation", "ease": "InOutSine",
//                       "keys": [[0, [0, 0, 0]], [0.6, [0, 0, 15]], [1.2, [0, 0, 0]]] } ],
//         "events": [ { "time": 1.2, "call": "stopAnim" } ] },
//       { "name": "idle", "tracks": [] } ] }
// - The clip that plays is the first whose "when" names a parameter that is true, or that has
//   no "when"; with none, nothing plays. A change of clip starts the new one at time 0.
// - "loop" (default false): a looping clip wraps at its "length"; any other clip holds its last
//   values at the end and stops writing. The length defaults to the last key or event time; a
//   looping clip needs one above 0.
// - A track drives one property of the animator's object or, with "path", of a descendant named
//   by child names: "position", "rotation" (Euler degrees) and "scale", all local, as [x, y, z];
//   "color", the sprite's [r, g, b] or [r, g, b, a]; "image", the sprite's image resource path,
//   shown from its key until the next (a flip-book frame). Keys are [time, value] with rising
//   times; numbers between two keys follow the track's "ease" (default Linear), and before the
//   first key or after the last the nearest key holds.
// - An event sends operation "call" to the animator's object (every component that has it) each
//   time the clip's time reaches "time"; a clip's first frame reaches time 0.
// A scene file's clips are checked when the file is read (their form, the tracks' objects and
// sprites, and that some component of the object has each event's operation): a mistake is the
// file's error. Clips set any other way are read at the start step, where a mistake is one
// error line naming the object, and the animator then plays nothing.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/component.h"
#include "platform/easing.h"

namespace cw {

class Animator : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";
  static void describe(TypeBuilder<Animator>& t);

  /// The clips as the scene file gives them (format above); read once, at the start step.
  nlohmann::json clips;

  /// The scene file's check of "clips".
  static std::string checkClips(const nlohmann::json& clips, SceneFileView& file);

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  /// Whether a looping clip plays now (enabled, on an active object).
  bool looping() const;

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  friend class Tweens;

  enum class Property : std::uint8_t { Position, Rotation, Scale, Color, Image };

  struct Track {
    ObjectId target;
    Property property = Property::Position;
    Ease ease = Ease::Linear;
    std::vector<double> times;
    std::vector<std::array<float, 4>> values;  // number tracks
    std::vector<std::string> images;           // image tracks
  };
  struct Event {
    double time = 0;
    std::string operation;
  };
  struct Clip {
    std::string when;
    bool loop = false;
    double length = 0;
    std::vector<Track> tracks;
    std::vector<Event> events;
  };

  /// Where a track's path leads: the object, its name and whether it has a sprite.
  struct TrackTarget {
    ObjectId id;
    std::string name;
    bool hasSprite = false;
  };
  using FindTarget = std::function<std::optional<TrackTarget>(std::string_view path)>;

  /// Reads CLIPS (the format above), finding each track's object with FIND; throws the
  /// first mistake.
  static std::vector<Clip> parseClips(const nlohmann::json& clips, const FindTarget& find);
  /// Steps the playing clip by DT; called by Tweens::advance.
  void advance(double dt);
  void readClips();
  void pose(const Clip& clip, double time);
  /// Sends the events with a time in (AFTER, UP_TO], or [AFTER, UP_TO] when FROM_START.
  void sendEvents(const Clip& clip, double after, double upTo, bool fromStart);

  std::vector<std::pair<std::string, bool>> bools_;
  std::vector<Clip> clips_;
  int playing_ = -1;
  double time_ = 0;
  bool ended_ = false;
};

}  // namespace cw
