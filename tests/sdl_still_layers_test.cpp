// The window keeps the still back of the picture in a texture of its own: the body shop, played
// as a child plays it, looks the same frame for frame with that texture as without it; and a
// picture the same as the last is not drawn again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/camera.h"
#include "platform/resources.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sprite.h"
#include "test_support.h"

namespace cw::test {
namespace {

// An offscreen picture of the default screen, drawn by a renderer of its own.
struct Offscreen {
  Offscreen(Resources& resources, Log& log, bool cacheStill)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 1360, 768, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface)),
        scene(std::make_unique<SceneRenderer>(renderer, resources, log)) {
    scene->setCacheStill(cacheStill);
  }
  ~Offscreen() {
    scene.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;
  void draw(World& world) {
    scene->draw(world);
    SDL_RenderFlush(renderer);
  }
  bool samePixels(const Offscreen& other) const {
    for (int row = 0; row < surface->h; ++row) {
      const auto* a = static_cast<const Uint8*>(surface->pixels) + row * surface->pitch;
      const auto* b = static_cast<const Uint8*>(other.surface->pixels) + row * other.surface->pitch;
      if (std::memcmp(a, b, static_cast<std::size_t>(surface->w) * 4) != 0) return false;
    }
    return true;
  }

  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::unique_ptr<SceneRenderer> scene;
};

TEST(SdlStillLayersTest, TheBodyShopLooksTheSameWithItsStillBackInATexture) {
  HeadlessGameOptions options = gameOptions(contentDir());
  options.builtContentDir = builtContentDir();
  HeadlessGame game(options);
  ASSERT_TRUE(game.loadScene(2));
  Resources resources(contentDir(), game.log());
  Offscreen direct(resources, game.log(), false), cached(resources, game.log(), true);
  std::size_t mostCached = 0;
  // The belt brings the lower parts in, the arms wait: moving and still layers both.
  for (int frame = 0; frame < 150; ++frame) {
    game.frame();
    if (frame % 5 != 0) continue;
    direct.draw(game.world());
    cached.draw(game.world());
    mostCached = std::max(mostCached, cached.scene->cachedLayers());
    ASSERT_TRUE(direct.samePixels(cached))
        << "frame " << frame << ", " << cached.scene->cachedLayers() << " layers kept";
  }
  EXPECT_GT(mostCached, 0u) << "nothing was kept: the comparison proved nothing";
}

TEST(SdlStillLayersTest, APictureLikeTheLastIsNotDrawnAgainUntilSomethingMoves) {
  HeadlessGame game(gameOptions(fixturesDir() / "sdl"));
  World& world = game.world();
  SceneObject& camera = world.createObject("Main Camera");
  camera.setPosition({0, 0, -10});
  camera.addComponent<Camera>()->orthographicSize = 3.84f;
  SceneObject& backdrop = world.createObject("backdrop");
  backdrop.addComponent<SpriteRenderer>()->image = "fixture/backdrop";
  SceneObject& hammer = world.createObject("hammer");
  auto* sprite = hammer.addComponent<SpriteRenderer>();
  sprite->image = "fixture/hammer";
  sprite->sortingOrder = 1;
  world.awakePending();
  Resources resources(fixturesDir() / "sdl", game.log());
  Offscreen window(resources, game.log(), true);
  game.frame();
  EXPECT_TRUE(window.scene->draw(world, true));
  game.frame();
  EXPECT_FALSE(window.scene->draw(world, true)) << "nothing moved";
  EXPECT_TRUE(window.scene->draw(world, false)) << "asked to draw, it draws";
  hammer.setPosition({0.5f, 0, 0});
  game.frame();
  EXPECT_TRUE(window.scene->draw(world, true)) << "the hammer moved";
  EXPECT_FALSE(window.scene->draw(world, true));
  sprite->color.a = 0.5f;
  EXPECT_TRUE(window.scene->draw(world, true)) << "the hammer faded";
}

}  // namespace
}  // namespace cw::test
