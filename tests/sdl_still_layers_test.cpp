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

// How a renderer draws a frame: whole; whole over the still texture (a window whose back buffer
// is lost in a present); or only where the picture changed (one whose back buffer keeps it).
enum class Drawing { Whole, OverStill, Changes };

void setUp(SceneRenderer& scene, Drawing drawing) {
  scene.setCacheStill(drawing == Drawing::OverStill);
  scene.setOutputKeepsPicture(drawing == Drawing::Changes);
}

// An offscreen picture of a screen (the default one unless told), drawn by a renderer of its own.
struct Offscreen {
  Offscreen(Resources& resources, Log& log, Drawing drawing, Vec2 screen = kDefaultScreen)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(screen.x),
                                               static_cast<int>(screen.y), 32,
                                               SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface)),
        scene(std::make_unique<SceneRenderer>(renderer, resources, log)) {
    setUp(*scene, drawing);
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

// What a window's renderer saved over a run, so a comparison that proved nothing shows.
struct Savings {
  std::size_t mostCached = 0;
  bool paintedInPart = false;
  void add(const SceneRenderer& scene, int width, int height) {
    mostCached = std::max(mostCached, scene.cachedLayers());
    for (const SDL_Rect& r : scene.painted())
      paintedInPart = paintedInPart || r.w < width || r.h < height;
  }
  void expect(Drawing drawing) const {
    if (drawing == Drawing::OverStill) {
      EXPECT_GT(mostCached, 0u) << "nothing was kept: the comparison proved nothing";
    } else {
      EXPECT_TRUE(paintedInPart) << "every frame was painted whole: the comparison proved nothing";
    }
  }
};

class SdlWindowDrawingTest : public ::testing::TestWithParam<Drawing> {};

TEST_P(SdlWindowDrawingTest, TheBodyShopLooksAsWhenEachFrameIsDrawnWhole) {
  Log log;
  Resources resources(contentDir(), log);
  Offscreen direct(resources, log, Drawing::Whole), window(resources, log, GetParam());
  Savings savings;
  // The window draws every frame, as it does in play.
  ASSERT_NO_FATAL_FAILURE(playBodyShop([&](HeadlessGame& game, int frame) {
    window.draw(game.world());
    savings.add(*window.scene, 1360, 768);
    if (frame % 5 != 0) return true;
    direct.draw(game.world());
    const bool same = direct.samePixels(window);
    EXPECT_TRUE(same) << "frame " << frame << ", " << window.scene->cachedLayers()
                      << " layers kept, " << window.scene->painted().size()
                      << " rectangles painted";
    return same;
  }));
  savings.expect(GetParam());
}

// On a wide screen the road's cones run on into the bars: a window that paints only what
// changed paints there too, or a cone would stay behind in a bar.
TEST(SdlStillLayersTest, OnAWideScreenWhatBleedsIntoTheBarsIsPaintedAgainWhereItMoved) {
  const Vec2 wide{2400, 1080};
  HeadlessGameOptions options = gameOptions(contentDir());
  options.builtContentDir = builtContentDir();
  options.backend.screen = wide;
  HeadlessGame game(options);
  ASSERT_TRUE(game.loadScene(10));
  Offscreen direct(game.world().resources(), game.log(), Drawing::Whole, wide),
      window(game.world().resources(), game.log(), Drawing::Changes, wide);
  const int leftBar = static_cast<int>((wide.x - wide.y * 1360 / 768) / 2);
  bool paintedInABar = false;
  for (int frame = 0; frame < 480 && !::testing::Test::HasFailure(); ++frame) {
    game.frame();
    window.draw(game.world());
    for (const SDL_Rect& r : window.scene->painted())
      paintedInABar = paintedInABar || (r.x < leftBar && r.w < wide.x);
    if (frame % 30 != 0) continue;
    direct.draw(game.world());
    EXPECT_TRUE(direct.samePixels(window)) << "frame " << frame;
  }
  EXPECT_TRUE(paintedInABar) << "nothing changed in a bar: the comparison proved nothing";
}

INSTANTIATE_TEST_SUITE_P(BothWays, SdlWindowDrawingTest,
                         ::testing::Values(Drawing::OverStill, Drawing::Changes),
                         [](const auto& info) {
                           return info.param == Drawing::OverStill ? "OverStill" : "Changes";
                         });

// The output's pixels, read back from the GPU.
std::vector<Uint32> readBack(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  return pixels;
}

// A window of the default screen's size with SDL's GL renderer, as the game opens it.
struct GlWindow {
  GlWindow()
      : window(SDL_CreateWindow("Carworks painting test", 0, 0, 1360, 768, 0)),
        renderer(window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr) {}
  ~GlWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  SDL_Window* window;
  SDL_Renderer* renderer;
};

// The window's own renderer (Mesa's software GL under Xvfb): its still texture, its partial
// copies of it and its clipping must give the pixels of each frame drawn whole, in a window of
// its own. Both draw every frame, so each rasterises its images at the same sizes.
TEST(SdlStillLayersTest, InAWindowTheBodyShopLooksTheSamePaintedInPart) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display: run under xvfb-run";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    GlWindow painting, whole;
    ASSERT_TRUE(painting.renderer && whole.renderer) << "no GL renderer: " << SDL_GetError();
    Log log;
    Resources resources(contentDir(), log);
    SceneRenderer window(painting.renderer, resources, log), direct(whole.renderer, resources, log);
    setUp(window, Drawing::Changes);
    Savings savings;
    ASSERT_NO_FATAL_FAILURE(playBodyShop([&](HeadlessGame& game, int frame) {
      window.draw(game.world());
      direct.draw(game.world());
      savings.add(window, 1360, 768);
      if (frame % 5 != 0) return true;
      EXPECT_TRUE(readBack(painting.renderer) == readBack(whole.renderer))
          << "frame " << frame << ", " << window.cachedLayers() << " layers kept, "
          << window.painted().size() << " rectangles painted";
      return !::testing::Test::HasFailure();
    }));
    savings.expect(Drawing::Changes);
  }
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

Workshop buildWorkshop(World& world) {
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
  return shop;
}

TEST_P(SdlPaintChangesTest, ThePictureIsTheOneDrawnWhole) {
  HeadlessGame game(gameOptions(fixturesDir() / "sdl"));
  World& world = game.world();
  Workshop shop = buildWorkshop(world);
  Resources resources(fixturesDir() / "sdl", game.log());
  Offscreen window(resources, game.log(), Drawing::Changes),
      whole(resources, game.log(), Drawing::Whole);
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
  Offscreen window(resources, game.log(), Drawing::Changes);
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

// Under SDL's GL renderer the still texture is kept bottom row first: a still plate whose top
// edge runs through pixel centres must come out of it on the same rows as drawn straight into
// the window, while the count over it changes each frame.
TEST(SdlStillLayersTest, InAWindowAnEdgeOnPixelCentresComesOutOfTheStillTextureUnmoved) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display: run under xvfb-run";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    GlWindow overStill, whole;
    ASSERT_TRUE(overStill.renderer && whole.renderer) << "no GL renderer: " << SDL_GetError();
    HeadlessGame game(gameOptions(fixturesDir() / "sdl"));
    Workshop shop = buildWorkshop(game.world());
    // An opaque plate in the hammer's place (a transparent edge would hide a row gained or
    // lost), 100 pixels a side, its top edge 100.5 pixels below the top of the screen.
    auto* hammer = shop.hammer->getComponent<SpriteRenderer>();
    hammer->image = "fixture/halves";
    hammer->size = {1, 1};
    shop.hammer->setPosition({0, 2.335f, 0});
    Resources resources(fixturesDir() / "sdl", game.log());
    SceneRenderer window(overStill.renderer, resources, game.log());
    SceneRenderer direct(whole.renderer, resources, game.log());
    setUp(window, Drawing::OverStill);
    for (int frame = 0; frame < 40; ++frame) {
      shop.count->text = std::to_string(frame);
      game.frame();
      window.draw(game.world());
      direct.draw(game.world());
    }
    ASSERT_EQ(window.cachedLayers(), 2u) << "the backdrop and the plate were not kept";
    EXPECT_TRUE(readBack(overStill.renderer) == readBack(whole.renderer));
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace cw::test
