/*
 * Animates transforms and sprite colours over time from one pool of records, fed by typed calls
 * that return a chainable handle and by hash calls that take key and value lists. Records sit
 * densely packed and move when the pool is compacted, so a handle names a stable slot plus a
 * generation, and each slot also links to the next tween on the same object. Once a frame, advance
 * steps the records, compacts away the retired ones, runs the completions of those that finished
 * and then steps the animators. Start values are read at a tween's first step after its delay, not
 * when it is created.
 */
#include "platform/tweens.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/animator.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace cw {

namespace {

// Enough for every scene of the game, so the pools do not grow while it plays.
constexpr std::size_t kReservedTweens = 1024;
constexpr std::size_t kReservedCompletions = 256;

// ASCII only, so the locale never changes which names match.
char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

std::optional<LoopType> loopTypeFromName(std::string_view name) {
  if (sameName(name, "restart")) return LoopType::Restart;
  if (sameName(name, "yoyo")) return LoopType::Yoyo;
  if (sameName(name, "incremental")) return LoopType::Incremental;
  return std::nullopt;
}

// One axis of a fast rotation: the change from START toward TARGET.
float fastTurn(float start, float target) {
  // From 350 toward 10 the change is -340, which becomes +20, so the turn crosses zero instead of
  // going back almost a full circle. The result is a change to add to START, not an end angle.
  if (target > 360.0f) target = std::fmod(target, 360.0f);
  float change = target - start;
  if (change < -180.0f) {
    change += 360.0f;
  } else if (change > 180.0f) {
    change -= 360.0f;
  }
  return change;
}

// One axis of a hash rotate-to: where it ends, from CURRENT in [0, 360).
float rotateToEnd(float current, float target) {
  // With CURRENT 350 and TARGET 10 this returns 370, so plain interpolation turns 20 degrees
  // forward. Unlike fastTurn it returns the end angle itself.
  if (target < current - 180.0f) return target + 360.0f;
  if (target > current + 180.0f) return target - 360.0f;
  return target;
}

Vec3 xyz(const float* v) {
  return {v[0], v[1], v[2]};
}

// The component a completion goes to, unless it has gone or is going.
Component* liveComponent(World& world, ObjectId object, std::uint32_t serial) {
  // Completions keep an id and a serial number instead of a pointer, so a receiver destroyed in
  // the meantime gives null here and not a dangling pointer.
  SceneObject* owner = world.get(object);
  if (!owner) return nullptr;
  for (const auto& c : owner->components()) {
    if (c->serialNumber() == serial) return c->removalRequested() ? nullptr : c.get();
  }
  return nullptr;
}

}  // namespace

// The first problem found ends the parse with its message, so a caller never gets half-read
// settings. Keys that are left out keep the defaults of TweenSettings.
std::variant<TweenSettings, std::string> parseTweenSettings(const nlohmann::json& value) {
  if (!value.is_object()) return std::string("\"tweenSettings\" must be an object");
  TweenSettings settings;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& key = it.key();
    if (key != "ease" && key != "loopType") {
      return "\"tweenSettings\": unknown key '" + key + "' (ease, loopType)";
    }
    if (!it.value().is_string()) return "\"tweenSettings\"." + key + " must be a name";
    const std::string name = it.value().get<std::string>();
    if (key == "ease") {
      const std::optional<Ease> ease = easeFromName(name);
      if (!ease) return "\"tweenSettings\": unknown ease '" + name + "'";
      settings.ease = *ease;
    } else {
      const std::optional<LoopType> loop = loopTypeFromName(name);
      if (!loop)
        return "\"tweenSettings\": unknown loop type '" + name + "' (restart, yoyo, incremental)";
      settings.loopType = *loop;
    }
  }
  return settings;
}

// ---------------------------------------------------------------------------------------------
// The handle of a typed tween

Tweens::Record* Tween::record() const {
  // Null for an empty handle and for a tween that has ended. Each setter below checks for it and
  // still returns the handle, so a chain of calls on a finished tween does nothing.
  return tweens_ ? tweens_->find(slot_, generation_) : nullptr;
}

Tween& Tween::delay(float seconds) {
  if (Tweens::Record* r = record()) {
    r->delay = seconds > 0 ? seconds : 0;
    // A delay is time below zero: with 0.5 s, elapsed starts at -0.5 and step writes nothing until
    // it climbs to 0. Calling this on a running tween therefore also rewinds its current play.
    r->elapsed = -r->delay;
  }
  return *this;
}

Tween& Tween::ease(Ease e) {
  if (Tweens::Record* r = record()) r->ease = e;
  return *this;
}

Tween& Tween::loops(int count, std::optional<LoopType> type) {
  if (Tweens::Record* r = record()) {
    // kForever passes through untouched; any other count is raised to at least 1, so loops(0)
    // still plays once.
    r->loopCount = count == kForever ? kForever : std::max(1, count);
    if (type) r->loopType = *type;
  }
  return *this;
}

Tween& Tween::onComplete(Component& receiver, std::function<void()> done) {
  Tweens::Record* r = record();
  if (!r) return *this;
  // A tween has one completion, so a second onComplete overwrites the first. The fields set by the
  // other kinds are overwritten or cleared, because the entry may be a recycled one.
  Tweens::Completion& c = tweens_->completions_[tweens_->newCompletion(*r)];
  c.kind = Tweens::Completion::Kind::Callback;
  c.receiver = receiver.object().id();
  c.receiverSerial = receiver.serialNumber();
  c.callback = std::move(done);
  c.operationName.clear();
  // The name is copied now, since the log line about a lost receiver is written when the object
  // can no longer be asked.
  c.receiverName = receiver.object().name();
  return *this;
}

Tween& Tween::onComplete(Component& receiver, std::string_view operation) {
  Tweens::Record* r = record();
  if (!r) return *this;
  const OperationInfo* op = receiver.type().operation(operation);
  // The operation is looked up at once, so a wrong name is reported where the tween is set up.
  // After a refusal the tween still runs and keeps whatever completion it had before.
  if (!op || op->takesInt) {
    receiver.log().error("tween completion '" + std::string(operation) + "' for '" +
                         receiver.object().name() + "': " + receiver.type().name +
                         (op ? " wants a number there" : " has no such operation"));
    return *this;
  }
  Tweens::Completion& c = tweens_->completions_[tweens_->newCompletion(*r)];
  c.kind = Tweens::Completion::Kind::Operation;
  c.receiver = receiver.object().id();
  c.receiverSerial = receiver.serialNumber();
  c.operation = op;
  c.callback = nullptr;
  c.operationName = operation;
  c.receiverName = receiver.object().name();
  return *this;
}

HashValue::HashValue(const SceneObject& object) : kind_(Kind::Object), object_(object.id()) {}

// ---------------------------------------------------------------------------------------------
// The pool

Tweens::Tweens() {
  records_.reserve(kReservedTweens);
  handles_.reserve(kReservedTweens + 1);
  // Slot 0 is a dummy that is never handed out: 0 ends the per-target lists and marks a handle
  // without a tween.
  handles_.emplace_back();
  freeHandles_.reserve(kReservedTweens);
  byTarget_.reserve(kReservedTweens);
  completions_.emplace_back();  // index 0 is "no completion"
  freeCompletions_.reserve(kReservedCompletions);
  finished_.reserve(kReservedCompletions);
  animators_.reserve(64);
}

Tweens::~Tweens() = default;

Tweens::Record* Tweens::find(std::uint32_t slot, std::uint32_t generation) {
  // The generation rises when a slot is recycled, so an old handle cannot reach the tween that now
  // uses its slot. A retired record not yet compacted also counts as gone.
  if (slot == 0 || slot >= handles_.size() || handles_[slot].generation != generation)
    return nullptr;
  Record& r = records_[handles_[slot].dense];
  return r.dead ? nullptr : &r;
}

std::uint32_t Tweens::newCompletion(Record& record) {
  // Reusing the record's entry keeps a replaced completion from leaking its slot.
  if (record.completion) return record.completion;
  if (freeCompletions_.empty()) {
    completions_.emplace_back();
    record.completion = static_cast<std::uint32_t>(completions_.size() - 1);
  } else {
    record.completion = freeCompletions_.back();
    freeCompletions_.pop_back();
  }
  return record.completion;
}

void Tweens::freeCompletion(std::uint32_t index) {
  Completion& c = completions_[index];
  c.callback = nullptr;  // lets go of what it captured; the strings keep their buffers
  c.operation = nullptr;
  freeCompletions_.push_back(index);
}

// Takes a slot, appends a record and links it to its target. The callers adjust the new record
// through records_.back(), which is right only until another tween is started.
Tween Tweens::start(SceneObject& target, Channel channel, Facility facility, Value to,
                    float seconds) {
  std::uint32_t slot;
  if (freeHandles_.empty()) {
    slot = static_cast<std::uint32_t>(handles_.size());
    handles_.emplace_back();
  } else {
    slot = freeHandles_.back();
    freeHandles_.pop_back();
  }
  // Read before the append, when the pool's size is exactly the index the new record will get.
  handles_[slot].dense = static_cast<std::uint32_t>(records_.size());
  handles_[slot].nextOnTarget = 0;

  Record& r = records_.emplace_back();
  r.target = target.id();
  r.channel = channel;
  r.facility = facility;
  r.to = to;
  r.duration = seconds > 0 ? seconds : 0;
  // step skips a record until the frame number has passed this one, so a tween first moves in the
  // frame after its creation, whichever point of the frame started it.
  r.bornFrame = target.world().time().frame;
  r.slot = slot;
  r.ease = facility == Facility::Hash ? Ease::OutExpo : settings_.ease;
  r.loopType = settings_.loopType;

  // Appended, so per-target walks see the target's tweens in creation order.
  const std::uint32_t index = target.id().index;
  if (byTarget_.size() <= index) byTarget_.resize(index + 1, 0);
  // Holding the address of the link instead of a slot lets an empty list and the end of a longer
  // one be handled by the same assignment.
  std::uint32_t* link = &byTarget_[index];
  while (*link)
    link = &handles_[*link].nextOnTarget;
  *link = slot;
  return Tween(*this, slot, handles_[slot].generation);
}

void Tweens::unlinkFromTarget(std::uint32_t slot, ObjectId target) {
  // Uses the index alone, because the target may already be destroyed when its tweens are
  // compacted.
  std::uint32_t* link = &byTarget_[target.index];
  while (*link && *link != slot)
    link = &handles_[*link].nextOnTarget;
  if (*link) *link = handles_[slot].nextOnTarget;
}

// The lists are keyed by object index only, so the full id is compared to pass over tweens of
// another object with the same index. A visitor may retire records, which only marks them and
// leaves the links whole, but it must not start or compact tweens.
template <class Visit>
void Tweens::forEachOn(const SceneObject& target, Group group, Visit visit) {
  const ObjectId id = target.id();
  if (id.index >= byTarget_.size()) return;
  for (std::uint32_t slot = byTarget_[id.index]; slot; slot = handles_[slot].nextOnTarget) {
    Record& r = records_[handles_[slot].dense];
    if (r.dead || r.target != id) continue;
    // Hash tweens form a group of their own whatever they animate; typed ones split into sprite
    // and transform. This is why killAll leaves colour fades and hash tweens running.
    const Group of = r.facility == Facility::Hash ? Group::Hash
                     : (r.channel == Channel::Color || r.channel == Channel::Fade)
                         ? Group::Sprite
                         : Group::Transform;
    if (of == group) visit(r);
  }
}

// Counts finite repeats as well as endless ones, and a tween still in its delay. Paused tweens do
// not count.
bool Tweens::loopsOn(const SceneObject& target) const {
  const ObjectId id = target.id();
  if (id.index >= byTarget_.size()) return false;
  for (std::uint32_t slot = byTarget_[id.index]; slot; slot = handles_[slot].nextOnTarget) {
    const Record& r = records_[handles_[slot].dense];
    if (!r.dead && r.target == id && !r.paused && r.loopCount != 1) return true;
  }
  return false;
}

std::size_t Tweens::count() const {
  // Retired records stay in the pool until the next compact, so the pool's size alone would be too
  // high.
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](const Record& r) { return !r.dead; }));
}

// ---------------------------------------------------------------------------------------------
// Typed tweens

Tween Tweens::move(SceneObject& target, Vec3 to, float seconds) {
  return start(target, Channel::Move, Facility::Typed, {{to.x, to.y, to.z, 0}}, seconds);
}

Tween Tweens::localMove(SceneObject& target, Vec3 to, float seconds) {
  return start(target, Channel::LocalMove, Facility::Typed, {{to.x, to.y, to.z, 0}}, seconds);
}

Tween Tweens::rotate(SceneObject& target, Vec3 to, float seconds, RotateMode mode) {
  Tween t = start(target, Channel::Rotate, Facility::Typed, {{to.x, to.y, to.z, 0}}, seconds);
  // start has just appended this record. The mode is set before the first step, which is when
  // begin turns it into an end angle.
  records_.back().rotateMode = mode;
  return t;
}

Tween Tweens::localRotate(SceneObject& target, Vec3 to, float seconds, RotateMode mode) {
  Tween t = start(target, Channel::LocalRotate, Facility::Typed, {{to.x, to.y, to.z, 0}}, seconds);
  records_.back().rotateMode = mode;
  return t;
}

Tween Tweens::scale(SceneObject& target, Vec3 to, float seconds) {
  return start(target, Channel::Scale, Facility::Typed, {{to.x, to.y, to.z, 0}}, seconds);
}

Tween Tweens::color(SceneObject& target, Color to, float seconds) {
  if (!target.getComponent<SpriteRenderer>()) {
    target.world().log().error("colour tween on '" + target.name() + "': it has no sprite");
    // The empty handle lets the caller chain setters without checking for the failure.
    return {};
  }
  return start(target, Channel::Color, Facility::Typed, {{to.r, to.g, to.b, to.a}}, seconds);
}

Tween Tweens::fade(SceneObject& target, float alpha, float seconds) {
  if (!target.getComponent<SpriteRenderer>()) {
    target.world().log().error("fade tween on '" + target.name() + "': it has no sprite");
    return {};
  }
  // Only the alpha matters here; begin replaces the three zeros with the sprite's own colour.
  return start(target, Channel::Fade, Facility::Typed, {{0, 0, 0, alpha}}, seconds);
}

void Tweens::pauseAll(const SceneObject& target) {
  forEachOn(target, Group::Transform, [](Record& r) { r.paused = true; });
}

void Tweens::restartAll(SceneObject& target) {
  forEachOn(target, Group::Transform, [&](Record& r) { restart(r, target); });
}

void Tweens::killAll(const SceneObject& target) {
  // Killing leaves the last written value in place and does not run the completion; compact just
  // frees it.
  forEachOn(target, Group::Transform, [this](Record& r) { retire(r); });
}

void Tweens::pauseSprite(const SceneObject& target) {
  forEachOn(target, Group::Sprite, [](Record& r) { r.paused = true; });
}

void Tweens::restartSprite(SceneObject& target) {
  forEachOn(target, Group::Sprite, [&](Record& r) { restart(r, target); });
}

void Tweens::killSprite(const SceneObject& target) {
  forEachOn(target, Group::Sprite, [this](Record& r) { retire(r); });
}

// Goes back to the start values read the first time, not to where the object is now, and includes
// the delay again. A finished tween is no longer visited, so it cannot be restarted.
void Tweens::restart(Record& r, SceneObject& target) {
  r.elapsed = -r.delay;
  r.play = 0;
  // Incremental loops shift base and end as they play, so both go back to the unshifted pair.
  r.base = r.from;
  r.end = r.to;
  r.paused = false;
  r.bornFrame = target.world().time().frame;
  if (!r.started) return;  // still in its first delay: nothing was read, nothing to put back
  SpriteRenderer* sprite = nullptr;
  if (r.channel == Channel::Color || r.channel == Channel::Fade) {
    sprite = target.getComponent<SpriteRenderer>();
    if (!sprite) return;
  }
  // Puts the start value back at once, even when a delay must run again before the tween moves.
  write(r, target, sprite, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Hash tweens

void Tweens::moveTo(SceneObject& target, HashArgs args) {
  startHash(target, Channel::Move, Channel::LocalMove, "move", args);
}

void Tweens::rotateTo(SceneObject& target, HashArgs args) {
  startHash(target, Channel::Rotate, Channel::LocalRotate, "rotate", args);
}

void Tweens::scaleTo(SceneObject& target, HashArgs args) {
  startHash(target, Channel::Scale, Channel::Scale, "scale", args);
}

// The parsed form of one argument list. A bit in axes marks each axis that was named, and a speed
// of 0 means the seconds decide. oncomplete only views its name, so startHash copies it before the
// arguments can go.
struct Tweens::HashRequest {
  Value to;
  std::uint8_t axes = 0;
  float seconds = 1;
  float speed = 0;
  Ease ease = Ease::OutExpo;
  int loopCount = 1;
  LoopType loopType = LoopType::Restart;
  bool isLocal = false;
  std::string_view oncomplete;
  ObjectId oncompleteTarget;
};

// Reads the keys without regard to case. A bad entry is logged and dropped while the others still
// apply, and when a key comes twice the later valid one wins.
Tweens::HashRequest Tweens::readHashArgs(const SceneObject& target, bool isMove, const char* kind,
                                         HashArgs args) {
  auto ignored = [&](std::string_view key, const char* why) {
    target.world().log().error(std::string("hash ") + kind + " on '" + target.name() + "': \"" +
                               std::string(key) + "\" " + why + ", ignored");
  };
  HashRequest request;
  request.oncompleteTarget = target.id();
  std::optional<float> axis[3];
  std::optional<Vec3> position;

  using Kind = HashValue::Kind;
  for (const HashArg& arg : args) {
    const std::string_view key = arg.key;
    const HashValue& v = arg.value;
    const int axisIndex = sameName(key, "x")   ? 0
                          : sameName(key, "y") ? 1
                          : sameName(key, "z") ? 2
                                               : -1;
    if (axisIndex >= 0) {
      if (v.kind_ != Kind::Number) {
        ignored(key, "needs a number");
      } else {
        axis[axisIndex] = v.number_;
      }
    } else if (sameName(key, "position")) {
      if (!isMove) {
        ignored(key, "belongs to move-to only");
      } else if (v.kind_ != Kind::Vector) {
        ignored(key, "needs a vector");
      } else {
        position = v.vector_;
      }
    } else if (sameName(key, "time")) {
      // Written as a negated comparison so that NaN is refused too, as every comparison with it is
      // false.
      if (v.kind_ != Kind::Number || !(v.number_ >= 0)) {
        ignored(key, "needs a number of seconds");
      } else {
        request.seconds = v.number_;
      }
    } else if (sameName(key, "speed")) {
      if (v.kind_ != Kind::Number || !(v.number_ > 0)) {
        ignored(key, "needs a number above 0");
      } else {
        request.speed = v.number_;
      }
    } else if (sameName(key, "easeType")) {
      const std::optional<Ease> named =
          v.kind_ == Kind::Name ? easeFromName(v.name_) : std::nullopt;
      if (!named) {
        ignored(key, "needs an ease name");
      } else {
        request.ease = *named;
      }
    } else if (sameName(key, "loopType")) {
      const bool isName = v.kind_ == Kind::Name;
      if (isName && sameName(v.name_, "none")) {
        request.loopCount = 1;
      } else if (isName && sameName(v.name_, "loop")) {
        request.loopCount = kForever;
        request.loopType = LoopType::Restart;
      } else if (isName && sameName(v.name_, "pingPong")) {
        request.loopCount = kForever;
        request.loopType = LoopType::Yoyo;
      } else {
        ignored(key, "needs none, loop or pingPong");
      }
    } else if (sameName(key, "islocal")) {
      if (v.kind_ != Kind::Flag) {
        ignored(key, "needs true or false");
      } else {
        request.isLocal = v.flag_;
      }
    } else if (sameName(key, "oncomplete")) {
      if (v.kind_ != Kind::Name) {
        ignored(key, "needs an operation name");
      } else {
        request.oncomplete = v.name_;
      }
    } else if (sameName(key, "oncompletetarget")) {
      if (v.kind_ != Kind::Object) {
        ignored(key, "needs an object");
      } else {
        request.oncompleteTarget = v.object_;
      }
    } else {
      ignored(key, "is not a hash tween key");
    }
  }

  // An axis named on its own wins over "position", whatever the order of the two.
  for (int i = 0; i < 3; ++i) {
    if (!axis[i] && !position) continue;
    request.to.v[i] = axis[i] ? *axis[i]
                              : (i == 0   ? position->x
                                 : i == 1 ? position->y
                                          : position->z);
    // Naming x and z gives 1 | 4 = 5; begin then holds y at its start value. A position sets all
    // three bits.
    request.axes |= static_cast<std::uint8_t>(1u << i);
  }
  return request;
}

void Tweens::startHash(SceneObject& target, Channel channel, Channel localChannel, const char* kind,
                       HashArgs args) {
  const HashRequest request = readHashArgs(target, channel == Channel::Move, kind, args);
  // A new hash tween replaces those of its kind on the target, world or local, so two do not fight
  // over one value. This must come before start, or the new tween would match the test and be
  // retired as well. The replaced ones do not run their completions.
  forEachOn(target, Group::Hash, [&](Record& r) {
    if (r.channel == channel || r.channel == localChannel) retire(r);
  });
  start(target, request.isLocal ? localChannel : channel, Facility::Hash, request.to,
        request.seconds);
  Record& r = records_.back();
  r.ease = request.ease;
  r.axes = request.axes;
  r.speed = request.speed;
  r.loopCount = request.loopCount;
  r.loopType = request.loopType;
  if (request.oncomplete.empty()) return;
  SceneObject* receiver = target.world().get(request.oncompleteTarget);
  // The tween is already started by now and still runs; it only loses its completion.
  if (!receiver) {
    target.world().log().error(std::string("hash ") + kind + " on '" + target.name() +
                               "': its oncompletetarget is gone, no completion");
    return;
  }
  Completion& c = completions_[newCompletion(r)];
  // A message goes to an object by operation name, not to one component, so the serial stays 0 and
  // the name is resolved only when it is sent.
  c.kind = Completion::Kind::Message;
  c.receiver = receiver->id();
  c.receiverSerial = 0;
  c.operation = nullptr;
  c.callback = nullptr;
  c.operationName = request.oncomplete;
  c.receiverName = receiver->name();
}

void Tweens::hashPause(const SceneObject& target) {
  forEachOn(target, Group::Hash, [](Record& r) { r.paused = true; });
}

void Tweens::hashResume(const SceneObject& target) {
  // Elapsed time was not touched by the pause, so the tween goes on from where it stopped.
  forEachOn(target, Group::Hash, [](Record& r) { r.paused = false; });
}

void Tweens::hashStop(const SceneObject& target) {
  forEachOn(target, Group::Hash, [this](Record& r) { retire(r); });
}

// ---------------------------------------------------------------------------------------------
// Stepping

void Tweens::begin(Record& r, SceneObject& target, SpriteRenderer* sprite) {
  // Fixes both ends of the tween once, at its first step after the delay. Changes made to the
  // target during the delay are therefore part of the start value. It overwrites r.to with the
  // resolved end, so running it twice on a relative rotation would add the turn twice.
  Vec3 now;
  switch (r.channel) {
    case Channel::Move:
      now = target.position();
      break;
    case Channel::LocalMove:
      now = target.localPosition();
      break;
    case Channel::Rotate:
      now = target.eulerAngles();
      break;
    case Channel::LocalRotate:
      now = target.localEulerAngles();
      break;
    case Channel::Scale:
      now = target.localScale();
      break;
    case Channel::Color:
    case Channel::Fade:
      break;
  }
  if (sprite) {
    const Color c = sprite->color;
    r.from = {{c.r, c.g, c.b, c.a}};
    // Equal colour channels at both ends leave alpha as the only change.
    if (r.channel == Channel::Fade) r.to = {{c.r, c.g, c.b, r.to.v[3]}};
  } else {
    r.from = {{now.x, now.y, now.z, 0}};
    const bool rotation = r.channel == Channel::Rotate || r.channel == Channel::LocalRotate;
    for (int i = 0; i < 3; ++i) {
      const float start = r.from.v[i];
      float& end = r.to.v[i];
      if (r.facility == Facility::Hash) {
        if (!(r.axes & (1u << i))) {
          // write still sets this axis each frame, so the start value holds it and other code
          // moving it meanwhile is overruled.
          end = start;
        } else if (rotation) {
          end = rotateToEnd(start, end);
        }
      } else if (rotation) {
        // In Fast mode 350 toward 10 ends at 370. In any other mode the given angles are added to
        // the start, so 350 with 90 ends at 440.
        end = r.rotateMode == RotateMode::Fast ? start + fastTurn(start, end) : start + end;
      }
    }
  }
  // A speed overrides the time: a distance of 6 at speed 2 takes 3 seconds. It can only be worked
  // out here, once both ends are known; for a rotation the distance is in degrees.
  if (r.speed > 0) r.duration = distance(xyz(r.from.v), xyz(r.to.v)) / r.speed;
  // Stays 0 for a tween without length, which avoids a division by zero; step handles such tweens
  // without it.
  r.playsPerSecond = r.duration > 0 ? 1.0 / r.duration : 0.0;
}

void Tweens::write(Record& r, SceneObject& target, SpriteRenderer* sprite, float eased) {
  const auto at = [&](int i) {
    // The two ends are returned exactly, since the formula could miss the end by a rounding error.
    // An eased value outside 0 to 1 is not clamped and carries the value past its ends.
    if (eased == 0.0f) return r.base.v[i];
    if (eased == 1.0f) return r.end.v[i];
    return r.base.v[i] + (r.end.v[i] - r.base.v[i]) * eased;
  };
  switch (r.channel) {
    case Channel::Move:
      target.setPosition({at(0), at(1), at(2)});
      break;
    case Channel::LocalMove:
      target.setLocalPosition({at(0), at(1), at(2)});
      break;
    case Channel::Rotate:
      target.setEulerAngles({at(0), at(1), at(2)});
      break;
    case Channel::LocalRotate:
      target.setLocalEulerAngles({at(0), at(1), at(2)});
      break;
    case Channel::Scale:
      target.setLocalScale({at(0), at(1), at(2)});
      break;
    case Channel::Color:
      sprite->color = {at(0), at(1), at(2), at(3)};
      break;
    case Channel::Fade:
      // Only alpha is written, so changes made to the tint during a fade survive.
      sprite->color.a = at(3);
      break;
  }
}

void Tweens::skipPlays(Record& r, std::int64_t plays) {
  r.play += plays;
  if (r.loopType != LoopType::Incremental) return;
  // Turns are kept within a circle, so an endless spin keeps its precision.
  const bool rotation = r.channel == Channel::Rotate || r.channel == Channel::LocalRotate;
  for (int i = 0; i < 4; ++i) {
    // Each play adds the full original change: moving from 2 to 5, two plays later base is 8 and
    // end is 11. For a rotation of 90 from 0, the fourth play's shift brings base to 360, which
    // wraps to 0 with end 90.
    const double change = static_cast<double>(r.to.v[i]) - r.from.v[i];
    double base = r.base.v[i] + change * static_cast<double>(plays);
    if (rotation) base = std::fmod(base, 360.0);
    r.base.v[i] = static_cast<float>(base);
    r.end.v[i] = static_cast<float>(base + change);
  }
}

void Tweens::step(Record& r, World& world, std::uint64_t frame, double dt) {
  if (r.dead || r.paused || r.bornFrame >= frame) return;
  SceneObject* target = world.get(r.target);
  if (!target) {
    retire(r);  // its target went: silently, as a scene load ends a scene's tweens
    return;
  }
  SpriteRenderer* sprite = nullptr;
  if (r.channel == Channel::Color || r.channel == Channel::Fade) {
    sprite = target->getComponent<SpriteRenderer>();
    if (!sprite || sprite->removalRequested()) {
      retire(r);
      return;
    }
  }
  r.elapsed += dt;
  // The slack absorbs rounding in summed frame times, so a delay ends in the frame where it is due
  // and not one later.
  if (r.elapsed < -kTimeSlack) return;
  if (!r.started) {
    // begin rewrites r.to, so base and end can be copied only after it.
    begin(r, *target, sprite);
    r.base = r.from;
    r.end = r.to;
    r.started = true;
  }
  // Elapsed may be a hair below zero here because of the slack; zeroing it lets the first write
  // use the exact start value.
  if (r.elapsed < kTimeSlack) r.elapsed = 0;

  const bool endless = r.loopCount == kForever;
  bool finished = false;
  float progress = 1;
  if (r.duration > 0) {
    // A long frame may cover several plays. With a duration of 1 and elapsed 2.5, two plays are
    // passed and 0.5 s carries over; if loopCount were 2, the tween would be finished and progress
    // would stay 1.
    if (r.elapsed + kTimeSlack >= r.duration) {
      const auto plays =
          static_cast<std::int64_t>(std::floor((r.elapsed + kTimeSlack) / r.duration));
      finished = !endless && r.play + plays >= r.loopCount;
      if (!finished) {
        skipPlays(r, plays);
        // Thanks to the slack a play can be counted slightly early, which would leave a tiny
        // negative remainder without the max.
        r.elapsed = std::max(0.0, r.elapsed - static_cast<double>(plays) * r.duration);
      }
    }
    if (!finished) progress = static_cast<float>(r.elapsed * r.playsPerSecond);
  } else {
    finished = !endless && r.play + 1 >= r.loopCount;
  }
  // Moves to the last play so the final value is the right one however many plays this frame
  // jumped. With loopCount 3 and play 0 it skips 2, which gives an incremental tween its full
  // shift and a yoyo its final direction.
  if (finished) skipPlays(r, r.loopCount - 1 - r.play);

  // Odd plays run the same curve in reverse: progress 0.25 is eased as 0.75. A yoyo of two plays
  // thus ends back at its start.
  const bool backwards = r.loopType == LoopType::Yoyo && r.play % 2 == 1;
  write(r, *target, sprite, ease(r.ease, backwards ? 1.0f - progress : progress));
  // A play of no length takes one whole frame, so an endless one never spins in place.
  if (!finished && r.duration <= 0) skipPlays(r, 1);
  if (!finished) return;
  retire(r);
  if (r.completion) {
    // The entry passes from the record to finished_, and clearing the record's index stops compact
    // from freeing it before runCompletions has used it.
    finished_.push_back(r.completion);
    r.completion = 0;
  }
}

void Tweens::retire(Record& r) {
  // Only a mark, so walks over the pool and the per-target lists stay valid. The slot, links and
  // completion are given back in compact.
  r.dead = true;
  anyRetired_ = true;
}

void Tweens::compact() {
  if (!anyRetired_) return;
  anyRetired_ = false;
  // Slides the survivors down in order, keeping creation order for the next step. No pointer or
  // index into records_ may be held across this call; handles keep working because dense is
  // updated below.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (r.dead) {
      // Must come before nextOnTarget is cleared, since unlinking joins the neighbours through it.
      unlinkFromTarget(r.slot, r.target);
      if (r.completion) freeCompletion(r.completion);
      Handle& h = handles_[r.slot];
      ++h.generation;
      h.nextOnTarget = 0;
      freeHandles_.push_back(r.slot);
      continue;
    }
    if (kept != i) records_[kept] = r;
    handles_[records_[kept].slot].dense = static_cast<std::uint32_t>(kept);
    ++kept;
  }
  records_.resize(kept);
}

void Tweens::runCompletions(World& world) {
  // Each entry stays put while it runs (a deque), and only the walk adds to finished_.
  for (const std::uint32_t index : finished_) {
    // Runs after the stepping and the compaction, so a completion may freely start or kill tweens.
    // Entries run in the order their tweens finished.
    Completion& c = completions_[index];
    bool gone;
    if (c.kind == Completion::Kind::Message) {
      SceneObject* receiver = world.get(c.receiver);
      gone = !receiver;
      if (receiver) world.send(*receiver, c.operationName);
    } else {
      Component* receiver = liveComponent(world, c.receiver, c.receiverSerial);
      gone = !receiver;
      if (receiver && c.kind == Completion::Kind::Callback && c.callback) c.callback();
      if (receiver && c.kind == Completion::Kind::Operation) c.operation->call(*receiver, 0);
    }
    if (gone) {
      const std::string what = c.operationName.empty() ? "" : " '" + c.operationName + "'";
      world.log().error("tween completion" + what + " skipped: its receiver '" + c.receiverName +
                        "' is gone");
    }
    // Freed only after the call, so a tween started inside the callback cannot be given this entry
    // while its function is still running.
    freeCompletion(index);
  }
  finished_.clear();
}

void Tweens::advance(World& world, double dt) {
  const std::uint64_t frame = world.time().frame;
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count; ++i)
    step(records_[i], world, frame, dt);
  compact();
  // Completions see the final values of the whole frame, as each record has been stepped before
  // the first one runs.
  runCompletions(world);
  // An animator's event may add animators; they step from the next frame.
  const std::size_t animators = animators_.size();
  // The second bound keeps the index in range when an animator's event removes animators during
  // the walk.
  for (std::size_t i = 0; i < animators && i < animators_.size(); ++i)
    animators_[i]->advance(dt);
}

void Tweens::addAnimator(Animator& animator) {
  // The list does not own its animators, so each must be removed before it is destroyed, or the
  // next advance would call through a dangling pointer.
  animators_.push_back(&animator);
}

void Tweens::removeAnimator(Animator& animator) {
  std::erase(animators_, &animator);
}

}  // namespace cw
