// The interior played through the pointer on the game's own scene 3: the grid and its items,
// parts snapped while the finger is down, the machine on the screw, the glue run, the wrench,
// the later parts and "next". The screw machine's own rules (every stage's row, a tip crossing
// an armed screw in flight, strays not named "col", flags another stage left on) are tested on
// their fixture in screw_machine_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/handed.h"
#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/scene_loader.h"
#include "platform/sprite.h"
#include "stage_hand.h"
#include "stages/interior/interior.h"
#include "stages/interior/interior_drag.h"
#include "test_support.h"
#include "toolkit/looping_effects.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr Color kShown{1, 1, 1, 1};
constexpr Color kHalf{1, 1, 1, 0.5f};
constexpr Color kHidden{1, 1, 1, 0};

// A child's hand on the interior: it taps the lit item or button, drags what it was given by its
// grip, and lets go, going only by where things are. Every gesture is pointer input.
class Hand : public StageHand {
 public:
  using StageHand::StageHand;

  Interior& stage() { return *must("Interior").getComponent<Interior>(); }

  /// Taps BUTTON once it is lit and at rest.
  bool tap(std::string_view button) {
    if (!waitUntil([&] { return buttonOn(button); })) return false;
    SceneObject& b = must(button);
    Vec3 last = b.position();
    waitUntil([&] {
      const bool still = distance(last, b.position()) < 1e-5f;
      last = b.position();
      return still;
    });
    finger_.tap(b.getComponent<BoxCollider>()->worldBox().center);
    game_.seconds(0.2);
    return true;
  }

  /// Takes OBJECT by its grip and moves it so that its origin goes through PATH, FRAMES frames
  /// a leg; lets go unless told to hold on.
  void bring(SceneObject& object, const std::vector<Vec3>& path, bool letGo = true,
             int frames = 12) {
    holdBy(object, object.getComponent<BoxCollider>()->worldBox().center, path, frames);
    if (letGo) finger_.release();
  }
  /// The same, held by the point of the grip under its origin: the finger's points then come
  /// back from the screen exactly, and so does where the object goes.
  void bringByOrigin(SceneObject& object, const std::vector<Vec3>& path) {
    holdBy(object, object.position(), path, 12);
  }
  void holdBy(SceneObject& object, Vec3 at, const std::vector<Vec3>& path, int frames) {
    finger_.press(at);
    const Vec3 hold = object.position() - at;
    for (const Vec3& to : path)
      finger_.moveTo(to - hold, frames);
    game_.frames(2);
  }
  void release() { finger_.release(); }

  // ---- The stage's steps, as the child plays them ----

  /// Taps the item of grid part K and waits for the part to be handed over.
  bool fetch(int k) {
    if (!tap(steps::numbered("item", k))) return false;
    SceneObject& part = must(steps::numbered("part", k));
    return waitUntil([&] { return handedWith<interior_drag>(&part); });
  }
  /// Waits for part K and puts it on its place.
  bool place(int k) {
    SceneObject& part = must(steps::numbered("part", k));
    if (!waitUntil([&] { return handedWith<interior_drag>(&part); })) return false;
    bring(part, {must(steps::numbered("part", k) + "a").position()});
    return part.getComponent<interior_drag>() == nullptr;
  }
  bool screw() { return tap("btn1") && machineOntoScrew(); }
  /// Takes the machine, once handed over, with its tip onto the screw.
  bool machineOntoScrew() {
    SceneObject& machine = must("machine");
    if (!waitUntil([&] { return handedWith<machine_drag>(&machine); })) return false;
    SceneObject& screw = *game_.world().get(stage().screw_1);
    bring(machine,
          {screw.position() + (machine.position() - machine.findChild("col")->position())});
    return machine.getComponent<machine_drag>() == nullptr;
  }
  bool glue() {
    if (!tap("btn2")) return false;
    SceneObject& tube = must("glue");
    if (!waitUntil([&] { return handedWith<interior_drag>(&tube); })) return false;
    bring(tube, {{4.3f, 0, 0}});
    return waitUntil([&] { return buttonOn("item2"); });
  }
  bool wrench() {
    SceneObject& wrench = must("wrench");
    if (!waitUntil([&] { return handedWith<interior_drag>(&wrench); })) return false;
    // In one step: the wrench is taken the frame it comes into the window.
    bring(wrench, {{-3, -0.3f, 0}}, true, 1);
    return wrench.getComponent<interior_drag>() == nullptr;
  }

  /// Plays the stage from its start up to the wrench's hand-over.
  void playToTheWrench() {
    ASSERT_TRUE(fetch(1));
    ASSERT_TRUE(place(1));
    ASSERT_TRUE(screw());
    ASSERT_TRUE(glue());
    for (int k = 2; k <= kGridItemCount; ++k) {
      ASSERT_TRUE(fetch(k)) << "part " << k;
      ASSERT_TRUE(place(k)) << "part " << k;
    }
  }
};

class InteriorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameManager::Instance().resetForNewCar();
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
    ASSERT_TRUE(game.loadScene(SceneIndex::Interior));
    game.frame();
  }

  SceneObject& object(std::string_view name) { return hand.must(name); }
  Color colour(std::string_view name) { return object(name).getComponent<SpriteRenderer>()->color; }
  std::vector<std::string> linesOf(LogLevel level) {
    std::vector<std::string> lines;
    for (const LogLine& l : game.log().captured()) {
      if (l.level == level) lines.push_back(l.text);
    }
    return lines;
  }
  int played(std::string_view effect) {
    return static_cast<int>(
        std::count_if(game.backend().particles().begin(), game.backend().particles().end(),
                      [&](const ParticleEvent& e) { return e.started && e.object == effect; }));
  }
  bool turning(std::string_view name) {
    const float before = object(name).localEulerRaw().z;
    game.frames(3);
    return object(name).localEulerRaw().z != before;
  }
  bool throbbing(std::string_view name) {
    const Vec3 before = object(name).localScale();
    game.frames(3);
    return object(name).localScale() != before;
  }

  HeadlessGame game{gameOptions(contentDir())};
  Hand hand{game};
  std::vector<int> requested;
};

// ---- The start and the grid ---------------------------------------------------------------------

TEST_F(InteriorTest, TheGridAndTheToolButtonsComeInAndTheFirstItemWiggles) {
  GameManager::Instance().interiorSeatsArrw = true;  // left on by an unfinished seats run
  GameManager::Instance().tireArrw = true;
  start();
  EXPECT_TRUE(GameManager::Instance().interiorArrw);
  EXPECT_FALSE(GameManager::Instance().interiorSeatsArrw);
  EXPECT_FALSE(GameManager::Instance().tireArrw);
  EXPECT_FLOAT_EQ(game.world().mainCamera()->aspect, kStageAspect);

  game.seconds(0.75);
  EXPECT_TRUE(near(object("grid").position(), {5.83f, -0.46f, 1}));
  EXPECT_FALSE(hand.buttonOn("item1")) << "nothing is lit before the buttons are up";
  game.seconds(1.1);
  EXPECT_TRUE(near(object("btn1").position(), {-3, -2.73f, 1}));
  EXPECT_TRUE(near(object("btn2").position(), {-5.57f, -2.73f, 1}));
  EXPECT_FALSE(hand.buttonOn("btn1"));
  EXPECT_FALSE(hand.buttonOn("btn2"));
  EXPECT_TRUE(hand.buttonOn("item1"));
  EXPECT_TRUE(turning("item1"));
  for (int k = 2; k <= kGridItemCount; ++k) {
    EXPECT_FALSE(hand.buttonOn(steps::numbered("item", k))) << k;
    EXPECT_FALSE(turning(steps::numbered("item", k))) << k;
  }
  EXPECT_TRUE(linesOf(LogLevel::Error).empty()) << linesOf(LogLevel::Error).front();
}

TEST_F(InteriorTest, ATappedItemDimsStopsWigglingStraightAndBringsItsPart) {
  start();
  ASSERT_TRUE(hand.waitUntil([&] { return std::abs(object("item1").localEulerRaw().z) > 1; }, 2));
  ASSERT_TRUE(hand.tap("item1"));
  EXPECT_FALSE(hand.buttonOn("item1"));
  EXPECT_FALSE(object("item1").getComponent<grid_btn>()->enabled());
  EXPECT_FALSE(turning("item1"));
  EXPECT_EQ(object("item1").localEulerAngles(), (Vec3{0, 0, 0})) << "not left tilted";
  EXPECT_EQ(played("hit1"), 1);
  game.seconds(1);
  EXPECT_EQ(colour("item1"), kHalf);
  EXPECT_TRUE(near(object("part1").position(), {2.73f, -2.04f, 1}));
  EXPECT_TRUE(handedWith<interior_drag>(&object("part1")));
  EXPECT_EQ(hand.stage().toolBtnCount, 1);
}

struct OddNumberCase {
  const char* operation;
  int number;
  const char* missing;  // the button looked up for it
};

void PrintTo(const OddNumberCase& c, std::ostream* os) {
  *os << c.operation << " " << c.number;
}

class OddNumberTest : public InteriorTest, public ::testing::WithParamInterface<OddNumberCase> {};

TEST_P(OddNumberTest, ANumberWithoutAButtonOnlyGivesFeedbackAndBringsNothing) {
  const OddNumberCase& c = GetParam();
  start();
  game.seconds(2);
  game.world().send(object("Interior"), c.operation, c.number);
  game.seconds(1);
  EXPECT_EQ(played("hit1"), 1);
  const auto errors = linesOf(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find(c.missing), std::string::npos) << errors.front();
  for (const char* tool : {"part1", "machine", "glue"})
    EXPECT_LT(object(tool).position().y, -5) << tool;
  EXPECT_EQ(hand.stage().toolBtnCount, 0);
}

INSTANTIATE_TEST_SUITE_P(GridAndTools, OddNumberTest,
                         ::testing::Values(OddNumberCase{"gridBtns", 0, "'item0'"},
                                           OddNumberCase{"gridBtns", 6, "'item6'"},
                                           OddNumberCase{"toolBtns", 3, "'btn3'"}));

// ---- Placing parts --------------------------------------------------------------------------

struct PlaceCase {
  const char* name;
  Vec3 approach;  // from the place, a point on the way there out of its reach
  Vec3 fromPlace;
  bool placed;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class PlaceTest : public InteriorTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTest, APartIsPlacedWhileTheFingerIsDownWhenStrictlyWithinOneOfItsPlace) {
  const PlaceCase& c = GetParam();
  start();
  ASSERT_TRUE(hand.fetch(1));
  SceneObject& part = object("part1");
  const Vec3 place = object("part1a").position();
  hand.bringByOrigin(part, {place + c.approach, place + c.fromPlace});
  EXPECT_EQ(part.getComponent<interior_drag>() == nullptr, c.placed);
  EXPECT_EQ(colour("part1a"), c.placed ? kShown : kHalf) << "held, the place shows half";
  EXPECT_EQ(colour("part1"), c.placed ? kHidden : kShown);
  hand.release();
  if (!c.placed) {
    EXPECT_EQ(part.position(), (Vec3{2.73f, -2.04f, 1})) << "let go, it jumps back";
    EXPECT_EQ(colour("part1a"), kHidden);
    EXPECT_EQ(part.getComponent<SpriteRenderer>()->sortingOrder, 20);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reach, PlaceTest,
    ::testing::Values(PlaceCase{"JustWithinUpRight", {3, 0.99f, 0}, {0.99f, 0.99f, 0}, true},
                      PlaceCase{"JustWithinDownLeft", {-0.99f, -3, 0}, {-0.99f, -0.99f, 0}, true},
                      PlaceCase{"ExactlyOneAcross", {3, 0, 0}, {1, 0, 0}, false},
                      PlaceCase{"ExactlyOneBelow", {0, -3, 0}, {0, -1, 0}, false},
                      PlaceCase{"FarAway", {-3, -2, 0}, {-3, 0.5f, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InteriorTest, PartOneArmsTheScrewAndLightsTheMachineButtonTwiceTheTapEndingItsThrob) {
  start();
  ASSERT_TRUE(hand.fetch(1));
  SceneObject& screw = *game.world().get(hand.stage().screw_1);
  EXPECT_FALSE(screw.activeSelf());
  ASSERT_TRUE(hand.place(1));
  EXPECT_TRUE(screw.activeInHierarchy());
  EXPECT_TRUE(hand.buttonOn("btn1"));
  EXPECT_FALSE(hand.buttonOn("btn2"));
  EXPECT_EQ(hand.stage().btnCount, 1);
  EXPECT_TRUE(throbbing("btn1"));
  EXPECT_LT(colour("btn1").a, 1) << "both lightings fade it in";
  game.seconds(0.75);
  EXPECT_EQ(colour("btn1"), kShown);

  ASSERT_TRUE(hand.tap("btn1"));
  EXPECT_FALSE(hand.buttonOn("btn1"));
  EXPECT_FALSE(throbbing("btn1")) << "the tap kills the throb where it was";
  game.seconds(0.75);
  EXPECT_EQ(colour("btn1"), kHalf);
}

// ---- The screw machine ------------------------------------------------------------------------

TEST_F(InteriorTest, TheMachineShowsItsArrowWhileHeldAndScrewsOnTheAnchorForASecond) {
  start();
  ASSERT_TRUE(hand.fetch(1));
  ASSERT_TRUE(hand.place(1));
  ASSERT_TRUE(hand.tap("btn1"));
  SceneObject& machine = object("machine");
  ASSERT_TRUE(hand.waitUntil([&] { return handedWith<machine_drag>(&machine); }));
  EXPECT_TRUE(near(machine.position(), {1.33f, -1.58f, 1}));
  const auto& grip = *machine.getComponent<BoxCollider>();
  EXPECT_EQ(grip.center(), kMachineGripCenter);
  EXPECT_EQ(grip.size(), kMachineGripSize);

  hand.bring(machine, {{-2, 0, 0}}, false);
  EXPECT_EQ(colour("arrw_2"), kShown);
  hand.release();
  EXPECT_EQ(colour("arrw_2"), kHidden);
  EXPECT_TRUE(near(machine.position(), {1.33f, -1.58f, 1})) << "back at once";

  SceneObject& screw = *game.world().get(hand.stage().screw_1);
  const Vec3 anchor = screw.child(0)->position();
  EXPECT_EQ(anchor.z, 1);
  ASSERT_TRUE(hand.machineOntoScrew());
  EXPECT_EQ(machine.position(), (Vec3{anchor.x, anchor.y, 0}));
  EXPECT_EQ(colour("arrw_2"), kHidden);
  EXPECT_TRUE(SoundManager::instance->IsLooping(SoundManager::instance->machineSound));
  EXPECT_TRUE(turning("machine")) << "it wobbles";
  game.seconds(0.9);
  EXPECT_EQ(machine.position(), (Vec3{anchor.x, anchor.y, 0}));
  game.seconds(0.2);
  EXPECT_FALSE(SoundManager::instance->IsLooping(SoundManager::instance->machineSound));
  EXPECT_EQ(machine.localEulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(machine.getComponent<machine_rotate>()->enabled());
  EXPECT_EQ(played("task"), 2) << "part 1 and the screwing";
  hand.release();
  game.seconds(1);
  EXPECT_TRUE(near(machine.position(), {1.33f, -5.7f, 1}));
  EXPECT_TRUE(hand.buttonOn("btn2"));
  EXPECT_TRUE(linesOf(LogLevel::Error).empty()) << linesOf(LogLevel::Error).front();
}

// ---- The glue -------------------------------------------------------------------------------

struct GlueCase {
  const char* name;
  std::vector<Vec3> path;  // where the nozzle goes, keeping out of the window on the way
  bool fixed;
};

void PrintTo(const GlueCase& c, std::ostream* os) {
  *os << c.name;
}

class GlueWindowTest : public InteriorTest, public ::testing::WithParamInterface<GlueCase> {
 protected:
  void SetUp() override {
    InteriorTest::SetUp();
    start();
    ASSERT_TRUE(hand.fetch(1));
    ASSERT_TRUE(hand.place(1));
    ASSERT_TRUE(hand.screw());
    ASSERT_TRUE(hand.tap("btn2"));
    ASSERT_TRUE(hand.waitUntil([&] { return handedWith<interior_drag>(&object("glue")); }));
  }
};

TEST_P(GlueWindowTest, TheTubeIsTakenOnlyStrictlyInsideItsWindowAndPutOnDotOneTilted) {
  const GlueCase& c = GetParam();
  SceneObject& tube = object("glue");
  hand.bringByOrigin(tube, c.path);
  EXPECT_EQ(tube.getComponent<interior_drag>() == nullptr, c.fixed);
  if (c.fixed) {
    const Vec3 dot1 = object("dot1").position();
    EXPECT_EQ(tube.position().x, dot1.x);
    EXPECT_EQ(tube.position().y, dot1.y);
    EXPECT_LT(tube.position().z, 1) << "from z 0 it has begun its hop onto dot 1";
    EXPECT_NEAR(tube.localEulerRaw().z, -142, 1e-3);
    EXPECT_EQ(colour("arrw_1"), kHidden);
  } else {
    EXPECT_EQ(colour("arrw_1"), kShown) << "held, its arrow shows";
  }
  hand.release();
  if (!c.fixed) {
    EXPECT_EQ(tube.position(), (Vec3{3.92f, -1.58f, 1}));
    EXPECT_EQ(colour("arrw_1"), kHidden);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Window, GlueWindowTest,
    ::testing::Values(GlueCase{"OnTheLeftEdge", {{3, -1, 0}, {3, 0, 0}, {3.84f, 0, 0}}, false},
                      GlueCase{"Inside", {{4.3f, 0, 0}}, true},
                      GlueCase{"AboveIt",
                               {{5.5f, -1.58f, 0}, {5.5f, 1, 0}, {4.3f, 1, 0}, {4.3f, 0.5f, 0}},
                               false},
                      GlueCase{"BelowIt", {{4.3f, -0.5f, 0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InteriorTest, TheTubeHopsThroughTwentyOneDotsThenLeavesThePasteAndLightsItemTwo) {
  start();
  ASSERT_TRUE(hand.fetch(1));
  ASSERT_TRUE(hand.place(1));
  ASSERT_TRUE(hand.screw());
  ASSERT_TRUE(hand.tap("btn2"));
  SceneObject& tube = object("glue");
  ASSERT_TRUE(hand.waitUntil([&] { return handedWith<interior_drag>(&tube); }));
  hand.bring(tube, {{4.3f, 0, 0}});
  ASSERT_EQ(tube.getComponent<interior_drag>(), nullptr);
  EXPECT_EQ(played("gluepar"), 1);

  double last = 0;
  for (int n = 1; n <= kGlueDotCount; ++n) {
    const Vec3 dot = object(steps::numbered("dot", n)).position();
    ASSERT_TRUE(hand.waitUntil([&] { return near(tube.position(), dot); }, 1)) << "dot " << n;
    const double now = game.world().time().time;
    if (n > 1) {
      EXPECT_NEAR(now - last, 0.2, kFrame + 1e-6) << "hop to dot " << n;
    }
    last = now;
  }
  EXPECT_EQ(game.find("dot22"), nullptr);
  game.seconds(0.1);
  const auto info = linesOf(LogLevel::Info);
  EXPECT_EQ(std::count(info.begin(), info.end(), "end"), 1);
  EXPECT_EQ(hand.stage().dotCount, kGlueDotCount + 1);
  EXPECT_EQ(tube.localEulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(hand.buttonOn("item2"));
  game.seconds(1);
  EXPECT_TRUE(near(tube.position(), {3.06f, -6, 1}));
  EXPECT_TRUE(hand.buttonOn("item2"));
  game.seconds(0.75);
  EXPECT_EQ(colour("gluepaste"), kShown);
  EXPECT_TRUE(linesOf(LogLevel::Error).empty()) << linesOf(LogLevel::Error).front();
}

TEST_F(InteriorTest, AGlueDotMissingFromTheSceneCostsAnErrorLineAndTheRunStillEnds) {
  start();
  ASSERT_TRUE(hand.fetch(1));
  ASSERT_TRUE(hand.place(1));
  ASSERT_TRUE(hand.screw());
  game.world().destroy(object("dot5"));
  ASSERT_TRUE(hand.glue());
  const auto errors = linesOf(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("'dot5'"), std::string::npos) << errors.front();
  EXPECT_TRUE(game.log().contains("end"));
}

TEST_F(InteriorTest, APlaceMissingFromTheSceneIsNamedOnceAPressAndThePartGoesBack) {
  start();
  ASSERT_TRUE(hand.fetch(1));
  game.world().destroy(object("part1a"));
  game.frame();
  hand.bring(object("part1"), {{3.2f, 1, 0}, {-2, 1, 0}});
  EXPECT_EQ(linesOf(LogLevel::Error).size(), 2u) << "the press and the release";
  EXPECT_EQ(object("part1").position(), (Vec3{2.73f, -2.04f, 1}));
  EXPECT_TRUE(handedWith<interior_drag>(&object("part1")));
}

// ---- The wrench and the later parts -----------------------------------------------------------

class WrenchTest : public InteriorTest {
 protected:
  void SetUp() override {
    InteriorTest::SetUp();
    start();
    ASSERT_NO_FATAL_FAILURE(hand.playToTheWrench());
    ASSERT_TRUE(hand.waitUntil([&] { return handedWith<interior_drag>(&object("wrench")); }));
  }
};

TEST_F(WrenchTest, AfterPartFiveTheGridIsParkedTheArrowFlagIsOffAndTheWrenchComes) {
  EXPECT_FALSE(GameManager::Instance().interiorArrw);
  EXPECT_EQ(object("grid").localPosition(), (Vec3{8.5f, -0.46f, 0}));
  EXPECT_TRUE(near(object("wrench").position(), {2.55f, -1.74f, 1}));
  EXPECT_TRUE(throbbing("wrench"));
}

TEST_F(WrenchTest, LetGoAwayTheWrenchHidesItsArrowAndThrobsFromTheStart) {
  SceneObject& wrench = object("wrench");
  const Vec3 rest = object("wrench").position();
  hand.bring(wrench, {{0, 2, 0}}, false);
  EXPECT_EQ(colour("arrw_3"), kShown);
  EXPECT_EQ(wrench.getComponent<SpriteRenderer>()->sortingOrder, 60);
  hand.release();
  EXPECT_EQ(colour("arrw_3"), kHidden);
  EXPECT_EQ(wrench.position(), rest);
  EXPECT_NEAR(wrench.localScale().x, 0.75f, 0.01f) << "the throb starts over from its rest";
  EXPECT_EQ(wrench.getComponent<SpriteRenderer>()->sortingOrder, 21);
}

TEST_F(WrenchTest, InItsWindowTheWrenchSwingsAtOrderSixForOneAndAHalfSecondsThenPartSixComes) {
  ASSERT_TRUE(hand.wrench());
  SceneObject& wrench = object("wrench");
  EXPECT_EQ(wrench.localPosition(), (Vec3{-3.12f, -0.19f, 0}));
  EXPECT_EQ(wrench.getComponent<SpriteRenderer>()->sortingOrder, 6);
  EXPECT_EQ(colour("arrw_3"), kHidden);
  EXPECT_TRUE(SoundManager::instance->IsLooping(SoundManager::instance->wrenchSound));
  EXPECT_TRUE(turning("wrench"));
  game.seconds(1.3);  // 1.4 s since it was taken
  EXPECT_TRUE(SoundManager::instance->IsLooping(SoundManager::instance->wrenchSound));
  game.seconds(0.15);
  EXPECT_FALSE(SoundManager::instance->IsLooping(SoundManager::instance->wrenchSound));
  EXPECT_FALSE(turning("wrench"));
  game.seconds(1.1);
  EXPECT_TRUE(near(wrench.localPosition(), {10, -5, 1}));
  EXPECT_EQ(hand.stage().newParts, 6) << "the first later part is part 6";
  game.seconds(0.75);
  EXPECT_TRUE(near(object("part6").position(), {2.7f, -2.98f, 1}));
  EXPECT_TRUE(handedWith<interior_drag>(&object("part6")));
}

TEST_F(WrenchTest, PartsSixToElevenComeOneByOneThenTheGridGoesTheButtonsShrinkAndNextLeadsOn) {
  ASSERT_TRUE(hand.wrench());
  for (int k = kGridItemCount + 1; k <= kInteriorPartCount; ++k) {
    ASSERT_TRUE(hand.place(k)) << "part " << k;
    EXPECT_EQ(hand.stage().newParts, k + 1) << "the next part comes, or the stage ends";
  }
  const auto info = linesOf(LogLevel::Info);
  const auto end = std::find(info.begin(), info.end(), "end");
  EXPECT_NE(std::find(end, info.end(), "scene end"), info.end())
      << "the glue's end, then the stage's";
  EXPECT_EQ(played("endtask"), 1);
  game.seconds(0.75);
  EXPECT_TRUE(near(object("grid").position(), {10, -0.46f, 1}));
  game.seconds(1.05);
  EXPECT_TRUE(near(object("btn1").localScale(), {0, 0, 1}));
  EXPECT_TRUE(near(object("btn2").localScale(), {0, 0, 1}));
  game.seconds(0.75);
  EXPECT_TRUE(near(object("next").position(), {5.41f, -2.7f, 1}));
  EXPECT_TRUE(requested.empty());
  ASSERT_TRUE(hand.tap("next"));
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Doors}));
  EXPECT_TRUE(linesOf(LogLevel::Error).empty())
      << "no 'part12' looked up: " << linesOf(LogLevel::Error).front();
}

// ---- The content --------------------------------------------------------------------------------

TEST_F(InteriorTest,
       TheSceneKeepsPlacesAwayFromTheWorkSpotsDotOneInItsWindowAndOrdersUnderTheWrench) {
  start();
  for (int k = 1; k <= kInteriorPartCount; ++k) {
    const Vec3 place = object(steps::numbered("part", k) + "a").position();
    const Vec3 spot = k <= kGridItemCount ? Vec3{2.73f, -2.04f, 1} : Vec3{2.7f, -2.98f, 1};
    EXPECT_TRUE(std::fabs(place.x - spot.x) >= 1 || std::fabs(place.y - spot.y) >= 1)
        << "part " << k << " would be placed at the first touch";
    EXPECT_LT(object(steps::numbered("part", k) + "a").getComponent<SpriteRenderer>()->sortingOrder,
              6)
        << "the fixed wrench is drawn at 6, over the car";
  }
  EXPECT_TRUE(kGlueWindow.holds(object("dot1").position()));
  // The machine flies in up the column x 1.33 from below; its tip must not meet the screw there.
  const SceneObject& screw = *game.world().get(hand.stage().screw_1);
  EXPECT_TRUE(std::fabs(screw.position().x - 1.33f) >= 1 || screw.position().y >= -0.6f);
}

// ---- The whole stage by the autoplay player ---------------------------------------------------

TEST_F(InteriorTest, TheAutoplayPlayerFetchesScrewsGluesTightensAndTapsNext) {
  start();
  Autoplay player(game.world());
  for (int frame = 0; requested.empty() && frame < 600 * 60; ++frame) {
    FrameInput input;
    player.feed(input);
    for (const PointerEvent& e : input.pointer)
      game.backend().pushPointer(e);
    game.frame();
  }
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Doors}));
  const auto info = linesOf(LogLevel::Info);
  EXPECT_NE(std::find(std::find(info.begin(), info.end(), "end"), info.end(), "scene end"),
            info.end());
  EXPECT_TRUE(linesOf(LogLevel::Error).empty()) << linesOf(LogLevel::Error).front();
}

}  // namespace
}  // namespace cw::test
