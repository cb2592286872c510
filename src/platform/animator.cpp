/*
 * Plays keyframe clips, written as JSON in the scene file, on an object and its children. One
 * parser serves both the scene file check and start(), which turns the JSON into clips whose
 * targets are already looked up. From then on advance() picks a clip by the bools set through
 * setBool(), moves its clock, poses the targets and sends the events passed on the way. The chosen
 * clip, its time and whether it has ended carry over from one advance() to the next.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "platform/tweens.h"
#include "platform/world.h"

namespace cw {

namespace {

using nlohmann::json;

// A mistake in the clips: carried up to the one place that names the object.
struct ClipError {
  std::string message;
};

[[noreturn]] void fail(std::string message) {
  throw ClipError{std::move(message)};
}

// Makes a misspelt key an error instead of a setting silently ignored. The value must already be
// known to be an object, because key() throws on an iterator over anything else.
void allowOnly(const json& object, std::initializer_list<std::string_view> keys,
               const std::string& where) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
      fail(where + ": unknown key '" + it.key() + "'");
    }
  }
}

double number(const json& v, const std::string& what) {
  if (!v.is_number()) fail(what + " must be a number");
  return v.get<double>();
}

std::string text(const json& v, const std::string& what) {
  if (!v.is_string()) fail(what + " must be a string");
  return v.get<std::string>();
}

}  // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("clips", &Animator::clips).checkedBy(&Animator::checkClips);
}

// Only stores the value: the clip changes at the next advance(), so a bool set and reset between
// two calls has no effect on the choice.
void Animator::setBool(std::string_view name, bool value) {
  for (auto& [key, v] : bools_) {
    if (key == name) {
      v = value;
      return;
    }
  }
  bools_.emplace_back(std::string(name), value);
}

// A name never set reads as false, so a clip waiting on it stays out of the choice.
bool Animator::getBool(std::string_view name) const {
  for (const auto& [key, v] : bools_) {
    if (key == name) return v;
  }
  return false;
}

// The index is tested before it is used, since it is negative while no clip is chosen. The ended
// flag needs no look here: advance() sets it for clips that do not loop.
bool Animator::looping() const {
  return isActiveAndEnabled() && playing_ >= 0 && clips_[static_cast<std::size_t>(playing_)].loop;
}

void Animator::awake() {
  world().tweens().addAnimator(*this);
}

void Animator::onDestroy() {
  world().tweens().removeAnimator(*this);
}

// A mistake in any clip drops them all, and the animator then runs with an empty list instead of
// stopping the scene.
void Animator::start() {
  try {
    readClips();
  } catch (const ClipError& e) {
    clips_.clear();
    log().error("animator on '" + object().name() + "': " + e.message + "; it plays nothing");
  }
}

// Targets are resolved to ids once, so the children named in the paths must exist when start()
// runs.
void Animator::readClips() {
  clips_ = parseClips(clips, [this](std::string_view path) -> std::optional<TrackTarget> {
    SceneObject* target = &object();
    // Takes one path segment per turn: "arm/hand" looks up "arm", then "hand" below it. An empty
    // path skips the loop and means the animator's own object.
    for (std::size_t from = 0; target && from < path.size();) {
      const std::size_t slash = std::min(path.find('/', from), path.size());
      target = target->findChild(path.substr(from, slash - from));
      from = slash + 1;
    }
    if (!target) return std::nullopt;
    return TrackTarget{target->id(), target->name(),
                       target->getComponent<SpriteRenderer>() != nullptr};
  });
}

// Runs the parser against the scene file instead of live objects, so the targets carry empty ids
// and the clips serve only to report the operations and images they name. An empty result means no
// mistake.
std::string Animator::checkClips(const json& value, SceneFileView& file) {
  try {
    const std::vector<Clip> parsed =
        parseClips(value, [&file](std::string_view path) -> std::optional<TrackTarget> {
          const std::optional<std::string> name = file.objectAt(path);
          if (!name) return std::nullopt;
          return TrackTarget{{}, *name, file.hasComponent(path, SpriteRenderer::kTypeName)};
        });
    for (const Clip& clip : parsed) {
      for (const Event& event : clip.events)
        file.sendsToOwnObject(event.operation);
      for (const Track& track : clip.tracks) {
        for (const std::string& image : track.images)
          file.namesImage(image);
      }
    }
  } catch (const ClipError& e) {
    return e.message;
  }
  return "";
}

// Throws ClipError at the first mistake. The clips keep their order in the file, which advance()
// relies on as their priority.
std::vector<Animator::Clip> Animator::parseClips(const json& clips, const FindTarget& find) {
  std::vector<Clip> result;
  if (clips.is_null()) return result;
  if (!clips.is_array()) fail("\"clips\" must be a list");
  for (const json& c : clips) {
    if (!c.is_object() || !c.contains("name")) fail("every clip needs a \"name\"");
    const std::string where = "clip '" + text(c["name"], "a clip's \"name\"") + "'";
    allowOnly(c, {"name", "when", "loop", "length", "tracks", "events"}, where);
    Clip& clip = result.emplace_back();
    if (c.contains("when")) clip.when = text(c["when"], where + ": \"when\"");
    if (c.contains("loop")) {
      if (!c["loop"].is_boolean()) fail(where + ": \"loop\" must be true or false");
      clip.loop = c["loop"].get<bool>();
    }
    // Latest time of any key or event, the default for the clip's length. Keys up to 0.5 and an
    // event at 0.8 give 0.8, and a stated length of 0.6 is then refused.
    double lastTime = 0;

    const json tracks = c.value("tracks", json::array());
    if (!tracks.is_array()) fail(where + ": \"tracks\" must be a list");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const json& t = tracks[i];
      const std::string at = where + ", track " + std::to_string(i + 1);
      if (!t.is_object()) fail(at + " must be an object");
      allowOnly(t, {"path", "property", "ease", "keys"}, at);
      Track& track = clip.tracks.emplace_back();

      const std::string path = t.contains("path") ? text(t["path"], at + ": \"path\"") : "";
      const std::optional<TrackTarget> target = find(path);
      if (!target) fail(at + ": no object at path '" + path + "'");
      track.target = target->id;

      // A missing property becomes null here, so text() reports it like one of the wrong type.
      const std::string property = text(t.value("property", json()), at + ": \"property\"");
      if (property == "position")
        track.property = Property::Position;
      else if (property == "rotation")
        track.property = Property::Rotation;
      else if (property == "scale")
        track.property = Property::Scale;
      else if (property == "color")
        track.property = Property::Color;
      else if (property == "image")
        track.property = Property::Image;
      else
        fail(at + ": unknown property '" + property +
             "' (position, rotation, scale, color, image)");
      // Colour and image live on the sprite, so a target without one is refused now; pose() would
      // otherwise skip the track without a word.
      const bool onSprite = track.property == Property::Color || track.property == Property::Image;
      if (onSprite && !target->hasSprite) fail(at + ": '" + target->name + "' has no sprite");

      if (t.contains("ease")) {
        const std::string name = text(t["ease"], at + ": \"ease\"");
        const std::optional<Ease> ease = easeFromName(name);
        if (!ease) fail(at + ": unknown ease '" + name + "'");
        track.ease = *ease;
      }

      const json keys = t.value("keys", json());
      // pose() counts on at least one key, as it takes the size of the list minus one.
      if (!keys.is_array() || keys.empty()) fail(at + ": \"keys\" must be a list of [time, value]");
      for (const json& k : keys) {
        if (!k.is_array() || k.size() != 2) fail(at + ": every key is [time, value]");
        const double time = number(k[0], at + ": a key's time");
        // Strictly rising times let pose() walk forward through the keys and keep the gap it
        // divides by above zero.
        if (time < 0 || (!track.times.empty() && time <= track.times.back())) {
          fail(at + ": key times must rise from 0 or later");
        }
        track.times.push_back(time);
        lastTime = std::max(lastTime, time);
        const json& v = k[1];
        if (track.property == Property::Image) {
          track.images.push_back(text(v, at + ": an image key"));
          continue;
        }
        const std::size_t most = track.property == Property::Color ? 4 : 3;
        if (!v.is_array() || v.size() < 3 || v.size() > most) {
          fail(at + (most == 4 ? ": a colour key is [r, g, b] or [r, g, b, a]"
                               : ": a key is [x, y, z]"));
        }
        // The fourth number defaults to 1, so a colour given as [r, g, b] is opaque.
        std::array<float, 4> value{0, 0, 0, 1};
        for (std::size_t j = 0; j < v.size(); ++j)
          value[j] = number(v[j], at + ": a key value");
        track.values.push_back(value);
      }
    }

    const json events = c.value("events", json::array());
    if (!events.is_array()) fail(where + ": \"events\" must be a list");
    for (const json& e : events) {
      if (!e.is_object()) fail(where + ": every event is {\"time\": t, \"call\": name}");
      allowOnly(e, {"time", "call"}, where + ", event");
      const double time = number(e.value("time", json()), where + ": an event's \"time\"");
      if (time < 0) fail(where + ": an event's time must be 0 or later");
      clip.events.push_back({time, text(e.value("call", json()), where + ": an event's \"call\"")});
      lastTime = std::max(lastTime, time);
    }

    clip.length = c.contains("length") ? number(c["length"], where + ": \"length\"") : lastTime;
    if (clip.length < lastTime) fail(where + ": \"length\" is shorter than its keys and events");
    // advance() divides by the length of a looping clip. A clip that does not loop may have length
    // 0 and simply holds its pose.
    if (clip.loop && !(clip.length > 0)) fail(where + ": a looping clip needs a length above 0");
  }
  return result;
}

// Does nothing before start() or while switched off; the clip and its time are kept, so play
// resumes where it stopped.
void Animator::advance(double dt) {
  if (!started() || !isActiveAndEnabled()) return;
  // The first clip whose condition holds wins, and one without a condition always holds, so clips
  // listed after it are never reached.
  int chosen = -1;
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].when.empty() || getBool(clips_[i].when)) {
      chosen = static_cast<int>(i);
      break;
    }
  }
  if (chosen != playing_) {
    // The new clip shows its first frame now and moves from the next, as a new tween does.
    playing_ = chosen;
    time_ = 0;
    ended_ = false;
    // With no clip chosen the targets keep the pose they last had.
    if (chosen < 0) return;
    pose(clips_[static_cast<std::size_t>(chosen)], 0);
    sendEvents(clips_[static_cast<std::size_t>(chosen)], 0, 0, true);
    return;
  }
  // An ended clip is not replayed while it remains the choice; another clip, or none, must be
  // chosen in between.
  if (playing_ < 0 || ended_) return;

  const Clip& clip = clips_[static_cast<std::size_t>(playing_)];
  const double before = time_;
  time_ += dt;
  // The slack lets a sum of frame times that lands a hair short of the end count as having reached
  // it.
  if (time_ + kTimeSlack < clip.length) {
    pose(clip, time_);
    sendEvents(clip, before, time_, false);
    return;
  }
  if (!clip.loop) {
    time_ = clip.length;
    ended_ = true;
    pose(clip, time_);
    sendEvents(clip, before, time_, false);
    return;
  }
  // With length 1, time 0.9 and a frame of 0.2, the clock reaches 1.1: one loop is taken off and
  // 0.1 remains. The slack can count a loop slightly early, hence the clamp at 0.
  const double loops = std::floor((time_ + kTimeSlack) / clip.length);
  time_ = std::max(0.0, time_ - loops * clip.length);
  pose(clip, time_);
  // Going from 0.2 by 1.1 in a clip of length 1 ends at 0.3 after one loop. Sent as two stretches,
  // an event at 0.25 would fall in both.
  if (loops > 1 || dt >= clip.length) {
    sendEvents(clip, 0, clip.length, true);  // each event once, however long the frame
  } else {
    // The rest of the old round goes first, then the new round from its start, including events at
    // time 0.
    sendEvents(clip, before, clip.length, false);
    sendEvents(clip, 0, time_, true);
  }
}

void Animator::pose(const Clip& clip, double time) {
  for (const Track& track : clip.tracks) {
    SceneObject* target = world().get(track.target);
    // A target destroyed since start() loses its track; the others play on.
    if (!target) continue;
    const std::size_t last = track.times.size() - 1;
    std::size_t i = 0;
    // Finds the last key already reached. With keys at 0, 0.5 and 1, time 0.75 gives the key at
    // 0.5, and the blend below is halfway to the next. Before the first key, the first value is
    // used.
    while (i < last && track.times[i + 1] <= time + kTimeSlack)
      ++i;

    if (track.property == Property::Image) {
      auto* sprite = target->getComponent<SpriteRenderer>();
      // Images switch at their key without blending, and setImage() is called only on a change.
      if (sprite && sprite->image != track.images[i]) sprite->setImage(track.images[i]);
      continue;
    }
    std::array<float, 4> v = track.values[i];
    if (i < last && time > track.times[i]) {
      const double u = (time - track.times[i]) / (track.times[i + 1] - track.times[i]);
      const float e = ease(track.ease, static_cast<float>(u));
      for (std::size_t j = 0; j < 4; ++j)
        v[j] += (track.values[i + 1][j] - v[j]) * e;
    }
    const Vec3 xyz{v[0], v[1], v[2]};
    switch (track.property) {
      case Property::Position:
        target->setLocalPosition(xyz);
        break;
      case Property::Rotation:
        target->setLocalEulerAngles(xyz);
        break;
      case Property::Scale:
        target->setLocalScale(xyz);
        break;
      case Property::Color:
        if (auto* sprite = target->getComponent<SpriteRenderer>()) {
          sprite->color = {v[0], v[1], v[2], v[3]};
        }
        break;
      case Property::Image:
        break;
    }
  }
}

// Sends events later than AFTER and up to UPTO, or from AFTER itself when FROMSTART is set. Both
// bounds use the same slack, so an event at 0.5 sent by a frame ending there is not sent again by
// the next. Events go out in the order the clip lists them, which need not be the order of their
// times.
void Animator::sendEvents(const Clip& clip, double after, double upTo, bool fromStart) {
  for (const Event& e : clip.events) {
    const bool reached = fromStart ? e.time + kTimeSlack >= after : e.time > after + kTimeSlack;
    if (!reached || e.time > upTo + kTimeSlack) continue;
    // An event may switch the animator off (the robot arm's stopAnim); the rest then wait.
    if (!isActiveAndEnabled()) return;
    // The call goes to the animator's own object, whichever children the tracks move.
    world().send(object(), e.operation);
  }
}

}  // namespace cw
