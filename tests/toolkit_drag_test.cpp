// Drag handles driven by a finger: the grip kept under it, the two rails' clamps, the welder's
// paused and restarted hint, the stage handles' shared extras, and the event trio.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "platform/sprite.h"
#include "test_support.h"
#include "toolkit/drag_handles.h"
#include "toolkit/stage_drag.h"

namespace cw::test {
namespace {

std::filesystem::path toolkitScene(const char* name) {
  return fixturesDir() / "toolkit" / "scenes" / name;
}

class DragHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.loadFile(toolkitScene("handles.json")));
    game.frame();
  }
  // RailTest changes this flag on the GameManager that Instance() hands out, not on the test's own
  // game, so it is set back after each test and cannot affect the next.
  void TearDown() override { GameManager::Instance().checkRoboticArms = true; }

  // Dereferences the result of find() at once, so the name must exist in the world.
  SceneObject& object(const char* name) { return *game.find(name); }

  HeadlessGame game{gameOptions(fixturesDir() / "toolkit")};
};

// The parameter is the finger number, with -1 for the mouse.
class GripTest : public DragHandleTest, public ::testing::WithParamInterface<int> {};

// The press lands 0.3 right of and 0.2 below the part's centre, and that offset is kept: with the
// finger at (3, 2) the part is at (2.7, 2.2). Snapping the centre to the finger would give (3, 2).
TEST_P(GripTest, TheGripPointStaysUnderTheFingerAndZIsForcedToZero) {
  SceneObject& part = object("part");  // at (1, 1, 5)
  Finger finger = game.finger(GetParam());
  finger.press({1.3f, 0.8f, 0});
  finger.moveTo({3, 2, 0}, 5);
  EXPECT_NEAR(part.position().x, 2.7f, 1e-4);
  EXPECT_NEAR(part.position().y, 2.2f, 1e-4);
  EXPECT_EQ(part.position().z, 0);
  finger.release();
  // A few frames without a finger show that the part stays where it was dropped.
  game.frames(3);
  EXPECT_NEAR(part.position().x, 2.7f, 1e-4);
  EXPECT_NEAR(part.position().y, 2.2f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(MouseAndTouch, GripTest, ::testing::Values(-1, 0));

// A raise works through the listeners present when it began. One removed midway is still heard in
// that raise, and one added midway waits for the next.
TEST_F(DragHandleTest, TheTrioIsRaisedInOrderOfAddingAndARaiseKeepsTheListItBeganWith) {
  auto& drag = *object("part").getComponent<Drag>();
  std::vector<std::string> heard;
  drag.grip.ActionDownEvent.add([&] { heard.push_back("down"); });
  const auto twice = [&] { heard.push_back("move twice"); };
  drag.grip.ActionMoveEvent.add(twice);
  // The same listener added twice is kept twice, so it is heard twice in each raise.
  drag.grip.ActionMoveEvent.add(twice);
  // Declared before the remover, which captures it by reference, and filled in only when the
  // listener to be removed is added after it.
  EventList<>::Ticket once = 0;
  drag.grip.ActionMoveEvent.add([&] {
    heard.push_back("move remover");
    // In the second raise this ticket has already been removed, and removing it again changes
    // nothing. That raise also adds another late listener, which is not heard yet.
    drag.grip.ActionMoveEvent.remove(once);
    drag.grip.ActionMoveEvent.add([&] { heard.push_back("move late"); });
  });
  once = drag.grip.ActionMoveEvent.add([&] { heard.push_back("move once"); });
  drag.grip.ActionUpEvent.add([&] { heard.push_back("up"); });

  Finger finger = game.finger();
  finger.press({1, 1, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"down"}));
  heard.clear();
  finger.moveTo({2, 1, 0});
  EXPECT_EQ(heard,
            (std::vector<std::string>{"move twice", "move twice", "move remover", "move once"}));
  heard.clear();
  game.frame();  // the finger rests: the drag step still comes
  EXPECT_EQ(heard,
            (std::vector<std::string>{"move twice", "move twice", "move remover", "move late"}));
  heard.clear();
  // The release raises only the up event, with no last move step before it.
  finger.release();
  EXPECT_EQ(heard, (std::vector<std::string>{"up"}));
}

struct RailCase {
  bool checkRoboticArms;
  Vec3 start;
  Vec3 dragTo;
  float x;  // world x on the first arm's rail, local x on the second's
};

void PrintTo(const RailCase& c, std::ostream* os) {
  *os << (c.checkRoboticArms ? "first" : "second") << " arm, to x " << c.dragTo.x;
}

class RailTest : public DragHandleTest, public ::testing::WithParamInterface<RailCase> {};

// The first arm limits world x to -18.3 through -8.97, the second limits local x to 14.66 through
// 18.25. A drag to 40 therefore stops at -8.97, while one to -10 is inside the rail and is
// followed exactly.
TEST_P(RailTest, TheCabinSlidesSidewaysWithinItsArmsRail) {
  const RailCase& c = GetParam();
  GameManager::Instance().checkRoboticArms = c.checkRoboticArms;
  SceneObject& box = object("box");
  box.setPosition(c.start);
  Finger finger = game.finger();
  // Pressed at the box's own centre, so the grip offset is zero and the box would stand at the
  // finger's x if there were no clamp.
  finger.press(c.start);
  finger.moveTo(c.dragTo, 4);
  // The two rails are measured in different spaces, so the compared x has to come from the same
  // space as the clamp.
  const Vec3 at = c.checkRoboticArms ? box.position() : box.localPosition();
  EXPECT_FLOAT_EQ(at.x, c.x);
  EXPECT_FLOAT_EQ(box.position().y, c.start.y) << "the finger's vertical motion is ignored";
  EXPECT_EQ(box.position().z, 0);
  finger.release();
}

INSTANTIATE_TEST_SUITE_P(BothArms, RailTest,
                         ::testing::Values(RailCase{true, {-12, 3, 0}, {40, -2, 0}, -8.97f},
                                           RailCase{true, {-12, 3, 0}, {-40, 6, 0}, -18.3f},
                                           RailCase{true, {-12, 3, 0}, {-10, 0, 0}, -10},
                                           RailCase{false, {16, 1, 0}, {60, 3, 0}, 18.25f},
                                           RailCase{false, {16, 1, 0}, {-60, -3, 0}, 14.66f}));

// The welder's rail runs from x 8 to 11.44 at a fixed y. Pressing pauses the tween on its scale,
// and releasing starts that tween again from the beginning, delay included.
TEST_F(DragHandleTest, TheWelderStaysOnItsRailAndItsHintStopsWhileHeldAndStartsOver) {
  SceneObject& welder = object("welder");  // at (9, -1, 0)
  game.world().tweens().scale(welder, {1.5f, 1.5f, 1}, 0.5f).delay(0.25f).loops(kForever);
  // After the 0.25 s delay this is 0.25 s into the growth, so the welder is caught partway and a
  // paused scale can be told from a reset one.
  game.seconds(0.5);
  const float pulsing = welder.localScale().x;
  ASSERT_GT(pulsing, 1.1f);

  Finger finger = game.finger();
  finger.press({9, -1, 0});
  finger.moveTo({30, 2, 0}, 5);
  EXPECT_FLOAT_EQ(welder.position().x, 11.44f);
  EXPECT_FLOAT_EQ(welder.position().y, -1);
  finger.moveTo({-30, 2, 0}, 5);
  EXPECT_FLOAT_EQ(welder.position().x, 8);
  EXPECT_FLOAT_EQ(welder.localScale().x, pulsing) << "the hint is paused while held";

  finger.release();
  EXPECT_FLOAT_EQ(welder.localScale().x, 1) << "released: the hint starts over";
  game.seconds(0.2);
  EXPECT_FLOAT_EQ(welder.localScale().x, 1) << "its delay comes first";
  // Now 0.4 s since the release, which is 0.15 s past the delay, so the growth must be visible
  // again.
  game.seconds(0.2);
  EXPECT_GT(welder.localScale().x, 1.05f);
  EXPECT_FLOAT_EQ(welder.position().x, 8) << "it stays where it was let go";
}

// A stage handle as the stages write them: the plain grip plus the shared extras, placing the
// part on "slot" when it is strictly within 1 of it.
class test_stage_drag : public Component {
 public:
  static constexpr const char* kTypeName = "test_stage_drag";
  static void describe(TypeBuilder<test_stage_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;

  // The place and sorting order are remembered here, before any press; putBack() depends on them
  // when a drag fails.
  void start() override { stage.rememberStart(object()); }
  void onPress() override {
    grip.grab(*this);
    StageDrag::pickUp(object());
    StageDrag::showHint(*find("slot"));
  }
  void onDrag() override {
    grip.follow(*this, 0);
    // Reach is tested during the drag, not at the release. Removing the handle is the last thing
    // done here, since the component must not be used afterwards, and it also keeps onRelease()
    // from sending the placed part back.
    if (StageDrag::isWithin(object(), *find("slot"), 1)) object().removeComponent(this);
  }
  void onRelease() override {
    stage.putBack(object());
    StageDrag::hideHint(*find("slot"));
  }
};

struct DropCase {
  Vec3 dropAt;
  bool placed;
};

void PrintTo(const DropCase& c, std::ostream* os) {
  *os << "dropped at " << c.dropAt.x << ", " << c.dropAt.y;
}

class StageDragTest : public DragHandleTest, public ::testing::WithParamInterface<DropCase> {
 protected:
  void SetUp() override {
    // The base set-up comes first, because it loads the scene that holds "part".
    DragHandleTest::SetUp();
    SceneObject& slot = game.world().createObject("slot");
    // Starts fully transparent, so the half-visible hint during the drag can only come from the
    // handle.
    slot.addComponent<SpriteRenderer>()->color = {1, 1, 1, 0};
    slot.setPosition({0, 0, 1});
    SceneObject& clip = object("part");
    clip.setPosition({3, 2, 0});
    // The position and sorting order are set before the handle is added, because its start step
    // takes them as the values to return to.
    clip.getComponent<SpriteRenderer>()->sortingOrder = 4;
    game.world().tweens().scale(clip, {1.2f, 1.2f, 1}, 0.4f).loops(kForever);
    game.seconds(0.2);  // the part throbs before the handle comes
    handle = clip.addComponent<test_stage_drag>();
    game.seconds(0.1);
  }
  // Not to be read after a placed part has removed its handle, so the test then asks the part for
  // the component instead.
  test_stage_drag* handle = nullptr;
};

// Until it is placed, a part is on loan: it is lifted above the others, its hint shows and its
// throb pauses. A failed drop undoes all of that, while a placed part keeps the position it had
// when its handle went.
TEST_P(StageDragTest, APartIsPlacedWithinReachDuringTheDragAndOtherwiseGoesBack) {
  SceneObject& clip = object("part");
  const auto& sprite = *clip.getComponent<SpriteRenderer>();
  const auto& hint = *game.find("slot")->getComponent<SpriteRenderer>();
  EXPECT_EQ(handle->stage.pos, (Vec3{3, 2, 0}));
  EXPECT_EQ(handle->stage.sort_ord, 4);

  Finger finger = game.finger();
  finger.press({3, 2, 0});
  // Taken just after the press, in the middle of a throb, so an exact match later proves a pause
  // and not a reset.
  const float held = clip.localScale().x;
  EXPECT_EQ(sprite.sortingOrder, StageDrag::kLiftedOrder);
  EXPECT_EQ(hint.color.a, 0.5f);
  finger.moveTo(GetParam().dropAt, 6);
  game.frames(2);
  EXPECT_EQ(clip.localScale().x, held) << "its throb is paused while held";
  EXPECT_EQ(clip.getComponent<test_stage_drag>() == nullptr, GetParam().placed)
      << "a placed part's handle removes itself";
  const Vec3 dropped = clip.position();
  finger.release();
  if (GetParam().placed) {
    EXPECT_EQ(clip.position(), dropped) << "a placed part stays";
    return;
  }
  EXPECT_EQ(clip.position(), (Vec3{3, 2, 0}));
  EXPECT_EQ(sprite.sortingOrder, 4);
  EXPECT_EQ(hint.color.a, 0);
  EXPECT_EQ(clip.localScale().x, 1) << "its throb starts over";
  game.seconds(0.2);
  EXPECT_GT(clip.localScale().x, 1.05f);
}

// Only the first drop is less than 1 from the slot in both x and y. The drag to (-4, 2) crosses
// the slot's x but stays 2 above it, so passing by does not place the part.
INSTANTIATE_TEST_SUITE_P(Drops, StageDragTest,
                         ::testing::Values(DropCase{{0.5f, -0.5f, 0}, true},
                                           DropCase{{1.5f, 0, 0}, false},
                                           DropCase{{-4, 2, 0}, false}));

// The reach is a square, not a circle: (0.99, 0.99) is about 1.4 away and still counts, while
// exactly 1 on either axis does not. Depth is ignored, since the place is at z 1 and the part at z
// 0.
TEST(StageDragReachTest, TheWindowAroundThePlaceIsOpen) {
  HeadlessGame game(gameOptions());
  SceneObject& place = game.world().createObject("clip3a");
  place.setPosition({0.3f, -1.7f, 1});
  SceneObject& part = game.world().createObject("clip3");
  const struct {
    float dx, dy;
    bool within;
  } cases[] = {{0.99f, 0.99f, true}, {-0.99f, -0.99f, true}, {1, 0, false},
               {0, -1, false},       {-1, 0.5f, false},      {1.01f, 0, false}};
  for (const auto& c : cases) {
    part.setPosition({place.position().x + c.dx, place.position().y + c.dy, 0});
    EXPECT_EQ(StageDrag::isWithin(part, place, 1), c.within) << c.dx << ", " << c.dy;
  }
}

}  // namespace
}  // namespace cw::test
