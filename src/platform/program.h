// The program runner: one run of the game, from its options to its exit status. It owns the
// log, the stored settings, the component registry, the backend, the world with its scene
// loader, the helpers that take part in every frame (the autoplay player, screenshots) and the
// run's time limit, and runs one frame per call, so the desktop program, the test harness and
// a browser's frame callback drive the same wiring. The engine knows no backend and no game:
// the caller says how to make the backend and what the game adds.
//
//   cw::Program program(options, game, backends);
//   if (const auto status = program.start()) return *status;
//   while (program.runFrame()) {}
//   return program.finish();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "platform/backend.h"
#include "platform/frame_stats.h"
#include "platform/input_recorder.h"
#include "platform/log.h"
#include "platform/program_options.h"
#include "platform/scene_loader.h"
#include "platform/settings.h"
#include "platform/world.h"

namespace cw {

class Monkey;

/// A helper that takes part in every frame: it may add input before the world runs the frame
/// (the autoplay player's finger) and look at the world once it is shown (screenshots).
class FrameHook {
 public:
  virtual ~FrameHook() = default;
  virtual void beforeFrame(FrameInput&) {}
  virtual void afterFrame(World&) {}
};

/// What the game adds to the program.
struct GameSetup {
  /// The scene files, by index.
  SceneFiles scenes;
  /// Registers the component classes beyond the engine's own.
  std::function<void(ComponentRegistry&)> registerComponents;
  /// The player of --autoplay, made once the first scene is in.
  std::function<std::unique_ptr<FrameHook>(World&)> makePlayer;
  /// Adds the game's own state to the state dump.
  std::function<void(nlohmann::json&)> dumpState;
  /// The log line that ends a scene which asks for no next scene when it is done, by scene.
  std::map<int, std::string> endLines;
};

/// A backend, or the exit status of a run that cannot have one (after the line saying why).
using MadeBackend = std::variant<std::unique_ptr<Backend>, int>;

/// How the program gets its backend and its screenshots.
struct BackendSetup {
  /// Makes the backend for OPTIONS (its content folders filled in).
  std::function<MadeBackend(const ProgramOptions& options, Log& log)> make;
  /// Makes the helper that saves --screenshot's pictures; unset when this build has none.
  std::function<std::unique_ptr<FrameHook>(const ProgramOptions& options, Log& log)> screenshots;
};

class Program {
 public:
  Program(ProgramOptions options, GameSetup game, BackendSetup backends);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  /// Sets the run up and loads the first scene. The exit status when the run is over before
  /// its first frame (--check-content, no backend, a bad input script or first scene);
  /// nullopt when frames may run.
  std::optional<int> start();
  /// Runs one frame; false once the run is over (the game quit, the time limit was met, the
  /// scene --until-scene waits for was asked for, a bad scene file).
  bool runFrame();
  /// Writes the state dump; the run's exit status. Only after a start() that let frames run.
  int finish();

  Log& log() { return log_; }
  StoredSettings& settings() { return *settings_; }
  const ComponentRegistry& registry() const { return registry_; }
  Backend& backend() { return *backend_; }
  World& world() { return *world_; }
  /// Points the world's loader back at the game's scene files (after a test loaded its own).
  void useSceneFiles();

 private:
  std::optional<int> openLog();
  std::optional<int> startRecording();
  void startMonkey();
  /// The monkey's run is over: finished (REASON empty) or failed for REASON.
  void endMonkey(const std::string& reason);
  int checkContent();
  /// Whether every image and clip of RESOURCES (named by scene file FILE) exists; one error
  /// line for each that does not, its name into MISSING.
  bool checkResources(const std::vector<NamedResource>& resources, const std::string& file,
                      std::vector<std::string>& missing);
  /// Plays scene INDEX headless with the autoplay player until it is done; one error line for
  /// each error line the run writes (beyond the missing resources already told) and for a run
  /// that never gets done. False on any.
  bool playCheck(int index, const std::string& file, const std::vector<std::string>& missing);

  // In the order they are made; each reaches into those before it (the world into the
  // backend, the helpers into the world), so they go in reverse.
  ProgramOptions options_;
  GameSetup game_;
  BackendSetup backends_;
  Log log_;
  std::unique_ptr<StoredSettings> settings_;
  ComponentRegistry registry_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<World> world_;
  std::unique_ptr<FrameHook> player_;
  std::unique_ptr<FrameHook> screenshots_;
  std::unique_ptr<InputRecorder> recorder_;
  Monkey* monkey_ = nullptr;                  // the player_, in a --monkey run
  std::optional<std::string> monkeyFailure_;  // set when the monkey's run is over
  bool monkeyWatching_ = false;  // past the first frame: error lines are the monkey's doing
  double handOverTime_ = -1;
  FrameInput frame_;
  FrameStats stats_;          // kept with --stats only
  double firstFrameAt_ = -1;  // on the steady clock, in seconds
  bool running_ = false;
  bool reachedScene_ = false;
  int untilRequests_ = 0;  // requests of the scene the run stops at, so far
  int exitCode_ = 0;
};

}  // namespace cw
