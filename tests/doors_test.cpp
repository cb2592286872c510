// The doors stage played through the pointer on the game's own scene 4: the interstitial at the
// start, the grid and the parts with their snapping, the screws with the shared machine, the glue
// run and its window, the turn from the front door to the back door, and the whole stage by a
// child's hand and by the autoplay player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/mob_ads_network.h"
#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "stage_hand.h"
#include "stages/doors/door_drag.h"
#include "stages/doors/doors.h"
#include "test_support.h"
#include "toolkit/looping_effects.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr Vec3 kDoorGlueWindowMiddle{(kDoorGlueWindow.minX + kDoorGlueWindow.maxX) / 2,
                                     (kDoorGlueWindow.minY + kDoorGlueWindow.maxY) / 2, 0};

bool handed(const SceneObject* o) {
  const auto* handle = o ? o->getComponent<door_drag>() : nullptr;
  return handle && handle->started() && !handle->removalRequested();
}

bool machineWaiting(const SceneObject& machine) {
  const auto* handle = machine.getComponent<machine_drag>();
  return handle && handle->started() && !handle->removalRequested();
}

// A child's hand on the doors: it taps the lit item or tool, drags parts onto their places, the
// machine onto the armed screw and the tube onto the glue line, going only by what the scene
// shows. Every gesture is pointer input.
class Hand : public StageHand {
 public:
  using StageHand::StageHand;

  Doors& stage() { return *must("Doors").getComponent<Doors>(); }
  Finger& finger() { return finger_; }

  /// Taps the button that sends UP with NUMBER once it is lit.
  bool tapLit(std::string_view up, int number) {
    SceneObject* button = nullptr;
    if (!waitUntil([&] {
          button = buttonSending(up);
          return button && button->getComponent<VorlButton>()->ObjectNumber == number;
        })) {
      return false;
    }
    tap(*button);
    return true;
  }
  void tap(SceneObject& button) {
    finger_.tap(button.getComponent<BoxCollider>()->worldBox().center);
    game_.seconds(0.2);
  }

  /// Presses O on its grip; what follows moves its origin.
  void grab(SceneObject& o) {
    const Vec3 grip = o.getComponent<BoxCollider>()->worldBox().center;
    finger_.press(grip);
    hold_ = o.position() - grip;
  }
  /// Moves the grabbed object's origin to AT.
  void moveTo(Vec3 at, int frames = 10) { finger_.moveTo(at - hold_, frames); }
  void release() { finger_.release(); }

  /// Drags part N of the pass, once it is handed over, onto its place.
  bool place(int n) {
    SceneObject* part = nullptr;
    if (!waitUntil([&] {
          part = game_.find(steps::numbered(Doors::pass().part, n));
          return handed(part);
        })) {
      return false;
    }
    const Vec3 to = must(steps::numbered(Doors::pass().part, n) + "a").position();
    grab(*part);
    moveTo(to);
    release();
    return !part->getComponent<door_drag>() || part->getComponent<door_drag>()->removalRequested();
  }

  /// Brings the machine's tip, once it is handed over, onto screw S of the pass, AIM from its
  /// middle.
  bool screw(int s, Vec3 aim = {}) {
    SceneObject& machine = must("machine");
    if (!waitUntil([&] { return machineWaiting(machine); })) return false;
    SceneObject& screw = must(steps::numbered("screw", s));
    const int screwed = stage().machineScrewCount;
    grab(machine);
    const Vec3 tipFromOrigin = machine.findChild("col")->position() - machine.position();
    moveTo(screw.position() + aim - tipFromOrigin, 12);
    game_.frames(4);
    release();
    return stage().machineScrewCount == screwed && !machine.getComponent<machine_drag>();
  }

  /// Brings the tube, once it is handed over, into the glue window.
  bool glue() {
    SceneObject& tube = must("glue");
    if (!waitUntil([&] { return handed(&tube); })) return false;
    grab(tube);
    moveTo(kDoorGlueWindowMiddle);
    release();
    return !tube.getComponent<door_drag>();
  }

  // ---- A door, as the child builds it ----

  bool screwTheSet() {
    if (!tapLit("toolBtns", 1)) return false;
    for (int s = 1; s <= 4; ++s) {
      if (!screw(s)) return false;
    }
    return true;
  }
  /// Items 1 .. 3 with their parts, parts 4 and 5 that follow, and the four screws.
  bool upToPart5() {
    if (!tapLit("gridBtns", 1) || !place(1) || !screwTheSet()) return false;
    if (!tapLit("gridBtns", 2) || !place(2)) return false;
    return tapLit("gridBtns", 3) && place(3) && place(4) && place(5);
  }
  bool upToTheGlue() {
    return upToPart5() && tapLit("gridBtns", 4) && place(6) && tapLit("toolBtns", 1) && screw(5) &&
           tapLit("toolBtns", 2);
  }
  bool wholeDoor() {
    return upToTheGlue() && glue() && place(7) && tapLit("gridBtns", 5) && place(8);
  }

 private:
  Vec3 hold_;
};

class DoorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameManager::Instance().resetForNewCar();
    Doors::partCount = 0;
    game.world().setLoadRequestListener([this](int index) {
      requested.push_back(index);
      return false;
    });
  }
  void TearDown() override {
    GameManager::Instance().resetForNewCar();
    claimMachineArrows(nullptr);
  }

  void start() {
    ASSERT_TRUE(game.loadScene(SceneIndex::Doors));
    game.frame();
  }
  /// Scene 4 as the menu leaves it: the ad service started, its interstitial loaded.
  void startWithAnAdService() {
    ASSERT_TRUE(game.loadFile(fixturesDir() / "ads" / "ads_service.json"));
    game.frame();
    MobAdsNetwork::instance->InitializeAds();
    ASSERT_TRUE(hand.waitUntil(
        [] { return MobAdsNetwork::interstitial && MobAdsNetwork::interstitial->isLoaded(); }));
    start();
  }

  SceneObject& object(std::string_view name) { return hand.must(name); }
  Color colour(SceneObject& o) { return o.getComponent<SpriteRenderer>()->color; }
  Color colour(std::string_view name) { return colour(object(name)); }
  std::vector<std::string> lines(LogLevel level) {
    std::vector<std::string> out;
    for (const LogLine& l : game.log().captured()) {
      if (l.level == level) out.push_back(l.text);
    }
    return out;
  }
  // The info lines the stage writes, without the ad service's and the test network's.
  std::vector<std::string> stageLines() {
    static const std::vector<std::string> kOwn{"do",  "v",    "bool is true", "bool is false",
                                               "end", "end2", "scene end"};
    std::vector<std::string> out = lines(LogLevel::Info);
    std::erase_if(out, [](const std::string& l) {
      return std::find(kOwn.begin(), kOwn.end(), l) == kOwn.end();
    });
    return out;
  }
  // The error lines but the one that says scene 4 was started without an ad service.
  std::vector<std::string> errorsButTheAdService() {
    std::vector<std::string> out = lines(LogLevel::Error);
    std::erase_if(out, [](const std::string& l) { return l.find("no ad service") != l.npos; });
    return out;
  }
  bool buttonOn(std::string_view name) {
    return object(name).getComponent<VorlButton>()->enabled();
  }

  HeadlessGame game{gameOptions(contentDir())};
  Hand hand{game};
  std::vector<int> requested;
};

// ---- The start ---------------------------------------------------------------------------------

TEST_F(DoorsTest, TheInterstitialIsAskedForAtTheStartWhileTheGridSlidesIn) {
  startWithAnAdService();
  EXPECT_TRUE(game.log().contains("test ads: interstitial shown"));
  EXPECT_GT(object("grid").position().x, 5.7f + 1) << "the grid is still on its way";
}

TEST_F(DoorsTest, WithoutAnAdServiceTheStartWritesOneErrorLineAndTheFrontDoorComes) {
  GameManager& manager = GameManager::Instance();
  // What other stages may have left: the back door's flag, their machine arrows.
  manager.doorCheck = false;
  manager.interiorArrw = manager.interiorSeatsArrw = manager.tireArrw = true;
  start();
  EXPECT_EQ(lines(LogLevel::Error),
            (std::vector<std::string>{"Doors on 'Doors': no ad service in this run"}));
  EXPECT_TRUE(manager.doorCheck) << "the front door comes first";
  EXPECT_FALSE(manager.interiorArrw || manager.interiorSeatsArrw || manager.tireArrw);
  EXPECT_EQ(game.find("back_door"), nullptr);
  ASSERT_TRUE(hand.waitUntil([&] { return buttonOn("item1"); }, 3));
  EXPECT_TRUE(near(object("grid").position(), {5.7f, -0.59f, 1}));
  EXPECT_TRUE(near(object("steel_front_door").position(), {0.06f, -0.5f, 1}));
  EXPECT_TRUE(near(object("btn1").position(), {-5.36f, -2.63f, 1}));
  EXPECT_TRUE(near(object("btn2").position(), {-5.36f, -0.46f, 1}));
  EXPECT_FALSE(buttonOn("item2"));
  EXPECT_TRUE(errorsButTheAdService().empty()) << errorsButTheAdService().front();
}

// ---- Parts and their places
// ----------------------------------------------------------------------

struct SnapCase {
  const char* name;
  Vec2 away;  // the place from the held part, set exact in float
  bool placed;
};

void PrintTo(const SnapCase& c, std::ostream* os) {
  *os << c.name;
}

class DoorSnapTest : public DoorsTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(DoorSnapTest, APartIsPlacedDuringTheDragOnlyStrictlyWithinOneOfItsPlace) {
  start();
  ASSERT_TRUE(hand.tapLit("gridBtns", 1));
  SceneObject& part = object("part1");
  SceneObject& place = object("part1a");
  ASSERT_TRUE(hand.waitUntil([&] { return handed(&part); }));
  place.setPosition({6, 3, 1});  // out of the way there
  hand.grab(part);
  EXPECT_EQ(colour(place), steps::kHalfShown) << "held, the part shows its place";
  // Held still where x is in [0.5, 2] and y in [-2, -0.5], the place is put exactly AWAY from
  // it: those differences of 1 are exact in float.
  hand.moveTo({1.2f, -1.3f, 0});
  const Vec3 at = part.position();
  place.setPosition({at.x + GetParam().away.x, at.y + GetParam().away.y, 1});
  game.frames(3);
  EXPECT_EQ(handed(&part), !GetParam().placed);
  if (GetParam().placed) {
    EXPECT_EQ(colour(part), steps::kHidden);
    EXPECT_EQ(colour(place), steps::kShown);
    EXPECT_TRUE(hand.stage().referenced(&Doors::sset1)->activeSelf()) << "part 1 brings its screws";
    EXPECT_TRUE(buttonOn("btn1"));
  } else {
    hand.release();
    EXPECT_EQ(colour(place), steps::kHidden) << "let go away, the place hides again";
    EXPECT_TRUE(near(part.position(), kDoorPartSpot));
    EXPECT_TRUE(handed(&part));
    EXPECT_FALSE(hand.stage().referenced(&Doors::sset1)->activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, DoorSnapTest,
                         ::testing::Values(SnapCase{"one left", {-1, 0}, false},
                                           SnapCase{"one above", {0, 1}, false},
                                           SnapCase{"just inside", {-0.99f, 0.99f}, true}));

TEST_F(DoorsTest, PlacingPart2ReplaysTheButtonSlidesSoItem3LightsAboutASecondLater) {
  start();
  ASSERT_TRUE(hand.tapLit("gridBtns", 1) && hand.place(1) && hand.screwTheSet());
  ASSERT_TRUE(hand.tapLit("gridBtns", 2));
  ASSERT_TRUE(hand.place(2));
  game.seconds(0.9);
  EXPECT_FALSE(buttonOn("item3"));
  game.seconds(0.15);
  EXPECT_TRUE(buttonOn("item3"));
}

TEST_F(DoorsTest, Parts4And5ComeWithoutATapAndItem4LightsOnlyAfterPart5) {
  start();
  ASSERT_TRUE(hand.tapLit("gridBtns", 1) && hand.place(1) && hand.screwTheSet());
  ASSERT_TRUE(hand.tapLit("gridBtns", 2) && hand.place(2));
  ASSERT_TRUE(hand.tapLit("gridBtns", 3) && hand.place(3));
  game.seconds(1);
  EXPECT_TRUE(near(object("part4").position(), kDoorPartSpot));
  EXPECT_TRUE(handed(&object("part4")));
  ASSERT_TRUE(hand.place(4));
  game.seconds(1);
  EXPECT_TRUE(handed(&object("part5")));
  EXPECT_FALSE(buttonOn("item4"));
  ASSERT_TRUE(hand.place(5));
  EXPECT_TRUE(buttonOn("item4"));
  EXPECT_EQ(hand.stage().otherPieces, 6);
}

// ---- The screw machine
// ---------------------------------------------------------------------------

TEST_F(DoorsTest, TheFrontScrewsShowTheirArrowsAndTheMachineSitsOnTheAnchorWhereverTheTipTouched) {
  start();
  ASSERT_TRUE(hand.tapLit("gridBtns", 1) && hand.place(1) && hand.tapLit("toolBtns", 1));
  const Vec3 touches[] = {{0.2f, 0.2f, 0}, {-0.2f, 0, 0}, {0, -0.2f, 0}, {0, 0, 0}};
  for (int s = 1; s <= 4; ++s) {
    SCOPED_TRACE("screw " + std::to_string(s));
    ASSERT_TRUE(hand.waitUntil([&] { return machineWaiting(object("machine")); }));
    SceneObject& screw = object(steps::numbered("screw", s));
    EXPECT_EQ(screw.child(1), &object(steps::numbered("arrw", s)));
    EXPECT_EQ(colour(*screw.child(1)), steps::kShown) << "the armed screw's arrow shows";
    ASSERT_TRUE(hand.screw(s, touches[s - 1]));
    const Vec3 anchor = screw.child(0)->position();
    EXPECT_TRUE(near(object("machine").position(), {anchor.x, anchor.y, 0}));
    EXPECT_EQ(colour(*screw.child(1)), steps::kHidden);
    EXPECT_FALSE(screw.getComponent<doorscrew_col>()->enabled()) << "a screw fires once";
  }
  EXPECT_EQ(stageLines(), (std::vector<std::string>{"do"}));
  ASSERT_TRUE(hand.waitUntil([&] { return buttonOn("item2"); }, 4))
      << "after the fourth screw the machine leaves and item 2 lights";
  EXPECT_TRUE(near(object("machine").position(), {3.06f, -6, 1}));
}

struct FifthScrewCase {
  const char* name;
  bool seatsArrows;
  Color hintAfter;
};

void PrintTo(const FifthScrewCase& c, std::ostream* os) {
  *os << c.name;
}

class FifthDoorScrewTest : public DoorsTest,
                           public ::testing::WithParamInterface<FifthScrewCase> {};

TEST_P(FifthDoorScrewTest, TheFifthScrewSaysVAndLeavesItsHintAloneUnlessTheSeatsArrowsAreOn) {
  start();
  ASSERT_TRUE(hand.upToPart5() && hand.tapLit("gridBtns", 4) && hand.place(6));
  SceneObject& fifth = object("screw5");
  EXPECT_TRUE(buttonOn("btn1"));
  steps::tint(hand.stage(), fifth.child(1), steps::kShown);
  ASSERT_TRUE(hand.tapLit("toolBtns", 1));
  ASSERT_TRUE(hand.waitUntil([&] { return machineWaiting(object("machine")); }));
  GameManager::Instance().interiorSeatsArrw = GetParam().seatsArrows;
  // While the seats' arrows are on, a held machine lights their screw's: that of screw 1 here.
  MachineScrews::screwCheck = 1;
  ASSERT_TRUE(hand.screw(5));
  const auto info = lines(LogLevel::Info);
  EXPECT_EQ(std::count(info.begin(), info.end(), "v"), 1);
  EXPECT_EQ(colour(*fifth.child(1)), GetParam().hintAfter);
  ASSERT_TRUE(hand.waitUntil([&] { return buttonOn("btn2"); }, 3));
  EXPECT_FALSE(buttonOn("btn1"));
  MachineScrews::screwCheck = 0;
}

INSTANTIATE_TEST_SUITE_P(SeatsArrows, FifthDoorScrewTest,
                         ::testing::Values(FifthScrewCase{"off", false, steps::kShown},
                                           FifthScrewCase{"on", true, steps::kHidden}));

TEST_F(DoorsTest, TheFifthScrewOnTheMachinesWayInDoesNotFireUntilThePlayerBringsTheMachine) {
  start();
  ASSERT_TRUE(hand.upToPart5() && hand.tapLit("gridBtns", 4));
  // The fifth screw moved onto the column the machine flies up.
  SceneObject& fifth = *hand.stage().referenced(&Doors::secrew5);
  fifth.setPosition({kDoorMachineSpot.x, -3.5f, 1});
  ASSERT_TRUE(hand.place(6));
  ASSERT_TRUE(hand.tapLit("toolBtns", 1));
  ASSERT_TRUE(hand.waitUntil([&] { return machineWaiting(object("machine")); }));
  EXPECT_TRUE(near(object("machine").position(), kDoorMachineSpot));
  EXPECT_TRUE(fifth.getComponent<doorscrew_col>()->enabled()) << "still armed";
  const auto vs = [&] {
    const auto info = lines(LogLevel::Info);
    return std::count(info.begin(), info.end(), "v");
  };
  EXPECT_EQ(vs(), 0);
  ASSERT_TRUE(hand.screw(5));
  EXPECT_EQ(vs(), 1);
}

// ---- Glue --------------------------------------------------------------------------------------

struct GlueEdge {
  const char* name;
  Vec3 via, outside, inside;  // the way to just outside the window keeps clear of it
};

void PrintTo(const GlueEdge& c, std::ostream* os) {
  *os << c.name;
}

class DoorGlueWindowTest : public DoorsTest, public ::testing::WithParamInterface<GlueEdge> {};

TEST_P(DoorGlueWindowTest, TheTubeTakesHoldOnlyStrictlyInsideTheWindow) {
  start();
  ASSERT_TRUE(hand.upToTheGlue());
  SceneObject& tube = object("glue");
  ASSERT_TRUE(hand.waitUntil([&] { return handed(&tube); }));
  hand.grab(tube);
  EXPECT_EQ(colour("arrw_5"), steps::kShown);
  hand.moveTo(GetParam().via);
  hand.moveTo(GetParam().outside);
  game.frames(2);
  EXPECT_TRUE(handed(&tube)) << "at (" << tube.position().x << ", " << tube.position().y << ")";
  hand.moveTo(GetParam().inside, 1);
  EXPECT_FALSE(handed(&tube));
  EXPECT_EQ(colour("arrw_5"), steps::kHidden);
  EXPECT_NEAR(tube.localEulerAngles().z, 360 - 142, 1e-3);
  hand.release();
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DoorGlueWindowTest,
    ::testing::Values(GlueEdge{"left", {1, -1.58f, 0}, {1.59f, 0, 0}, {1.62f, 0, 0}},
                      GlueEdge{"right", {3.92f, -1.58f, 0}, {3.1f, 0, 0}, {3.07f, 0, 0}},
                      GlueEdge{"bottom", {3.92f, -1.58f, 0}, {2.3f, -0.51f, 0}, {2.3f, -0.48f, 0}},
                      GlueEdge{"top", {3.92f, 1, 0}, {2.3f, 0.33f, 0}, {2.3f, 0.3f, 0}}));

TEST_F(DoorsTest, TheGlueRunHopsOverTheTwentyNineDotsAndThePasteShows) {
  start();
  ASSERT_TRUE(hand.upToTheGlue() && hand.glue());
  SceneObject& tube = object("glue");
  const Vec3 first = object("dot1").position();
  EXPECT_NEAR(tube.position().x, first.x, 1e-4);
  EXPECT_NEAR(tube.position().y, first.y, 1e-4);
  EXPECT_TRUE(game.log().contains("bool is true"));
  Doors& doors = hand.stage();
  for (int d = 1; d <= kDoorGlueDots; ++d) {
    // Each hop takes 0.2 s and ends on its dot.
    ASSERT_TRUE(hand.waitUntil([&] { return doors.dotCount == d + 1; }, 0.21)) << "hop " << d;
    EXPECT_TRUE(near(tube.position(), object(steps::numbered("dot", d)).position())) << "hop " << d;
  }
  EXPECT_EQ(doors.dotCount, kDoorGlueDots + 1);
  game.seconds(1.7);
  EXPECT_TRUE(near(tube.position(), {3.06f, -6, 1}));
  EXPECT_EQ(colour("glue1"), steps::kShown);
  ASSERT_TRUE(hand.waitUntil([&] { return handed(&object("part7")); }, 2)) << "the seal comes";
  EXPECT_TRUE(near(object("part7").position(), kDoorSealSpot, 0.05f));
}

// ---- From the front door to the back door, and the end
// ---------------------------------------------

TEST_F(DoorsTest, AfterTheFrontDoorTheCountersStartOverAndTheBackDoorIsBuiltWithItsOwnNames) {
  start();
  ASSERT_TRUE(hand.wholeDoor());
  ASSERT_TRUE(hand.waitUntil([&] { return !GameManager::Instance().doorCheck; }, 3));
  Doors& doors = hand.stage();
  EXPECT_EQ(doors.otherPieces, 3);
  EXPECT_EQ(doors.dotCount, 1);
  EXPECT_EQ(doors.gridBtnCount, 0);
  EXPECT_EQ(doors.machineScrewCount, 0);
  EXPECT_EQ(Doors::partCount, 0);
  EXPECT_EQ(game.find("front_door"), nullptr);
  EXPECT_EQ(Doors::pass().part, std::string("part_"));

  // The lit item of the back pass is bright and wiggles, though the front pass dimmed it.
  ASSERT_TRUE(hand.waitUntil([&] { return buttonOn("item1"); }, 3));
  game.seconds(0.75);
  EXPECT_EQ(colour("item1"), steps::kShown);
  const float before = object("item1").localEulerAngles().z;
  game.seconds(0.1);
  EXPECT_NE(object("item1").localEulerAngles().z, before);

  ASSERT_TRUE(hand.upToPart5() && hand.tapLit("gridBtns", 4) && hand.place(6) &&
              hand.tapLit("toolBtns", 1) && hand.screw(5));
  for (const char* item : {"item1", "item2", "item3", "item4"})
    EXPECT_EQ(object(item).localEulerAngles(), (Vec3{0, 0, 0})) << item << " is left tilted";
  ASSERT_TRUE(hand.waitUntil([&] { return buttonOn("btn2"); }, 3));
  // "btn2" takes the tap while its throb takes its depth down to 0.
  SceneObject& glueButton = object("btn2");
  ASSERT_TRUE(hand.waitUntil([&] { return glueButton.localScale().z < 0.05f; }, 2));
  hand.tap(glueButton);
  EXPECT_FALSE(buttonOn("btn2"));
  ASSERT_TRUE(hand.glue());
  EXPECT_TRUE(game.log().contains("bool is false"));
  const Vec3 first = object("dot_1").position();
  EXPECT_NEAR(object("glue").position().x, first.x, 1e-4);
  EXPECT_NEAR(object("glue").position().y, first.y, 1e-4);
  ASSERT_TRUE(hand.place(7));
  EXPECT_EQ(colour("glue2"), steps::kShown) << "the back door's paste";
  ASSERT_TRUE(hand.tapLit("gridBtns", 5) && hand.place(8));

  SceneObject& next = object("next");
  ASSERT_TRUE(hand.waitUntil([&] { return game.log().contains("scene end"); }, 4));
  game.seconds(0.75);
  EXPECT_TRUE(near(next.position(), {5.4f, -2.7f, 1}));
  EXPECT_TRUE(near(object("grid").position(), {10, -0.59f, 1}));
  EXPECT_TRUE(requested.empty());
  hand.tap(next);
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::BackSide}));
}

// The stage's lines in the order the child's play brings them, whoever plays.
const std::vector<std::string> kStageLines{"do",       "do", "v", "bool is true",  "end", "end2",
                                           "do",       "do", "v", "bool is false", "end", "end2",
                                           "scene end"};

TEST_F(DoorsTest, AChildsHandBuildsBothDoorsAndNextAsksForTheBackSide) {
  start();
  ASSERT_TRUE(hand.wholeDoor());
  ASSERT_TRUE(hand.waitUntil([&] { return !GameManager::Instance().doorCheck; }, 3));
  ASSERT_TRUE(hand.wholeDoor());
  ASSERT_TRUE(hand.waitUntil([&] { return game.log().contains("scene end"); }, 4));
  game.seconds(0.75);
  hand.tap(object("next"));
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::BackSide}));
  EXPECT_EQ(stageLines(), kStageLines);
  EXPECT_TRUE(errorsButTheAdService().empty()) << errorsButTheAdService().front();
}

class DoorsAutoplayTest : public DoorsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DoorsAutoplayTest, TheAutoplayPlayerBuildsBothDoorsThroughThePointer) {
  const bool ads = GetParam();
  if (ads) {
    startWithAnAdService();
  } else {
    start();
  }
  Autoplay player(game.world());
  for (int frame = 0; requested.empty() && frame < 600 * 60; ++frame) {
    FrameInput input;
    player.feed(input);
    for (const PointerEvent& e : input.pointer)
      game.backend().pushPointer(e);
    game.frame();
  }
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::BackSide}));
  EXPECT_EQ(stageLines(), kStageLines);
  EXPECT_TRUE(errorsButTheAdService().empty()) << errorsButTheAdService().front();
  if (ads) {
    // The interstitial came and went before the first tool was called.
    const auto& log = game.log().captured();
    const auto closed = std::find_if(log.begin(), log.end(), [](const LogLine& l) {
      return l.text.starts_with("test ads: interstitial closed");
    });
    const auto firstDo =
        std::find_if(log.begin(), log.end(), [](const LogLine& l) { return l.text == "do"; });
    EXPECT_LT(closed, firstDo);
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAdService, DoorsAutoplayTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AdService" : "NoAdService"; });

}  // namespace
}  // namespace cw::test
