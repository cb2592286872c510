#include "platform/sdl/desktop_module.h"

namespace cw {

namespace {

// Saves a picture every --every seconds of game time, from the first frame on, at the
// screen's own size, so another shape shows as a player sees it.
class ScreenshotEvery : public FrameHook {
 public:
  ScreenshotEvery(const ProgramOptions& options, Log& log)
      : shots_(options.screenshotDir, options.contentDir, log, static_cast<int>(options.screen.x),
               static_cast<int>(options.screen.y)),
        every_(options.every) {}
  void afterFrame(World& world) override {
    if (world.time().time + 1e-9 < next_) return;
    shots_.capture(world, world.time().frame, world.currentScene());
    next_ += every_;
  }

 private:
  Screenshots shots_;
  double every_;
  double next_ = 0;
};

std::unique_ptr<FrameHook> createScreenshots(const ProgramOptions& options, Log& log) {
  return std::make_unique<ScreenshotEvery>(options, log);
}

constexpr DesktopModule kModule{DesktopModule::kVersion, &createSdlBackend, &createScreenshots};

}  // namespace

}  // namespace cw

const cw::DesktopModule* carworks_desktop_module() {
  return &cw::kModule;
}
