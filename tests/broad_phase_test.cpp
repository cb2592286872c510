// The trigger search at scale: a dense field of boxes finds every contact exactly once,
// whatever the boxes' sizes (a box larger than the field, boxes of no size), and delivers them
// in the order of the colliders' serials; a field torn down and built again starts afresh; a
// field whose boxes move, grow, wander off, switch off and come and go, alone or with the
// objects they hang under, keeps exactly the contacts a search of every pair finds; lasting
// contacts reach every listener; boxes kept across a scene load touch again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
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

// Keeps the serials of the boxes touching its object now, as enters and exits tell them.
class Partners : public Component {
 public:
  static constexpr const char* kTypeName = "Partners";
  static void describe(TypeBuilder<Partners>&) {}
  std::set<std::uint32_t> now;
  void onTriggerEnter(BoxCollider& other) override {
    EXPECT_TRUE(now.insert(other.serial()).second) << "entered twice";
  }
  void onTriggerExit(BoxCollider& other) override {
    EXPECT_EQ(now.erase(other.serial()), 1u) << "left without entering";
  }
};

// On its first enter, moves another object under a new parent, as a stage picking a part up.
class PickUpOnEnter : public Component {
 public:
  static constexpr const char* kTypeName = "PickUpOnEnter";
  static void describe(TypeBuilder<PickUpOnEnter>&) {}
  ObjectId part, hand;
  void onTriggerEnter(BoxCollider&) override {
    if (SceneObject* o = world().get(std::exchange(part, {}))) o->setParent(world().get(hand));
  }
};

class BroadPhaseTest : public ::testing::Test {
 protected:
  HeadlessGame game{[] {
    HeadlessGameOptions options = gameOptions();
    options.registerComponents = [](ComponentRegistry& registry) {
      registerTestComponents(registry);
      registry.add<EnterLog>();
      registry.add<ContactCount>();
      registry.add<Partners>();
      registry.add<PickUpOnEnter>();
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
    c->setSize({size.x, size.y, 1});
    c->setTrigger(true);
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

TEST_F(BroadPhaseTest, AFieldThatChangesEveryWayKeepsTheContactsOfASearchOfEveryPair) {
  // Upright boxes on an eighth-unit lattice, so the expected contacts are exact: two touch
  // when their centres are no further apart on each axis than their half sizes together.
  struct Box {
    SceneObject* object;
    BoxCollider* collider;
    Partners* partners;
    bool tookPart = false;  // at the last step
  };
  std::mt19937 random(7);
  auto eighths = [&](int lo, int hi) {
    return static_cast<float>(std::uniform_int_distribution<int>(lo, hi)(random)) / 8;
  };
  std::vector<Box> boxes;
  // Most boxes hang under one of a few holders, which move and switch off with them.
  std::vector<SceneObject*> holders;
  for (int i = 0; i < 3; ++i)
    holders.push_back(&world.createObject("holder"));
  auto add = [&] {
    SceneObject& o = world.createObject("box");
    o.setPosition({eighths(0, 160), eighths(0, 160), 1});
    if (random() % 4 != 0) o.setParent(holders[random() % holders.size()]);
    auto* c = o.addComponent<BoxCollider>();
    c->setSize({eighths(0, 12), eighths(0, 12), 1});
    c->setTrigger(random() % 4 != 0);
    boxes.push_back({&o, c, o.addComponent<Partners>()});
  };
  // A box that stops taking part by the next step (one switched off and on again between two
  // steps never stopped) ends its contacts without a word.
  auto silence = [&](const Box& gone) {
    for (const Box& b : boxes)
      b.partners->now.erase(gone.collider->serial());
    gone.partners->now.clear();
  };
  auto takesPart = [](const Box& b) {
    return b.collider->enabled() && b.object->activeInHierarchy();
  };
  for (int i = 0; i < 20; ++i)
    add();  // a few at first, so the field grows well past what its grid was laid out for
  for (int step = 0; step < 150; ++step) {
    for (int change = 0; change < 12; ++change) {
      if (boxes.size() < 250 && random() % 3 == 0) {
        add();
        continue;
      }
      Box& b = boxes[random() % boxes.size()];
      SceneObject& holder = *holders[random() % holders.size()];
      switch (random() % 12) {
        case 0:
        case 1:  // a nudge
          b.object->setPosition(b.object->position() + Vec3{eighths(-4, 4), eighths(-4, 4), 0});
          break;
        case 2:  // a jump, now and then far off the field
          b.object->setPosition({eighths(-400, 560), eighths(0, 160), 1});
          break;
        case 3: {  // a new size: none, about as big as the others, or now and then most of it
          const bool huge = random() % 8 == 0;
          b.collider->setSize({eighths(huge ? 160 : 0, huge ? 320 : 12),
                               eighths(huge ? 160 : 0, huge ? 320 : 12), 1});
          break;
        }
        case 4:
          b.collider->setEnabled(!b.collider->enabled());
          break;
        case 5:
          b.collider->setTrigger(!b.collider->isTrigger());
          break;
        case 7:  // the box moved within its object
          b.collider->setCenter({eighths(-4, 4), eighths(-4, 4), 0});
          break;
        case 8:
          b.object->setActive(!b.object->activeSelf());
          break;
        case 9:  // a holder carries its boxes along, whether they take part now or not
          holder.setPosition(holder.position() + Vec3{eighths(-8, 8), eighths(-8, 8), 0});
          break;
        case 10:
          holder.setActive(!holder.activeSelf());
          break;
        case 6: {
          silence(b);
          world.destroy(*b.object);
          b = boxes.back();
          boxes.pop_back();
          break;
        }
        default:
          break;  // stays put
      }
    }
    game.frame(Time::kFixedDeltaTime);
    for (Box& b : boxes) {
      if (std::exchange(b.tookPart, takesPart(b)) && !b.tookPart) silence(b);
    }
    std::size_t contacts = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      std::set<std::uint32_t> expected;
      for (std::size_t j = 0; j < boxes.size(); ++j) {
        const BoxCollider& a = *boxes[i].collider;
        const BoxCollider& b = *boxes[j].collider;
        if (i == j || !takesPart(boxes[i]) || !takesPart(boxes[j]) ||
            !(a.isTrigger() || b.isTrigger()))
          continue;
        const Vec3 d =
            boxes[i].object->position() + a.center() - (boxes[j].object->position() + b.center());
        if (std::fabs(d.x) <= (a.size().x + b.size().x) / 2 &&
            std::fabs(d.y) <= (a.size().y + b.size().y) / 2)
          expected.insert(b.serial());
      }
      contacts += expected.size();
      ASSERT_EQ(boxes[i].partners->now, expected) << "box " << i << " at step " << step;
    }
    ASSERT_EQ(world.physics().contactCount(), contacts / 2) << "step " << step;
  }
}

TEST_F(BroadPhaseTest, LastingContactsReachNewListenersAndTheBodyAHandlerJustMovedABoxUnder) {
  // Created in this order, the picker's enter comes before the lasting contacts' stays.
  BoxCollider& picker = box({0, 0, 1}, {1, 1});
  box({5, 0, 1}, {1, 1});
  BoxCollider& part = box({0, 5, 1}, {1, 1});
  box({0.5f, 5, 1}, {1, 1});
  BoxCollider& listened = box({0, 10, 1}, {1, 1});
  box({0.5f, 10, 1}, {1, 1});
  SceneObject& hand = world.createObject("hand");
  hand.addComponent<Rigidbody>();
  Probe& handProbe = *hand.addComponent<Probe>();
  auto* pick = picker.object().addComponent<PickUpOnEnter>();
  pick->part = part.object().id();
  pick->hand = hand.id();
  game.frames(2);  // two pairs touch, and nothing listens to their stays yet
  Probe& late = *listened.object().addComponent<Probe>();
  game.frame(Time::kFixedDeltaTime);
  EXPECT_EQ(late.countOf("stay:box"), 1);
  EXPECT_EQ(handProbe.countOf("stay:box"), 0);
  picker.object().setPosition({5, 0, 1});  // onto the other box: the part goes into the hand
  game.frame(Time::kFixedDeltaTime);
  ASSERT_EQ(part.object().parent(), &hand);
  EXPECT_EQ(handProbe.countOf("stay:box"), 1);
  EXPECT_EQ(late.countOf("stay:box"), 2);
}

TEST_F(BroadPhaseTest, BoxesKeptAcrossASceneLoadTouchAgainInTheNewScene) {
  BoxCollider& first = box({0, 0, 1}, {1, 1});
  BoxCollider& second = box({0.5f, 0, 1}, {1, 1});
  auto* count = first.object().addComponent<ContactCount>();
  world.keepAcrossLoads(first.object());
  world.keepAcrossLoads(second.object());
  world.setSceneLoader([](int) { return SceneBuilder([](World& w) { w.createObject("fresh"); }); });
  game.frame(Time::kFixedDeltaTime);
  ASSERT_EQ(entered.size(), 2u);
  world.loadScene(1);
  game.frames(3);
  ASSERT_NE(world.find("fresh"), nullptr);
  // The load ended the contact without an exit; the boxes still lie over each other.
  EXPECT_EQ(entered.size(), 4u);
  EXPECT_EQ(count->now, 2);
  EXPECT_EQ(world.physics().contactCount(), 1u);
}

}  // namespace
}  // namespace cw::test
