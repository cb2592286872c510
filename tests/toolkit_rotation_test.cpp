// Rotating handles turned by a finger circling them: the one-way dial and the robot arm's lever.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animator.h"
#include "platform/audio.h"
#include "test_support.h"
#include "toolkit/rotating_handles.h"

namespace cw::test {
namespace {

// SetUp loads the rotation scene and runs one frame before each test body, and each test has its
// own game, so handle angles and the sound log start fresh.
class RotatingHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.loadFile(fixturesDir() / "toolkit" / "scenes" / "rotation.json"));
    game.frame();
  }

  /// The point at RADIUS and DEGREES around OBJECT's centre.
  Vec3 around(const char* object, float degrees, float radius) {
    const Vec3 c = game.find(object)->position();
    // 57.29578 is the number of degrees in a radian, so 90 degrees at radius 1 gives the point one
    // unit above the centre.
    const float r = degrees / 57.29578f;
    return {c.x + radius * std::cos(r), c.y + radius * std::sin(r), 0};
  }
  // Counts over the whole sound log, so a caller must subtract an earlier reading to learn what
  // one frame added.
  int robotSounds() {
    int n = 0;
    for (const SoundEvent& e : game.backend().sounds())
      n += e.clip == "robot";
    return n;
  }

  HeadlessGame game{gameOptions(fixturesDir() / "toolkit")};
};

TEST_F(RotatingHandleTest, TheDialTurnsOnlyCounterClockwiseAndJumpsWhenFarBehind) {
  SceneObject& dial = *game.find("dial");
  // The count is static and outlives a single game, so the test compares it with this starting
  // value instead of with zero.
  const int before = DragRotation::count;
  Finger finger = game.finger();
  finger.press(around("dial", 0, 1));
  for (int degrees = 10; degrees <= 90; degrees += 10)
    finger.moveTo(around("dial", static_cast<float>(degrees), 1));
  EXPECT_NEAR(dial.eulerAngles().z, 90, 1e-2);
  EXPECT_EQ(DragRotation::count - before, 9) << "one count per step that turned it";
  EXPECT_TRUE(game.log().contains(std::to_string(DragRotation::count)));

  finger.moveTo(around("dial", 45, 1));
  game.frames(2);
  EXPECT_NEAR(dial.eulerAngles().z, 90, 1e-2) << "turning back leaves it";
  EXPECT_EQ(DragRotation::count - before, 9);

  // 190 degrees behind the dial is 170 ahead of it, the short way round.
  finger.moveTo(around("dial", -100, 1));
  // The jump adds 170 to the 90 already reached, and 260 is the same direction as the finger's
  // -100.
  EXPECT_NEAR(dial.eulerAngles().z, 260, 1e-2);
  EXPECT_EQ(DragRotation::count - before, 10);

  ASSERT_TRUE(game.find("WallSound")->getComponent<AudioSource>()->isPlaying());
  finger.release();
  EXPECT_FALSE(game.find("WallSound")->getComponent<AudioSource>()->isPlaying());
}

// One finger angle with the state expected of the lever and the arm after one more frame.
struct LeverCase {
  float fingerDegrees;
  float leverDegrees;
  bool move, idle, armEnabled;
  int soundsPerFrame;
};

// GoogleTest finds this by its name and argument types and uses it to describe a failing case.
void PrintTo(const LeverCase& c, std::ostream* os) {
  *os << "finger at " << c.fingerDegrees << " degrees";
}

class LeverTest : public RotatingHandleTest, public ::testing::WithParamInterface<LeverCase> {};

TEST_P(LeverTest, TheLeverFollowsTheFingerAboveItsPivotAndDrivesTheArm) {
  const LeverCase& c = GetParam();
  auto& lever = *game.find("arrow")->getComponent<screwdriveRotation>();
  auto& arm = *game.find("arm")->getComponent<Animator>();
  int moves = 0;
  lever.grip.ActionMoveEvent.add([&] { ++moves; });
  Finger finger = game.finger();
  finger.press(around("arrow", 80, 0.3f));
  finger.moveTo(around("arrow", c.fingerDegrees, 2));
  // Read after the drag and before the frame, so the difference holds that frame's sounds alone.
  const int sounds = robotSounds();
  game.frame();
  EXPECT_EQ(robotSounds() - sounds, c.soundsPerFrame);
  EXPECT_EQ(moves, 2) << "every drag step raises the event, turning or not";
  EXPECT_NEAR(lever.object().localEulerAngles().z, c.leverDegrees, 1e-2);
  EXPECT_EQ(arm.getBool("move"), c.move);
  EXPECT_EQ(arm.getBool("idle"), c.idle);
  EXPECT_EQ(arm.enabled(), c.armEnabled);
  finger.release();
}

// Straight up the lever matches the finger; at 170 it stands at 100 with the arm idle; below the
// pivot it is at 0 and the arm is disabled.
INSTANTIATE_TEST_SUITE_P(FingerAngles, LeverTest,
                         ::testing::Values(LeverCase{90, 90, true, false, true, 1},
                                           LeverCase{170, 100, false, true, true, 2},
                                           LeverCase{-90, 0, false, false, false, 0}));

TEST_F(RotatingHandleTest, TheLeverPulsesUntilHeldStartsOverWhenLetGoAndTheArmStopsIt) {
  SceneObject& lever = *game.find("arrow");
  game.seconds(0.25);
  const float pulsing = lever.localScale().x;
  EXPECT_LT(pulsing, 0.99f);
  EXPECT_GT(pulsing, 0.9f);
  Finger finger = game.finger();
  finger.press(around("arrow", 80, 0.3f));
  game.seconds(0.2);
  // Exact equality is meant: while held, the scale must not change at all.
  EXPECT_EQ(lever.localScale().x, pulsing);
  finger.release();
  EXPECT_EQ(lever.localScale().x, 1);
  game.seconds(0.25);
  EXPECT_LT(lever.localScale().x, 0.99f);

  auto& arm = *game.find("arm")->getComponent<Animator>();
  // Enabled first, so that the disabled state checked below can only come from stopAnim.
  arm.setEnabled(true);
  game.world().send(arm.object(), "stopAnim");
  EXPECT_FALSE(arm.enabled());
  EXPECT_EQ(lever.localScale(), (Vec3{1, 1, 1}));
  // A running pulse shows within 0.25 s, as checked above, so 0.3 s is long enough to notice one
  // that survived.
  game.seconds(0.3);
  EXPECT_EQ(lever.localScale(), (Vec3{1, 1, 1})) << "its pulse is gone";
}

}  // namespace
}  // namespace cw::test
