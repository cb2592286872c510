/*
 * Takes a run from its options to an exit code. start builds the log, settings, component
 * registry, backend and world in that order and loads the first scene; runFrame is then called
 * until it returns false, and finish settles the exit code and writes the statistics and state
 * dump. finish uses the world, so it needs a start that succeeded. The content check ends inside
 * start and plays each scene in a nested Program.
 */
#include "platform/program.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/monkey.h"
#include "platform/resources.h"
#include "platform/state_dump.h"
#include "platform/test_ad_network.h"

namespace cw {

namespace {

// A steady clock does not jump when the system time is set; only differences between two readings
// mean anything.
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ", peak N MiB": the most memory the process has held, as the system counts it (nothing where
// the system does not say).
std::string peakMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    long kib = 0;
    // Matches one line of the Linux status file, so 51200 kB reads as 50.0 MiB. Where the file
    // does not exist the loop never runs and the text stays empty.
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kib) == 1) {
      char text[40];
      std::snprintf(text, sizeof text, ", peak %.1f MiB", static_cast<double>(kib) / 1024);
      return text;
    }
  }
  return "";
}

}  // namespace

Program::Program(ProgramOptions options, GameSetup game, BackendSetup backends)
    : options_(std::move(options)), game_(std::move(game)), backends_(std::move(backends)) {}

Program::~Program() {
  // The monkey's ear on the log reaches into the world and the monkey, which go first.
  log_.setListener({});
}

// Capturing takes precedence over a log file and silences standard error, which keeps the nested
// runs of the content check quiet. A returned value is the exit status to end with.
std::optional<int> Program::openLog() {
  if (options_.captureLog) {
    log_.setCapture(true);
    log_.setEcho(false, false);
  } else if (!options_.logFile.empty()) {
    if (!log_.openFile(options_.logFile.string())) {
      std::fprintf(stderr, "carworks: cannot write the log file %s\n", options_.logFile.c_str());
      return 2;
    }
    log_.setEcho(false, true);
  } else {
    log_.setEcho(true, true);
  }
  return std::nullopt;
}

// No value means the run can go on; a value means it ends with that status. A content check
// without errors returns 0, so callers must test whether there is a value, not whether it is
// non-zero.
std::optional<int> Program::start() {
  if (const auto status = openLog()) return status;
  const char* program = options_.programPath.empty() ? nullptr : options_.programPath.c_str();
  if (options_.contentDir.empty()) options_.contentDir = defaultContentDir(program);
  if (options_.builtContentDir.empty()) options_.builtContentDir = defaultBuiltContentDir(program);
  settings_ = std::make_unique<StoredSettings>(
      options_.settingsFile.empty() ? defaultSettingsPath() : options_.settingsFile, log_);

  // The content check and the scene loader both read the registry, so all components are
  // registered before either is reached.
  registerPlatformComponents(registry_);
  if (game_.registerComponents) game_.registerComponents(registry_);
  if (options_.checkContent) return checkContent();

  MadeBackend made = backends_.make(options_, log_);
  if (const int* failure = std::get_if<int>(&made)) return *failure;
  backend_ = std::move(std::get<std::unique_ptr<Backend>>(made));

  world_ = std::make_unique<World>(*backend_, log_, *settings_);
  world_->resources().setContentDir(options_.contentDir);
  world_->resources().setBuiltContentDir(options_.builtContentDir);
  world_->random().reseed(options_.seed);
  TestAdNetworkOptions ads;
  if (options_.headless) ads.autoCloseSeconds = 2;  // no one to tap the close button
  world_->setAdSdk(std::make_unique<TestAdNetwork>(*backend_, log_, ads));
  useSceneFiles();
  // Returning false turns the load down. The monkey's case comes first: once the autoplay player
  // has the scene, a request for another one means success.
  world_->setLoadRequestListener([this](int index) {
    if (monkey_ && monkey_->handedOver() && !monkeyFailure_) {
      log_.info("monkey: scene " + std::to_string(index) + " requested: the scene is done");
      endMonkey("");
      return false;
    }
    if (!options_.untilScene || index != *options_.untilScene) return true;
    // Counts the requests for the awaited scene: with untilCount 2 the first loads as usual and
    // the second ends the run.
    if (++untilRequests_ < options_.untilCount) return true;
    log_.info("scene " + std::to_string(index) + " requested: stopping before it loads");
    reachedScene_ = true;
    backend_->quit();
    return false;
  });
  if (options_.fullscreen) world_->setFullScreen(true);
  backend_->attach(*world_);

  if (!options_.screenshotDir.empty()) {
    if (backends_.screenshots)
      screenshots_ = backends_.screenshots(options_, log_);
    else
      log_.error("screenshots: this build cannot take them; the run goes on without");
  }
  // Has to come before startMonkey, which names the recorder's file in its log line.
  if (const auto status = startRecording()) return status;
  if (options_.monkey) options_.viaMenu = true;
  // The scene of freshly made options serves as the menu's index, so the menu is not run twice
  // when it is also the scene asked for.
  const std::optional<int> menu = ProgramOptions().scene;
  if (options_.viaMenu && options_.scene != menu) {
    if (!world_->loadSceneNow(*menu)) return 2;
    // One frame of the menu, as a player sees at least: its start steps begin the music
    // and the ads that play on into the stages.
    FrameInput menuFrame;
    // This frame goes past the player and the recorder; a replay makes it again through
    // --via-menu.
    world_->runFrame(menuFrame);
  }
  if (options_.scene && !world_->loadSceneNow(*options_.scene)) return 2;
  if (options_.monkey && game_.makePlayer)
    startMonkey();
  else if (options_.autoplay && game_.makePlayer)
    player_ = game_.makePlayer(*world_);
  running_ = true;
  return std::nullopt;
}

std::optional<int> Program::startRecording() {
  std::filesystem::path file = options_.recordFile;
  // A monkey's storm is always written down, so a failure replays.
  if (file.empty() && options_.monkey) {
    // The process id keeps monkeys running side by side from writing to the same file.
    file = std::filesystem::temp_directory_path() /
           ("carworks-monkey-" + std::to_string(::getpid()) + ".txt");
  }
  if (file.empty()) return std::nullopt;
  const Vec2 screen = backend_->screenSize();
  std::string replay = "carworks --headless --seed " + std::to_string(options_.seed) +
                       " --screen " + std::to_string(static_cast<int>(screen.x)) + "x" +
                       std::to_string(static_cast<int>(screen.y));
  if (options_.scene) replay += " --scene " + std::to_string(*options_.scene);
  // The monkey is tested as well because start turns viaMenu on for it only after this method has
  // run.
  if (options_.viaMenu || options_.monkey) replay += " --via-menu";
  if (options_.offline) replay += " --offline";
  if (options_.urlFails) replay += " --url-fails";
  recorder_ = std::make_unique<InputRecorder>();
  // Frame lengths are recorded for windowed runs only.
  if (!recorder_->open(file, replay, !options_.headless)) {
    log_.error("input recording " + file.string() + ": cannot be written");
    return 2;
  }
  return std::nullopt;
}

// The monkey's run ends at the first error line outside a scene's first frame (what a scene
// logs as it starts out of the game's order, with no car chosen, is the content check's), when the
// autoplay player gets the scene done (it asks for another scene, or writes the scene's end line),
// or when the player is stuck.
void Program::startMonkey() {
  // The monkey calls this function when its storm is over, so the autoplay player is made from the
  // world as it is by then.
  auto monkey = std::make_unique<Monkey>(*backend_, options_.seed, *options_.monkey,
                                         [this] { return game_.makePlayer(*world_); });
  // player_ takes ownership on the next line; monkey_ is a plain pointer into it and is valid only
  // while player_ keeps this object.
  monkey_ = monkey.get();
  player_ = std::move(monkey);
  std::ostringstream line;
  line << "monkey: seed " << options_.seed << ", " << *options_.monkey
       << " s, then the autoplay player; input recorded to " << recorder_->file().string();
  log_.info(line.str());
  log_.setListener([this](const LogLine& line) {
    // monkeyFailure_ has three states: unset while undecided, empty for success, and otherwise the
    // reason for failure. The first verdict stands.
    if (monkeyFailure_) return;
    if (line.level == LogLevel::Info && line.text.starts_with("scene ") &&
        line.text.ends_with(" loaded")) {
      // A scene has just loaded, so error lines are let pass until runFrame turns watching on
      // again at the end of the frame.
      monkeyWatching_ = false;
    }
    if (line.level == LogLevel::Error) {
      if (!monkeyWatching_) return;
      monkeyFailure_ = "an error line: " + line.text;
      backend_->quit();
      return;
    }
    // A scene without an entry in endLines can only be finished by a request for another scene.
    const auto end = game_.endLines.find(world_->currentScene());
    if (monkey_->handedOver() && end != game_.endLines.end() && line.text == end->second) {
      monkeyFailure_ = "";
      backend_->quit();
    }
  });
}

// Ends the monkey's run with REASON, where an empty one means success; it does nothing once a
// verdict is in.
void Program::endMonkey(const std::string& reason) {
  if (monkeyFailure_) return;
  monkeyFailure_ = reason;
  backend_->quit();
}

void Program::useSceneFiles() {
  world_->setSceneLoader(
      fileSceneLoader(options_.contentDir, game_.scenes, registry_, log_, [this] {
        // Without endOnBadScene a bad scene file leaves the exit code alone and the run goes on.
        if (!options_.endOnBadScene) return;
        exitCode_ = 2;
        backend_->quit();
      }));
}

// The order matters: the player adds its input to the frame first, the recorder then writes down
// the whole of it, and the world consumes it last. The recorder therefore converts positions with
// the camera as it stood before this frame moved anything.
bool Program::runFrame() {
  if (!running_ || !backend_->nextFrame(frame_)) return running_ = false;
  // The frame's work, after the backend's wait for its time and before the next.
  const double began = steadySeconds();
  if (firstFrameAt_ < 0) firstFrameAt_ = began;
  if (player_) player_->beforeFrame(frame_);
  if (recorder_) recorder_->record(frame_, world_->mainCamera());
  world_->runFrame(frame_);
  backend_->present(*world_);
  if (screenshots_) screenshots_->afterFrame(*world_);
  // The wait inside present is taken off, so the figure is work done and not idle time.
  if (options_.stats) stats_.add(steadySeconds() - began - backend_->lastPresentWait());
  monkeyWatching_ = monkey_ != nullptr;
  // The tolerance keeps a sum of frame lengths that lands a hair below the limit from costing one
  // more frame.
  if (options_.seconds && world_->time().time + 1e-9 >= *options_.seconds) running_ = false;
  if (monkey_ && monkey_->handedOver()) {
    // Longer than the autoplay player needs for any stage.
    constexpr double kFinishSeconds = 900;
    // The limit counts game time from the first frame that ends with the autoplay player in
    // charge, not from the start of the run.
    if (handOverTime_ < 0) handOverTime_ = world_->time().time;
    if (world_->time().time - handOverTime_ > kFinishSeconds) {
      endMonkey("stuck: the autoplay player did not finish scene " +
                std::to_string(world_->currentScene()) + " in " +
                std::to_string(static_cast<int>(kFinishSeconds)) + " s");
    }
  }
  return running_;
}

// Returns 0 for success, 1 when the awaited scene was missed or the monkey failed, and 2 when the
// dump cannot be written. The checks for 1 do not replace a code set earlier, such as the 2 of a
// bad scene.
int Program::finish() {
  running_ = false;
  // Ending any other way than at the scene asked for (the time ran out, the game quit) misses it.
  if (options_.untilScene && !reachedScene_ && exitCode_ == 0) exitCode_ = 1;
  if (monkey_) {
    // With the listener gone, lines logged from here on, such as a failed dump, cannot change the
    // verdict.
    log_.setListener({});
    // Running out of time before the handover is kept apart from a quit, because it counts as a
    // failure.
    const bool timeRanOut = options_.seconds && world_->time().time + 1e-9 >= *options_.seconds;
    if (!monkeyFailure_ && !monkey_->handedOver() && !timeRanOut) {
      // The storm found the exit box and said yes: the game ends as a player asked.
      log_.info("monkey: the game was quit before the autoplay player came");
      monkeyFailure_ = "";
    }
    if (!monkeyFailure_) monkeyFailure_ = "the run ended before the autoplay player was done";
    if (monkeyFailure_->empty()) {
      std::error_code ec;
      // After a success only the temporary recording is removed; a file the options named is kept.
      // The error code overload keeps a failed removal from throwing.
      if (options_.recordFile.empty()) std::filesystem::remove(recorder_->file(), ec);
    } else {
      std::fprintf(stderr,
                   "carworks: monkey with seed %llu failed in scene %d: %s\n"
                   "carworks: its input is in %s (replay it with the command on its first line)\n",
                   static_cast<unsigned long long>(options_.seed), world_->currentScene(),
                   monkeyFailure_->c_str(), recorder_->file().c_str());
      if (exitCode_ == 0) exitCode_ = 1;
    }
  }
  if (options_.stats) {
    // The first frame's time is negative until a frame has run, so a run without frames reports a
    // wall time of 0.
    const double wall = firstFrameAt_ < 0 ? 0 : steadySeconds() - firstFrameAt_;
    std::printf("stats: %s%s\n", stats_.summary(world_->time().time, wall).c_str(),
                peakMemory().c_str());
    std::fflush(stdout);
  }
  if (!options_.dumpFile.empty()) {
    nlohmann::json state = dumpWorld(*world_);
    if (game_.dumpState) game_.dumpState(state);
    std::ofstream out(options_.dumpFile);
    out << state.dump(2) << '\n';
    // One test after the write also catches a file that did not open, since a failed stream
    // ignores output.
    if (!out) {
      log_.error("state dump " + options_.dumpFile.string() + ": cannot be written");
      return 2;
    }
  }
  return exitCode_;
}

// Checks each listed scene in three steps: the file is parsed, its images and sounds are looked
// up, and the scene is played through. A scene counts as bad once however many steps fail, and one
// that cannot be parsed skips the other two.
int Program::checkContent() {
  int files = 0, bad = 0;
  for (const auto& [index, name] : game_.scenes.files()) {
    const std::filesystem::path file = game_.scenes.file(options_.contentDir, index);
    std::error_code ec;
    // A listed scene without a file is passed over and not counted.
    if (!std::filesystem::exists(file, ec)) continue;
    ++files;
    std::vector<NamedResource> resources;
    const auto prepared = prepareScene(file, registry_, &resources);
    if (const auto* error = std::get_if<std::string>(&prepared)) {
      log_.error(*error);
      ++bad;
      continue;
    }
    std::vector<std::string> missing;
    const bool found = checkResources(resources, file.string(), missing);
    // Run even when resources are missing, so the two results are kept in variables; joining the
    // calls with && would skip the play.
    const bool played = playCheck(index, file.string(), missing);
    if (!found || !played) ++bad;
  }
  log_.info("content check: " + std::to_string(files) + " scene files, " + std::to_string(bad) +
            " with errors");
  return bad ? 2 : 0;
}

// Fills MISSING with each absent name once, so a name used by several objects is reported for the
// first of them only. playCheck later uses the list to avoid repeating those errors.
bool Program::checkResources(const std::vector<NamedResource>& resources, const std::string& file,
                             std::vector<std::string>& missing) {
  Resources content(options_.contentDir, log_);
  content.setBuiltContentDir(options_.builtContentDir);
  for (const NamedResource& resource : resources) {
    const bool image = resource.kind == NamedResource::Image;
    const bool exists = image ? !content.spriteFile(resource.name).empty()
                              : !content.findSound(resource.name).empty();
    if (exists || std::find(missing.begin(), missing.end(), resource.name) != missing.end())
      continue;
    missing.push_back(resource.name);
    log_.error("scene file " + file + ": " + resource.user + ": " +
               (image ? "no image '" : "no clip '") + resource.name + "' in the content");
  }
  return missing.empty();
}

// Plays scene INDEX headless with the autoplay player. True only when the scene got done and its
// log held no error beyond the resources already in MISSING.
bool Program::playCheck(int index, const std::string& file,
                        const std::vector<std::string>& missing) {
  // Long enough for any stage the player can finish; a stage stalled by missing content
  // runs into it.
  constexpr double kPlaySeconds = 900;
  ProgramOptions options = options_;
  // The nested start would otherwise run the content check again, and so on without end.
  options.checkContent = false;
  options.headless = true;
  options.captureLog = true;
  options.scene = index;
  options.viaMenu = true;
  options.autoplay = true;
  options.seconds = kPlaySeconds;
  // From here on, options that would end the run early, feed it other input or write files of
  // their own are cleared from the copy.
  options.untilScene.reset();
  options.inputFile.clear();
  options.dumpFile.clear();
  options.screenshotDir.clear();
  options.recordFile.clear();
  options.monkey.reset();
  options.stats = false;
  // A settings file of its own keeps the check away from the player's stored settings.
  options.settingsFile = std::filesystem::temp_directory_path() /
                         ("carworks-check-" + std::to_string(::getpid()) + ".json");
  std::error_code ec;
  // Removed before the play as well, so nothing left under this name carries over into it.
  std::filesystem::remove(options.settingsFile, ec);
  bool done = false;
  {
    Program run(options, game_, backends_);
    // An empty result means the start succeeded, so this branch is the good case.
    if (!run.start()) {
      // Takes the place of the listener set in start: a request for any scene now counts as
      // finishing this one.
      run.world().setLoadRequestListener([&](int) {
        done = true;
        run.backend().quit();
        return false;
      });
      const auto end = game_.endLines.find(index);
      // Marks how far the captured log has been read, so each frame looks only at its new lines.
      std::size_t seen = 0;
      while (!done && run.runFrame()) {
        const auto& lines = run.log().captured();
        for (; seen < lines.size(); ++seen) {
          if (end != game_.endLines.end() && lines[seen].text == end->second) done = true;
        }
      }
    }
    int told = 0;
    for (const LogLine& line : run.log().captured()) {
      if (line.level != LogLevel::Error) continue;
      // A missing image or clip was told from the file already; the run says it once more.
      const bool toldAlready = std::any_of(missing.begin(), missing.end(), [&](const auto& name) {
        // The quotes are part of the match, so a missing 'car' does not hide an error about
        // 'car2'.
        return line.text.find("'" + name + "'") != std::string::npos;
      });
      if (toldAlready) continue;
      log_.error("scene file " + file + ": in play: " + line.text);
      ++told;
    }
    // Says that the scene was not finished only when no other error from the play was reported.
    if (!done && told == 0) {
      log_.error("scene file " + file + ": the autoplay player did not finish it in " +
                 std::to_string(static_cast<int>(kPlaySeconds)) + " s");
    }
    done = done && told == 0;
  }
  // The block above has ended, so the nested run is destroyed before its settings file is removed.
  std::filesystem::remove(options.settingsFile, ec);
  return done;
}

}  // namespace cw
