// carworks: the game's program. Reads the options (README, "Running the game"), hands the
// program runner the game and the backends of this build (the desktop window when built with
// it, the headless one always), and runs frames until the game quits or the run's limit is met.
#include <cstdio>
#include <string>

#include "game/program.h"
#include "platform/headless/headless_backend.h"
#if CARWORKS_HAS_SDL
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

#if CARWORKS_HAS_SDL
// Saves a picture every --every seconds of game time, from the first frame on.
class ScreenshotEvery : public cw::FrameHook {
 public:
  ScreenshotEvery(const cw::ProgramOptions& options, cw::Log& log)
      : shots_(options.screenshotDir, options.contentDir, log), every_(options.every) {}
  void afterFrame(cw::World& world) override {
    if (world.time().time + 1e-9 < next_) return;
    shots_.capture(world, world.time().frame, world.currentScene());
    next_ += every_;
  }

 private:
  cw::Screenshots shots_;
  double every_;
  double next_ = 0;
};
#endif

cw::BackendSetup backends() {
  cw::BackendSetup setup;
  setup.make = [](const cw::ProgramOptions& options, cw::Log& log) -> cw::MadeBackend {
    if (options.headless) return cw::makeHeadlessBackend(options, log);
#if CARWORKS_HAS_SDL
    std::string error;
    auto backend = cw::createSdlBackend({.contentDir = options.contentDir,
                                         .fullscreen = options.fullscreen,
                                         .mute = options.mute,
                                         .offline = options.offline,
                                         .builtContentDir = options.builtContentDir},
                                        log, &error);
    if (backend) return backend;
    std::fprintf(stderr, "carworks: %s\n", error.c_str());
    return 1;
#else
    std::fprintf(stderr, "carworks: built without the desktop backend; run with --headless\n");
    return 1;
#endif
  };
#if CARWORKS_HAS_SDL
  setup.screenshots = [](const cw::ProgramOptions& options, cw::Log& log) {
    return std::make_unique<ScreenshotEvery>(options, log);
  };
#endif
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
