// carworks: the game's program. Reads the options (README, "Running the game"), hands the
// program runner the game and the backends of this build, and runs frames until the game quits
// or the run's limit is met. The headless backend is built in; the window and the screenshots
// come from the desktop module (platform/sdl/desktop_module.h), opened only when the run asks
// for one of them, so a headless run never loads SDL.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/program.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/desktop_module.h"

namespace {

// Beside the program in the build folder; under lib/carworks once installed.
std::filesystem::path moduleFile(const std::string& programPath) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(programPath, ec);
  const std::filesystem::path beside = exe.parent_path() / CARWORKS_DESKTOP_MODULE;
  if (std::filesystem::exists(beside, ec)) return beside;
  return (exe.parent_path() / CARWORKS_DESKTOP_INSTALLED / CARWORKS_DESKTOP_MODULE)
      .lexically_normal();
}

// The desktop module, opened at the first call and kept for the rest of the process (its code
// runs until the program's last object is gone); nullptr and a reason in ERROR when it cannot
// be had.
const cw::DesktopModule* desktop(const std::string& programPath, std::string& error) {
  static const cw::DesktopModule* module = nullptr;
  static std::string failure;
  if (module || !failure.empty()) {
    error = failure;
    return module;
  }
  if (!CARWORKS_HAS_DESKTOP) {
    failure = "built without the desktop backend";
    error = failure;
    return nullptr;
  }
  const std::string file = moduleFile(programPath).string();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto* entry = handle ? reinterpret_cast<const cw::DesktopModule* (*)()>(
                             dlsym(handle, "carworks_desktop_module"))
                       : nullptr;
  if (!entry) {
    const char* why = dlerror();
    failure = "cannot load the desktop backend: " + (why ? std::string(why) : file);
  } else if (entry()->version != cw::DesktopModule::kVersion) {
    failure = "the desktop backend " + file + " is from another build";
  } else {
    module = entry();
  }
  error = failure;
  return module;
}

cw::BackendSetup backends() {
  cw::BackendSetup setup;
  setup.make = [](const cw::ProgramOptions& options, cw::Log& log) -> cw::MadeBackend {
    if (options.headless) return cw::makeHeadlessBackend(options, log);
    std::string error;
    if (const cw::DesktopModule* module = desktop(options.programPath, error)) {
      auto backend = module->createBackend({.contentDir = options.contentDir,
                                            .fullscreen = options.fullscreen,
                                            .mute = options.mute,
                                            .offline = options.offline,
                                            .builtContentDir = options.builtContentDir},
                                           log, &error);
      if (backend) return backend;
      std::fprintf(stderr, "carworks: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "carworks: %s; run with --headless\n", error.c_str());
    return 1;
  };
  setup.screenshots = [](const cw::ProgramOptions& options,
                         cw::Log& log) -> std::unique_ptr<cw::FrameHook> {
    std::string error;
    if (const cw::DesktopModule* module = desktop(options.programPath, error))
      return module->createScreenshots(options, log);
    log.error("screenshots: " + error + "; the run goes on without");
    return nullptr;
  };
  return setup;
}

}  // namespace

int main(int argc, char** argv) {
  cw::GameSetup game = cw::gameSetup();
  cw::ProgramOptions options;
  if (const auto status = cw::parseProgramOptions(argc, argv, game.scenes, options)) {
    return *status;
  }
  cw::Program program(std::move(options), std::move(game), backends());
  if (const auto status = program.start()) return *status;
  while (program.runFrame()) {
  }
  return program.finish();
}
