// The browser's backend: the game drawn into the page's canvas, touch and mouse read through
// emscripten's html5 callbacks, the clock from the browser's. A first step: sprites and text
// labels go to a 2D canvas (the SVG art drawn by the browser from Image elements, the letterbox
// as black bars around the camera's view), and the browser's back button is the back key;
// particles, sound, tints, scrolled textures and the test ads' overlay are not there yet, which
// one log line says at start. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/backend.h"

namespace cw {

class Log;

class WebBackend : public Backend {
 public:
  explicit WebBackend(Log& log);
  ~WebBackend() override;

  bool nextFrame(FrameInput& frame) override;
  void present(World& world) override;
  Vec2 screenSize() const override { return screen_; }
  bool openUrl(std::string_view url) override;
  bool networkReachable() override;
  void setFullScreen(bool on) override;
  /// Ends the run and leaves the page, as the back button would.
  void quit() override;

  /// A touch or mouse event from the page, in CSS pixels from the canvas' top left.
  void pointer(long touchId, bool mouse, PointerPhase phase, double cssX, double cssY);

 private:
  /// The small finger id of browser touch TOUCHID (the lowest free one when it starts).
  int finger(long touchId, PointerPhase phase);

  Log& log_;
  Vec2 screen_ = kDefaultScreen;
  double pixelRatio_ = 1;
  double lastTime_ = -1;
  bool running_ = true;
  bool mouseDown_ = false;
  Vec2 mousePosition_;
  std::map<long, int> fingers_;  // browser touch id -> finger
  std::vector<PointerEvent> pending_;
};

/// The backend of a browser run (Program's BackendSetup::make).
std::unique_ptr<Backend> makeWebBackend(Log& log);

}  // namespace cw
