// The headless backend: no window and no device. A fixed 60 Hz clock drives every clock the
// game can read (frame time, time since start, real time), so a run never depends on the
// machine's speed; a test may make the next frame any length. Pointer input comes from a
// script or from test code, in world coordinates; sounds, particles and opened URLs are
// recorded as events for tests to read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/backend.h"

namespace cw {

class World;
class Log;

struct HeadlessOptions {
  Vec2 screen = kDefaultScreen;
  bool offline = false;
  bool urlFails = false;
};

struct ProgramOptions;

/// One scripted input event at a simulated time, in world coordinates.
struct ScriptedEvent {
  double time = 0;
  bool back = false;
  /// A "frame" line: the frame that ends at TIME lasts this long (a window's recording).
  double frameLength = 0;
  PointerEvent pointer;  // its screen field is filled when due
  Vec3 world;
};

/// Parses an input script (README, "Input scripts"); nullopt and an error line when malformed.
std::optional<std::vector<ScriptedEvent>> parseInputScript(const std::string& text, Log& log,
                                                           const std::string& fileName);

struct SoundEvent {
  enum Kind { Play, Stop, OneShot } kind;
  std::uint32_t voice;
  std::string clip;
  bool loop;
  double time;
};

struct ParticleEvent {
  std::string object;
  bool started;
  double time;
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(HeadlessOptions options = {});
  /// The world whose camera turns scripted world points into screen points, and whose
  /// resources find the clips.
  void attach(World& world) override { world_ = &world; }

  bool nextFrame(FrameInput& frame) override;
  Vec2 screenSize() const override { return options_.screen; }
  void setScreenSize(Vec2 size) { options_.screen = size; }

  void playVoice(std::uint32_t voice, const AudioClip& clip, bool loop, float volume) override;
  void stopVoice(std::uint32_t voice) override;
  void playOneShot(const AudioClip& clip, float volume) override;
  float clipLength(const AudioClip& clip) override;
  void particleStarted(const ParticleSystem& particles) override;
  void particleStopped(const ParticleSystem& particles) override;

  bool openUrl(std::string_view url) override;
  bool networkReachable() override { return !options_.offline; }
  void setOffline(bool offline) { options_.offline = offline; }
  void setUrlFails(bool fails) { options_.urlFails = fails; }
  void setFullScreen(bool on) override { fullScreen_ = on; }
  void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void quit() override { quit_ = true; }

  // Driving it.
  /// The next frame lasts DT seconds (game and real time) instead of 1/60.
  void setNextFrameDuration(double dt) { nextDt_ = dt; }
  /// Queues a pointer event for the next frame, at a screen point.
  void pushPointer(PointerEvent event) { pending_.push_back(event); }
  void pushBackKey() { backKey_ = true; }
  void setScript(std::vector<ScriptedEvent> script);
  bool quitRequested() const { return quit_; }
  double clock() const { return clock_; }

  // What happened.
  const std::vector<SoundEvent>& sounds() const { return sounds_; }
  const std::vector<ParticleEvent>& particles() const { return particles_; }
  const std::vector<std::string>& openedUrls() const { return urls_; }
  bool fullScreen() const { return fullScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  void clearRecords();

 private:
  void logMissingClip(const AudioClip& clip);

  HeadlessOptions options_;
  World* world_ = nullptr;
  double clock_ = 0;
  std::optional<double> nextDt_;
  std::vector<PointerEvent> pending_;
  bool backKey_ = false;
  std::vector<ScriptedEvent> script_;
  std::size_t scriptNext_ = 0;
  std::vector<double> frameLengths_;  // from the script's "frame" lines, in order
  std::size_t frameNext_ = 0;
  Vec2 mouse_;
  std::vector<SoundEvent> sounds_;
  std::vector<ParticleEvent> particles_;
  std::vector<std::string> urls_;
  bool quit_ = false;
  bool fullScreen_ = false;
  bool cursorVisible_ = true;
};

/// The program's headless backend (Program's BackendSetup::make): the screen and network of
/// OPTIONS, playing its input script; exit status 2 when the script cannot be read or is
/// malformed (one error line).
std::variant<std::unique_ptr<Backend>, int> makeHeadlessBackend(const ProgramOptions& options,
                                                                Log& log);

}  // namespace cw
