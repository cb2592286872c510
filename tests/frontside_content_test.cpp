// The front side's own scene 6 (written by tools/content/frontside_scene.py) as it loads, against
// what the stage's code takes for granted: every object it looks up, with its tag and start
// state; the welding spots and the gun's tip set up as triggers that only the tip can fire; each
// place a unit or more from where its part waits, and no wrench window met at rest; what waits
// off screen out of sight, and "next" out of reach of a wide phone's letterbox bar.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "stages/frontside/front_side.h"
#include "stages/frontside/parts_drag.h"
#include "stages/frontside/welding_spot.h"
#include "test_support.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

// The view: the camera stays at the origin.
constexpr float kHalfWidth = 3.84f * kStageAspect;
constexpr float kHalfHeight = 3.84f;

class FrontSideContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(gameSceneFiles().file(contentDir(), SceneIndex::FrontSide))) {
      GTEST_SKIP() << "no scene 6 in the content";
    }
    game = std::make_unique<HeadlessGame>(gameOptions(contentDir()));
    ASSERT_TRUE(game->loadScene(SceneIndex::FrontSide));
  }

  /// Every object of NAME, active or not.
  std::vector<SceneObject*> all(std::string_view name) {
    std::vector<SceneObject*> found;
    game->world().forEachObject([&](SceneObject& o) {
      if (o.name() == name) found.push_back(&o);
    });
    return found;
  }
  SceneObject& one(std::string_view name) {
    const auto found = all(name);
    if (found.size() != 1)
      throw std::runtime_error(std::to_string(found.size()) + " '" + std::string(name) + "'");
    return *found.front();
  }
  float alpha(std::string_view name) { return one(name).getComponent<SpriteRenderer>()->color.a; }

  /// Where O's sprite is drawn, at its scale of 1.
  struct Rect {
    float left, bottom, right, top;
  };
  Rect drawn(SceneObject& o) {
    const auto& sprite = *o.getComponent<SpriteRenderer>();
    const Vec3 at = o.position();
    const float left = at.x - sprite.pivot.x * sprite.size.x;
    const float bottom = at.y - sprite.pivot.y * sprite.size.y;
    return {left, bottom, left + sprite.size.x, bottom + sprite.size.y};
  }
  bool outOfSight(SceneObject& o) {
    const Rect r = drawn(o);
    return r.left > kHalfWidth || r.right < -kHalfWidth || r.bottom > kHalfHeight ||
           r.top < -kHalfHeight;
  }

  std::unique_ptr<HeadlessGame> game;
};

TEST_F(FrontSideContentTest, EveryNameTheStageLooksUpIsThereOnceWithItsTag) {
  struct Named {
    std::string name;
    const char* tag;
  };
  std::vector<Named> names = {
      {"FrontSide", ""}, {"closebonnet", ""}, {"arrw1", ""},    {"arrw2", ""}, {"hook1", ""},
      {"main", ""},      {"popup", ""},       {"btn1", ""},     {"btn2", ""},  {"welding", ""},
      {"col", ""},       {"flare", ""},       {"wrench", ""},   {"arw_1", ""}, {"arw_2", ""},
      {"grid", ""},      {"bumper", ""},      {"bumper_a", ""}, {"next", ""},  {"hit1", ""},
      {"hit2", ""},      {"hit3", ""},        {"hit4", ""},     {"task", ""},  {"endtask", ""},
      {"col1", "cols"},  {"col2", "cols"}};
  for (int n = 1; n <= kEngineParts; ++n) {
    names.push_back({steps::numbered("enginepart", n), "parts"});
    names.push_back({steps::numbered("enginepart", n) + "a", ""});
  }
  for (int n = 1; n <= kBayParts; ++n) {
    names.push_back({steps::numbered("part", n), "parts"});
    names.push_back({steps::numbered("part", n) + "a", ""});
  }
  for (int n = 1; n <= kFrontSideClips; ++n) {
    names.push_back({steps::numbered("clip", n), "clips"});
    names.push_back({steps::numbered("clip", n) + "a", ""});
  }
  for (int n = 1; n <= 5; ++n)
    names.push_back({steps::numbered("item", n), ""});
  for (int n = 1; n <= 4; ++n)
    names.push_back({steps::numbered("arrw_", n), ""});
  for (const Named& named : names) {
    const auto found = all(named.name);
    ASSERT_EQ(found.size(), 1u) << named.name;
    EXPECT_EQ(found.front()->tag(), named.tag) << named.name;
  }
}

TEST_F(FrontSideContentTest, TheStageStartsWithEverythingHiddenThatTheCodeShowsLater) {
  const FrontSide& stage = *one("FrontSide").getComponent<FrontSide>();
  EXPECT_EQ(game->world().get(stage.closeBonnet), &one("closebonnet"));
  EXPECT_FALSE(game->world().get(stage.openBonnent)->activeSelf());
  SceneObject& spots = *game->world().get(stage.engineColliders);
  EXPECT_FALSE(spots.activeSelf());
  EXPECT_EQ(spots.parent(), &one("popup")) << "the spots leave with the panel";
  EXPECT_EQ(one("popup").localScale(), (Vec3{0, 0, 1}));
  EXPECT_EQ(one("main").parent(), &one("hook1"));
  EXPECT_TRUE(one("closebonnet").getComponent<VorlButton>()->enabled());
  EXPECT_TRUE(one("next").getComponent<VorlButton>()->enabled());
  for (const char* off : {"main", "btn1", "btn2", "item1", "item2", "item3", "item4", "item5"})
    EXPECT_FALSE(one(off).getComponent<VorlButton>()->enabled()) << off;
  for (const char* hint :
       {"arrw1", "arrw2", "arw_1", "arw_2", "arrw_1", "arrw_2", "arrw_3", "arrw_4", "bumper_a"})
    EXPECT_EQ(alpha(hint), 0) << hint;
  for (int n = 1; n <= kEngineParts; ++n) {
    EXPECT_EQ(alpha(steps::numbered("enginepart", n) + "a"), 0);
    EXPECT_LE(one(steps::numbered("enginepart", n) + "a").localScale().x, 1);
  }
  for (int n = 1; n <= kBayParts; ++n)
    EXPECT_EQ(alpha(steps::numbered("part", n) + "a"), 0);
  for (int n = 1; n <= kFrontSideClips; ++n)
    EXPECT_EQ(alpha(steps::numbered("clip", n) + "a"), 0);
}

TEST_F(FrontSideContentTest, OnlyTheGunsTipFiresASpotAndItRestsClearOfBoth) {
  SceneObject& gun = one("welding");
  SceneObject& tip = one("col");
  EXPECT_EQ(tip.parent(), &gun);
  EXPECT_EQ(tip.localPosition(), (Vec3{0, 0, 0}));
  const auto& tipBox = *tip.getComponent<BoxCollider>();
  EXPECT_TRUE(tipBox.isTrigger());
  EXPECT_NE(tip.getComponent<Rigidbody>(), nullptr) << "its contacts are its own, not the gun's";
  // The tip's box lies outside the grip the code gives the gun.
  const bool apartInX =
      tipBox.center().x + tipBox.size().x / 2 < kGunGripCenter.x - kGunGripSize.x / 2;
  const bool apartInY =
      tipBox.center().y - tipBox.size().y / 2 > kGunGripCenter.y + kGunGripSize.y / 2;
  EXPECT_TRUE(apartInX || apartInY);
  EXPECT_TRUE(gun.tag().empty());

  for (const char* name : {"col1", "col2"}) {
    SceneObject& spot = one(name);
    const auto* box = spot.getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr) << name;
    EXPECT_TRUE(box->isTrigger()) << name;
    EXPECT_FALSE(box->enabled()) << name;
    EXPECT_FALSE(spot.getComponent<gun_col>()->enabled()) << name;
    ASSERT_NE(spot.getComponent<Rigidbody>(), nullptr) << name;
    EXPECT_TRUE(spot.getComponent<Rigidbody>()->isKinematic) << name;
    // The spot welded second waits dimmed; the ring that fills as it is welded waits hidden.
    EXPECT_EQ(spot.getComponent<SpriteRenderer>()->color.a, name == std::string("col1") ? 1 : 0.5f)
        << name;
    const SceneObject* ring = spot.findChild("ring");
    ASSERT_NE(ring, nullptr) << name;
    EXPECT_EQ(ring->getComponent<SpriteRenderer>()->color.a, 0) << name;
    EXPECT_FALSE(ring->getComponent<SpriteRenderer>()->frames.empty()) << name;
    // With the panel open, the spot is far from where the tip rests.
    const Vec3 at = spot.localPosition() + one("popup").position();
    EXPECT_GT(std::hypot(at.x - kGunRest.x, at.y - kGunRest.y), 1) << name;
  }
}

TEST_F(FrontSideContentTest, EachPlaceIsAUnitOrMoreFromWhereItsPartWaitsAndOnScreen) {
  struct Place {
    std::string part, place;
    Vec3 rest;
  };
  std::vector<Place> places;
  for (int n = 1; n <= kEngineParts; ++n) {
    places.push_back({steps::numbered("enginepart", n), steps::numbered("enginepart", n) + "a",
                      kEnginePartRest});
  }
  for (int n = 1; n <= kBayParts; ++n)
    places.push_back({steps::numbered("part", n), steps::numbered("part", n) + "a", kBayPartRest});
  for (int n = 1; n <= kFrontSideClips; ++n)
    places.push_back({steps::numbered("clip", n), steps::numbered("clip", n) + "a", kBayPartRest});
  places.push_back({"bumper", "bumper_a", kBumperRest});
  const Vec3 panel = {0, -0.33f, 1};  // the panel's place: it is at scale 0 until it opens
  for (const Place& p : places) {
    SceneObject& place = one(p.place);
    Vec3 at = place.position();
    if (place.parent() == &one("popup")) at = panel + place.localPosition();
    EXPECT_TRUE(std::fabs(at.x - p.rest.x) >= 1 || std::fabs(at.y - p.rest.y) >= 1) << p.place;
    EXPECT_LT(std::fabs(at.x), kHalfWidth) << p.place;
    EXPECT_LT(std::fabs(at.y), kHalfHeight) << p.place;
    EXPECT_TRUE(outOfSight(one(p.part))) << p.part << " waits out of sight";
  }
  for (int w = 0; w < 2; ++w) {
    EXPECT_FALSE(kWrenchWindows[w].window.holds(kWrenchRests[w])) << "turn " << w + 1;
    EXPECT_LT(std::fabs(kWrenchWindows[w].window.middle().x), kHalfWidth);
  }
}

TEST_F(FrontSideContentTest, WhatComesInLaterWaitsOutOfSightAndNextOutOfABarsReach) {
  for (const char* name : {"welding", "wrench", "btn1", "btn2", "grid_panel", "main", "next"})
    EXPECT_TRUE(outOfSight(one(name))) << name;
  // A wide phone's letterbox bar reaches no further than 11 right of the camera.
  EXPECT_GE(drawn(one("next")).left, 11 - 0.75f);
  // What has a collider at the end stays clear of "next" where it comes to rest: the items, the
  // closed bonnet and the engine in the bay.
  const Rect next{kNextShown.x - 0.75f, kNextShown.y - 0.75f, kNextShown.x + 0.75f,
                  kNextShown.y + 0.75f};
  const auto clear = [&](SceneObject& o, Vec3 at) {
    const auto& box = *o.getComponent<BoxCollider>();
    const Vec3 c = at + box.center();
    return c.x + box.size().x / 2 <= next.left || c.x - box.size().x / 2 >= next.right ||
           c.y + box.size().y / 2 <= next.bottom || c.y - box.size().y / 2 >= next.top;
  };
  for (int n = 1; n <= 5; ++n) {
    SceneObject& item = one(steps::numbered("item", n));
    const Vec3 at = kGridShown + item.localPosition();
    EXPECT_TRUE(clear(item, at)) << "item " << n;
    EXPECT_LT(at.x + item.getComponent<BoxCollider>()->size().x / 2, kHalfWidth) << "item " << n;
  }
  EXPECT_TRUE(clear(one("closebonnet"), one("closebonnet").position()));
  EXPECT_TRUE(clear(one("main"), Vec3{0.09f, 0.48f, 1} + one("main").localPosition()));
}

}  // namespace
}  // namespace cw::test
