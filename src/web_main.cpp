// carworks in a browser: the game's program for the web build. The page's query string gives
// the options (?autoplay, ?seed=3), and ?steps=N runs N fixed 1/60 s steps of the game per
// browser frame, drawing the last (so the autoplay player gets through a stage quickly in a
// test); the content comes from the preloaded data package under
// /content, and the browser calls one frame of the program runner per animation frame. The
// stored settings live in the page's localStorage under "carworks-settings": copied into the
// settings file before the run starts, and copied back whenever the game rewrote it; a full or
// blocked storage logs one line and the game goes on with this run's values.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/program.h"
#include "platform/web/web_backend.h"

// clang-format off
EM_JS(char*, cw_web_query, (), {
  return allocateUTF8(window.location.search.substring(1));
});

EM_JS(char*, cw_web_stored_settings, (), {
  try {
    const text = window.localStorage.getItem("carworks-settings");
    return text === null ? 0 : allocateUTF8(text);
  } catch (error) {
    return allocateUTF8("!" + error);
  }
});

EM_JS(char*, cw_web_store_settings, (const char* text), {
  try {
    window.localStorage.setItem("carworks-settings", UTF8ToString(text));
    return 0;
  } catch (error) {
    return allocateUTF8(String(error));
  }
});
// clang-format on

namespace {

constexpr const char* kSettingsFile = "/settings/settings.json";
// One second of the game per browser frame at most: a few milliseconds of work.
constexpr int kMostSteps = 60;

std::string taken(char* text) {
  if (!text) return {};
  std::string copy(text);
  free(text);
  return copy;
}

std::string fileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The run's command line from the query string: "autoplay&seed=3" is --autoplay --seed 3; the
// page's own "steps=N" goes to STEPS.
std::vector<std::string> arguments(int& steps) {
  std::vector<std::string> args{"carworks", "--content", "/content", "--settings", kSettingsFile};
  const std::string query = taken(cw_web_query());
  std::size_t at = 0;
  while (at < query.size()) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    if (part.starts_with("steps=")) {
      steps = std::clamp(std::atoi(part.c_str() + 6), 1, kMostSteps);
      continue;
    }
    const std::size_t equals = part.find('=');
    args.push_back("--" + part.substr(0, equals));
    if (equals != std::string::npos) args.push_back(part.substr(equals + 1));
  }
  return args;
}

struct WebRun {
  std::unique_ptr<cw::Program> program;
  int steps = 1;
  std::string storedSettings;
  bool storeFailureLogged = false;
};

WebRun run;

void keepSettings() {
  const std::string text = fileText(kSettingsFile);
  if (text.empty() || text == run.storedSettings) return;
  run.storedSettings = text;
  const std::string failure = taken(cw_web_store_settings(text.c_str()));
  if (!failure.empty() && !run.storeFailureLogged) {
    run.program->log().error("settings: the browser keeps no settings (" + failure +
                             "); this run keeps them until the page closes");
    run.storeFailureLogged = true;
  }
}

void frame() {
  bool more = true;
  for (int step = 0; step < run.steps && more; ++step)
    more = run.program->runFrame();
  keepSettings();
  if (!more) {
    emscripten_cancel_main_loop();
    run.program->finish();
  }
}

}  // namespace

int main() {
  std::filesystem::create_directories("/settings");
  const std::string stored = taken(cw_web_stored_settings());
  std::string storageProblem;
  if (stored.starts_with("!")) {
    storageProblem = stored.substr(1);
  } else if (!stored.empty()) {
    std::ofstream(kSettingsFile, std::ios::binary) << stored;
    run.storedSettings = stored;
  }

  const std::vector<std::string> args = arguments(run.steps);
  std::vector<const char*> argv;
  for (const std::string& arg : args)
    argv.push_back(arg.c_str());
  cw::GameSetup game = cw::gameSetup();
  cw::ProgramOptions options;
  if (const auto status = cw::parseProgramOptions(static_cast<int>(argv.size()), argv.data(),
                                                  game.scenes, options)) {
    return *status;
  }
  cw::BackendSetup backends;
  backends.make = [](const cw::ProgramOptions& options, cw::Log& log) -> cw::MadeBackend {
    return cw::makeWebBackend(log, run.steps, options.mute);
  };
  run.program = std::make_unique<cw::Program>(std::move(options), std::move(game), backends);
  if (const auto status = run.program->start()) return *status;
  if (!storageProblem.empty()) {
    run.program->log().error("settings: the browser keeps no settings (" + storageProblem +
                             "); this run keeps them until the page closes");
    run.storeFailureLogged = true;
  }
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
