// The test drive played through the pointer: the countdown's timeline, the steering knob and its
// two lanes, hurdles against the progress bar, the end of the drive and "next". Most cases run
// on the game's own scene 10; the crack trigger, which scene 10 does not carry, runs on a small
// fixture under tests/fixtures/testdrive.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "stages/testdrive/test_driver.h"
#include "test_support.h"

namespace cw::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// Counts captured lines equal to LINE as a whole; each comparison adds 0 or 1.
int count(const Log& log, std::string_view line) {
  int n = 0;
  for (const LogLine& l : log.captured())
    n += l.text == line;
  return n;
}

class TestDriveTest : public ::testing::Test {
 protected:
  // The game manager is one instance shared by all tests, so it is reset before each. The car is
  // chosen after the reset and before the scene loads, and the timeline test expects the picture
  // of car 3.
  explicit TestDriveTest(Vec2 screen = {1360, 768}) : game(options(screen)) {
    GameManager::Instance().resetForNewCar();
    GameManager::Instance().carSelect = 3;
    if (!game.loadScene(SceneIndex::TestDrive)) throw std::runtime_error("no scene 10");
  }
  // Static because it runs while the first member is still being built.
  static HeadlessGameOptions options(Vec2 screen) {
    HeadlessGameOptions o = gameOptions(contentDir());
    o.backend.screen = screen;
    return o;
  }

  SceneObject& must(std::string_view name) {
    SceneObject* o = game.find(name);
    if (!o) throw std::runtime_error("no active object '" + std::string(name) + "'");
    return *o;
  }
  SpriteRenderer& sprite(std::string_view name) {
    return *must(name).getComponent<SpriteRenderer>();
  }
  // The width of the bar's sprite is the progress of the drive, so tests set it directly to skip
  // ahead.
  float barWidth() { return sprite("bar").size.x; }
  // Throws once the drive is over, since the knob is then no longer an active object; use it only
  // while driving.
  bool knobLive() { return must("controller").getComponent<controller>()->enabled(); }
  // The height of the car's holder within its parent, compared with kLowerLane and kUpperLane.
  float lane() { return must("empty").localPosition().y; }

  // DONE is asked before each frame, so a condition that already holds runs no frame at all. Time
  // is counted in frames of 1/60 s, not read from the game's clock.
  bool waitUntil(const std::function<bool()>& done, double seconds = 30) {
    for (double t = 0; !done(); t += kFrame) {
      if (t > seconds) return false;
      game.frame();
    }
    return true;
  }
  /// Runs until the car starts to roll in (its tyres turn in the frame after showCar).
  void untilShowCar() {
    // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(waitUntil([&] { return must("tire1").eulerAngles().z != 0; }, 5));
  }
  /// Runs until the car has rolled in (the roll-in moves its holder till then) and the knob is
  /// live.
  bool untilDriving() {
    return waitUntil(
        [&] { return knobLive() && must("hurdle1").getComponent<testDrive_col>()->enabled(); });
  }
  /// Puts HURDLE over the car's collider; its trigger fires in the next physics step.
  void moveOntoCar(std::string_view hurdle) {
    // Aims at the centre of the collider's box, not at the car's position, so a box set off from
    // its object is still hit.
    must(hurdle).setPosition(must("car").getComponent<BoxCollider>()->worldBox().center);
  }

  HeadlessGame game;
  // Must stay below the game, which is built first and hands out the finger.
  Finger finger = game.finger();
};

// The moments after showCar at which each thing first happens, to a frame and a half.
struct Moment {
  const char* what;
  double at;
};

TEST_F(TestDriveTest, TheCountdownCarAndRoadKeepTheirTimeline) {
  ASSERT_NO_FATAL_FAILURE(untilShowCar());
  EXPECT_EQ(sprite("car").image, "TestDriver/car3");
  // The wait ends one frame after showCar, so one frame is taken off and every moment below counts
  // from showCar itself.
  const double t0 = game.world().time().time - kFrame;
  float lastTyre = must("tire1").eulerAngles().z;
  bool tyresStopped = false;
  std::vector<std::pair<std::string, double>> seen;
  // Keeps the first time only: a name already in the list returns early, so each condition can be
  // passed in again every frame.
  auto once = [&](const std::string& what, bool now) {
    for (const auto& [name, at] : seen)
      if (name == what) return;
    if (now) seen.emplace_back(what, game.world().time().time - t0);
  };
  while (game.world().time().time - t0 < 7) {
    const double t = game.world().time().time - t0;
    // Looks at the state before the frame runs. Up to 2.5 s the bar must keep its exact starting
    // width; growth is expected just after 2.6 s.
    EXPECT_TRUE(t > 2.5 || barWidth() == 0.05f) << "the bar grew during the intro, at " << t;
    game.frame();
    const float tyre = must("tire1").eulerAngles().z;
    // The tyres count as turning when their angle differs from the one a frame ago.
    const bool turning = tyre != lastTyre;
    lastTyre = tyre;
    once("yellow", sprite("light2").color.a == 1);
    once("green", sprite("light3").color.a == 1);
    once("bar grows", barWidth() > 0.05f);
    once("knob usable", knobLive());
    if (!turning) tyresStopped = true;
    once("tyres stop", !turning);
    // The yellow light comes on twice, at 0.5 s and at 4.2 s. The limits of 3 s and 4.5 s keep its
    // first lighting, and the dark spell after it, from being taken for the second.
    once("yellow again", t > 3 && sprite("light2").color.a == 1);
    once("yellow off again", t > 4.5 && sprite("light2").color.a == 0);
    once("camera moves", must("Main Camera").position().x > 0);
    // The tyres already turn at the start, so only turning after a stop counts.
    once("tyres turn again", tyresStopped && turning);
  }
  // The two entries with a frame added are movements, which show one frame after the countdown
  // step that allows them: the knob is usable at 2.6 s and the bar is wider a frame later.
  const Moment expected[] = {
      {"yellow", 0.5},           {"green", 1.5},        {"bar grows", 2.6 + kFrame},
      {"knob usable", 2.6},      {"tyres stop", 3.7},   {"yellow again", 4.2},
      {"yellow off again", 5.2}, {"camera moves", 6.2}, {"tyres turn again", 6.3 + kFrame}};
  for (const Moment& m : expected) {
    // Stays empty when the event was never seen, which is reported apart from a wrong time.
    std::optional<double> at;
    for (const auto& [name, when] : seen)
      if (name == m.what) at = when;
    ASSERT_TRUE(at) << m.what << " never happened";
    EXPECT_NEAR(*at, m.at, 1.5 * kFrame) << m.what;
  }
}

TEST_F(TestDriveTest, TheDriveEndsInTheFirstFrameThatStartsAboveTheFullWidthAndNextComesOnce) {
  ASSERT_TRUE(waitUntil([&] { return knobLive(); }));
  // Exactly full is not yet over. The first frame starts at the full width and still grows the
  // bar; the second starts above it and ends the drive.
  sprite("bar").size.x = kFullDrive;
  game.frame();
  EXPECT_EQ(count(game.log(), "scecne end"), 0) << "a bar exactly full still grows";
  game.frame();
  EXPECT_EQ(count(game.log(), "scecne end"), 1);
  const float endWidth = barWidth();
  // Gives "next" time to reach its resting place, which is checked before the tap aims at it.
  game.seconds(3);
  EXPECT_EQ(count(game.log(), "scecne end"), 1);
  EXPECT_EQ(barWidth(), endWidth) << "nothing grows after the end";
  EXPECT_EQ(game.find("controller"), nullptr) << "the knob is put away";
  EXPECT_EQ(must("next").localPosition(), (Vec3{5.3f, -1.5f, 0}));
  finger.tap(must("next").getComponent<BoxCollider>()->worldBox().center);
  game.seconds(0.3);
  EXPECT_EQ(game.world().currentScene(), SceneIndex::Final);
}

TEST_F(TestDriveTest, OneLongFrameStillEndsTheDriveOnce) {
  ASSERT_TRUE(waitUntil([&] { return knobLive(); }));
  sprite("bar").size.x = 7.0f;
  // At 0.005 a frame the bar grows 0.3 a second, so a step of two seconds can add 0.6 at once. The
  // ordinary frames after it matter because the end is noticed by a frame that starts above the
  // full width.
  game.frame(2.0);
  game.frames(3);
  EXPECT_EQ(count(game.log(), "scecne end"), 1);
}

TEST_F(TestDriveTest, ADriveOverBeforeTheSecondCountdownEndsIsNotStartedAgainByIt) {
  ASSERT_TRUE(waitUntil([&] { return knobLive(); }));
  // Already above the full width, so the very next frame ends the drive. The first countdown ends
  // at 2.6 s and the second at 2.6 + 3.7 = 6.3 s, which the five seconds below run past.
  sprite("bar").size.x = kFullDrive + 0.1f;
  game.frame();
  ASSERT_EQ(count(game.log(), "scecne end"), 1);
  const float endWidth = barWidth();
  game.seconds(5);  // the second countdown ends 3.7 s after the first
  EXPECT_EQ(count(game.log(), "scecne end"), 1);
  EXPECT_EQ(barWidth(), endWidth);
}

TEST_F(TestDriveTest, TheKnobAtItsTopTakesTheUpperLaneWhichStaysUntilANewPressBelowIt) {
  ASSERT_TRUE(untilDriving());
  // Taken while the knob is at rest. The moves are measured from here, and the second press uses
  // the same point once the knob has sprung back.
  const Vec3 knob = must("controller").position();
  finger.press(knob);
  finger.moveTo(knob + Vec3{0, kKnobReach, 0}, 3);
  EXPECT_EQ(lane(), kLowerLane) << "the car moves on the step after the knob reached the top";
  // Goes on past the reach, so this one move shows both the lane change and the knob held at its
  // limit.
  finger.moveTo(knob + Vec3{0, 1, 0}, 1);
  EXPECT_EQ(lane(), kUpperLane);
  EXPECT_EQ(must("controller").localPosition().y, kKnobReach) << "the knob stops at its reach";
  game.frames(10);
  EXPECT_EQ(lane(), kUpperLane) << "held at the top";
  EXPECT_TRUE(game.log().contains("y1"));
  finger.release();
  EXPECT_EQ(must("controller").localPosition(), (Vec3{0, 0, 0})) << "the knob springs back";
  game.frames(10);
  EXPECT_EQ(lane(), kUpperLane) << "the car stays in its lane";
  finger.press(knob);
  game.frame();
  EXPECT_EQ(lane(), kLowerLane) << "a press below the top takes the lower lane at once";
  finger.release();
}

TEST_F(TestDriveTest, HurdlesCostHalfAUnitEachNeverBelowNothingAndOnlyForTheCar) {
  ASSERT_TRUE(untilDriving());

  // Less than one hurdle costs: 0.3 - 0.5 would be -0.2, so the width has to stop at zero.
  sprite("bar").size.x = 0.3f;
  moveOntoCar("hurdle1");
  game.frames(3);
  // A frame of driving adds 0.005; three frames at most 0.015, from nothing.
  const float growth = 3 * kBarPerSecond / 60 + 1e-4f;
  EXPECT_GE(barWidth(), 0) << "a hit at 0.3 leaves nothing, never a negative width";
  EXPECT_LE(barWidth(), growth);
  EXPECT_EQ(sprite("car").color.a, 0.6f) << "the car blinks";
  game.seconds(0.2);
  EXPECT_EQ(sprite("car").color.a, 1);

  // Two hits must leave 2 - 2 * 0.5 = 1. The tolerance covers what three frames of driving add.
  sprite("bar").size.x = 2;
  moveOntoCar("hurdle2");
  moveOntoCar("hurdle3");
  game.frames(3);
  EXPECT_NEAR(barWidth(), 2 - 2 * kHurdleCost, growth) << "two hurdles in one frame take 0.5 each";

  SceneObject& truck = game.world().createObject("truck");
  auto* box = truck.addComponent<BoxCollider>();
  box->set2D(true);
  truck.setPosition(must("hurdle4").position());
  // Drops the lines of the earlier hits, so that only the truck's contact is left to compare.
  game.log().clearCapture();
  game.frames(3);
  std::vector<std::string> lines;
  for (const LogLine& l : game.log().captured())
    lines.push_back(l.text);
  // Compares the whole list, so an extra line, a missing one or another order fails.
  EXPECT_EQ(lines, (std::vector<std::string>{"Trigger hurdle4", "crack1*******"}));
}

TEST_F(TestDriveTest, ADriveThatNeverSteersStillEnds) {
  // Each hurdle takes back 0.5, about 1.7 s of driving at 0.3 a second, so the limit is well above
  // the usual 30 s.
  ASSERT_TRUE(waitUntil([&] { return count(game.log(), "scecne end") == 1; }, 120));
  EXPECT_GT(count(game.log(), "crack1*******"), 0) << "the hurdles stand in the lower lane too";
}

class WideTestDriveTest : public TestDriveTest {
 protected:
  // A 1360x768 picture scaled to a height of 1080 is 1912.5 wide, which leaves 243.75 on either
  // side; x = 2399, 2250 and 1 all fall there.
  WideTestDriveTest() : TestDriveTest({2400, 1080}) {}
};

TEST_F(WideTestDriveTest, ATapOnTheSideBarWhereNextWaitsPressesNothing) {
  for (const float x : {2399.0f, 2250.0f, 1.0f}) {
    // Goes straight to the backend in screen pixels, as the finger is given world points. A frame
    // runs between down and up, so the press is seen before it ends.
    game.backend().pushPointer({-1, PointerPhase::Down, {x, 540}});
    game.frame();
    game.backend().pushPointer({-1, PointerPhase::Up, {x, 540}});
    game.seconds(0.3);
  }
  // Checks for a scene change still waiting as well as for one already logged.
  EXPECT_EQ(game.world().pendingScene(), std::nullopt);
  EXPECT_FALSE(game.log().contains("scene 11"));
}

// The crack trigger, on its fixture: two "crack3" (on two lanes) one after the other, and a stone.
class CrackTest : public ::testing::Test {
 protected:
  CrackTest() : game(gameOptions(fixturesDir() / "testdrive")) {
    if (!game.loadScene(0)) throw std::runtime_error("no crack fixture");
  }
  // Counts only events that start EFFECT; other events of the same effect are passed over.
  int started(std::string_view effect) {
    int n = 0;
    for (const ParticleEvent& e : game.backend().particles())
      n += e.started && e.object == effect;
    return n;
  }
  HeadlessGame game;
};

TEST_F(CrackTest, TwoCracksOfOneNameBurstTheirEffectOnceAndVanish) {
  // Both are collected up front because find() gives a single object for a name.
  std::vector<SceneObject*> cracks;
  game.world().forEachObject([&](SceneObject& o) {
    if (o.name() == "crack3") cracks.push_back(&o);
  });
  ASSERT_EQ(cracks.size(), 2u);
  cracks[0]->setPosition({0, 0, 1});
  // These frames let the first crack set off the effect, so the second arrives while it is
  // playing.
  game.frames(3);
  cracks[1]->setPosition({0, 0, 1});
  game.frames(3);
  EXPECT_EQ(started("crackParticle6"), 1) << "a playing burst is left alone";
  EXPECT_EQ(game.find("crack3"), nullptr) << "both are removed";
  EXPECT_EQ(count(game.log(), "Trigger crack3"), 2);
}

TEST_F(CrackTest, AnObjectOfAnotherNameIsRemovedAndNothingPlays) {
  game.find("stone")->setPosition({0, 0, 1});
  game.frames(3);
  EXPECT_EQ(game.find("stone"), nullptr);
  // No particle event of any kind may be there, not just none from the crack effect.
  EXPECT_TRUE(game.backend().particles().empty());
  EXPECT_TRUE(game.log().contains("Trigger stone"));
}

// Runs the real program as a child process, with its settings and log in a folder named after this
// process, so parallel runs stay apart. A failed run leaves that folder behind, log included.
TEST(TestDriveProgramTest, TheAutoplayPlayerDrivesToTheFinalScreen) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("carworks-testdrive-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string command = std::string(CARWORKS_BINARY) + " --headless --autoplay --content " +
                              contentDir().string() + " --scene 10 --until-scene 11 --seconds 300" +
                              " --settings " + (dir / "s.json").string() + " --log " +
                              (dir / "out.log").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir / "out.log");
  int ends = 0;
  // Reads the log back line by line: the drive must end exactly once here too, as in the tests
  // above.
  for (std::string line; std::getline(in, line);)
    ends += line == "scecne end";
  EXPECT_EQ(ends, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cw::test
