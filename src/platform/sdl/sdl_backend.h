// The desktop game's platform: an SDL2 window that draws the world, plays its sounds through
// SDL2_mixer and turns mouse, touch and keys into frame input; and an offscreen renderer that
// saves pictures of the world as PNG files, for runs on machines without a display. The
// program reaches the desktop only through this header, which names no SDL type. Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace cw {

class Log;
class World;

struct SdlOptions {
  std::filesystem::path contentDir;
  bool fullscreen = false;
  bool mute = false;     // never opens the audio device
  bool offline = false;  // the network always reads as unreachable
  int width = static_cast<int>(kDefaultScreen.x);
  int height = static_cast<int>(kDefaultScreen.y);
  /// The built content (the generated sounds), searched after contentDir; empty for none.
  std::filesystem::path builtContentDir{};
};

/// The windowed backend, or nullptr and a plain one-line reason in *ERROR when no window can
/// be made (no display, say). LOG must outlive the backend.
std::unique_ptr<Backend> createSdlBackend(const SdlOptions& options, Log& log, std::string* error);

/// Renders the world with SDL's software renderer into DIR/frame-<frame>-scene-<n>.png; needs
/// no display. The picture is the world backend's screen, scaled to WIDTH x HEIGHT.
class Screenshots {
 public:
  Screenshots(std::filesystem::path dir, std::filesystem::path contentDir, Log& log,
              int width = static_cast<int>(kDefaultScreen.x),
              int height = static_cast<int>(kDefaultScreen.y));
  Screenshots(const Screenshots&) = delete;
  Screenshots& operator=(const Screenshots&) = delete;
  ~Screenshots();

  /// Saves what WORLD shows now. The first failure logs one error line; the run goes on.
  void capture(World& world, std::uint64_t frame, int scene);
  /// The file capture() writes for FRAME and SCENE.
  std::filesystem::path fileFor(std::uint64_t frame, int scene) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cw
