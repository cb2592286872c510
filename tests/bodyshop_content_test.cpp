// The body shop's own scene 2 (written by tools/content/bodyshop_scene.py) against the places its
// choreography moves things to: the stage is put into a step through its controller's own calls,
// the tweens run frame by frame, and what has arrived must meet what the content draws there. A
// lower part stands on the belt when it has come and hangs with its top at the magnet's face; the
// sheet dots lie on the outline drawn in each sheet's three pictures, with the hook lowered and
// the outline and cut piece nudged as the code nudges them, and the hint arrow points at dot 1;
// the gun at rest leaves the lit first dot alone; each weld dot lies on its item once the frame is
// in and the item on its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "stages/bodyshop/cutting.h"
#include "stages/bodyshop/triggers.h"
#include "test_support.h"

namespace cw::test {
namespace {

// Far tighter than a dot (0.3 across) or a sheet outline's stroke (0.06).
constexpr float kOnTheLine = 0.01f;

struct Rect {
  float left, bottom, right, top;
  bool holds(Vec3 p) const { return p.x > left && p.x < right && p.y > bottom && p.y < top; }
};

// Where an object's sprite is drawn (objects here are neither turned nor scaled when it counts).
Rect drawn(const SceneObject& o) {
  const auto& sprite = *o.getComponent<SpriteRenderer>();
  const Vec3 at = o.position();
  const float left = at.x - sprite.pivot.x * sprite.size.x;
  const float bottom = at.y - sprite.pivot.y * sprite.size.y;
  return {left, bottom, left + sprite.size.x, bottom + sprite.size.y};
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float length2 = ab.x * ab.x + ab.y * ab.y;
  const float t =
      length2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.f, 1.f) : 0;
  return std::hypot(p.x - a.x - ab.x * t, p.y - a.y - ab.y * t);
}

// The outline drawn in an SVG picture (the last figure of its first path, moved by the group's
// translate, if any) as world points, where the sprite of O draws the picture.
std::vector<Vec2> outlineOf(const SceneObject& o) {
  const auto& sprite = *o.getComponent<SpriteRenderer>();
  std::ifstream in(contentDir() / "sprites" / (sprite.image + ".svg"));
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  if (svg.find("viewBox=\"") == std::string::npos || svg.find(" d=\"M") == std::string::npos) {
    throw std::runtime_error("no outline drawn in " + sprite.image + ".svg");
  }
  float width = 0, height = 0, shift = 0;
  std::sscanf(svg.c_str() + svg.find("viewBox=\"") + 9, "0 0 %f %f", &width, &height);
  if (const auto t = svg.find("translate(0 "); t != std::string::npos) {
    std::sscanf(svg.c_str() + t + 12, "%f", &shift);
  }
  const auto d = svg.find(" d=\"") + 4;
  std::string path = svg.substr(d, svg.find('"', d) - d);
  path = path.substr(path.rfind('M'));

  const Vec3 at = o.position();
  auto world = [&](float u, float v) {
    return Vec2{at.x + (u / width - sprite.pivot.x) * sprite.size.x,
                at.y + (1 - (v + shift) / height - sprite.pivot.y) * sprite.size.y};
  };
  std::vector<Vec2> points;
  std::istringstream words(path);
  std::string word;
  auto next = [&] {
    words >> word;
    float u = 0, v = 0;
    std::sscanf(word.c_str(), "%f,%f", &u, &v);
    return world(u, v);
  };
  while (words >> word) {
    if (word == "M" || word == "L") {
      points.push_back(next());
    } else if (word == "Q") {
      const Vec2 from = points.back(), control = next(), to = next();
      for (int i = 1; i <= 32; ++i) {
        const float t = i / 32.f, s = 1 - t;
        points.push_back({s * s * from.x + 2 * s * t * control.x + t * t * to.x,
                          s * s * from.y + 2 * s * t * control.y + t * t * to.y});
      }
    } else if (word == "Z") {
      points.push_back(points.front());
    }
  }
  return points;
}

float distanceToOutline(Vec3 p, const std::vector<Vec2>& outline) {
  float nearest = std::numeric_limits<float>::max();
  for (size_t i = 1; i < outline.size(); ++i)
    nearest = std::min(nearest, distanceToSegment({p.x, p.y}, outline[i - 1], outline[i]));
  return nearest;
}

class BodyShopContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameManager::Instance().resetForNewCar();
    ASSERT_TRUE(game.loadScene(SceneIndex::BodyShop));
    game.frame();
  }
  void TearDown() override { GameManager::Instance().resetForNewCar(); }

  SceneObject& must(std::string_view name) {
    SceneObject* o = game.find(name);
    if (!o) throw std::runtime_error("no active object '" + std::string(name) + "'");
    return *o;
  }
  Cutting& stage() { return *must("Cutting").getComponent<Cutting>(); }

  HeadlessGame game{gameOptions(contentDir())};
};

TEST_F(BodyShopContentTest, EachLowerPartArrivesStandingOnTheBeltAndHangsByItsTopFromTheMagnet) {
  const float beltTop = drawn(must("belt")).top;
  for (int k = 1; k <= kLowerPartCount; ++k) {
    SCOPED_TRACE("part " + std::to_string(k));
    GameManager::Instance().lowerPartCount = k - 1;
    stage().lowerPartIn();
    game.seconds(1.5);
    SceneObject& part = must("part" + std::to_string(k));
    EXPECT_NEAR(drawn(part).bottom, beltTop, kOnTheLine);

    SceneObject& magnet = must("magnetCol");
    magnet.getComponent<robotarm_col>()->onTriggerEnter(*part.getComponent<BoxCollider>());
    ASSERT_EQ(part.parent(), &magnet);
    EXPECT_NEAR(drawn(part).top, drawn(magnet).bottom, kOnTheLine);
    part.setParent(nullptr);  // off the magnet, so the next part is the only one it carries
    part.setPosition({-30, 0, 0});
  }
}

TEST_F(BodyShopContentTest,
       TheDotsOfEachLoweredSheetLieOnItsDrawnOutlineBesideTheHintAndClearOfTheRestingGun) {
  for (int s = 1; s <= kSheetCount; ++s) {
    SCOPED_TRACE("sheet " + std::to_string(s));
    GameManager::Instance().dotCount = 0;
    Cutting::sheetCount = s - 1;
    stage().sheetIn();
    game.seconds(2.5);  // the hook comes down, the gun comes to rest and dot 1 lights
    ASSERT_EQ(GameManager::Instance().dotCount, 1) << "the gun at rest cut a dot";

    const SceneObject& dots = *stage().sheetDots(s);
    // The hint arrow stands still in the world; it must point at dot 1 from just right of it.
    const Vec3 dot1 = dots.child(0)->position();
    const Rect arrow = drawn(must("arrw"));
    EXPECT_NEAR((arrow.bottom + arrow.top) / 2, dot1.y, kOnTheLine);
    EXPECT_GT(arrow.left, dot1.x);
    EXPECT_LT(arrow.left, dot1.x + 0.5f);
    for (const char* picture : {"sheet1", "sketch1", "part_1"}) {
      SCOPED_TRACE(picture);
      const std::vector<Vec2> outline = outlineOf(must(picture));
      ASSERT_GT(outline.size(), 10u);
      EXPECT_NEAR(outline.front().x, dot1.x, kOnTheLine) << "dot 1";
      EXPECT_NEAR(outline.front().y, dot1.y, kOnTheLine) << "dot 1";
      float worst = 0;
      for (int n = 0; n < dots.childCount(); ++n)
        worst = std::max(worst, distanceToOutline(dots.child(n)->position(), outline));
      EXPECT_LT(worst, kOnTheLine);
    }
  }
}

TEST_F(BodyShopContentTest, OnceItsFrameIsInEachWeldDotLiesOnTheItemPlacedThere) {
  // Frame c's items are the car items n = the weld jobs j on it; an item's place is the world
  // position of "caritem<n>a", where it is set down upright by its top centre.
  const int firstItem[] = {1, 3, 4};
  for (int c = 1; c <= 3; ++c) {
    SCOPED_TRACE("frame " + std::to_string(c));
    Cutting::carFrameCount = c - 1;
    GameManager::Instance().lowerPartCount = firstItem[c - 1] - 1;
    stage().carFrameIn();
    game.seconds(1.2);
    SceneObject& items = must("itemset" + std::to_string(c));
    for (int j = firstItem[c - 1]; j < (c == 3 ? 5 : firstItem[c]); ++j) {
      SCOPED_TRACE("job " + std::to_string(j));
      const SceneObject& item = *items.findChild("caritem" + std::to_string(j));
      const Vec3 place = items.findChild("caritem" + std::to_string(j) + "a")->position();
      const auto& sprite = *item.getComponent<SpriteRenderer>();
      ASSERT_NEAR(sprite.pivot.y, 1, 1e-4f);
      const float half = sprite.size.x * sprite.pivot.x;
      const Rect onFrame{place.x - half, place.y - sprite.size.y, place.x + half, place.y};
      const SceneObject& dots = *stage().weldDots(j);
      ASSERT_GT(dots.childCount(), 0);
      for (int n = 0; n < dots.childCount(); ++n) {
        EXPECT_TRUE(onFrame.holds(dots.child(n)->position())) << dots.child(n)->name();
      }
    }
  }
}

}  // namespace
}  // namespace cw::test
