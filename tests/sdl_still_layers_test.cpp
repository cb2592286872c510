// The window keeps the still back of the picture in a texture of its own and paints again only
// where the picture changed: the body shop, played as a child plays it, looks the same frame for
// frame so as when each frame is drawn whole; and a picture the same as the last is not drawn
// again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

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

TEST(SdlStillLayersTest, TheBodyShopLooksTheSameWithItsStillBackInATexture) {
  HeadlessGameOptions options = gameOptions(contentDir());
  options.builtContentDir = builtContentDir();
  HeadlessGame game(options);
  ASSERT_TRUE(game.loadScene(2));
  Resources resources(contentDir(), game.log());
  Offscreen direct(resources, game.log(), false), window(resources, game.log(), true);
  Finger finger = game.finger();
  std::size_t mostCached = 0;
  bool paintedInPart = false;
  // The belt brings the lower parts in while the child holds the first arm's arrows: moving and
  // still layers both. The window draws every frame, as it does in play.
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
    window.draw(game.world());
    mostCached = std::max(mostCached, window.scene->cachedLayers());
    for (const SDL_Rect& r : window.scene->painted())
      paintedInPart = paintedInPart || r.w < 1360 || r.h < 768;
    if (frame % 5 != 0) continue;
    direct.draw(game.world());
    ASSERT_TRUE(direct.samePixels(window))
        << "frame " << frame << ", " << window.scene->cachedLayers() << " layers kept, "
        << window.scene->painted().size() << " rectangles painted";
  }
  EXPECT_GT(mostCached, 0u) << "nothing was kept: the comparison proved nothing";
  EXPECT_TRUE(paintedInPart) << "every frame was painted whole: the comparison proved nothing";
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
