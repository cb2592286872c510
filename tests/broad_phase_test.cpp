// The trigger search at scale: a dense field of boxes finds every contact exactly once,
// whatever the boxes' sizes (a box larger than the field, boxes of no size), and delivers them
// in the order of the colliders' serials; a field torn down and built again starts afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/camera.h"
#include "platform/colliders.h"
#include "test_support.h"

namespace cw::test {
namespace {

using Pair = std::pair<std::uint32_t, std::uint32_t>;

// Writes every enter it hears, as (this collider's serial, the other's), into one shared list.
class EnterLog : public Component {
 public:
  static constexpr const char* kTypeName = "EnterLog";
  static void describe(TypeBuilder<EnterLog>&) {}
  std::vector<Pair>* log = nullptr;
  void onTriggerEnter(BoxCollider& other) override {
    log->push_back({getComponent<BoxCollider>()->serial(), other.serial()});
  }
};

// Keeps the count of its object's current contacts.
class ContactCount : public Component {
 public:
  static constexpr const char* kTypeName = "ContactCount";
  static void describe(TypeBuilder<ContactCount>&) {}
  int now = 0;
  void onTriggerEnter(BoxCollider&) override { ++now; }
  void onTriggerExit(BoxCollider&) override { --now; }
};

class BroadPhaseTest : public ::testing::Test {
 protected:
  HeadlessGame game{[] {
    HeadlessGameOptions options = gameOptions();
    options.registerComponents = [](ComponentRegistry& registry) {
      registerTestComponents(registry);
      registry.add<EnterLog>();
      registry.add<ContactCount>();
    };
    return options;
  }()};
  World& world = game.world();
  std::vector<Pair> entered;

  BoxCollider& box(Vec3 at, Vec2 size, float angle = 0) {
    SceneObject& o = world.createObject("box");
    o.setPosition(at);
    o.setLocalEulerAngles({0, 0, angle});
    auto* c = o.addComponent<BoxCollider>();
    c->size = {size.x, size.y, 1};
    c->isTrigger = true;
    o.addComponent<EnterLog>()->log = &entered;
    return *c;
  }
  // A SIDE x SIDE field of unit boxes a unit apart: each touches its eight neighbours, the
  // corners included (bounds are closed).
  void field(int side) {
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x)
        box({static_cast<float>(x), static_cast<float>(y), 1}, {1, 1});
    }
  }
  static int fieldContacts(int side) { return 2 * side * (side - 1) + 2 * (side - 1) * (side - 1); }
  // Each contact is heard by both its boxes, the lower serial first.
  void expectEachContactOnceInSerialOrder(std::size_t contacts) {
    ASSERT_EQ(entered.size(), 2 * contacts);
    for (std::size_t i = 0; i < entered.size(); i += 2) {
      EXPECT_EQ(entered[i].first, entered[i + 1].second);
      EXPECT_EQ(entered[i].second, entered[i + 1].first);
      EXPECT_LT(entered[i].first, entered[i].second);
      if (i > 0) {
        EXPECT_LT(entered[i - 2], entered[i]) << "contact " << i / 2;
      }
    }
  }
};

TEST_F(BroadPhaseTest, ADenseFieldFindsEachNeighbourOnce) {
  field(40);
  game.frames(3);
  expectEachContactOnceInSerialOrder(fieldContacts(40));
  EXPECT_EQ(world.physics().contactCount(), static_cast<std::size_t>(fieldContacts(40)));
}

TEST_F(BroadPhaseTest, ABoxOverTheWholeFieldAndBoxesOfNoSizeTouchWhatTheyCover) {
  field(20);
  box({9.5f, 9.5f, 1}, {30, 30}, 10);  // covers every box of the field
  box({4.5f, 4.5f, 1}, {0, 0});        // a point where four boxes meet
  box({12.5f, 3.0f, 1}, {0, 0});       // a point on the edge between two
  game.frames(3);
  expectEachContactOnceInSerialOrder(fieldContacts(20) + 400 + (4 + 1) + (2 + 1));
}

TEST_F(BroadPhaseTest, TurnedBoxesTouchAsTheirShapesDoNotAsTheirBounds) {
  // Two diamonds whose bounds overlap at the corner but whose shapes do not, and two that do.
  box({0, 0, 1}, {1, 1}, 45);
  box({1.2f, 1.2f, 1}, {1, 1}, 45);
  box({10, 0, 1}, {1, 1}, 45);
  box({11.2f, 0, 1}, {1, 1}, 45);
  game.frames(3);
  expectEachContactOnceInSerialOrder(1);
}

TEST_F(BroadPhaseTest, ABoxWanderingOverAStillFieldTouchesWhatItCoversAtEachStep) {
  field(30);
  SceneObject& wanderer = box({-3, -2, 1}, {1.5f, 1.5f}).object();
  auto* count = wanderer.addComponent<ContactCount>();
  game.frame(Time::kFixedDeltaTime);
  for (int step = 0; step < 120; ++step) {
    const Vec3 at{-3 + 0.31f * static_cast<float>(step), -2 + 0.23f * static_cast<float>(step), 1};
    wanderer.setPosition(at);
    game.frame(Time::kFixedDeltaTime);
    // Unit boxes a unit apart: it touches those within 1.25 on both axes.
    int expected = 0;
    bool tie = false;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        const float dx = std::fabs(at.x - static_cast<float>(x));
        const float dy = std::fabs(at.y - static_cast<float>(y));
        tie = tie || std::fabs(dx - 1.25f) < 1e-3f || std::fabs(dy - 1.25f) < 1e-3f;
        if (dx <= 1.25f && dy <= 1.25f) ++expected;
      }
    }
    if (!tie) {
      EXPECT_EQ(count->now, expected) << "step " << step << " at " << at.x << ", " << at.y;
    }
  }
  EXPECT_EQ(world.physics().contactCount(),
            static_cast<std::size_t>(fieldContacts(30) + count->now));
}

TEST_F(BroadPhaseTest, AFieldThatMovesAsAWholeKeepsItsContacts) {
  field(20);
  game.frame(Time::kFixedDeltaTime);
  for (int step = 1; step <= 5; ++step) {
    for (ObjectId id : world.roots()) {
      if (SceneObject* o = world.get(id)) o->setPosition(o->position() + Vec3{0.5f, -0.25f, 0});
    }
    game.frame(Time::kFixedDeltaTime);
    EXPECT_EQ(world.physics().contactCount(), static_cast<std::size_t>(fieldContacts(20)));
  }
  expectEachContactOnceInSerialOrder(fieldContacts(20));
}

TEST_F(BroadPhaseTest, AFieldTornDownAndBuiltAgainStartsAfresh) {
  field(30);
  game.frames(2);
  for (ObjectId id : std::vector<ObjectId>(world.roots())) {
    if (SceneObject* o = world.get(id)) world.destroy(*o);
  }
  game.frame();
  EXPECT_EQ(world.physics().contactCount(), 0u);
  entered.clear();
  field(30);
  game.frames(2);
  expectEachContactOnceInSerialOrder(fieldContacts(30));
}

}  // namespace
}  // namespace cw::test
