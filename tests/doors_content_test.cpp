// The doors' own scene 4 (written by tools/content/doors_scene.py) against where the stage's code
// puts things, with each door body where it slides in: no part snaps at the first touch where it
// waits, the glue line starts inside the tube's window and runs along the rubber seal's place, and
// no screw lies where the machine's tip waits or flies in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "stages/doors/doors.h"
#include "test_support.h"
#include "toolkit/stage_steps.h"

namespace cw::test {
namespace {

struct Rect {
  float left, bottom, right, top;
};

Rect footprint(const SceneObject& o) {
  const auto& box = o.getComponent<BoxCollider>()->footprint();
  return {box.minX, box.minY, box.maxX, box.maxY};
}

Rect drawn(const SceneObject& o) {
  const auto& sprite = *o.getComponent<SpriteRenderer>();
  const Vec3 at = o.position();
  const float left = at.x - sprite.pivot.x * sprite.size.x;
  const float bottom = at.y - sprite.pivot.y * sprite.size.y;
  return {left, bottom, left + sprite.size.x, bottom + sprite.size.y};
}

// How far the rectangle R keeps from the segment A..B that runs straight up or down.
float clearance(const Rect& r, Vec2 a, Vec2 b) {
  const float dx = std::max({r.left - a.x, a.x - r.right, 0.f});
  const float low = std::min(a.y, b.y), high = std::max(a.y, b.y);
  const float dy = std::max({r.bottom - high, low - r.top, 0.f});
  return std::hypot(dx, dy);
}

struct Door {
  const char* name;
  const DoorPass& pass;
};

class DoorContentTest : public ::testing::TestWithParam<Door> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.loadScene(SceneIndex::Doors));
    Doors& doors = *game.find("Doors")->getComponent<Doors>();
    // Both doors on the bench at once, their screws out, each body where it slides in to.
    for (ObjectId Doors::*group : {&Doors::front_Door, &Doors::back_Door})
      game.world().get(doors.*group)->setActive(true);
    body = game.world().get(doors.*GetParam().pass.body);
    body->setActive(true);
    body->setPosition({0.06f, -0.5f, 1});
    game.world().get(doors.*GetParam().pass.screwSet)->setActive(true);
    fifth = game.world().get(doors.*GetParam().pass.fifthScrew);
    fifth->setActive(true);
  }

  SceneObject& inBody(const std::string& name) {
    SceneObject* found = nullptr;
    game.world().forEachObject([&](SceneObject& o) {
      for (SceneObject* up = &o; up && !found; up = up->parent()) {
        if (up == body && o.name() == name) found = &o;
      }
    });
    if (!found) throw std::runtime_error("no '" + name + "' in " + body->name());
    return *found;
  }
  std::string part(int n) const { return steps::numbered(GetParam().pass.part, n); }

  HeadlessGame game{gameOptions(contentDir())};
  SceneObject* body = nullptr;
  SceneObject* fifth = nullptr;
};

TEST_P(DoorContentTest, EveryPartWaitsAtLeastOneFromItsPlace) {
  for (int n = 1; n <= kDoorParts; ++n) {
    const Vec3 spot = n == 7 ? kDoorSealSpot : kDoorPartSpot;
    const Vec3 place = inBody(part(n) + "a").position();
    EXPECT_TRUE(std::fabs(place.x - spot.x) >= 1 || std::fabs(place.y - spot.y) >= 1) << part(n);
  }
}

TEST_P(DoorContentTest, TheGlueLineStartsInTheWindowAndRunsAlongTheSealsPlace) {
  const Rect seal = drawn(inBody(part(7) + "a"));
  for (int d = 1; d <= kDoorGlueDots; ++d) {
    const Vec3 dot = inBody(steps::numbered(GetParam().pass.dot, d)).position();
    if (d == 1) {
      EXPECT_TRUE(kDoorGlueWindow.holds(dot));
    }
    EXPECT_TRUE(dot.x > seal.left && dot.x < seal.right && dot.y > seal.bottom && dot.y < seal.top)
        << "dot " << d;
  }
  EXPECT_FALSE(kDoorGlueWindow.holds(kDoorGlueSpot)) << "the waiting tube would take hold at once";
}

TEST_P(DoorContentTest, NoScrewLiesWhereTheMachinesTipWaitsOrFliesIn) {
  const Vec2 waits{kDoorMachineSpot.x, kDoorMachineSpot.y};
  const Vec2 below{kDoorMachineSpot.x, -6};
  for (int s = 1; s <= 5; ++s) {
    SceneObject& screw = s == 5 ? *fifth : inBody(steps::numbered("screw", s));
    const float clear = clearance(footprint(screw), s == 5 ? below : waits, waits);
    EXPECT_GE(clear, 0.5f) << "screw " << s;
  }
}

INSTANTIATE_TEST_SUITE_P(BothDoors, DoorContentTest,
                         ::testing::Values(Door{"front", kFrontPass}, Door{"back", kBackPass}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cw::test
