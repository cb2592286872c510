/*
 * Stands in for window, input and sound device by advancing a simulated clock one frame at a time.
 * parseInputScript turns text into events sorted by time, setScript splits them into input and
 * frame lengths, and nextFrame consumes both as it moves the clock. Sounds and particle changes
 * are appended to record lists stamped with that same clock, and URLs to a list without times.
 * makeHeadlessBackend chains these steps for a program run and returns either the backend or an
 * exit status.
 */
#include "platform/headless/headless_backend.h"

#include <fstream>
#include <sstream>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/program_options.h"
#include "platform/world.h"

namespace cw {

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {}

bool HeadlessBackend::nextFrame(FrameInput& frame) {
  if (quit_) return false;
  double dt = nextDt_.value_or(1.0 / 60.0);
  // A length set through setNextFrameDuration wins for one frame and uses up no recorded length,
  // so the recorded ones then resume where they stopped. Once they run out, frames fall back to
  // 1/60 s.
  if (!nextDt_ && frameNext_ < frameLengths_.size()) dt = frameLengths_[frameNext_++];
  nextDt_.reset();
  frame.dt = dt;
  frame.realDt = dt;
  clock_ += dt;
  frame.pointer.clear();
  frame.keys.clear();

  // Script events due by the end of this frame, turned to screen points with the camera of now.
  const Camera* camera = world_ ? world_->mainCamera() : nullptr;
  // The clock is a sum of rounded steps and can land a hair below the intended time. The tolerance
  // lets an event at 0.05 come due on the third 1/60 frame rather than the fourth.
  while (scriptNext_ < script_.size() && script_[scriptNext_].time <= clock_ + 1e-9) {
    ScriptedEvent& e = script_[scriptNext_++];
    if (e.back) {
      frame.keys.push_back(Key::Back);
      continue;
    }
    e.pointer.screen = camera ? camera->worldToScreen(e.world) : Vec2{e.world.x, e.world.y};
    frame.pointer.push_back(e.pointer);
  }
  // Events pushed by code follow the scripted ones of the same frame, so for the mouse position
  // below the pushed one wins.
  frame.pointer.insert(frame.pointer.end(), pending_.begin(), pending_.end());
  pending_.clear();
  if (backKey_) frame.keys.push_back(Key::Back);
  backKey_ = false;
  for (const PointerEvent& e : frame.pointer) {
    if (e.finger == -1) mouse_ = e.screen;
  }
  frame.mousePosition = mouse_;
  return true;
}

// Expects events in time order, since nextFrame stops at the first one not yet due. The clock is
// not reset, so events earlier than the present clock all arrive in the next frame. Frame lengths
// are used purely in sequence; their times are dropped here.
void HeadlessBackend::setScript(std::vector<ScriptedEvent> script) {
  script_.clear();
  frameLengths_.clear();
  scriptNext_ = frameNext_ = 0;
  for (ScriptedEvent& e : script) {
    if (e.frameLength > 0)
      frameLengths_.push_back(e.frameLength);
    else
      script_.push_back(std::move(e));
  }
}

void HeadlessBackend::playVoice(std::uint32_t voice, const AudioClip& clip, bool loop, float) {
  logMissingClip(clip);
  // nextFrame has already moved the clock, so a sound started during the first 1/60 s frame is
  // stamped 1/60, not 0.
  sounds_.push_back({SoundEvent::Play, voice, clip.name, loop, clock_});
}

void HeadlessBackend::stopVoice(std::uint32_t voice) {
  sounds_.push_back({SoundEvent::Stop, voice, "", false, clock_});
}

void HeadlessBackend::playOneShot(const AudioClip& clip, float) {
  logMissingClip(clip);
  sounds_.push_back({SoundEvent::OneShot, 0, clip.name, false, clock_});
}

float HeadlessBackend::clipLength(const AudioClip& clip) {
  if (!world_) return 1.0f;
  return soundFileSeconds(world_->resources().soundFile(clip.name));
}

// As the desktop backend does, a clip with no file is one error line (the first time).
void HeadlessBackend::logMissingClip(const AudioClip& clip) {
  if (world_ && !clip.empty()) world_->resources().soundFile(clip.name);
}

void HeadlessBackend::particleStarted(const ParticleSystem& particles) {
  particles_.push_back({particles.object().name(), true, clock_});
}

void HeadlessBackend::particleStopped(const ParticleSystem& particles) {
  particles_.push_back({particles.object().name(), false, clock_});
}

bool HeadlessBackend::openUrl(std::string_view url) {
  urls_.emplace_back(url);
  return !options_.urlFails;
}

void HeadlessBackend::clearRecords() {
  sounds_.clear();
  particles_.clear();
  urls_.clear();
}

std::optional<std::vector<ScriptedEvent>> parseInputScript(const std::string& text, Log& log,
                                                           const std::string& fileName) {
  std::vector<ScriptedEvent> events;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    ScriptedEvent e;
    std::string verb;
    if (!(words >> e.time)) {
      // A line that is blank once its comment is cut off also fails to yield a time, so it is told
      // apart here from a malformed one.
      if (words.eof() && line.find_first_not_of(" \t\r") == std::string::npos) continue;
      log.error(fileName + ":" + std::to_string(number) + ": expected '<seconds> <event> ...'");
      return std::nullopt;
    }
    if (!(words >> verb)) {
      log.error(fileName + ":" + std::to_string(number) + ": missing event after the time");
      return std::nullopt;
    }
    if (verb == "back") {
      e.back = true;
    } else if (verb == "frame") {
      // Zero is refused because setScript takes a frameLength of 0 to mean an ordinary input
      // event.
      if (!(words >> e.frameLength) || !(e.frameLength > 0 && e.frameLength <= 10)) {
        log.error(fileName + ":" + std::to_string(number) +
                  ": 'frame' needs its length in seconds (0 to 10)");
        return std::nullopt;
      }
    } else {
      if (verb == "down")
        e.pointer.phase = PointerPhase::Down;
      else if (verb == "move")
        e.pointer.phase = PointerPhase::Move;
      else if (verb == "up")
        e.pointer.phase = PointerPhase::Up;
      else if (verb == "cancel")
        e.pointer.phase = PointerPhase::Cancel;
      else {
        log.error(fileName + ":" + std::to_string(number) + ": unknown event '" + verb +
                  "' (down, move, up, cancel, back or frame)");
        return std::nullopt;
      }
      if (!(words >> e.world.x >> e.world.y)) {
        log.error(fileName + ":" + std::to_string(number) + ": '" + verb + "' needs x and y");
        return std::nullopt;
      }
      // The finger number is optional. Reading into a local keeps the event's default finger when
      // the read fails, as a failed read can store 0 in its target.
      int finger = -1;
      if (words >> finger) e.pointer.finger = finger;
    }
    events.push_back(e);
  }
  // The sort must be stable: a down and an up written with the same time have to keep their order
  // in the script.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
  return events;
}

std::variant<std::unique_ptr<Backend>, int> makeHeadlessBackend(const ProgramOptions& options,
                                                                Log& log) {
  auto backend = std::make_unique<HeadlessBackend>(
      HeadlessOptions{options.screen, options.offline, options.urlFails});
  if (options.inputFile.empty()) return backend;
  const std::string name = options.inputFile.string();
  std::error_code ec;
  std::ifstream in;
  // A folder opens as a file and reads as nothing; it is no script.
  if (std::filesystem::is_regular_file(options.inputFile, ec)) in.open(options.inputFile);
  if (!in.is_open()) {
    log.error("input script " + name + ": cannot be read");
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto script = parseInputScript(text.str(), log, name);
  // parseInputScript has already logged the reason, so no second error line is added.
  if (!script) return 2;
  backend->setScript(std::move(*script));
  return backend;
}

}  // namespace cw
