// Drawing speed through the window's renderer: one frame of a backdrop and 300 turned, tinted
// sprites at 1360x768, timed until it is drawn (one pixel is read back before the clock stops),
// beside the least SDL can do for the same picture: the same quads in one batched
// SDL_RenderGeometry call per texture, timed the same way in the same run. The counter
// "vs_baseline" is our frame's time over the baseline's; it must stay at or below 1.2, and the
// benchmark reports an error when it does not. Needs a display: on a machine without one, run
// it under xvfb-run. Without a display it reports an error and measures nothing.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/settings.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1360, kHeight = 768, kSprites = 300;
// Ties pixels to world units: the window shows 13.6 x 7.68 units. The camera, the backdrop's size
// and onScreen() all derive from it, so both pictures keep the same scale.
constexpr float kPixelsPerUnit = 100;
constexpr double kAllowedRatio = 1.2;

constexpr const char* kBackdropSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1360" height="768" viewBox="0 0 1360 768">
  <defs><linearGradient id="wall" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#e3f2fd"/><stop offset="1" stop-color="#cfd8dc"/>
  </linearGradient></defs>
  <rect x="0" y="0" width="1360" height="560" fill="url(#wall)"/>
  <rect x="0" y="560" width="1360" height="208" fill="#90a4ae"/>
</svg>)svg";
constexpr const char* kWrenchSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="80" viewBox="0 0 60 80">
  <rect x="24" y="20" width="12" height="57" rx="5" fill="#f78c6b" stroke="#263238" stroke-width="3"/>
  <rect x="5" y="4" width="50" height="21" rx="6" fill="#b0bec5" stroke="#263238" stroke-width="3"/>
</svg>)svg";

// Gives the world's headless backend the same screen size as the real window.
cw::HeadlessOptions screenOptions() {
  cw::HeadlessOptions options;
  options.screen = {kWidth, kHeight};
  return options;
}

SDL_FPoint onScreen(cw::Vec3 world) {
  return {kWidth * 0.5f + world.x * kPixelsPerUnit, kHeight * 0.5f - world.y * kPixelsPerUnit};
}

// Owns the window, the scene and the prebuilt baseline quads, and times either way of drawing them
// on the same SDL renderer. Construction can stop at any failed step, leaving the later pointers
// null, so callers must check ready() before timing.
class DrawBench {
 public:
  DrawBench() {
    std::string pattern = (fs::temp_directory_path() / "carworks-draw-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards the string holds the name of the folder it
    // made.
    if (!mkdtemp(pattern.data())) return;
    content_ = pattern;
    fs::create_directories(content_ / "sprites" / "bench");
    std::ofstream(content_ / "sprites" / "bench" / "backdrop.svg") << kBackdropSvg;
    std::ofstream(content_ / "sprites" / "bench" / "wrench.svg") << kWrenchSvg;
    resources_.setContentDir(content_);
    // The world has resources of its own, apart from those handed to the scene renderer; both must
    // point at the folder with the two images.
    world_.resources().setContentDir(content_);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window_ = SDL_CreateWindow("Carworks drawing benchmark", SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) return;
    scene_ = std::make_unique<cw::SceneRenderer>(renderer_, resources_, log_);
    buildScene();
    // Has to follow buildScene(), since it reads the poses, sizes and colours of the objects made
    // there.
    buildBaseline();
  }
  ~DrawBench() {
    // Goes from dependent to owner: the scene renderer was given the SDL renderer, and
    // SDL_DestroyRenderer also frees the renderer's textures, so destroying a texture after it
    // would use a dead handle.
    scene_.reset();
    for (SDL_Texture* t : {backdropTexture_, spriteTexture_}) {
      if (t) SDL_DestroyTexture(t);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!content_.empty()) fs::remove_all(content_);
  }

  bool ready() const { return scene_ && spriteTexture_ && backdropTexture_; }
  std::string rendererName() const {
    SDL_RendererInfo info;
    return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "none";
  }

  double timeScene() {
    return timed([&] { scene_->draw(world_); });
  }
  // Two geometry calls whatever the sprite count: 4 vertices for the backdrop, then 300 x 4 = 1200
  // vertices and 300 x 6 = 1800 indices for the tools. The backdrop goes first because the tools
  // are blended over it.
  double timeBaseline() {
    return timed([&] {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_RenderGeometry(renderer_, backdropTexture_, backdrop_.data(), 4, kQuadIndices, 6);
      SDL_RenderGeometry(renderer_, spriteTexture_, sprites_.data(),
                         static_cast<int>(sprites_.size()), spriteIndices_.data(),
                         static_cast<int>(spriteIndices_.size()));
    });
  }

 private:
  // Splits a quad into two triangles along the diagonal from corner 0 to corner 2, so the corners
  // must be listed in order around the quad.
  static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

  template <class Draw>
  double timed(Draw draw) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    // Reading a pixel waits until the GPU has drawn everything before it.
    Uint32 pixel = 0;
    const SDL_Rect one{kWidth / 2, kHeight / 2, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(pixel);
    // Presented after the clock has stopped, so swapping buffers is not counted; the pixel is read
    // before this because the back buffer's contents are not defined once it is presented.
    SDL_RenderPresent(renderer_);
    return std::chrono::duration<double>(end - start).count();
  }

  void buildScene() {
    cw::SceneObject& eye = world_.createObject("Main Camera");
    eye.setLocalPosition({0, 0, -10});
    auto* camera = eye.addComponent<cw::Camera>();
    // 768 / 100 / 2 = 3.84 units, half the view's height, which makes one unit 100 pixels as in
    // onScreen().
    camera->orthographicSize = kHeight / kPixelsPerUnit / 2;
    camera->aspect = static_cast<float>(kWidth) / kHeight;

    cw::SceneObject& backdrop = world_.createObject("backdrop");
    backdrop.setLocalPosition({0, 0, 5});
    auto* wall = backdrop.addComponent<cw::SpriteRenderer>();
    wall->image = "bench/backdrop";
    wall->size = {kWidth / kPixelsPerUnit, kHeight / kPixelsPerUnit};
    wall->sortingOrder = -1;

    // The fixed seed gives each run the same layout. Braced initialisers are evaluated left to
    // right, so the draws below go to x, y, angle, then r, g, b, a in that order; adding a draw
    // changes the whole picture.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < kSprites; ++i) {
      cw::SceneObject& tool = world_.createObject("tool" + std::to_string(i));
      // Centres stay within 6.5 units across and 3.5 up or down, inside the view's 6.8 and 3.84. A
      // draw of 0.9 gives x = 0.4 * 13 = 5.2.
      tool.setLocalPosition({(unit(random) - 0.5f) * 13, (unit(random) - 0.5f) * 7, 0});
      tool.setLocalEulerAngles({0, 0, unit(random) * 360});
      auto* sprite = tool.addComponent<cw::SpriteRenderer>();
      sprite->image = "bench/wrench";
      // 60 x 80 pixels at this scale, the SVG's own size, so a texel covers about one pixel.
      sprite->size = {0.6f, 0.8f};
      sprite->color = {0.5f + unit(random) * 0.5f, 0.5f + unit(random) * 0.5f,
                       0.5f + unit(random) * 0.5f, 0.7f + unit(random) * 0.3f};
    }
  }

  // The same quads as the scene, built once, straight from the objects' poses.
  void buildBaseline() {
    backdropTexture_ = load("backdrop");
    spriteTexture_ = load("wrench");
    const SDL_Color white{255, 255, 255, 255};
    backdrop_ = {{{0, 0}, white, {0, 0}},
                 {{kWidth, 0}, white, {1, 0}},
                 {{kWidth, kHeight}, white, {1, 1}},
                 {{0, kHeight}, white, {0, 1}}};
    world_.forEachObject([&](cw::SceneObject& tool) {
      const auto* sprite = tool.getComponent<cw::SpriteRenderer>();
      // Passes over the camera, which has no sprite, and the backdrop, which has its own quad
      // above.
      if (!sprite || sprite->image != "bench/wrench") return;
      const cw::WorldPose& pose = tool.worldPose();
      // The casts truncate: a channel of 0.5 becomes 127.5 and is stored as 127.
      const SDL_Color tint{
          static_cast<Uint8>(sprite->color.r * 255), static_cast<Uint8>(sprite->color.g * 255),
          static_cast<Uint8>(sprite->color.b * 255), static_cast<Uint8>(sprite->color.a * 255)};
      const float hx = sprite->size.x / 2, hy = sprite->size.y / 2;
      // Taken before the corners are pushed, so it is the index of this quad's first vertex: the
      // second tool has base 4 and gets the indices 4, 5, 6, 4, 6, 7.
      const int base = static_cast<int>(sprites_.size());
      const cw::Vec3 corners[4] = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
      // The corners start at the bottom left with y upwards, while v runs down the image, so the
      // bottom corners take v = 1.
      const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      for (int c = 0; c < 4; ++c) {
        sprites_.push_back(
            {onScreen(pose.position + pose.rotation.rotate(corners[c])), tint, uv[c]});
      }
      for (int index : kQuadIndices)
        spriteIndices_.push_back(base + index);
    });
  }

  // Returns a texture the destructor frees, or null when the image cannot be read or uploaded,
  // which then makes ready() false.
  SDL_Texture* load(const char* name) {
    SDL_Surface* surface =
        IMG_Load((content_ / "sprites" / "bench" / (std::string(name) + ".svg")).string().c_str());
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    // Filtered as the game's own textures are: the same picture, the same work per pixel.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
  }

  fs::path content_;
  cw::Log log_;
  // Members are initialised in the order declared, so the log must stay above this, and the
  // backend, log and settings above the world that takes them. The empty path is replaced in the
  // constructor.
  cw::Resources resources_{fs::path(), log_};
  cw::HeadlessBackend backend_{screenOptions()};
  cw::StoredSettings settings_{fs::temp_directory_path() / "carworks-draw-bench-settings.json",
                               log_};
  cw::World world_{backend_, log_, settings_};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<cw::SceneRenderer> scene_;
  SDL_Texture* backdropTexture_ = nullptr;
  SDL_Texture* spriteTexture_ = nullptr;
  std::vector<SDL_Vertex> backdrop_;
  std::vector<SDL_Vertex> sprites_;
  std::vector<int> spriteIndices_;
};

void BM_DrawFrameAgainstBatchedBaseline(benchmark::State& state) {
  DrawBench bench;
  if (!bench.ready()) {
    state.SkipWithError("no window: run under a display (xvfb-run on a machine without one)");
    return;
  }
  state.SetLabel(bench.rendererName() + " renderer");
  // Warm up: rasterise the images and let the driver settle.
  for (int i = 0; i < 20; ++i) {
    bench.timeScene();
    bench.timeBaseline();
  }
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    // Both ways are timed within each iteration, so a change in the machine's load falls on both
    // and disturbs the ratio less.
    const double frame = bench.timeScene();
    baseline += bench.timeBaseline();
    ours += frame;
    state.SetIterationTime(frame);
  }
  const double ratio = baseline > 0 ? ours / baseline : 0;
  const double iterations = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = baseline / iterations * 1000;
  state.counters["vs_baseline"] = ratio;
  // Compares totals over all iterations: 3.0 ms against 2.4 ms is 1.25 and reports an error, 2.2
  // ms against 2.0 ms is 1.1 and passes.
  if (ratio > kAllowedRatio) state.SkipWithError("the frame is slower than 1.2x the baseline");
}
// Manual time is needed because each iteration also draws the baseline; only the value given to
// SetIterationTime, the scene's own frame, is reported.
BENCHMARK(BM_DrawFrameAgainstBatchedBaseline)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
