// The body shop played through the pointer: lower parts on the belt and the first arm, the five
// sheets cut dot by dot, the frames with their items welded and hammered, and "next". Most cases
// run on the fixture stage in tests/fixtures/bodyshop, whose sheet-dot sets stand beside the hook
// (so the fifth is still active in the frame phase) and whose first frame has job 1's last weld
// dot on the tool's way to job 2. The whole-stage case also runs on the game's own content once
// scene 2 is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "platform/animator.h"
#include "platform/colliders.h"
#include "platform/scene_loader.h"
#include "platform/sprite.h"
#include "stage_hand.h"
#include "stages/bodyshop/cutting.h"
#include "stages/bodyshop/steps.h"
#include "stages/bodyshop/tool_drags.h"
#include "stages/bodyshop/triggers.h"
#include "test_support.h"
#include "toolkit/drag_handles.h"
#include "toolkit/looping_effects.h"
#include "toolkit/rotating_handles.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// A child's hand on the body shop: it holds the arrow buttons, traces dots with the tools, drops
// the hammer and taps "next", going only by where things are. Every gesture is pointer input.
class Hand {
 public:
  explicit Hand(HeadlessGame& game) : game_(game), finger_(game.finger()) {}

  SceneObject& must(std::string_view name) {
    SceneObject* o = game_.find(name);
    if (!o) throw std::runtime_error("no active object '" + std::string(name) + "'");
    return *o;
  }
  Cutting& stage() { return *must("Cutting").getComponent<Cutting>(); }

  bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
    for (double t = 0; !done(); t += kFrame) {
      if (t > seconds) return false;
      game_.frame();
    }
    return true;
  }

  /// The arrow button that sends TOUCH_DOWN, live on the screen.
  SceneObject* arrow(std::string_view touchDown) {
    SceneObject* found = nullptr;
    game_.world().forEachObject([&](SceneObject& o) {
      const auto* button = o.getComponent<VorlButton>();
      if (!found && o.activeInHierarchy() && button && button->enabled() &&
          button->TouchDown == touchDown) {
        found = &o;
      }
    });
    return found;
  }

  /// Holds the arrow that sends TOUCH_DOWN until DONE or SECONDS; then lets go and pauses as a
  /// child does (a button takes a new press only after its pressed frame).
  bool holdUntil(std::string_view touchDown, const std::function<bool()>& done, double seconds) {
    SceneObject* button = arrow(touchDown);
    if (!button) return false;
    finger_.press(button->position());
    const bool ok = waitUntil(done, seconds);
    finger_.release();
    game_.seconds(0.5);
    return ok;
  }

  /// Steers MAGNET onto TARGET's collider (or its origin), sideways and then up or down, until
  /// REACHED.
  bool steer(std::string_view magnetName, SceneObject& target,
             const std::function<bool()>& reached) {
    SceneObject& magnet = must(magnetName);
    const auto* box = target.getComponent<BoxCollider>();
    const Vec3 aim = box ? box->worldBox().center : target.position();
    constexpr float kAlign = 0.05f;
    const auto dx = [&] { return aim.x - magnet.position().x; };
    if (!reached() && std::fabs(dx()) > kAlign) {
      const bool right = dx() > 0;
      holdUntil(
          right ? "btnRight" : "btnLeft",
          [&] { return reached() || (right ? dx() <= kAlign : dx() >= -kAlign); }, 4);
    }
    const auto dy = [&] { return aim.y - magnet.position().y; };
    if (!reached()) {
      const bool down = dy() < 0;
      holdUntil(
          down ? "btnDown" : "btnUp", [&] { return reached() || (down ? dy() >= 0 : dy() <= 0); },
          1.5);
    }
    return reached();
  }

  /// Puts the finger on TOOL's grip; returns where the tool's tip is from the finger.
  Vec3 grab(SceneObject& tool) {
    const Vec3 grip = tool.getComponent<BoxCollider>()->worldBox().center;
    finger_.press(grip);
    SceneObject* tip = tool.findChild("col");
    return (tip ? tip->position() : tool.position()) - grip;
  }

  /// Takes the tool's tip over DOTS in turn, resting two frames on each (triggers are tested in
  /// the 50 Hz physics steps, which one 60 Hz frame in six does not have), then lets go unless
  /// told to hold on.
  void trace(SceneObject& tool, const std::vector<SceneObject*>& dots, bool letGo = true) {
    const Vec3 reach = grab(tool);
    for (SceneObject* dot : dots) {
      finger_.moveTo(dot->position() - reach, 6);
      game_.frames(2);
    }
    if (letGo) finger_.release();
  }
  void release() { finger_.release(); }

  /// Drags the hammer by its grip so that its head passes through PATH, then lets go.
  void dragHammer(const std::vector<Vec3>& path, int framesPerLeg = 8) {
    SceneObject& hammer = must("hammer");
    const Vec3 grip = hammer.getComponent<BoxCollider>()->worldBox().center;
    finger_.press(grip);
    const Vec3 hold = hammer.transformPoint(kHammerHead) - grip;
    for (const Vec3& at : path)
      finger_.moveTo(at - hold, framesPerLeg);
    finger_.release();
  }

  /// Taps at AT and gives the button its moment to shrink back and send.
  void tap(Vec3 at) {
    finger_.tap(at);
    game_.seconds(0.2);
  }

  // ---- The stage's steps, as the child plays them ----

  /// Brings the waiting lower part onto its outline.
  bool placeLowerPart() {
    const int k = GameManager::Instance().lowerPartCount;
    SceneObject& part = must(steps::numbered("part", k));
    SceneObject& outline = must(steps::numbered("part", k) + "a");
    SceneObject& magnet = must("magnetCol");
    if (!waitUntil([&] { return liveCollider(part); })) return false;
    if (!steer("magnetCol", part, [&] { return part.parent() == &magnet; })) return false;
    return steer("magnetCol", outline, [&] { return !liveCollider(outline); });
  }

  /// Cuts the current sheet along its dots, from the one that is lit.
  bool cutSheet() {
    SceneObject& gun = must("welding");
    if (!waitUntil([&] {
          const auto* handle = gun.getComponent<gun_drag>();
          return handle && handle->started();
        })) {
      return false;
    }
    std::vector<SceneObject*> dots;
    SceneObject* set = stage().sheetDots(Cutting::sheetCount);
    for (int n = GameManager::Instance().dotCount; n <= kDotsPerSheet; ++n)
      dots.push_back(set->findChild(steps::numbered("dot", n)));
    trace(gun, dots);
    return GameManager::Instance().dotCount == kDotsPerSheet + 1;
  }

  /// Lifts car item N, once it is raised, onto its place on the frame.
  bool placeItem(int n) {
    if (!waitUntil([&] {
          const SceneObject* item = game_.find(steps::numbered("caritem", n));
          return GameManager::Instance().lowerPartCount == n && item && liveCollider(*item) &&
                 arrow("btnRight");
        })) {
      return false;
    }
    SceneObject& item = must(steps::numbered("caritem", n));
    SceneObject& magnet = must("magCol");
    if (!steer("magCol", item, [&] { return item.parent() == &magnet; })) return false;
    return steer("magCol", must(steps::numbered("col_", n)),
                 [&] { return item.parent() != &magnet; });
  }

  /// Welds the running job's dots.
  bool weld() {
    SceneObject& tool = must("welding");
    if (!waitUntil([&] {
          const auto* handle = tool.getComponent<welding_drag>();
          return handle && handle->started();
        })) {
      return false;
    }
    const int j = stage().counterCheckBool;
    SceneObject* set = stage().weldDots(j);
    std::vector<SceneObject*> dots;
    for (int n = GameManager::Instance().dotsCounter; n < kWeldJobs[j - 1].bound; ++n)
      dots.push_back(set->findChild(steps::numbered("dot", n)));
    trace(tool, dots);
    return !Cutting::check(j);
  }

  /// Drops the hammer with its head in the middle of the work area.
  bool hammer() {
    SceneObject& hammer = must("hammer");
    if (!waitUntil([&] {
          const auto* handle = hammer.getComponent<hammer_drag>();
          return handle && handle->started();
        })) {
      return false;
    }
    const int dropped = GameManager::Instance().hammerCount;
    dragHammer({kHammerArea.middle()});
    return GameManager::Instance().hammerCount == dropped + 1;
  }

  /// Where the dots of weld job J lie, in order: its seam.
  std::vector<Vec3> seam(int j) {
    std::vector<Vec3> dots;
    for (int n = kWeldJobs[j - 1].firstDot; n < kWeldJobs[j - 1].bound; ++n) {
      const Vec3 at = stage().weldDots(j)->findChild(steps::numbered("dot", n))->position();
      dots.push_back({at.x, at.y, 0});
    }
    return dots;
  }

  /// Plays whatever is left of the stage and taps "next".
  void playToTheEnd() {
    for (int k = GameManager::Instance().lowerPartCount; k <= kLowerPartCount; ++k) {
      ASSERT_TRUE(placeLowerPart()) << "lower part " << k;
      ASSERT_TRUE(waitUntil([&] { return GameManager::Instance().lowerPartCount == k + 1; }));
    }
    for (int s = 1; s <= kSheetCount; ++s) {
      ASSERT_TRUE(waitUntil([&] { return Cutting::sheetCount == s; }));
      ASSERT_TRUE(cutSheet()) << "sheet " << s;
    }
    for (int job = 1; job <= kWeldJobCount; ++job) {
      ASSERT_TRUE(placeItem(job)) << "item " << job;
      ASSERT_TRUE(weld()) << "weld job " << job;
      ASSERT_TRUE(hammer()) << "hammer job " << job;
    }
    SceneObject& next = must("next");
    ASSERT_TRUE(waitUntil([&] { return next.position() == Vec3{19.09f, 0, 1}; }));
    tap(next.position());
  }

 private:
  HeadlessGame& game_;
  Finger finger_;
};

class BodyShopTest : public ::testing::Test {
 protected:
  explicit BodyShopTest(std::filesystem::path content = fixturesDir() / "bodyshop")
      : game{gameOptions(std::move(content))} {}

  void SetUp() override {
    GameManager::Instance().resetForNewCar();
    game.world().setLoadRequestListener([this](int index) {
      requested.push_back(index);
      return false;
    });
  }
  void TearDown() override { GameManager::Instance().resetForNewCar(); }

  /// Scene 2 as though LOWER_PARTS_DONE parts were already on their outlines.
  void start(int lowerPartsDone = 0) {
    GameManager::Instance().lowerPartCount = lowerPartsDone;
    ASSERT_TRUE(game.loadScene(2));
    ASSERT_TRUE(game.log().contains("scene 2 loaded"));
    game.log().clearCapture();  // the stage's own lines from here
    game.frame();
  }
  /// Scene 2 from its frame phase: the parts are placed, and the five sheets are cut here.
  void startAtTheFrames() {
    start(kLowerPartCount);
    for (int s = 1; s <= kSheetCount; ++s) {
      ASSERT_TRUE(hand.waitUntil([&] { return Cutting::sheetCount == s; }));
      ASSERT_TRUE(hand.cutSheet()) << "sheet " << s;
    }
    ASSERT_TRUE(hand.waitUntil([&] { return GameManager::Instance().lowerPartCount == 1; }))
        << "the first item rises";
  }

  SceneObject& object(std::string_view name) { return hand.must(name); }
  Color colour(std::string_view name) { return object(name).getComponent<SpriteRenderer>()->color; }
  std::vector<std::string> infoLines() {
    std::vector<std::string> lines;
    for (const LogLine& l : game.log().captured()) {
      if (l.level == LogLevel::Info) lines.push_back(l.text);
    }
    return lines;
  }
  std::vector<std::string> errorLines() {
    std::vector<std::string> lines;
    for (const LogLine& l : game.log().captured()) {
      if (l.level == LogLevel::Error) lines.push_back(l.text);
    }
    return lines;
  }
  int played(std::string_view effect) {
    return static_cast<int>(
        std::count_if(game.backend().particles().begin(), game.backend().particles().end(),
                      [&](const ParticleEvent& e) { return e.started && e.object == effect; }));
  }

  HeadlessGame game;
  Hand hand{game};
  std::vector<int> requested;
};

// The turn from B to A, in (-180, 180].
float turn(float a, float b) {
  return std::remainder(a - b, 360.0f);
}

::testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  if (std::fabs(actual.x - expected.x) <= tolerance &&
      std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
         << ", " << expected.y << ", " << expected.z << ")";
}

// How far P lies from the line through DOTS, on the screen.
float fromSeam(Vec3 p, const std::vector<Vec3>& dots) {
  p.z = 0;
  float nearest = INFINITY;
  for (std::size_t i = 0; i + 1 < dots.size(); ++i) {
    const Vec3 along = dots[i + 1] - dots[i];
    const float t = std::clamp(dot(p - dots[i], along) / dot(along, along), 0.0f, 1.0f);
    nearest = std::min(nearest, length(p - (dots[i] + along * t)));
  }
  return nearest;
}

// ---- Lower parts ----------------------------------------------------------------------------

class ArrivalTest : public BodyShopTest, public ::testing::WithParamInterface<int> {};

TEST_P(ArrivalTest, APartComesAlongTheBeltToItsHeightAndThenWaitsForTheArm) {
  const int k = GetParam();
  start(k - 1);
  SceneObject& part = object(steps::numbered("part", k));
  const auto& belt = *object("belt").getComponent<Animator>();
  EXPECT_TRUE(belt.enabled());
  EXPECT_FALSE(liveCollider(part));
  game.seconds(1.2);
  EXPECT_TRUE(near(part.position(), {-19.04f, k >= 7 ? -1.1f : -0.84f, 0}));
  EXPECT_TRUE(liveCollider(part));
  EXPECT_FALSE(belt.enabled());
  EXPECT_EQ(played("hit1"), 1);
  EXPECT_EQ(GameManager::Instance().lowerPartCount, k);
  EXPECT_TRUE(GameManager::Instance().rodHookCheck);
}

INSTANTIATE_TEST_SUITE_P(UpperAndLowerParts, ArrivalTest, ::testing::Values(1, 6, 7, 10));

struct HangCase {
  int part;
  Vec3 local;
  float turn;  // the part's own turn under the magnet (the fixture tilts parts 5 to 10 by 15)
};

void PrintTo(const HangCase& c, std::ostream* os) {
  *os << "part " << c.part;
}

class HangTest : public BodyShopTest, public ::testing::WithParamInterface<HangCase> {};

TEST_P(HangTest, TheMagnetCarriesAPartAsItsNumberSaysAndSetsItOnItsOutline) {
  const HangCase& c = GetParam();
  start(c.part - 1);
  SceneObject& part = object(steps::numbered("part", c.part));
  SceneObject& outline = object(steps::numbered("part", c.part) + "a");
  SceneObject& magnet = object("magnetCol");
  ASSERT_TRUE(hand.waitUntil([&] { return liveCollider(part); }));
  ASSERT_TRUE(hand.steer("magnetCol", part, [&] { return part.parent() == &magnet; }));

  EXPECT_TRUE(near(part.localPosition(), c.local));
  EXPECT_NEAR(part.localEulerAngles().z, c.turn, 1e-3);
  EXPECT_FALSE(liveCollider(part));
  EXPECT_EQ(colour(outline.name()), (Color{1, 1, 1, 0.5f})) << "the outline shows half";
  EXPECT_TRUE(liveCollider(outline));

  ASSERT_TRUE(hand.steer("magnetCol", outline, [&] { return !liveCollider(outline); }));
  game.seconds(0.75);
  const Vec3 place = outline.position();
  EXPECT_TRUE(near(part.position(), {place.x, place.y, 1}));
  game.seconds(0.6);
  EXPECT_EQ(colour(outline.name()), (Color{1, 1, 1, 1})) << "the outline turns solid";
  EXPECT_EQ(colour(part.name()), (Color{1, 1, 1, 0})) << "the carried part fades";
  EXPECT_EQ(GameManager::Instance().lowerPartCount, c.part + 1) << "the next part comes";
}

INSTANTIATE_TEST_SUITE_P(ByNumber, HangTest,
                         ::testing::Values(HangCase{1, {0, 0, 0}, 0}, HangCase{4, {0, 0, 0}, 0},
                                           HangCase{5, {0, 0.358f, 0}, 15},
                                           HangCase{6, {0, 0.358f, 0}, 15},
                                           HangCase{7, {0, 0.358f, 0}, 0},
                                           HangCase{10, {0, 0.358f, 0}, 0}));

TEST_F(BodyShopTest, AfterTheTenthPartTheFirstArmIsSwitchedOffAndTheCameraPansToTheTable) {
  start(kLowerPartCount);
  EXPECT_EQ(infoLines().front(), "lower parts done");
  for (const char* button : {"btnleft", "btnright", "btnup", "btndown"}) {
    SceneObject& b = *object("controller1").findChild(button);
    EXPECT_FALSE(b.getComponent<VorlButton>()->enabled()) << button;
    EXPECT_FALSE(liveCollider(b)) << button;
  }
  for (const char* arrow : {"left", "right", "top", "bottom"})
    EXPECT_FALSE(object(arrow).getComponent<ArrowEffect>()->enabled()) << arrow;
  EXPECT_EQ(object("box").getComponent<box_move>(), nullptr);
  EXPECT_EQ(object("arrow").getComponent<screwdriveRotation>(), nullptr);
  EXPECT_EQ(played("endtask"), 1);

  game.seconds(1.5);
  EXPECT_TRUE(near(object("Main Camera").position(), {0.2f, 0, -10}));
  EXPECT_EQ(Cutting::sheetCount, 1) << "the first sheet comes down";
  EXPECT_EQ(object("sheet1").getComponent<SpriteRenderer>()->image, "CarAssembling/sheet/sheet1");
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// ---- The arrow buttons ----------------------------------------------------------------------

struct TravelCase {
  bool frames;  // the second arm, in the frame phase
  const char* touchDown;
  const char* part;
  Vec3 from;  // local; the carriage starts off its rail height
  Vec3 end;   // local
  float seconds;
};

void PrintTo(const TravelCase& c, std::ostream* os) {
  *os << (c.frames ? "second arm " : "first arm ") << c.touchDown;
}

class TravelTest : public BodyShopTest, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(TravelTest, AnArrowTakesTheWholeTimeToTheEndFromWhereverTheArmIsAndStopsOnRelease) {
  const TravelCase& c = GetParam();
  if (c.frames) {
    startAtTheFrames();
  } else {
    start();
  }
  SceneObject& part = object(c.part);
  part.setLocalPosition(c.from);
  Finger finger = game.finger();

  finger.press(hand.arrow(c.touchDown)->position());
  game.seconds(c.seconds / 2);
  finger.release();
  EXPECT_TRUE(near(part.localPosition(), c.from + (c.end - c.from) * 0.5f, 0.02f));
  const Vec3 stopped = part.localPosition();
  game.seconds(0.5);
  EXPECT_EQ(part.localPosition(), stopped) << "let go, the arm stays";

  finger.press(hand.arrow(c.touchDown)->position());
  game.seconds(c.seconds - 2 * kFrame);
  EXPECT_GT(distance(part.localPosition(), c.end), 1e-4f) << "from halfway it takes the whole time";
  game.seconds(2 * kFrame);
  EXPECT_TRUE(near(part.localPosition(), c.end));
  game.seconds(0.5);
  EXPECT_TRUE(near(part.localPosition(), c.end)) << "held on, it stays at the end";
  finger.release();
}

// Sideways, the first arm's carriage also comes to height 2.03; the second's keeps its height.
INSTANTIATE_TEST_SUITE_P(
    BothArms, TravelTest,
    ::testing::Values(
        TravelCase{false, "btnLeft", "hook", {-13, 1.5f, 0}, {-19.3f, 2.03f, 0}, 2.5f},
        TravelCase{false, "btnRight", "hook", {-13, 1.5f, 0}, {-7.8f, 2.03f, 0}, 3},
        TravelCase{false, "btnDown", "rod", {0, 0, 0}, {0, -2.09f, 0}, 1},
        TravelCase{false, "btnUp", "rod", {0, -1, 0}, {0, 0.84f, 0}, 1},
        TravelCase{true, "btnLeft", "hook", {12, 1.5f, 0}, {8.04f, 1.5f, 0}, 2.5f},
        TravelCase{true, "btnRight", "hook", {12, 1.5f, 0}, {17.3f, 1.5f, 0}, 3},
        TravelCase{true, "btnDown", "rod", {0, 0, 0}, {0, -2.7f, 0}, 1},
        TravelCase{true, "btnUp", "rod", {0, -1, 0}, {0, 0.84f, 0}, 1}));

// ---- Cutting --------------------------------------------------------------------------------

class CuttingTest : public BodyShopTest {
 protected:
  void SetUp() override {
    BodyShopTest::SetUp();
    start(kLowerPartCount);
    ASSERT_TRUE(hand.waitUntil([&] {
      const auto* handle = object("welding").getComponent<gun_drag>();
      return handle && handle->started();
    }));
  }
  SceneObject& dot(int n) {
    return *hand.stage().sheetDots(Cutting::sheetCount)->findChild(steps::numbered("dot", n));
  }
};

TEST_F(CuttingTest, OnlyTheLitDotCutsSoTheDotsGoInOrder) {
  SceneObject& gun = object("welding");
  EXPECT_EQ(object("welding").position(), (Vec3{4.57f, 0.07f, 1}));
  EXPECT_EQ(GameManager::Instance().dotCount, 1);

  hand.trace(gun, {&dot(3)}, false);
  EXPECT_EQ(colour("arrw"), (Color{1, 1, 1, 1})) << "no dot cut yet: the hint arrow shows";
  EXPECT_EQ(GameManager::Instance().dotCount, 1) << "dot 3 out of turn does nothing";
  EXPECT_FALSE(liveCollider(dot(3)));
  EXPECT_EQ(colour("dot3").r, 1);
  hand.release();
  EXPECT_EQ(colour("arrw"), (Color{1, 1, 1, 0}));

  hand.trace(gun, {&dot(1)}, false);
  EXPECT_EQ(GameManager::Instance().dotCount, 2);
  EXPECT_EQ(colour("arrw"), (Color{1, 1, 1, 0})) << "the first cut dot takes the hint away";
  EXPECT_EQ(dot(1).getComponent<dots_col>(), nullptr);
  EXPECT_TRUE(liveCollider(dot(2)));
  EXPECT_FALSE(liveCollider(dot(3)));
  game.seconds(0.3);
  EXPECT_EQ(colour("dot1"), (Color{0.24f, 1, 0.01f, 1})) << "a cut dot turns green";
  hand.release();
}

TEST_F(CuttingTest, AGunLetGoMidSheetGoesBackToRestAndTheNextDragGoesOnFromTheLitDot) {
  SceneObject& gun = object("welding");
  std::vector<SceneObject*> first, rest;
  for (int n = 1; n <= kDotsPerSheet; ++n)
    (n <= 10 ? first : rest).push_back(&dot(n));

  hand.trace(gun, first);
  EXPECT_EQ(gun.position(), (Vec3{4.57f, 0.07f, 1}));
  EXPECT_EQ(GameManager::Instance().dotCount, 11);
  EXPECT_TRUE(liveCollider(dot(11)));
  game.seconds(1);
  EXPECT_EQ(GameManager::Instance().dotCount, 11);

  hand.trace(gun, rest, false);
  EXPECT_EQ(colour("arrw"), (Color{1, 1, 1, 0})) << "dots are cut: no hint on the second press";
  EXPECT_TRUE(game.log().contains("cutting done"));
  EXPECT_EQ(gun.getComponent<gun_drag>(), nullptr);
  hand.release();
  game.seconds(0.55);
  EXPECT_TRUE(near(gun.position(), {4.57f, 0.07f, 1}));
  game.seconds(0.2);
  EXPECT_NEAR(colour("dot25").a, 0, 1e-4) << "the green dots fade";
}

TEST_F(CuttingTest, FiveSheetsAreCutThenTheCameraPansOnAndTheFramePhaseBegins) {
  struct Layout {
    Vec3 sketch, piece;
  };
  const Vec3 sketch1 = object("sketch1").localPosition();
  const Layout layouts[kSheetCount] = {{sketch1, {0, 0, 0}},
                                       {sketch1, {0, 0, 0}},
                                       {{0, 0.03f, 0}, {0, 0.04f, 0}},
                                       {{0, 0.12f, 0}, {0, 0.11f, 0}},
                                       {{0, 0, 0}, {0, 0, 0}}};
  for (int s = 1; s <= kSheetCount; ++s) {
    ASSERT_TRUE(hand.waitUntil([&] { return Cutting::sheetCount == s; }));
    for (int other = 1; other <= kSheetCount; ++other)
      EXPECT_EQ(hand.stage().sheetDots(other)->activeSelf(), other == s) << "sheet " << s;
    EXPECT_EQ(object("sketch1").getComponent<SpriteRenderer>()->image,
              steps::numbered("CarAssembling/sheet/sketch", s));
    EXPECT_EQ(object("part_1").getComponent<SpriteRenderer>()->image,
              steps::numbered("CarAssembling/sheet/cutsheet", s));
    EXPECT_TRUE(near(object("sketch1").localPosition(), layouts[s - 1].sketch));
    EXPECT_TRUE(near(object("part_1").localPosition(), layouts[s - 1].piece));
    ASSERT_TRUE(hand.cutSheet()) << "sheet " << s;
  }
  ASSERT_TRUE(hand.waitUntil([&] { return game.log().contains("cutting end"); }));
  EXPECT_EQ(object("welding").localPosition(), (Vec3{4.57f, -6.83f, 0}));
  game.seconds(1.5);
  EXPECT_TRUE(near(object("Main Camera").position(), {13.6f, 0, -10}));
  EXPECT_FALSE(GameManager::Instance().rodHookCheck);
  EXPECT_FALSE(GameManager::Instance().checkRoboticArms);
  EXPECT_EQ(game.find("hook1"), nullptr);
  EXPECT_EQ(game.find("magnetCol"), nullptr);
  EXPECT_EQ(game.find("controller1"), nullptr);
  EXPECT_NE(game.find("magCol"), nullptr);
  EXPECT_EQ(Cutting::carFrameCount, 1);
  game.seconds(1);
  EXPECT_TRUE(near(object("carframe1").position(), {17.44f, 2.05f, -1}));
  EXPECT_EQ(GameManager::Instance().lowerPartCount, 1) << "the first item rises";
  const auto lines = infoLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "d"), kSheetCount);
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// ---- Frames, welding and hammering ------------------------------------------------------------

class FramesTest : public BodyShopTest {
 protected:
  void SetUp() override {
    BodyShopTest::SetUp();
    startAtTheFrames();
  }
};

TEST_F(FramesTest, TheFramePhaseWeldsAndHammersFourItemsAndEndsWithNextLeadingToTheInterior) {
  SceneObject& magnet = object("magCol");
  for (int n = 1; n <= kWeldJobCount; ++n) {
    ASSERT_TRUE(hand.waitUntil([&] {
      const SceneObject* raised = game.find(steps::numbered("caritem", n));
      return raised && liveCollider(*raised) && hand.arrow("btnDown");
    })) << "item "
        << n;
    SceneObject& item = object(steps::numbered("caritem", n));
    const float turned = item.eulerAngles().z;
    ASSERT_TRUE(hand.steer("magCol", item, [&] { return item.parent() == &magnet; }));
    game.seconds(0.35);
    // Items of frames 2 and 3 straighten as they are lifted, those of frame 1 only when placed.
    EXPECT_NEAR(turn(item.eulerAngles().z, n <= 2 ? turned : 0), 0, 1e-3) << "item " << n;
    ASSERT_TRUE(hand.steer("magCol", object(steps::numbered("col_", n)),
                           [&] { return item.parent() != &magnet; }));
    game.seconds(0.75);
    EXPECT_NEAR(turn(item.eulerAngles().z, 0), 0, 1e-3) << "item " << n;
    const Vec3 place = object(steps::numbered("caritem", n) + "a").position();
    EXPECT_TRUE(near(item.position(), {place.x, place.y, 1}));
    EXPECT_TRUE(near(object("hook").position(), {8.04f, 2.03f, 0}));
    EXPECT_EQ(hand.arrow("btnRight"), nullptr) << "the arm's buttons are off while welding";

    // Each welded dot writes the count it brings the job to.
    const std::size_t logged = infoLines().size();
    ASSERT_TRUE(hand.weld()) << "job " << n;
    const std::vector<std::string> lines = infoLines();
    std::vector<std::string> counts(lines.begin() + static_cast<std::ptrdiff_t>(logged),
                                    lines.end());
    std::erase(counts, "welder");
    EXPECT_EQ(counts.size(), n == 3 ? 9u : 4u) << "job " << n;
    EXPECT_EQ(counts.back(), std::to_string(kWeldJobs[n - 1].bound));

    ASSERT_TRUE(hand.waitUntil([&] {
      const auto* handle = object("hammer").getComponent<hammer_drag>();
      return handle && handle->started();
    }));
    // One frame just outside the work area, the next just inside.
    hand.dragHammer({{16.5f, 0.18f, 0}, {16.2f, 0.18f, 0}}, 1);
    const Vec3 knocksAt[] = {
        {16, -1.62f, 0}, {12.66f, -1.92f, 0}, {15.23f, -1.72f, 0}, {16.2f, -1.62f, 0}};
    EXPECT_TRUE(near(object("hammer").position(), knocksAt[n - 1], 1e-3f));
    EXPECT_TRUE(object("hammer").getComponent<ham_rotate>()->enabled());
    game.seconds(0.45);
    EXPECT_GT(object("hammer").localEulerAngles().z, 1) << "it knocks";
    game.seconds(0.6);
    EXPECT_FALSE(object("hammer").getComponent<ham_rotate>()->enabled());
    EXPECT_EQ(object("hammer").localEulerAngles().z, 0);
  }
  SceneObject& next = object("next");
  ASSERT_TRUE(hand.waitUntil([&] { return game.log().contains("all frames fixed, scene end"); }));
  game.seconds(0.7);
  EXPECT_TRUE(near(next.position(), {19.09f, 0, 1}));
  EXPECT_TRUE(requested.empty());
  hand.tap(next.position());
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Interior}));

  std::vector<std::string> milestones;
  for (const std::string& line : infoLines()) {
    if (line == "first frame out" || line == "inside1" || line == "welder" ||
        line == "all frames fixed, scene end") {
      milestones.push_back(line);
    }
  }
  EXPECT_EQ(milestones, (std::vector<std::string>{"inside1", "welder", "welder", "first frame out",
                                                  "inside1", "welder", "inside1", "welder",
                                                  "all frames fixed, scene end"}));
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

struct DropCase {
  const char* name;
  std::vector<Vec3> outside;  // the hammer's way to just outside the work area
  Vec3 inside;                // one step on, just inside
};

void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.name;
}

class HammerWindowTest : public FramesTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(HammerWindowTest, TheHammerDropsOnlyStrictlyInsideTheWorkArea) {
  ASSERT_TRUE(hand.placeItem(1));
  ASSERT_TRUE(hand.weld());
  SceneObject& hammer = object("hammer");
  ASSERT_TRUE(hand.waitUntil([&] {
    const auto* handle = hammer.getComponent<hammer_drag>();
    return handle && handle->started();
  }));
  hand.dragHammer(GetParam().outside);
  EXPECT_EQ(GameManager::Instance().hammerCount, 0);
  EXPECT_TRUE(near(hammer.position(), {18.78f, 0.18f, 1}))
      << "let go outside, it goes back to rest";
  std::vector<Vec3> on = GetParam().outside;
  on.push_back(GetParam().inside);
  hand.dragHammer(on);
  EXPECT_EQ(GameManager::Instance().hammerCount, 1);
  EXPECT_TRUE(near(hammer.position(), {16, -1.62f, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, HammerWindowTest,
    ::testing::Values(
        DropCase{"right", {{16.39f, 0.18f, 0}}, {16.37f, 0.18f, 0}},
        DropCase{"left", {{18.78f, 1, 0}, {9.79f, 1, 0}, {9.79f, -0.5f, 0}}, {9.81f, -0.5f, 0}},
        DropCase{"top", {{18.78f, 0.51f, 0}, {13, 0.51f, 0}}, {13, 0.49f, 0}},
        DropCase{"bottom", {{18.78f, -2.81f, 0}, {13, -2.81f, 0}}, {13, -2.79f, 0}}));

// The game's own scene 2, where the hammer is drawn about its grip and the seams lie where its
// head strikes.
class GameFramesTest : public BodyShopTest {
 protected:
  GameFramesTest() : BodyShopTest(contentDir()) {}
  void SetUp() override {
    BodyShopTest::SetUp();
    startAtTheFrames();
  }
  /// Job J's item placed and welded, the jobs before it done.
  bool readyToHammer(int j) {
    for (int n = 1; n <= j; ++n) {
      if (!hand.placeItem(n) || !hand.weld() || (n < j && !hand.hammer())) return false;
    }
    return hand.waitUntil([&] {
      const auto* handle = object("hammer").getComponent<hammer_drag>();
      return handle && handle->started();
    });
  }
};

TEST_F(GameFramesTest, EachKnockStrikesTheJobsSeamWithTheHeadsFace) {
  SceneObject& hammer = object("hammer");
  for (int j = 1; j <= kWeldJobCount; ++j) {
    ASSERT_TRUE(hand.placeItem(j)) << "item " << j;
    ASSERT_TRUE(hand.weld()) << "job " << j;
    ASSERT_TRUE(hand.hammer()) << "job " << j;
    // The frame of the swing that comes down furthest: the strike.
    float swing = 0;
    Vec3 face{};
    for (int f = 0; f < 24; ++f) {
      game.frame();
      if (hammer.localEulerAngles().z > swing) {
        swing = hammer.localEulerAngles().z;
        face = hammer.transformPoint(kHammerHead);
      }
    }
    EXPECT_GT(swing, 27) << "job " << j << ": the hammer swings down level";
    EXPECT_LT(fromSeam(face, hand.seam(j)), 0.2f)
        << "job " << j << ": the face strikes at (" << face.x << ", " << face.y << ")";
  }
}

struct AimCase {
  const char* name;
  int job;
  std::vector<Vec3> way;  // the head's, from the seam's middle, after coming down beside the work
  bool knocks;
};

void PrintTo(const AimCase& c, std::ostream* os) {
  *os << c.name;
}

class HammerAimTest : public GameFramesTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(HammerAimTest, TheHeadOnTheSeamKnocksAndAHandsWidthAwayDoesNot) {
  const AimCase& c = GetParam();
  ASSERT_TRUE(readyToHammer(c.job));
  const std::vector<Vec3> dots = hand.seam(c.job);
  const Vec3 middle = (dots.front() + dots.back()) * 0.5f;
  // Down past the work area's right-hand side first, so that the way in starts from below.
  std::vector<Vec3> path{{kHammerArea.maxX + 1, middle.y - 1.5f, 0}};
  for (const Vec3& step : c.way)
    path.push_back(middle + step);
  hand.dragHammer(path);
  EXPECT_EQ(GameManager::Instance().hammerCount, c.knocks ? c.job : c.job - 1);
  EXPECT_EQ(object("hammer").getComponent<ham_rotate>()->enabled(), c.knocks);
}

INSTANTIATE_TEST_SUITE_P(
    Seams, HammerAimTest,
    ::testing::Values(
        AimCase{"OnTheSeam", 1, {{0, -1.5f, 0}, {0, 0, 0}}, true},
        AimCase{"OnTheLowestSeam", 2, {{0, -1.5f, 0}, {0, 0, 0}}, true},
        AimCase{"AHandBelowIt", 1, {{0, -1.5f, 0}}, false},
        // The seam is 1.35 long: this is 1.5 past its right-hand end.
        AimCase{"AHandRightOfIt", 1, {{2.2f, 0, 0}}, false},
        // 1.5 past the left-hand end of the 1.65 long seam, with the handle's end
        // still over the frame.
        AimCase{"AHandLeftOfTheLowestSeam", 2, {{-2.33f, -1.5f, 0}, {-2.33f, 0, 0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FramesTest, AnArrowStillHeldWhenTheItemIsInPlaceLeavesTheArmAtHomeAndPlacesItOnce) {
  SceneObject& item = object("caritem1");
  SceneObject& magnet = object("magCol");
  ASSERT_TRUE(hand.waitUntil([&] { return liveCollider(item) && hand.arrow("btnDown"); }));
  ASSERT_TRUE(hand.steer("magCol", item, [&] { return item.parent() == &magnet; }));
  hand.holdUntil(
      "btnDown", [] { return false; }, 0.3);
  // Right all the way: the item reaches its zone, and the magnet too, just after it; the
  // buttons go off and the carriage is put home while the finger is still down.
  Finger finger = game.finger();
  finger.press(hand.arrow("btnRight")->position());
  ASSERT_TRUE(hand.waitUntil([&] { return game.log().contains("welder"); }, 3));
  EXPECT_TRUE(near(object("hook").position(), {8.04f, 2.03f, 0}));
  game.seconds(1.5);
  EXPECT_TRUE(near(object("hook").position(), {8.04f, 2.03f, 0}));
  finger.release();
  const auto lines = infoLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "welder"), 1);
  EXPECT_EQ(hand.stage().counterCheckBool, 1);
}

TEST_F(FramesTest, EachJobLightsTheDotsOfItsOwnSetThoughTheFifthSheetsDotsShareTheirNames) {
  ASSERT_TRUE(hand.placeItem(1));
  SceneObject* sheetDots = hand.stage().sheetDots(kSheetCount);
  ASSERT_TRUE(sheetDots->activeInHierarchy()) << "the fixture keeps the fifth sheet's dots up";
  ASSERT_TRUE(
      hand.waitUntil([&] { return liveCollider(*hand.stage().weldDots(1)->findChild("dot1")); }));
  SceneObject* found = game.find("dot1");
  ASSERT_EQ(found->parent(), sheetDots) << "by name, \"dot1\" is the sheet's";
  EXPECT_TRUE(hand.weld());
  for (int n = 1; n <= kDotsPerSheet; ++n)
    EXPECT_FALSE(liveCollider(*sheetDots->findChild(steps::numbered("dot", n))));
}

TEST_F(FramesTest, AJobsLastDotGoesWithItSoTheWayToTheNextJobCannotWeldIt) {
  ASSERT_TRUE(hand.placeItem(1));
  ASSERT_TRUE(hand.weld());
  SceneObject& lastDot = *hand.stage().weldDots(1)->findChild("dot4");
  EXPECT_EQ(lastDot.getComponent<dots_col>(), nullptr);
  EXPECT_FALSE(liveCollider(lastDot));
  ASSERT_TRUE(hand.hammer());
  ASSERT_TRUE(hand.placeItem(2));
  ASSERT_TRUE(hand.waitUntil([&] {
    const auto* handle = object("welding").getComponent<welding_drag>();
    return handle && handle->started();
  }));
  // On its way to job 2's first dot the tip passes over job 1's last.
  SceneObject& first = *hand.stage().weldDots(2)->findChild("dot5");
  hand.trace(object("welding"), {&lastDot, &first}, false);
  EXPECT_EQ(GameManager::Instance().dotsCounter, 6) << "only dot 5 counted";
  EXPECT_TRUE(liveCollider(*hand.stage().weldDots(2)->findChild("dot6")));
  hand.release();
}

// ---- The whole stage ------------------------------------------------------------------------

// Played by the test's hand and by the autoplay player, on the fixture stage and on the game's
// own scene 2.
class WholeStageTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const std::filesystem::path content = GetParam() ? contentDir() : fixturesDir() / "bodyshop";
    if (!std::filesystem::exists(gameSceneFiles().file(content, SceneIndex::BodyShop))) {
      GTEST_SKIP() << "no scene 2 in " << content;
    }
    GameManager::Instance().resetForNewCar();
    game = std::make_unique<HeadlessGame>(gameOptions(content));
    game->world().setLoadRequestListener([&](int index) {
      requested.push_back(index);
      return false;
    });
    ASSERT_TRUE(game->loadScene(SceneIndex::BodyShop));
  }
  void TearDown() override { GameManager::Instance().resetForNewCar(); }

  // "next" asked for the interior, after every milestone in order and without an error.
  void expectPlayedToTheEnd() {
    EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Interior}));
    std::vector<std::string> milestones;
    for (const LogLine& l : game->log().captured()) {
      if (l.text == "lower parts done" || l.text == "cutting end" || l.text == "first frame out" ||
          l.text == "all frames fixed, scene end") {
        milestones.push_back(l.text);
      }
      EXPECT_NE(l.level, LogLevel::Error) << l.text;
    }
    EXPECT_EQ(milestones,
              (std::vector<std::string>{"lower parts done", "cutting end", "first frame out",
                                        "all frames fixed, scene end"}));
  }

  std::unique_ptr<HeadlessGame> game;
  std::vector<int> requested;
};

TEST_P(WholeStageTest, TheStagePlaysThroughThePointerToNextWhichAsksForTheInterior) {
  game->frame();
  Hand hand(*game);
  hand.playToTheEnd();
  expectPlayedToTheEnd();
}

TEST_P(WholeStageTest, TheAutoplayPlayerSteersTheArmsCutsWeldsHammersAndTapsNext) {
  Autoplay player(game->world());
  for (int frame = 0; requested.empty() && frame < 600 * 60; ++frame) {
    FrameInput input;
    player.feed(input);
    for (const PointerEvent& e : input.pointer)
      game->backend().pushPointer(e);
    game->frame();
  }
  expectPlayedToTheEnd();
}

INSTANTIATE_TEST_SUITE_P(FixtureAndGameContent, WholeStageTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Game" : "Fixture"; });

}  // namespace
}  // namespace cw::test
