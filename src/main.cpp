// carworks: the game's program. Reads the options (README, "Running the game"), wires the log,
// stored settings, a backend (the desktop window, or headless), the world and the scene
// loader, loads the first scene and runs frames until the game quits or the run's limit is met.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "game/register.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"
#include "platform/settings.h"
#include "platform/state_dump.h"
#include "platform/test_ad_network.h"
#include "platform/world.h"
#if CARWORKS_HAS_SDL
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

constexpr const char* kUsage = R"(usage: carworks [options]
  --headless          no window: a simulated 60 Hz clock, as fast as it goes
  --content DIR       the content directory (default: found beside the program)
  --scene N|seats     the first scene (default 0, the main menu)
  --seconds S         stop after S seconds of game time (exit 0)
  --until-scene N     exit 0 as soon as scene N is asked for, before it loads;
                      exit 1 if --seconds runs out first
  --log FILE          write the log to FILE (otherwise it goes to standard error)
  --settings FILE     the stored settings file (default: in the user's data directory)
  --seed N            seed of the random numbers (default 1)
  --input FILE        a script of pointer and back-key events (headless; see README)
  --dump-state FILE   at exit, write the current scene and state as JSON
  --offline           the network counts as unreachable
  --url-fails         opening a URL fails (headless)
  --fullscreen        start in full screen (F11 toggles)
  --mute              never open the audio device
  --screenshot DIR    headless: save PNG screenshots into DIR ...
  --every S           ... every S seconds of game time (default 1)
  --autoplay          the autoplay player plays the game through the pointer
  --check-content     read and check every scene file, then exit (2 on an error)
  --help              this text
)";

struct Options {
  bool headless = false;
  std::filesystem::path contentDir;
  int scene = 0;
  std::optional<double> seconds;
  std::optional<int> untilScene;
  std::string logFile, settingsFile, inputFile, dumpFile, screenshotDir;
  std::uint64_t seed = 1;
  bool offline = false, urlFails = false, fullscreen = false, mute = false, checkContent = false,
       autoplay = false;
  double every = 1;
};

template <class T>
bool parseNumber(std::string_view text, T& out) {
  std::istringstream in{std::string(text)};
  in >> out;
  return in && in.peek() == std::char_traits<char>::eof();
}

bool parseScene(std::string_view text, int& out) {
  if (text == "seats") {
    out = cw::SceneIndex::Seats;
    return true;
  }
  return parseNumber(text, out) && out >= 0;
}

// Fills OPTIONS; false after printing what is wrong.
bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "carworks: %s needs a value\n", argv[i]);
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (arg == "--autoplay") {
      options.autoplay = true;
    } else if (arg == "--check-content") {
      options.checkContent = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--offline") {
      options.offline = true;
    } else if (arg == "--url-fails") {
      options.urlFails = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--mute") {
      options.mute = true;
    } else if (auto v = (arg == "--content" || arg == "--scene" || arg == "--seconds" ||
                         arg == "--until-scene" || arg == "--log" || arg == "--settings" ||
                         arg == "--seed" || arg == "--input" || arg == "--dump-state" ||
                         arg == "--screenshot" || arg == "--every")
                            ? value()
                            : std::nullopt) {
      if (arg == "--content")
        options.contentDir = *v;
      else if (arg == "--scene")
        ok = parseScene(*v, options.scene);
      else if (arg == "--seconds")
        ok = parseNumber(*v, options.seconds.emplace()) && *options.seconds >= 0;
      else if (arg == "--until-scene")
        ok = parseScene(*v, options.untilScene.emplace());
      else if (arg == "--log")
        options.logFile = *v;
      else if (arg == "--settings")
        options.settingsFile = *v;
      else if (arg == "--seed")
        ok = parseNumber(*v, options.seed);
      else if (arg == "--input")
        options.inputFile = *v;
      else if (arg == "--dump-state")
        options.dumpFile = *v;
      else if (arg == "--screenshot")
        options.screenshotDir = *v;
      else if (arg == "--every")
        ok = parseNumber(*v, options.every) && options.every > 0;
      if (!ok) std::fprintf(stderr, "carworks: bad value '%s' for %s\n", argv[i], argv[i - 1]);
    } else {
      if (arg.starts_with("--") && i < argc && (arg == "--content" || arg == "--scene"))
        return false;
      std::fprintf(stderr, "carworks: unknown option '%s' (see --help)\n", argv[i]);
      return false;
    }
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads and checks every scene file there is; one error line per bad file.
int checkContent(const std::filesystem::path& contentDir, const cw::ComponentRegistry& registry,
                 cw::Log& log) {
  int files = 0, bad = 0;
  for (int index = 0; index <= cw::SceneIndex::Seats; ++index) {
    const std::filesystem::path file = cw::sceneFile(contentDir, index);
    if (!std::filesystem::exists(file)) continue;
    ++files;
    const auto prepared = cw::prepareScene(file, registry);
    if (const auto* error = std::get_if<std::string>(&prepared)) {
      log.error(*error);
      ++bad;
    }
  }
  log.info("content check: " + std::to_string(files) + " scene files, " + std::to_string(bad) +
           " with errors");
  return bad ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) return 2;

  cw::Log log;
  if (!options.logFile.empty()) {
    if (!log.openFile(options.logFile)) {
      std::fprintf(stderr, "carworks: cannot write the log file %s\n", options.logFile.c_str());
      return 2;
    }
    log.setEcho(false, true);
  } else {
    log.setEcho(true, true);
  }

  const std::filesystem::path contentDir =
      options.contentDir.empty() ? cw::defaultContentDir(argv[0]) : options.contentDir;
  cw::StoredSettings settings(options.settingsFile.empty()
                                  ? cw::defaultSettingsPath()
                                  : std::filesystem::path(options.settingsFile),
                              log);

  cw::ComponentRegistry registry;
  cw::registerPlatformComponents(registry);
  cw::registerGameComponents(registry);
  if (options.checkContent) return checkContent(contentDir, registry, log);

  std::unique_ptr<cw::Backend> backend;
  cw::HeadlessBackend* headless = nullptr;
  if (options.headless) {
    auto h = std::make_unique<cw::HeadlessBackend>(
        cw::HeadlessOptions{{1360, 768}, options.offline, options.urlFails, contentDir});
    headless = h.get();
    backend = std::move(h);
  } else {
#if CARWORKS_HAS_SDL
    std::string error;
    backend = cw::createSdlBackend({contentDir, options.fullscreen, options.mute, options.offline},
                                   log, &error);
    if (!backend) {
      std::fprintf(stderr, "carworks: %s\n", error.c_str());
      return 1;
    }
#else
    std::fprintf(stderr, "carworks: built without the desktop backend; run with --headless\n");
    return 1;
#endif
  }

  cw::World world(*backend, log, settings);
  world.resources().setContentDir(contentDir);
  world.random().reseed(options.seed);
  cw::TestAdNetworkOptions ads;
  if (options.headless) ads.autoCloseSeconds = 2;  // no one to tap the close button
  world.setAdSdk(std::make_unique<cw::TestAdNetwork>(*backend, log, ads));
  int exitCode = 0;
  world.setSceneLoader(cw::fileSceneLoader(contentDir, registry, log, [&] {
    exitCode = 2;
    backend->quit();
  }));
  bool reachedScene = false;
  world.setLoadRequestListener([&](int index) {
    if (!options.untilScene || index != *options.untilScene) return true;
    log.info("scene " + std::to_string(index) + " requested: stopping before it loads");
    reachedScene = true;
    backend->quit();
    return false;
  });
  if (options.fullscreen) world.setFullScreen(true);

  if (headless) {
    headless->attach(world);
    if (!options.inputFile.empty()) {
      const auto text = readFile(options.inputFile);
      if (!text) {
        log.error("input script " + options.inputFile + ": cannot be read");
        return 2;
      }
      auto script = cw::parseInputScript(*text, log, options.inputFile);
      if (!script) return 2;
      headless->setScript(std::move(*script));
    }
  }
#if CARWORKS_HAS_SDL
  std::unique_ptr<cw::Screenshots> screenshots;
  if (!options.screenshotDir.empty()) {
    screenshots = std::make_unique<cw::Screenshots>(options.screenshotDir, contentDir, log);
  }
#endif

  if (!world.loadSceneNow(options.scene)) return 2;

  std::optional<cw::Autoplay> player;
  if (options.autoplay) player.emplace(world);

  cw::FrameInput frame;
  double nextShot = 0;
  while (backend->nextFrame(frame)) {
    if (player) player->feed(frame);
    world.runFrame(frame);
    backend->present(world);
#if CARWORKS_HAS_SDL
    if (screenshots && world.time().time + 1e-9 >= nextShot) {
      screenshots->capture(world, world.time().frame, world.currentScene());
      nextShot += options.every;
    }
#endif
    if (options.seconds && world.time().time + 1e-9 >= *options.seconds) {
      if (options.untilScene && !reachedScene) exitCode = 1;
      break;
    }
  }
  (void)nextShot;

  if (!options.dumpFile.empty()) {
    nlohmann::json state = cw::dumpWorld(world);
    state["game"] = cw::GameManager::Instance().toJson();
    std::ofstream out(options.dumpFile);
    out << state.dump(2) << '\n';
    if (!out) {
      log.error("state dump " + options.dumpFile + ": cannot be written");
      return 2;
    }
  }
  return exitCode;
}
