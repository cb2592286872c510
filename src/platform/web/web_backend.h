// The browser's backend: the game drawn into the page's canvas with WebGL 2 (webgl_renderer.h),
// touch and mouse read through emscripten's html5 callbacks, the clock from the browser's, the
// browser's back button as the back key, and sound through WebAudio (web_audio.h). Main thread
// only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/web/web_audio.h"
#include "platform/web/webgl_renderer.h"

namespace cw {

class Log;

class WebBackend : public Backend {
 public:
  /// STEPS fixed 1/60 s frames per browser frame, only the last of them drawn (the autoplay
  /// player's quick run); 1 follows the browser's own clock. MUTE makes no sound.
  WebBackend(Log& log, int steps, bool mute);
  ~WebBackend() override;

  bool nextFrame(FrameInput& frame) override;
  void attach(World& world) override;
  void present(World& world) override;
  void particleStopped(const ParticleSystem& system) override;
  Vec2 screenSize() const override { return screen_; }
  bool openUrl(std::string_view url) override;
  bool networkReachable() override;
  void setFullScreen(bool on) override;
  void playVoice(std::uint32_t voice, const AudioClip& clip, bool loop, float volume) override;
  void stopVoice(std::uint32_t voice) override;
  void playOneShot(const AudioClip& clip, float volume) override;
  float clipLength(const AudioClip& clip) override;
  /// Ends the run and leaves the page, as the back button would.
  void quit() override;

  /// A touch or mouse event from the page, in CSS pixels from the canvas' top left.
  void pointer(long touchId, bool mouse, PointerPhase phase, double cssX, double cssY);

 private:
  /// The small finger id of browser touch TOUCHID (the lowest free one when it starts).
  int finger(long touchId, PointerPhase phase);

  Log& log_;
  std::unique_ptr<WebGLRenderer> renderer_;
  Vec2 screen_ = kDefaultScreen;
  double pixelRatio_ = 1;
  double lastTime_ = -1;
  int stepsPerFrame_;
  int step_ = 0;  // of the browser frame's steps, the one running
  bool mute_;
  bool running_ = true;
  bool mouseDown_ = false;
  Vec2 mousePosition_;
  std::map<long, int> fingers_;  // browser touch id -> finger
  std::vector<PointerEvent> pending_;
  std::unique_ptr<WebAudio> audio_;  // once the world, with its resources, is there
};

/// The backend of a browser run (Program's BackendSetup::make), STEPS game frames a browser
/// frame.
std::unique_ptr<Backend> makeWebBackend(Log& log, int steps, bool mute);

}  // namespace cw
