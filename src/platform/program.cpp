#include "platform/program.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/resources.h"
#include "platform/state_dump.h"
#include "platform/test_ad_network.h"

namespace cw {

namespace {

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

Program::~Program() = default;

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

std::optional<int> Program::start() {
  if (const auto status = openLog()) return status;
  const char* program = options_.programPath.empty() ? nullptr : options_.programPath.c_str();
  if (options_.contentDir.empty()) options_.contentDir = defaultContentDir(program);
  if (options_.builtContentDir.empty()) options_.builtContentDir = defaultBuiltContentDir(program);
  settings_ = std::make_unique<StoredSettings>(
      options_.settingsFile.empty() ? defaultSettingsPath() : options_.settingsFile, log_);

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
  world_->setLoadRequestListener([this](int index) {
    if (!options_.untilScene || index != *options_.untilScene) return true;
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
  if (options_.scene && !world_->loadSceneNow(*options_.scene)) return 2;
  if (options_.autoplay && game_.makePlayer) player_ = game_.makePlayer(*world_);
  running_ = true;
  return std::nullopt;
}

void Program::useSceneFiles() {
  world_->setSceneLoader(
      fileSceneLoader(options_.contentDir, game_.scenes, registry_, log_, [this] {
        if (!options_.endOnBadScene) return;
        exitCode_ = 2;
        backend_->quit();
      }));
}

bool Program::runFrame() {
  if (!running_ || !backend_->nextFrame(frame_)) return running_ = false;
  // The frame's work, after the backend's wait for its time and before the next.
  const double began = steadySeconds();
  if (firstFrameAt_ < 0) firstFrameAt_ = began;
  if (player_) player_->beforeFrame(frame_);
  world_->runFrame(frame_);
  backend_->present(*world_);
  if (screenshots_) screenshots_->afterFrame(*world_);
  if (options_.stats) stats_.add(steadySeconds() - began - backend_->lastPresentWait());
  if (options_.seconds && world_->time().time + 1e-9 >= *options_.seconds) running_ = false;
  return running_;
}

int Program::finish() {
  running_ = false;
  // Ending any other way than at the scene asked for (the time ran out, the game quit) misses it.
  if (options_.untilScene && !reachedScene_ && exitCode_ == 0) exitCode_ = 1;
  if (options_.stats) {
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
    if (!out) {
      log_.error("state dump " + options_.dumpFile.string() + ": cannot be written");
      return 2;
    }
  }
  return exitCode_;
}

int Program::checkContent() {
  int files = 0, bad = 0;
  for (const auto& [index, name] : game_.scenes.files()) {
    const std::filesystem::path file = game_.scenes.file(options_.contentDir, index);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    ++files;
    const auto prepared = prepareScene(file, registry_);
    if (const auto* error = std::get_if<std::string>(&prepared)) {
      log_.error(*error);
      ++bad;
    }
  }
  log_.info("content check: " + std::to_string(files) + " scene files, " + std::to_string(bad) +
            " with errors");
  return bad ? 2 : 0;
}

}  // namespace cw
