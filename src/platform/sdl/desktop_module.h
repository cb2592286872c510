// The desktop backend as a loadable module: the window and the screenshots, with SDL and the
// libraries it brings, live in "carworks-desktop.so", which the program opens only when a run
// wants a window or pictures. A headless run never maps SDL, so it starts and ends quickly and
// small. The module takes the engine's symbols from the program that loads it (the program
// exports them); both come from one build, which the version number checks. Names no SDL type.
#pragma once

#include <memory>
#include <string>

#include "platform/program.h"
#include "platform/sdl/sdl_backend.h"

namespace cw {

struct DesktopModule {
  /// Bumped whenever this table or the types it passes change.
  static constexpr int kVersion = 1;
  int version;
  /// createSdlBackend().
  std::unique_ptr<Backend> (*createBackend)(const SdlOptions& options, Log& log,
                                            std::string* error);
  /// The hook that saves --screenshot's pictures every --every seconds of game time.
  std::unique_ptr<FrameHook> (*createScreenshots)(const ProgramOptions& options, Log& log);
};

}  // namespace cw

/// The module's one entry point, found by name once it is opened.
extern "C" const cw::DesktopModule* carworks_desktop_module();
