#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "platform/world.h"

// The page's side: the canvas, its images (made once per file from the preloaded bytes) and the
// drawing calls. An image still loading is skipped until it is there.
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

EM_JS(void, cw_web_begin, (int r, int g, int b, double x, double y, double w, double h), {
  const canvas = document.getElementById("canvas");
  const ctx = canvas.getContext("2d");
  Module.cwContext = ctx;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.fillStyle = "#000";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
  ctx.fillRect(x, y, w, h);
  ctx.save();
  ctx.beginPath();
  ctx.rect(x, y, w, h);
  ctx.clip();
});

EM_JS(void, cw_web_end, (), {
  Module.cwContext.restore();
  Module.cwFrames = (Module.cwFrames || 0) + 1;
});

EM_JS(void, cw_web_image, (const char* file, double a, double b, double c, double d, double e,
                           double f, double alpha), {
  const path = UTF8ToString(file);
  const images = Module.cwImages || (Module.cwImages = {});
  let image = images[path];
  if (image === undefined) {
    image = null;
    try {
      const bytes = FS.readFile(path);
      const type = path.endsWith(".svg") ? "image/svg+xml" : "image/png";
      const element = new Image();
      element.onload = () => { images[path] = element; };
      element.onerror = () => { console.log("web: cannot draw image " + path); };
      element.src = URL.createObjectURL(new Blob([bytes], {type: type}));
    } catch (error) {
      console.log("web: no image file " + path);
    }
    images[path] = image;
  }
  if (!image) return;
  const ctx = Module.cwContext;
  ctx.setTransform(a, b, c, d, e, f);
  ctx.globalAlpha = alpha;
  ctx.drawImage(image, 0, 0, 1, 1);
});

EM_JS(void, cw_web_text, (const char* text, const char* align, double a, double b, double c,
                          double d, double e, double f, double pixels, int r, int g, int bl,
                          double alpha), {
  const ctx = Module.cwContext;
  ctx.setTransform(a, b, c, d, e, f);
  ctx.globalAlpha = alpha;
  ctx.font = pixels + "px sans-serif";
  ctx.textAlign = UTF8ToString(align);
  ctx.textBaseline = "middle";
  ctx.fillStyle = "rgb(" + r + "," + g + "," + bl + ")";
  const lines = UTF8ToString(text).split("\n");
  lines.forEach((line, i) => {
    ctx.fillText(line, 0, (i - (lines.length - 1) / 2) * pixels * 1.15);
  });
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

struct Point {
  double x, y;
};

// The camera's projection in canvas pixels (y down): where the world origin lands and how far
// one unit along each world axis moves it.
struct Projection {
  Point origin, x, y, z;
  Point operator()(Vec3 p) const {
    return {origin.x + x.x * p.x + y.x * p.y + z.x * p.z,
            origin.y + x.y * p.x + y.y * p.y + z.y * p.z};
  }
};

// One thing to draw, in the order the desktop draws them.
struct Item {
  int sortingOrder;
  float depth;
  int sequence;
  const SceneObject* object;
  const SpriteRenderer* sprite;
  const TextLabel* label;
};

int channel(float value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

bool shown(const Component& c) {
  return c.enabled() && !c.removalRequested();
}

// The transform that puts the unit square, top down, onto the rectangle LEFT..RIGHT,
// BOTTOM..TOP of OBJECT as the projection shows it.
void rectangle(const Projection& projection, const SceneObject& object, float left, float right,
               float bottom, float top, bool flipX, double out[6]) {
  const WorldPose& pose = object.worldPose();
  auto corner = [&](float x, float y) {
    return projection(pose.position +
                      pose.rotation.rotate({x * pose.scale.x, y * pose.scale.y, 0}));
  };
  const Point origin = corner(left, bottom);
  const Point bottomRight = corner(right, bottom);
  const Point topLeft = corner(left, top);
  Point alongX{bottomRight.x - origin.x, bottomRight.y - origin.y};
  const Point alongY{topLeft.x - origin.x, topLeft.y - origin.y};
  Point start{topLeft.x, topLeft.y};
  if (flipX) {
    start = {start.x + alongX.x, start.y + alongX.y};
    alongX = {-alongX.x, -alongX.y};
  }
  out[0] = alongX.x;
  out[1] = alongX.y;
  out[2] = -alongY.x;
  out[3] = -alongY.y;
  out[4] = start.x;
  out[5] = start.y;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* backend) {
  const PointerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerPhase::Down
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerPhase::Move
                             : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PointerPhase::Up
                                                                  : PointerPhase::Cancel;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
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

WebBackend::WebBackend(Log& log, int steps) : log_(log), stepsPerFrame_(std::max(steps, 1)) {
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
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
  cw_web_watch_back();
  log_.info("web: sprites and text drawn; no particles, tints, scrolled textures or ads yet");
}

WebBackend::~WebBackend() {
  emscripten_html5_remove_all_event_listeners();
}

int WebBackend::finger(long touchId, PointerPhase phase) {
  if (auto it = fingers_.find(touchId); it != fingers_.end()) {
    const int id = it->second;
    if (phase == PointerPhase::Up || phase == PointerPhase::Cancel) fingers_.erase(it);
    return id;
  }
  if (phase != PointerPhase::Down) return -2;  // a touch that started outside the canvas
  int id = 0;
  for (bool taken = true; taken; ++id) {
    taken = std::any_of(fingers_.begin(), fingers_.end(),
                        [&](const auto& entry) { return entry.second == id; });
    if (!taken) break;
  }
  fingers_[touchId] = id;
  return id;
}

void WebBackend::pointer(long touchId, bool mouse, PointerPhase phase, double cssX, double cssY) {
  const Vec2 at{static_cast<float>(cssX * pixelRatio_),
                static_cast<float>(screen_.y - cssY * pixelRatio_)};
  int id = -1;
  if (mouse) {
    mousePosition_ = at;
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
  if (stepsPerFrame_ > 1) dt = 1.0 / 60.0;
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
  audio_ = std::make_unique<WebAudio>(world.resources(), log_);
}

void WebBackend::present(World& world) {
  if (step_ != 0) return;  // a quick run draws its browser frame's last step only
  const Camera* camera = world.mainCamera();
  if (!camera) {
    cw_web_begin(0, 0, 0, 0, 0, 0, 0);
    cw_web_end();
    return;
  }
  auto toCanvas = [&](Vec2 s) { return Point{s.x, screen_.y - s.y}; };
  Projection projection;
  projection.origin = toCanvas(camera->worldToScreen({0, 0, 0}));
  auto axis = [&](Vec3 unit) {
    const Point p = toCanvas(camera->worldToScreen(unit));
    return Point{p.x - projection.origin.x, p.y - projection.origin.y};
  };
  projection.x = axis({1, 0, 0});
  projection.y = axis({0, 1, 0});
  projection.z = axis({0, 0, 1});
  const double pixelsPerUnit = std::hypot(projection.y.x, projection.y.y);

  const Viewport view = camera->viewport();
  const Color bg = camera->background;
  cw_web_begin(channel(bg.r), channel(bg.g), channel(bg.b), view.x,
               screen_.y - view.y - view.height, view.width, view.height);

  std::vector<Item> items;
  int sequence = 0;
  world.forEachObject([&](SceneObject& object) {
    const int order = sequence++;
    if (!object.activeInHierarchy()) return;
    const float depth = object.worldPose().position.z;
    if (const auto* sprite = object.getComponent<SpriteRenderer>();
        sprite && shown(*sprite) && !sprite->image.empty()) {
      items.push_back({sprite->sortingOrder, depth, order, &object, sprite, nullptr});
    }
    if (const auto* label = object.getComponent<TextLabel>();
        label && shown(*label) && !label->text.empty()) {
      items.push_back({label->sortingOrder, depth, order, &object, nullptr, label});
    }
  });
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;  // larger z is farther: drawn first
    return a.sequence < b.sequence;
  });

  double t[6];
  for (const Item& item : items) {
    if (const SpriteRenderer* sprite = item.sprite) {
      const float left = -sprite->pivot.x * sprite->size.x;
      const float bottom = -sprite->pivot.y * sprite->size.y;
      rectangle(projection, *item.object, left, left + sprite->size.x, bottom,
                bottom + sprite->size.y, sprite->flipX, t);
      const std::string file = world.resources().spriteFile(sprite->image).string();
      cw_web_image(file.c_str(), t[0], t[1], t[2], t[3], t[4], t[5], sprite->color.a);
    } else {
      const TextLabel& label = *item.label;
      const WorldPose& pose = item.object->worldPose();
      // One text unit is one canvas pixel at the label's size, so the font is drawn sharp.
      const double pixels = label.fontSize *
                            std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.y)) *
                            pixelsPerUnit;
      if (pixels < 1) continue;
      const float unit = static_cast<float>(label.fontSize / pixels);
      rectangle(projection, *item.object, 0, unit, -unit, 0, false, t);
      const char* align = label.horizontalAlignment() == TextAlignment::Left    ? "left"
                          : label.horizontalAlignment() == TextAlignment::Right ? "right"
                                                                                : "center";
      cw_web_text(label.text.c_str(), align, t[0], t[1], t[2], t[3], t[4], t[5], pixels,
                  channel(label.color.r), channel(label.color.g), channel(label.color.b),
                  label.color.a);
    }
  }
  cw_web_end();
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
  cw_web_open(std::string(url).c_str());
  return true;
}

void WebBackend::setFullScreen(bool on) {
  cw_web_full_screen(on ? 1 : 0);
}

void WebBackend::quit() {
  if (running_) cw_web_leave();
  running_ = false;
}

bool WebBackend::networkReachable() {
  return cw_web_online() != 0;
}

std::unique_ptr<Backend> makeWebBackend(Log& log, int steps) {
  return std::make_unique<WebBackend>(log, steps);
}

}  // namespace cw
