#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/frame_stats.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/resources.h"
#include "platform/sdl/network_state.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sound_player.h"

namespace cw {

namespace {

constexpr const char* kTitle = "Carworks";
constexpr double kFrameSeconds = 1.0 / 60.0;

// SDL's finger ids are large and arbitrary; the game sees small ones, each touch taking the
// lowest id that no finger on the glass holds.
class FingerIds {
 public:
  int down(SDL_FingerID finger) {
    int id = 0;
    while (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.id == id; }))
      ++id;
    held_.push_back({finger, id});
    return id;
  }
  int find(SDL_FingerID finger) const {
    for (const Held& h : held_) {
      if (h.finger == finger) return h.id;
    }
    return -1;
  }
  void up(SDL_FingerID finger) {
    std::erase_if(held_, [&](const Held& h) { return h.finger == finger; });
  }

 private:
  struct Held {
    SDL_FingerID finger;
    int id;
  };
  std::vector<Held> held_;
};

// The window and its renderer, given up last: the textures of everything else go first.
struct Window {
  SDL_Window* window;
  SDL_Renderer* renderer;
  Window(SDL_Window* w, SDL_Renderer* r) : window(w), renderer(r) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// Whether the window's back buffer still holds the last picture after a present (a software GL
// that copies it out to the display does so), so a frame need paint only what changed. Two
// near-black shades, each presented and then read back, tell: a driver that swaps buffers
// hands back another picture.
bool backBufferSurvivesPresent(SDL_Renderer* renderer) {
  for (const Uint8 shade : {1, 2}) {
    SDL_SetRenderDrawColor(renderer, 0, 0, shade, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    Uint32 pixel = 0;
    const SDL_Rect corner{0, 0, 1, 1};
    if (SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0 ||
        (pixel & 0xffffffu) != shade) {
      return false;
    }
  }
  return true;
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(const SdlOptions& options, Log& log, SDL_Window* window, SDL_Renderer* renderer)
      : options_(options),
        log_(log),
        window_(window, renderer),
        resources_(options.contentDir, log),
        scene_(renderer, resources_, log),
        sound_(resources_, log, options.mute),
        playerFullScreen_(options.fullscreen) {
    resources_.setBuiltContentDir(options.builtContentDir);
    // A back buffer that keeps its picture needs painting only where it changed, each item
    // drawn as in a whole frame; otherwise each frame is whole, over the still texture.
    const bool keeps = backBufferSurvivesPresent(renderer);
    scene_.setOutputKeepsPicture(keeps);
    scene_.setCacheStill(!keeps);
    if (options.fullscreen) applyFullScreen(true);
    refreshScreenSize();
    lastFrame_ = SDL_GetPerformanceCounter();
  }

  bool nextFrame(FrameInput& frame) override {
    if (quit_) return false;
    pace(frame);
    frame.pointer.clear();
    frame.keys.clear();
    SDL_Event event;
    bool heard = false;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) quit_ = true;
      handle(event, frame);
      heard = true;
    }
    // Any event (input, the window shown, moved or resized) has the next picture presented.
    mustShow_ = heard || !frame.pointer.empty() || !frame.keys.empty();
    // Read every frame: a window manager may resize the window without telling SDL at once.
    refreshScreenSize();
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    frame.mousePosition = fromWindow(x, y);
    workFrom_ = SDL_GetPerformanceCounter();
    return !quit_;
  }

  void present(World& world) override {
    // A picture the same as the one on screen is not drawn again, nor presented, unless
    // something happened or a second went by: the game idles near nothing.
    const bool mayKeep = !mustShow_ && !readout_ && framesKept_ < 60;
    if (!scene_.draw(world, mayKeep)) {
      ++framesKept_;
      presentWait_ = 0;
      recent_.add(seconds(SDL_GetPerformanceCounter() - workFrom_));
      return;
    }
    framesKept_ = 0;
    if (readout_) drawReadout();
    // SDL draws the frame's batch in the present, then waits for the display: only the time
    // this thread spent working there is the frame's.
    const Uint64 before = SDL_GetPerformanceCounter();
    const double cpuBefore = threadCpuSeconds();
    SDL_RenderPresent(window_.renderer);
    const double worked = threadCpuSeconds() - cpuBefore;
    const Uint64 after = SDL_GetPerformanceCounter();
    presentWait_ = std::max(0.0, seconds(after - before) - worked);
    recent_.add(seconds(after - workFrom_) - presentWait_);
  }

  double lastPresentWait() const override { return presentWait_; }

  Vec2 screenSize() const override { return screen_; }

  void playVoice(std::uint32_t voice, const AudioClip& clip, bool loop, float volume) override {
    sound_.playVoice(voice, clip, loop, volume);
  }
  void stopVoice(std::uint32_t voice) override { sound_.stopVoice(voice); }
  void playOneShot(const AudioClip& clip, float volume) override {
    sound_.playOneShot(clip, volume);
  }
  float clipLength(const AudioClip& clip) override { return sound_.clipLength(clip); }

  void particleStopped(const ParticleSystem& system) override { scene_.particleStopped(system); }

  bool openUrl(std::string_view url) override {
    const std::string link(url);
    if (SDL_OpenURL(link.c_str()) != 0) {
      log_.error("could not open '" + link + "': " + SDL_GetError());
      return false;
    }
    return true;
  }

  bool networkReachable() override {
    return !options_.offline && network_.reachable(SDL_GetTicks64() / 1000.0);
  }

  // The game's flag may turn full screen on, but turning it off leaves a full screen the
  // player chose (F11 or --fullscreen) alone: the menu switches it off every time it opens.
  void setFullScreen(bool on) override {
    if (!on && playerFullScreen_) return;
    applyFullScreen(on);
  }

  void setCursorVisible(bool visible) override {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void quit() override { quit_ = true; }

 private:
  void pace(FrameInput& frame) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Without vsync (a virtual display, a driver that ignores it) the loop would spin.
    const double early =
        kFrameSeconds - static_cast<double>(SDL_GetPerformanceCounter() - lastFrame_) / frequency;
    if (early > 0.001) SDL_Delay(static_cast<Uint32>(early * 1000));
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds =
        first_ ? kFrameSeconds : static_cast<double>(now - lastFrame_) / frequency;
    first_ = false;
    lastFrame_ = now;
    frame.dt = seconds;
    frame.realDt = seconds;
  }

  void handle(const SDL_Event& event, FrameInput& frame) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The window system may have lost or scaled the picture it holds.
        scene_.redrawAll();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
          break;
        frame.pointer.push_back(
            {-1, event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
             fromWindow(event.button.x, event.button.y)});
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK))
          break;
        frame.pointer.push_back(
            {-1, PointerPhase::Move, fromWindow(event.motion.x, event.motion.y)});
        break;
      case SDL_FINGERDOWN:
        frame.pointer.push_back(
            {fingers_.down(event.tfinger.fingerId), PointerPhase::Down, fromTouch(event.tfinger)});
        break;
      case SDL_FINGERMOTION:
        if (const int id = fingers_.find(event.tfinger.fingerId); id >= 0) {
          frame.pointer.push_back({id, PointerPhase::Move, fromTouch(event.tfinger)});
        }
        break;
      case SDL_FINGERUP:
        if (const int id = fingers_.find(event.tfinger.fingerId); id >= 0) {
          frame.pointer.push_back({id, PointerPhase::Up, fromTouch(event.tfinger)});
          fingers_.up(event.tfinger.fingerId);
        }
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat) break;
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
          frame.keys.push_back(Key::Back);
        } else if (event.key.keysym.sym == SDLK_F11) {
          playerFullScreen_ = !fullScreen_;
          applyFullScreen(playerFullScreen_);
        } else if (event.key.keysym.sym == SDLK_F3) {
          readout_ = !readout_;
          recent_.clear();
          readoutText_.clear();
        }
        break;
      default:
        break;
    }
  }

  static double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  double seconds(Uint64 ticks) const {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
  }

  // F3: the frame's work over the last second, renewed once a second so it can be read.
  void drawReadout() {
    if (recent_.frames() >= 60 || readoutText_.empty()) {
      char text[96];
      std::snprintf(text, sizeof text, "frame %.2f ms median, %.2f ms max",
                    recent_.quantile(0.5) * 1e3, recent_.longest() * 1e3);
      readoutText_ = text;
      recent_.clear();
    }
    scene_.drawReadout(readoutText_);
  }

  void applyFullScreen(bool on) {
    if (on == fullScreen_) return;
    if (on) SDL_GetWindowSize(window_.window, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      log_.error(std::string("full screen could not be switched: ") + SDL_GetError());
      return;
    }
    // Without a window manager nobody gives the window its old size back.
    if (!on) SDL_SetWindowSize(window_.window, windowedWidth_, windowedHeight_);
    fullScreen_ = on;
  }

  void refreshScreenSize() {
    int w = 0, h = 0, windowW = 0, windowH = 0;
    SDL_GetRendererOutputSize(window_.renderer, &w, &h);
    SDL_GetWindowSize(window_.window, &windowW, &windowH);
    screen_ = {static_cast<float>(w), static_cast<float>(h)};
    // On a high-density display the window's units are not pixels.
    pixelsPerWindowUnit_ = {windowW > 0 ? screen_.x / static_cast<float>(windowW) : 1,
                            windowH > 0 ? screen_.y / static_cast<float>(windowH) : 1};
  }

  // Events give a pixel's corner; the engine is told the pixel's centre.
  Vec2 fromWindow(int x, int y) const {
    return {(static_cast<float>(x) + 0.5f) * pixelsPerWindowUnit_.x,
            screen_.y - (static_cast<float>(y) + 0.5f) * pixelsPerWindowUnit_.y};
  }
  Vec2 fromTouch(const SDL_TouchFingerEvent& touch) const {
    return {touch.x * screen_.x, (1 - touch.y) * screen_.y};
  }

  SdlOptions options_;
  Log& log_;
  Window window_;
  Resources resources_;
  SceneRenderer scene_;
  SoundPlayer sound_;
  NetworkState network_;
  FingerIds fingers_;
  Vec2 screen_;
  Vec2 pixelsPerWindowUnit_{1, 1};
  int windowedWidth_ = 0, windowedHeight_ = 0;
  Uint64 lastFrame_ = 0;
  Uint64 workFrom_ = 0;
  double presentWait_ = 0;
  FrameStats recent_;
  bool readout_ = false;
  bool mustShow_ = true;
  int framesKept_ = 0;
  std::string readoutText_;
  bool first_ = true;
  bool quit_ = false;
  bool fullScreen_ = false;
  bool playerFullScreen_ = false;
};

}  // namespace

std::unique_ptr<Backend> createSdlBackend(const SdlOptions& options, Log& log, std::string* error) {
  auto fail = [&](std::string reason) -> std::unique_ptr<Backend> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  // The mouse is finger -1 and touches are fingers 0 and up; neither may pose as the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Left to itself SDL falls back to an invisible offscreen display, and its Wayland attempt
  // prints complaints of its own; so unless a driver was asked for, only a display the
  // environment names is tried.
  if (!SDL_getenv("SDL_VIDEODRIVER")) {
    const char* x11 = SDL_getenv("DISPLAY");
    if (!x11 && !SDL_getenv("WAYLAND_DISPLAY")) {
      return fail("no display: set DISPLAY, or run with --headless");
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return fail(std::string("cannot reach the display (") + SDL_GetError() +
                "): check DISPLAY, or run with --headless");
  }
  SDL_Window* window =
      SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("cannot open a window: " + reason);
  }
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    const std::string reason = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("cannot draw in a window: " + reason);
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    log.info(std::string("window ") + std::to_string(options.width) + "x" +
             std::to_string(options.height) + ", drawn by SDL's " + info.name + " renderer");
  }
  return std::make_unique<SdlBackend>(options, log, window, renderer);
}

}  // namespace cw
