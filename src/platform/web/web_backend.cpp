/*
 * Feeds the game from the browser and hands its drawing and sound on. Touch and mouse callbacks
 * only queue pointer events, in canvas pixels counted up from the bottom; nextFrame passes the
 * queue on with the time step and the back presses, then refits the canvas to the page. Drawing
 * goes to the renderer made in the constructor, while sound needs the resources that come with
 * attach, so sound calls before it do nothing. After quit, nextFrame returns false.
 */
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/world.h"

// The page's side: the canvas fitted to its place on the page, and the browser's services.
// clang-format off
EM_JS(void, cw_web_fit_canvas, (double* out), {
  const canvas = document.getElementById("canvas");
  const ratio = window.devicePixelRatio || 1;
  const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== w) canvas.width = w;
  if (canvas.height !== h) canvas.height = h;
  HEAPF64[(out >> 3)] = w;
  HEAPF64[(out >> 3) + 1] = h;
  HEAPF64[(out >> 3) + 2] = ratio;
});

EM_JS(void, cw_web_open, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(int, cw_web_online, (), { return navigator.onLine ? 1 : 0; });

// The page keeps one history entry of its own on top, so the browser's back button comes to
// the game as its back key (and the entry is put back) instead of leaving the page.
EM_JS(void, cw_web_watch_back, (), {
  Module.cwBackPresses = 0;
  history.pushState({carworks: true}, "");
  window.addEventListener("popstate", () => {
    Module.cwBackPresses++;
    history.pushState({carworks: true}, "");
  });
});

EM_JS(int, cw_web_back_presses, (), {
  const presses = Module.cwBackPresses;
  Module.cwBackPresses = 0;
  return presses;
});

// A game that quits leaves the page the way the back button would have.
EM_JS(void, cw_web_leave, (), { history.go(-2); });

// Browsers grant full screen only during a tap; a refusal leaves the page as it is.
EM_JS(void, cw_web_full_screen, (int on), {
  const page = document.documentElement;
  let request = null;
  if (on && page.requestFullscreen) request = page.requestFullscreen();
  if (!on && document.fullscreenElement) request = document.exitFullscreen();
  if (request) request.catch(() => console.log("web: the browser refused full screen"));
});
// clang-format on

namespace cw {

namespace {

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* backend) {
  const PointerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerPhase::Down
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerPhase::Move
                             : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PointerPhase::Up
                                                                  : PointerPhase::Cancel;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The list holds every finger on the screen, so when a second one lands the first is there
    // too, unchanged; without this skip it would get another Down.
    if (!touch.isChanged) continue;
    static_cast<WebBackend*>(backend)->pointer(touch.identifier, false, phase, touch.targetX,
                                               touch.targetY);
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* backend) {
  const PointerPhase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerPhase::Down
                             : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerPhase::Up
                                                                : PointerPhase::Move;
  if (phase != PointerPhase::Move && event->button != 0) return EM_TRUE;
  static_cast<WebBackend*>(backend)->pointer(-1, true, phase, event->targetX, event->targetY);
  return EM_TRUE;
}

}  // namespace

// STEPS is raised to at least 1 because nextFrame takes a remainder by it.
WebBackend::WebBackend(Log& log, int steps, bool mute)
    : log_(log),
      renderer_(std::make_unique<WebGLRenderer>(log)),
      stepsPerFrame_(std::max(steps, 1)),
      mute_(mute) {
  double fit[3];
  cw_web_fit_canvas(fit);
  screen_ = {static_cast<float>(fit[0]), static_cast<float>(fit[1])};
  pixelRatio_ = fit[2];
  const char* canvas = "#canvas";
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(canvas, this, EM_TRUE, onMouse);
  // The release is listened for on the whole document, so letting go outside the canvas still ends
  // the press; otherwise mouseDown_ would stay true and later moves would count as a drag.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
  cw_web_watch_back();
  log_.info("web: drawn with WebGL 2, sound through WebAudio");
}

WebBackend::~WebBackend() {
  // This also takes off the renderer's context callbacks, and it runs before the members are
  // destroyed, so none of these callbacks is handed a pointer to a dead object.
  emscripten_html5_remove_all_event_listeners();
}

// Gives each touch a small number until it ends: with 0 and 1 down, lifting 0 frees it and the
// next touch gets 0 again. Up and Cancel erase the entry but still return its number, so the
// closing event carries the same id as the Down.
int WebBackend::finger(long touchId, PointerPhase phase) {
  if (auto it = fingers_.find(touchId); it != fingers_.end()) {
    const int id = it->second;
    if (phase == PointerPhase::Up || phase == PointerPhase::Cancel) fingers_.erase(it);
    return id;
  }
  if (phase != PointerPhase::Down) return -2;  // a touch that started outside the canvas
  int id = 0;
  // The break skips the loop's ++id, so id stays on the first number not taken: with 0 and 2 in
  // use it stops at 1.
  for (bool taken = true; taken; ++id) {
    taken = std::any_of(fingers_.begin(), fingers_.end(),
                        [&](const auto& entry) { return entry.second == id; });
    if (!taken) break;
  }
  fingers_[touchId] = id;
  return id;
}

// Scales CSS pixels to canvas pixels and turns y to count up from the bottom: at ratio 2 on a
// canvas 1600 pixels high, (100, 50) becomes (200, 1500).
void WebBackend::pointer(long touchId, bool mouse, PointerPhase phase, double cssX, double cssY) {
  const Vec2 at{static_cast<float>(cssX * pixelRatio_),
                static_cast<float>(screen_.y - cssY * pixelRatio_)};
  int id = -1;
  if (mouse) {
    mousePosition_ = at;
    // Down sets the flag before the test and Up clears it after, so both ends of a press are
    // queued, while hovering and releases of a press begun elsewhere only move mousePosition_.
    if (phase == PointerPhase::Down) mouseDown_ = true;
    if (!mouseDown_) return;
    if (phase == PointerPhase::Up) mouseDown_ = false;
  } else {
    id = finger(touchId, phase);
    if (id == -2) return;
  }
  pending_.push_back({id, phase, at});
}

bool WebBackend::nextFrame(FrameInput& frame) {
  if (!running_) return false;
  const double now = emscripten_get_now() / 1000.0;
  // A tab in the background gets no frames: the first frame back is one long step at most.
  double dt = lastTime_ < 0 ? 1.0 / 60.0 : std::min(now - lastTime_, 0.1);
  lastTime_ = now;
  // A quick run's steps share one browser frame, in which the clock hardly moves, so they take a
  // fixed length instead of the measured one.
  if (stepsPerFrame_ > 1) dt = 1.0 / 60.0;
  // With 4 steps this goes 1, 2, 3, 0 and present draws at 0, the fourth; with 1 step it is 0
  // every time, so no frame is left out.
  step_ = (step_ + 1) % stepsPerFrame_;
  if (audio_) audio_->reportProblems();
  frame.dt = dt;
  frame.realDt = dt;
  frame.pointer.swap(pending_);
  pending_.clear();
  frame.keys.clear();
  for (int presses = cw_web_back_presses(); presses > 0; --presses)
    frame.keys.push_back(Key::Back);
  frame.mousePosition = mousePosition_;
  double fit[3];
  cw_web_fit_canvas(fit);
  screen_ = {static_cast<float>(fit[0]), static_cast<float>(fit[1])};
  pixelRatio_ = fit[2];
  return true;
}

void WebBackend::attach(World& world) {
  renderer_->attach(world.resources());
  audio_ = std::make_unique<WebAudio>(world.resources(), log_, mute_);
}

void WebBackend::present(World& world) {
  if (step_ != 0) return;  // a quick run draws its browser frame's last step only
  renderer_->draw(world, screen_);
}

void WebBackend::particleStopped(const ParticleSystem& system) {
  renderer_->particleStopped(system);
}

void WebBackend::playVoice(std::uint32_t voice, const AudioClip& clip, bool loop, float volume) {
  if (audio_) audio_->playVoice(voice, clip, loop, volume);
}

void WebBackend::stopVoice(std::uint32_t voice) {
  if (audio_) audio_->stopVoice(voice);
}

void WebBackend::playOneShot(const AudioClip& clip, float volume) {
  if (audio_) audio_->playOneShot(clip, volume);
}

float WebBackend::clipLength(const AudioClip& clip) {
  return audio_ ? audio_->clipLength(clip) : 1.0f;
}

bool WebBackend::openUrl(std::string_view url) {
  // The view need not end in a zero byte, so it is copied to a string first. True means the
  // request was made, not that a tab opened.
  cw_web_open(std::string(url).c_str());
  return true;
}

void WebBackend::setFullScreen(bool on) {
  cw_web_full_screen(on ? 1 : 0);
}

void WebBackend::quit() {
  // A second quit must not step back through the history again.
  if (running_) cw_web_leave();
  running_ = false;
}

bool WebBackend::networkReachable() {
  return cw_web_online() != 0;
}

std::unique_ptr<Backend> makeWebBackend(Log& log, int steps, bool mute) {
  return std::make_unique<WebBackend>(log, steps, mute);
}

}  // namespace cw
