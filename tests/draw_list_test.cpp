// The picture the browser draws, as quads and batches: one batch (one draw call) per run of one
// texture in drawing order, the letterbox on a wide screen, tints, flips and scrolled textures
// on atlas regions, particles, and the test ads' overlay over everything and outside the clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/particles.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "test_support.h"

namespace cw::test {
namespace {

constexpr int kPageA = 0, kPageB = 1, kText = 7, kDot = 8, kWhite = 9;

// Sprites under "a/" lie on the left half of page A, under "b/" on page B; every text is on
// one texture; whatever was asked for is kept.
struct FakeTextures : DrawTextures {
  TextureRegion sprite(const std::string& path, float, float) override {
    asked.push_back(path);
    if (path.starts_with("a/")) return {kPageA, 0, 0, 0.5f, 1};
    if (path.starts_with("b/")) return {kPageB, 0, 0, 1, 1};
    return {};
  }
  TextRegion text(const std::string& text, float pixelSize, TextAlignment) override {
    asked.push_back(text);
    return {
        {kText, 0, 0, 1, 1}, 10.0f * static_cast<float>(text.size()), pixelSize * 1.2f, pixelSize};
  }
  TextureRegion dot() override { return {kDot, 0, 0, 1, 1}; }
  TextureRegion white() override { return {kWhite, 0, 0, 1, 1}; }
  std::vector<std::string> asked;
};

struct Scene {
  explicit Scene(Vec2 screen = kDefaultScreen) : game(shapedOptions(screen)) {
    SceneObject& camera = world().createObject("Main Camera");
    camera.setPosition({0, 0, -10});
    auto* lens = camera.addComponent<Camera>();
    lens->orthographicSize = 3.84f;
    lens->aspect = 1360.0f / 768.0f;
    for (const char* path : {"a/backdrop", "a/hammer", "b/wrench"})
      world().resources().addPackedSprite(path);
  }
  static HeadlessGameOptions shapedOptions(Vec2 screen) {
    HeadlessGameOptions options = gameOptions();
    options.backend.screen = screen;
    return options;
  }
  World& world() { return game.world(); }
  SpriteRenderer& sprite(const char* name, const char* image, int order, Vec3 at = {}) {
    SceneObject& object = world().createObject(name);
    object.setPosition(at);
    auto* sprite = object.addComponent<SpriteRenderer>();
    sprite->image = image;
    sprite->sortingOrder = order;
    return *sprite;
  }
  void draw(Vec2 output = kDefaultScreen) {
    world().awakePending();
    game.frame();
    list.build(world(), output, textures);
  }
  std::vector<int> batchTextures() const {
    std::vector<int> out;
    for (const DrawBatch& b : list.batches())
      out.push_back(b.texture);
    return out;
  }

  HeadlessGame game;
  FakeTextures textures;
  DrawList list;
};

TEST(DrawListTest, OneBatchPerRunOfOneTextureInDrawingOrder) {
  Scene scene;
  // Made in another order than they are drawn: sorting order decides, then depth.
  scene.sprite("wrench", "b/wrench", 2);
  scene.sprite("hammer far", "a/hammer", 3, {0, 0, 1});
  scene.sprite("backdrop", "a/backdrop", 0);
  scene.sprite("hammer", "a/hammer", 1);
  scene.sprite("hammer near", "a/hammer", 3, {1, 0, -1});
  SceneObject& sign = scene.world().createObject("sign");
  sign.addComponent<TextLabel>()->text = "GO";
  sign.getComponent<TextLabel>()->sortingOrder = 4;
  scene.sprite("missing", "c/none", 5);  // no texture: nothing drawn, no batch split
  scene.sprite("last", "b/wrench", 6);
  scene.draw();

  EXPECT_EQ(scene.batchTextures(), (std::vector<int>{kPageA, kPageB, kPageA, kText, kPageB}));
  std::vector<std::uint32_t> counts;
  for (const DrawBatch& b : scene.list.batches())
    counts.push_back(b.quadCount);
  EXPECT_EQ(counts, (std::vector<std::uint32_t>{2, 1, 2, 1, 1}));
  EXPECT_EQ(scene.list.vertices().size(), 7u * 4);
  // Farther first within one sorting order: the hammer at z 1 before the one at z -1.
  const DrawBatch& hammers = scene.list.batches()[2];
  EXPECT_LT(scene.list.vertices()[hammers.firstQuad * 4].x,
            scene.list.vertices()[(hammers.firstQuad + 1) * 4].x);
}

TEST(DrawListTest, AWideScreenIsLetterboxedAndTheBackdropFillsTheView) {
  const Vec2 wide{2400, 1080};
  Scene scene(wide);
  SpriteRenderer& backdrop = scene.sprite("backdrop", "a/backdrop", 0);
  backdrop.size = {13.6f, 7.68f};
  scene.draw(wide);

  const PixelRect& view = scene.list.view();
  EXPECT_EQ(view.height, 1080);
  EXPECT_NEAR(view.width, 1080 * 1360 / 768, 1);
  EXPECT_NEAR(view.x, (2400 - view.width) / 2, 1) << "bars of one width left and right";
  EXPECT_EQ(view.y, 0);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const DrawVertex& v : scene.list.vertices()) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  EXPECT_NEAR(minX, view.x, 1);
  EXPECT_NEAR(maxX, view.x + view.width, 1);
  EXPECT_NEAR(minY, 0, 1);
  EXPECT_NEAR(maxY, 1080, 1);
  EXPECT_TRUE(scene.list.batches()[0].clipped);
}

// A backdrop marked to bleed runs on into a wide screen's bars, in a batch of its own drawn
// without the view's clip; a part parked in a bar stays unseen.
TEST(DrawListTest, OnlyASpriteMarkedToBleedIsDrawnIntoTheBars) {
  const Vec2 wide{2400, 1080};
  Scene scene(wide);
  SpriteRenderer& backdrop = scene.sprite("backdrop", "a/backdrop", 0);
  backdrop.size = {18.0f, 7.68f};
  backdrop.bleed = true;
  scene.sprite("hammer", "a/hammer", 1);
  scene.sprite("parked in the bar", "b/wrench", 2, {8.5f, 0, 0});
  scene.draw(wide);

  ASSERT_EQ(scene.batchTextures(), (std::vector<int>{kPageA, kPageA}))
      << "the bleeding backdrop and the clipped hammer share a page, not a batch";
  EXPECT_FALSE(scene.list.batches()[0].clipped);
  EXPECT_TRUE(scene.list.batches()[1].clipped);
  const DrawVertex& left = scene.list.vertices()[0];
  EXPECT_LT(left.x, scene.list.view().x - 100) << "the backdrop reaches into the left bar";
}

TEST(DrawListTest, TintsFlipsAndScrolledTexturesStayInsideTheAtlasRegion) {
  Scene scene;
  SpriteRenderer& road = scene.sprite("road", "a/backdrop", 0);
  road.material = "road";
  road.color = {1, 0.5f, 0, 0.25f};
  SpriteRenderer& flipped = scene.sprite("flipped", "a/hammer", 1);
  flipped.flipX = true;
  scene.world().setMaterialOffset("road", {0.25f, 0});
  scene.draw();

  const std::vector<DrawVertex>& v = scene.list.vertices();
  ASSERT_EQ(v.size(), 3u * 4) << "the scrolled road in two pieces, the hammer in one";
  EXPECT_EQ(v[0].color, 0xff | 0x80u << 8 | 0u << 16 | 0x40u << 24) << "red first, alpha last";
  for (const DrawVertex& corner : v) {
    EXPECT_GE(corner.u, 0);
    EXPECT_LE(corner.u, 0.5f) << "page A's region is its left half";
  }
  // The road's first piece starts a quarter into the texture, the second starts at its left.
  EXPECT_FLOAT_EQ(v[0].u, 0.125f);
  EXPECT_FLOAT_EQ(v[4].u, 0);
  EXPECT_LT(v[0].x, v[4].x) << "the piece from the offset on comes first on screen";
  // The flipped hammer shows the region's right edge on its left corner.
  const auto leftmost = std::min_element(v.begin() + 8, v.end(),
                                         [](const auto& a, const auto& b) { return a.x < b.x; });
  EXPECT_FLOAT_EQ(leftmost->u, 0.5f);
}

TEST(DrawListTest, ParticlesAreDotsInOneBatchAndAdsLieOverEverythingUnclipped) {
  Scene scene;
  scene.sprite("backdrop", "a/backdrop", 0);
  SceneObject& sparks = scene.world().createObject("sparks");
  auto* system = sparks.addComponent<ParticleSystem>();
  system->burst = 12;
  system->lifetime = 1;
  scene.world().awakePending();
  system->play();
  AdSdk* ads = scene.world().adSdk();
  ASSERT_NE(ads, nullptr);
  ads->initialize([](const AdInitStatus&) {});
  auto banner = ads->createBanner(AdTestUnit::Banner, AdSize::FullWidthAdaptive, AdPosition::Top);
  banner->loadAd({});
  scene.game.frames(30);
  ASSERT_TRUE(ads->overlay().bannerShown);
  scene.draw();

  EXPECT_EQ(scene.batchTextures(), (std::vector<int>{kPageA, kDot, kWhite, kText}));
  EXPECT_EQ(scene.list.batches()[1].quadCount, 12u);
  EXPECT_TRUE(scene.list.batches()[1].clipped);
  EXPECT_FALSE(scene.list.batches()[2].clipped) << "the banner is drawn over the bars too";
  EXPECT_FALSE(scene.list.batches()[3].clipped);

  scene.list.particleStopped(*system);
  system->stop();
  scene.game.seconds(1.2);
  scene.list.build(scene.world(), kDefaultScreen, scene.textures);
  EXPECT_EQ(scene.batchTextures(), (std::vector<int>{kPageA, kWhite, kText}))
      << "the burst has died out";
}

}  // namespace
}  // namespace cw::test
