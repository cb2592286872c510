/*
 * Renders a world into an offscreen surface through a software renderer and saves each capture as
 * a PNG. The constructor sets up the surface, renderer and output folder; each capture then draws,
 * flushes and writes one file.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_backend.h"

namespace cw {

struct Screenshots::Impl {
  Impl(std::filesystem::path dir, std::filesystem::path contentDir, Log& log, int width, int height)
      : dir(std::move(dir)),
        log(log),
        resources(std::move(contentDir), log),
        surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {
    if (renderer) scene = std::make_unique<SceneRenderer>(renderer, resources, log);
  }
  ~Impl() {
    // The scene's textures belong to the renderer, and the renderer draws into the surface, so
    // they go in that order; left to member destruction, the scene would outlive both.
    scene.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  void fail(const std::string& why) {
    // Only the first failure is logged; the flag does not stop later captures from trying.
    if (failed) return;
    failed = true;
    log.error("screenshots: " + why);
  }

  std::filesystem::path dir;
  Log& log;
  Resources resources;
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::unique_ptr<SceneRenderer> scene;
  bool failed = false;
};

Screenshots::Screenshots(std::filesystem::path dir, std::filesystem::path contentDir, Log& log,
                         int width, int height)
    : impl_(std::make_unique<Impl>(std::move(dir), std::move(contentDir), log, width, height)) {
  // A null scene means the surface or the renderer could not be made; every capture then returns
  // at once.
  if (!impl_->scene) {
    impl_->fail(std::string("no offscreen renderer: ") + SDL_GetError());
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(impl_->dir, ec);
  if (ec) impl_->fail("cannot make " + impl_->dir.string() + ": " + ec.message());
}

Screenshots::~Screenshots() = default;

std::filesystem::path Screenshots::fileFor(std::uint64_t frame, int scene) const {
  // Frame 120 of scene 2 gives frame-120-scene-2.png.
  return impl_->dir /
         ("frame-" + std::to_string(frame) + "-scene-" + std::to_string(scene) + ".png");
}

void Screenshots::capture(World& world, std::uint64_t frame, int scene) {
  if (!impl_->scene) return;
  impl_->scene->draw(world);
  // SDL batches draw calls, so without the flush the surface could still lack this picture when it
  // is saved.
  SDL_RenderFlush(impl_->renderer);
  const std::filesystem::path file = fileFor(frame, scene);
  if (IMG_SavePNG(impl_->surface, file.string().c_str()) != 0) {
    impl_->fail("cannot write " + file.string() + ": " + IMG_GetError());
  }
}

}  // namespace cw
