// Tweens: motions of scene objects over game time, in two facilities, and the animators that
// step beside them.
//
// Typed tweens (move, local move, rotate, local rotate, scale, colour, fade) start with one
// call that returns a Tween, on which the same statement sets delay, ease, loops and the
// completion; the default ease and loop type come from TweenSettings, which a scene file may
// set. Hash tweens (moveTo, rotateTo, scaleTo) take a table of named arguments whose keys and
// names are matched without regard to case; a new one replaces the one of the same kind on its
// object. Each tween is a plain record in one pool that names its target by ObjectId: it dies
// silently with its target (a scene load included) and keeps running while the target is
// inactive. Nothing is allocated per frame once the pool has grown to the game's needs.
//
// The world calls advance() once per frame, after the timed calls and before the end of the
// frame. A tween started (or restarted) in frame N first moves in frame N+1. In advance every
// tween steps (the start value is read when its delay ends and the last step writes the exact
// end value), the finished ones leave the pool, their completions run, and then the animators
// step. A completion may start, pause or kill tweens or load a scene; what it starts moves from
// the next frame. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/component.h"
#include "platform/easing.h"
#include "platform/math.h"

namespace cw {

class Animator;
class SceneObject;
class SpriteRenderer;
class Tween;
class World;

/// What a looping typed tween does at the end of each play.
enum class LoopType : std::uint8_t {
  Restart,      // jumps back to the start value
  Yoyo,         // plays backwards, then forwards again
  Incremental,  // carries on from where the play ended by the same change
};

/// Frame times summed in double, and durations given in float, miss round numbers by a hair
/// (18 frames of 1/60 s make 0.29999999999999993 s, 0.3f is 0.30000001192 s): tweens and
/// animators count a time this close as reached.
inline constexpr double kTimeSlack = 1e-6;

/// A loop count that never ends (such a tween never completes).
inline constexpr int kForever = -1;

/// How a typed rotation reads its target angles.
enum class RotateMode : std::uint8_t {
  // Per axis the change is the target minus the start (a target above 360 taken modulo 360
  // first, a negative one as it is), brought once within half a turn: 350 to 0 turns +10 and
  // 0 to -1080 turns -720. The tables call it "shortest" and "fast mode".
  Fast,
  // The target is added to the start angles, whole turns kept: -1080 makes three full turns.
  Beyond360,
};

/// The typed facility's defaults, the content's to change (a scene file's "tweenSettings").
struct TweenSettings {
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
};

/// Reads a scene file's "tweenSettings": {"ease": "OutQuad", "loopType": "restart"}, either key
/// optional, names matched without regard to case; the error line when it does not fit.
std::variant<TweenSettings, std::string> parseTweenSettings(const nlohmann::json& value);

/// One value in a hash tween's arguments: a number, a vector, a name, a flag or an object.
class HashValue {
 public:
  HashValue(float v) : kind_(Kind::Number), number_(v) {}
  HashValue(double v) : HashValue(static_cast<float>(v)) {}
  HashValue(int v) : HashValue(static_cast<float>(v)) {}
  HashValue(bool v) : kind_(Kind::Flag), flag_(v) {}
  HashValue(Vec3 v) : kind_(Kind::Vector), vector_(v) {}
  HashValue(std::string_view v) : kind_(Kind::Name), name_(v) {}
  HashValue(const char* v) : HashValue(std::string_view(v)) {}
  HashValue(const std::string& v) : HashValue(std::string_view(v)) {}
  HashValue(const SceneObject& object);

 private:
  friend class Tweens;
  enum class Kind : std::uint8_t { Number, Flag, Vector, Name, Object };
  Kind kind_;
  float number_ = 0;
  bool flag_ = false;
  Vec3 vector_;
  std::string_view name_;
  ObjectId object_;
};

/// One named argument: {"time", 0.5f}, {"easeType", "linear"}, {"oncompletetarget", *obj}.
struct HashArg {
  std::string_view key;
  HashValue value;
};

/// The arguments of one hash tween; names and values are read during the call only.
///   "x", "y", "z"       the target per axis (missing axes keep the current value)
///   "position"          the whole target of a move (the axes above then override it)
///   "time"              seconds (default 1)
///   "speed"             units, or degrees, per second: the time is the distance over it
///   "easeType"          an ease name (default OutExpo)
///   "loopType"          "none" (default), "loop" (restart endlessly), "pingPong" (endlessly)
///   "islocal"           move or rotate in local coordinates (default false)
///   "oncomplete"        an operation sent by name when a tween without loops ends
///   "oncompletetarget"  the object it is sent to (default the tweened object)
using HashArgs = std::initializer_list<HashArg>;

class Tweens {
 public:
  Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;
  ~Tweens();

  // Typed tweens. Times are seconds of game time; a time of 0 or less ends on the first step.
  /// Moves TARGET's world position to TO.
  Tween move(SceneObject& target, Vec3 to, float seconds);
  Tween localMove(SceneObject& target, Vec3 to, float seconds);
  /// Turns TARGET's world Euler angles (degrees) toward TO, read as MODE says.
  Tween rotate(SceneObject& target, Vec3 to, float seconds, RotateMode mode = RotateMode::Fast);
  Tween localRotate(SceneObject& target, Vec3 to, float seconds,
                    RotateMode mode = RotateMode::Fast);
  Tween scale(SceneObject& target, Vec3 to, float seconds);
  /// Tints TARGET's sprite to TO; without a sprite, one error line and nothing starts.
  Tween color(SceneObject& target, Color to, float seconds);
  /// Takes the alpha of TARGET's sprite to ALPHA, leaving its colour.
  Tween fade(SceneObject& target, float alpha, float seconds);

  /// Pauses every typed tween of TARGET's transform (move, rotate, scale; not its sprite's).
  void pauseAll(const SceneObject& target);
  /// Plays those tweens again from their beginning, delays included, paused ones too; each
  /// jumps back to the start value it read when it first started.
  void restartAll(SceneObject& target);
  /// Ends those tweens without their completions.
  void killAll(const SceneObject& target);
  /// The same three for the typed tweens of TARGET's sprite (colour and fade).
  void pauseSprite(const SceneObject& target);
  void restartSprite(SceneObject& target);
  void killSprite(const SceneObject& target);

  // Hash tweens (see HashArgs). Each replaces a hash tween of its kind on TARGET, running or
  // paused; a bad key or value is logged and ignored.
  void moveTo(SceneObject& target, HashArgs args);
  /// Per axis, from the current angle read in [0, 360): a target more than 180 below it ends
  /// at target + 360, more than 180 above at target - 360 (-1080 from 0 ends at -720).
  void rotateTo(SceneObject& target, HashArgs args);
  void scaleTo(SceneObject& target, HashArgs args);
  /// Freezes every hash tween of TARGET where it is.
  void hashPause(const SceneObject& target);
  /// Lets the paused ones go on from there.
  void hashResume(const SceneObject& target);
  /// Ends them without their completions.
  void hashStop(const SceneObject& target);

  const TweenSettings& settings() const { return settings_; }
  /// Changes the typed defaults for tweens started from now on.
  void setSettings(TweenSettings settings) { settings_ = settings; }
  /// Tweens in the pool that have not ended: waiting, running or paused.
  std::size_t count() const;
  /// Whether TARGET has a tween of any kind that plays more than once and is not paused (a
  /// pulse, a wiggle, a blink: how the game shows a child what to touch).
  bool loopsOn(const SceneObject& target) const;

  /// Steps every tween and animator by DT and runs the completions of the tweens that ended.
  void advance(World& world, double dt);

 private:
  friend class Tween;
  friend class Animator;  // registers itself for its whole life

  void addAnimator(Animator& animator);
  void removeAnimator(Animator& animator);

  enum class Channel : std::uint8_t { Move, LocalMove, Rotate, LocalRotate, Scale, Color, Fade };
  enum class Facility : std::uint8_t { Typed, Hash };
  enum class Group : std::uint8_t { Transform, Sprite, Hash };

  struct Value {
    float v[4] = {0, 0, 0, 0};
  };

  struct Record {
    ObjectId target;
    double elapsed = 0;     // seconds into the current play; below 0 while the delay runs
    std::int64_t play = 0;  // the current play, from 0
    float delay = 0;
    float duration = 0;
    float speed = 0;            // hash "speed": the duration is worked out at the start
    double playsPerSecond = 0;  // 1 / duration, set at the start: a step multiplies
    Value from;                 // read when the delay ends
    Value to;                   // the target as asked, then the end of the first play
    Value base, end;            // this play's ends: from and to, but moved on by incremental loops
    std::uint64_t bornFrame = 0;
    std::int32_t loopCount = 1;
    std::uint32_t slot = 0;
    std::uint32_t completion = 0;
    Channel channel = Channel::Move;
    Facility facility = Facility::Typed;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    std::uint8_t axes = 0b111;  // the axes a hash tween sets; the others keep their value
    bool started = false;
    bool paused = false;
    bool dead = false;  // killed, finished or orphaned: leaves the pool after this walk
  };

  struct Completion {
    enum class Kind : std::uint8_t { Callback, Operation, Message };
    Kind kind = Kind::Callback;
    ObjectId receiver;                 // the receiving component's object, or the message's
    std::uint32_t receiverSerial = 0;  // the receiving component
    const OperationInfo* operation = nullptr;
    std::function<void()> callback;
    std::string operationName;  // for messages, and for the line when the receiver is gone
    std::string receiverName;   // the receiver may be freed by the time the tween ends
  };

  struct Handle {
    std::uint32_t generation = 1;
    std::uint32_t dense = 0;
    std::uint32_t nextOnTarget = 0;  // the next handle slot of the same target, 0 ends
  };

  struct HashRequest;
  static HashRequest readHashArgs(const SceneObject& target, bool isMove, const char* kind,
                                  HashArgs args);

  Tween start(SceneObject& target, Channel channel, Facility facility, Value to, float seconds);
  Record* find(std::uint32_t slot, std::uint32_t generation);
  std::uint32_t newCompletion(Record& record);
  void startHash(SceneObject& target, Channel channel, Channel localChannel, const char* kind,
                 HashArgs args);
  template <class Visit>
  void forEachOn(const SceneObject& target, Group group, Visit visit);
  void restart(Record& record, SceneObject& target);
  void begin(Record& record, SceneObject& target, SpriteRenderer* sprite);
  void write(Record& record, SceneObject& target, SpriteRenderer* sprite, float eased);
  void skipPlays(Record& record, std::int64_t plays);
  void step(Record& record, World& world, std::uint64_t frame, double dt);
  /// Marks a record to leave the pool at the next compaction.
  void retire(Record& record);
  void compact();
  void unlinkFromTarget(std::uint32_t slot, ObjectId target);
  void runCompletions(World& world);
  void freeCompletion(std::uint32_t index);

  TweenSettings settings_;
  std::vector<Record> records_;  // creation order, so the newest tween of a property wins
  bool anyRetired_ = false;
  std::vector<Handle> handles_;  // slot 0 is the null handle
  std::vector<std::uint32_t> freeHandles_;
  std::vector<std::uint32_t> byTarget_;  // first handle slot per object slot index, 0 none
  std::deque<Completion> completions_;   // a deque: a running completion's entry stays put
  std::vector<std::uint32_t> freeCompletions_;
  std::vector<std::uint32_t> finished_;  // completions due after this walk
  std::vector<Animator*> animators_;
};

/// A typed tween just started, to be shaped in the statement that starts it. Every setter is a
/// no-op once the tween is gone (killed, finished, or its target destroyed).
class Tween {
 public:
  /// Waits SECONDS before it starts; the start value is read when the wait ends.
  Tween& delay(float seconds);
  Tween& ease(Ease e);
  /// Plays COUNT times in all (kForever: endlessly; below 1 counts as 1), with TYPE or the
  /// settings' loop type.
  Tween& loops(int count, std::optional<LoopType> type = std::nullopt);
  /// Calls DONE once, after the last play, unless RECEIVER has gone by then (a log line says
  /// so). DONE is owned by the tween until it runs or the tween dies.
  Tween& onComplete(Component& receiver, std::function<void()> done);
  /// Calls RECEIVER's operation OPERATION the same way; an unknown name is logged at once.
  Tween& onComplete(Component& receiver, std::string_view operation);

 private:
  friend class Tweens;
  Tween(Tweens& tweens, std::uint32_t slot, std::uint32_t generation)
      : tweens_(&tweens), slot_(slot), generation_(generation) {}
  Tween() = default;
  Tweens::Record* record() const;

  Tweens* tweens_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace cw
