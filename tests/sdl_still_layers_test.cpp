// The window keeps the still back of the picture in a texture of its own and paints again only
// where the picture changed: the body shop, played as a child plays it, looks the same frame for
// frame as when each frame is drawn whole, on SDL's software renderer and on the window's GL;
// and a picture the same as the last is not drawn again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/camera.h"
#include "platform/resources.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "test_support.h"

namespace cw::test {
namespace {

// An offscreen picture of the default screen, drawn by a renderer of its own.
struct Offscreen {
  // A window's renderer: the still texture, and only what changed painted again.
  Offscreen(Resources& resources, Log& log, bool likeTheWindow)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 1360, 768, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface)),
        scene(std::make_unique<SceneRenderer>(renderer, resources, log)) {
    scene->setCacheStill(likeTheWindow);
    scene->setOutputKeepsPicture(likeTheWindow);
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

// 150 frames of the body shop: the belt brings the lower parts in while the child holds the
// first arm's arrows, so layers move and stand still. DRAW runs after each frame, with the
// frame's number; the run stops when it returns false.
void playBodyShop(const std::function<bool(HeadlessGame&, int)>& draw) {
  HeadlessGameOptions options = gameOptions(contentDir());
  options.builtContentDir = builtContentDir();
  HeadlessGame game(options);
  ASSERT_TRUE(game.loadScene(2));
  Finger finger = game.finger();
  for (int frame = 0; frame < 150; ++frame) {
    if (frame == 30) {
      finger.pressOn("btn_right");
    } else if (frame == 80) {
      finger.pressOn("btn_down");
    } else if (frame == 70 || frame == 120) {
      finger.release();
    } else {
      game.frame();
    }
    if (!draw(game, frame)) return;
  }
}

// What the window's renderer did over a run, so a comparison that proved nothing shows.
struct Savings {
  std::size_t mostCached = 0;
  bool paintedInPart = false;
  void add(const SceneRenderer& scene, int width, int height) {
    mostCached = std::max(mostCached, scene.cachedLayers());
    for (const SDL_Rect& r : scene.painted())
      paintedInPart = paintedInPart || r.w < width || r.h < height;
  }
  void expectBoth() const {
    EXPECT_GT(mostCached, 0u) << "nothing was kept: the comparison proved nothing";
    EXPECT_TRUE(paintedInPart) << "every frame was painted whole: the comparison proved nothing";
  }
};

TEST(SdlStillLayersTest, TheBodyShopLooksTheSameWithItsStillBackInATexture) {
  Log log;
  Resources resources(contentDir(), log);
  Offscreen direct(resources, log, false), window(resources, log, true);
  Savings savings;
  // The window draws every frame, as it does in play.
  ASSERT_NO_FATAL_FAILURE(playBodyShop([&](HeadlessGame& game, int frame) {
    window.draw(game.world());
    savings.add(*window.scene, 1360, 768);
    if (frame % 5 != 0) return true;
    direct.draw(game.world());
    EXPECT_TRUE(direct.samePixels(window))
        << "frame " << frame << ", " << window.scene->cachedLayers() << " layers kept, "
        << window.scene->painted().size() << " rectangles painted";
    return direct.samePixels(window);
  }));
  savings.expectBoth();
}

// The output's pixels, read back from the GPU.
std::vector<Uint32> readBack(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  return pixels;
}

// The window's own renderer (Mesa's software GL under Xvfb): its partial copies of the still
// texture and its clipping must give the whole frame's pixels. Both renderers draw every frame
// (so each rasterises its images at the same sizes) into one back buffer, which is never
// presented: the window's next frame starts from the picture drawn whole, the same picture if
// the two agree.
TEST(SdlStillLayersTest, InAWindowTheBodyShopLooksTheSamePaintedInPart) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display: run under xvfb-run";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* sdlWindow = SDL_CreateWindow("Carworks painting test", 0, 0, 1360, 768, 0);
  SDL_Renderer* renderer =
      sdlWindow ? SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (renderer) {
    Log log;
    Resources resources(contentDir(), log);
    SceneRenderer window(renderer, resources, log), direct(renderer, resources, log);
    window.setCacheStill(true);
    window.setOutputKeepsPicture(true);
    Savings savings;
    ASSERT_NO_FATAL_FAILURE(playBodyShop([&](HeadlessGame& game, int frame) {
      window.draw(game.world());
      savings.add(window, 1360, 768);
      const std::vector<Uint32> painted =
          frame % 5 == 0 ? readBack(renderer) : std::vector<Uint32>();
      direct.draw(game.world());
      if (frame % 5 != 0) return true;
      EXPECT_TRUE(painted == readBack(renderer))
          << "frame " << frame << ", " << window.cachedLayers() << " layers kept, "
          << window.painted().size() << " rectangles painted";
      return !::testing::Test::HasFailure();
    }));
    savings.expectBoth();
  } else {
    ADD_FAILURE() << "no GL renderer for the window: " << SDL_GetError();
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (sdlWindow) SDL_DestroyWindow(sdlWindow);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A backdrop, a hammer over it and a count over both, in a window that paints only what
// changed; each row changes one thing, and the picture must be the one drawn whole.
struct Workshop {
  SceneObject* backdrop;
  SceneObject* hammer;
  TextLabel* count;
};

struct ChangeCase {
  const char* name;
  std::function<void(Workshop&)> change;
  const char* readoutBefore = nullptr;  // the F3 readout over the picture before the change
  const char* readoutAfter = nullptr;
};

class SdlPaintChangesTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SdlPaintChangesTest, ThePictureIsTheOneDrawnWhole) {
  HeadlessGame game(gameOptions(fixturesDir() / "sdl"));
  World& world = game.world();
  SceneObject& camera = world.createObject("Main Camera");
  camera.setPosition({0, 0, -10});
  camera.addComponent<Camera>()->orthographicSize = 3.84f;
  Workshop shop{&world.createObject("backdrop"), &world.createObject("hammer"), nullptr};
  shop.backdrop->addComponent<SpriteRenderer>()->image = "fixture/backdrop";
  auto* hammer = shop.hammer->addComponent<SpriteRenderer>();
  hammer->image = "fixture/hammer";
  hammer->sortingOrder = 1;
  SceneObject& count = world.createObject("count");
  count.setPosition({-1, 1, 0});
  shop.count = count.addComponent<TextLabel>();
  shop.count->text = "1";
  shop.count->sortingOrder = 2;
  world.awakePending();
  Resources resources(fixturesDir() / "sdl", game.log());
  Offscreen window(resources, game.log(), true), whole(resources, game.log(), false);
  game.frame();
  window.draw(world);
  if (GetParam().readoutBefore) window.scene->drawReadout(GetParam().readoutBefore);
  GetParam().change(shop);
  game.frame();
  window.draw(world);
  whole.draw(world);
  if (const char* readout = GetParam().readoutAfter) {
    window.scene->drawReadout(readout);
    whole.scene->drawReadout(readout);
  }
  SDL_RenderFlush(window.renderer);
  SDL_RenderFlush(whole.renderer);
  EXPECT_TRUE(window.samePixels(whole));
  ASSERT_FALSE(window.scene->painted().empty()) << "nothing was painted again";
  EXPECT_LT(window.scene->painted()[0].w, 1360) << "the whole picture was painted again";
}

INSTANTIATE_TEST_SUITE_P(
    OneThingChanges, SdlPaintChangesTest,
    ::testing::Values(
        ChangeCase{"TheHammerMoves",
                   [](Workshop& w) {
                     w.hammer->setPosition(w.hammer->position() + Vec3{0.8f, 0.3f, 0});
                   }},
        ChangeCase{
            "TheHammerSlipsUnderTheBackdrop",
            [](Workshop& w) { w.hammer->getComponent<SpriteRenderer>()->sortingOrder = -1; }},
        ChangeCase{
            "TheHammerIsHidden",
            [](Workshop& w) { w.hammer->getComponent<SpriteRenderer>()->setEnabled(false); }},
        ChangeCase{"TheHammerFadesOut",
                   [](Workshop& w) { w.hammer->getComponent<SpriteRenderer>()->color.a = 0; }},
        ChangeCase{"TheCountGoesUp", [](Workshop& w) { ++w.count->text[0]; }},
        ChangeCase{"TheReadoutGoes", [](Workshop&) {}, "frame 1.50 ms median, 2.00 ms max"},
        ChangeCase{"TheReadoutChanges", [](Workshop&) {}, "frame 1.50 ms median, 2.00 ms max",
                   "frame 0.75 ms median, 9.00 ms max"}),
    [](const auto& info) { return std::string(info.param.name); });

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
