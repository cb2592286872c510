// The looping hint and decoration effects: the motion each one gives its object, when its start
// step runs, and how the stages stop and resume it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/camera.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "test_support.h"
#include "toolkit/looping_effects.h"

namespace cw::test {
namespace {

// Angles compared on the circle, since they read back in [0, 360).
::testing::AssertionResult sameAngle(float a, float b) {
  // remainder() brings the difference into -180 to 180, so angles that are whole turns apart
  // match: 355 and -5 differ by 360, which becomes 0.
  const float d = std::fabs(std::remainder(a - b, 360.0f));
  if (d < 0.02f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not " << b << " degrees";
}

// Picks which part of the object's transform a case compares.
enum class Reads { Angles, Scale, Position };

struct MotionCase {
  const char* effect;
  Vec3 start;  // the object's position before the start step
  double at;   // seconds after the start step
  Reads reads;
  Vec3 expected;
};

void PrintTo(const MotionCase& c, std::ostream* os) {
  *os << c.effect << " at " << c.at << " s";
}

class MotionTest : public ::testing::TestWithParam<MotionCase> {};

// One test serves all the effects: a bare object gets the effect, the start step runs, time
// passes, and one property is compared. The object has no sprite or other component, so these
// effects must manage without one.
TEST_P(MotionTest, TheEffectMovesItsObjectAsItsTableSays) {
  const MotionCase& c = GetParam();
  HeadlessGame game(gameOptions());
  SceneObject& o = game.world().createObject("item1");
  o.setPosition(c.start);
  // Looked up by name in the registry, the way a scene file refers to a component, so a missing
  // registration fails here too.
  const ComponentType* type = game.registry().find(c.effect);
  ASSERT_NE(type, nullptr) << "scene files can place it";
  o.addComponent(*type);
  game.frame();  // the start step
  // With 0 seconds, only what the start step did is read, such as the first tilt of 5 degrees from
  // ButtonEffect.
  game.seconds(c.at);
  switch (c.reads) {
    case Reads::Angles: {
      const Vec3 e = o.eulerAngles();
      // Compared on the circle because the expected values may pass a full turn: -540 has to match
      // a reading of 180.
      EXPECT_TRUE(sameAngle(e.x, c.expected.x));
      EXPECT_TRUE(sameAngle(e.y, c.expected.y));
      EXPECT_TRUE(sameAngle(e.z, c.expected.z));
      break;
    }
    case Reads::Scale:
      EXPECT_NEAR(o.localScale().x, c.expected.x, 1e-4);
      EXPECT_NEAR(o.localScale().y, c.expected.y, 1e-4);
      EXPECT_NEAR(o.localScale().z, c.expected.z, 1e-4);
      break;
    case Reads::Position:
      EXPECT_NEAR(o.position().x, c.expected.x, 1e-4);
      EXPECT_NEAR(o.position().y, c.expected.y, 1e-4);
      EXPECT_NEAR(o.position().z, c.expected.z, 1e-4);
      break;
  }
}

constexpr Vec3 kOrigin{};
// Off the origin on each axis, so moves relative to the start can be told from absolute ones.
// LeftArrowEffect takes x from 1 to 1.2 while z runs from 3 to 0, and both return.
constexpr Vec3 kAway{1, 2, 3};

// Frames last 1/60 s, so 19/60 is one frame past an 18-frame sweep of 0.3 s: grid_btn is back at
// -5 and has gained one frame's share of its 10 degrees, 10/18. For hammer_rotate, 13/60 is one
// frame past a 12-frame sweep, leaving 11/12 of its starting angles.
INSTANTIATE_TEST_SUITE_P(
    Tables, MotionTest,
    ::testing::Values(
        MotionCase{"ArrowEffect", kOrigin, 0.15, Reads::Scale, {1.2f, 1.2f, 1}},
        MotionCase{"ArrowEffect", kOrigin, 0.3, Reads::Scale, {1.4f, 1.4f, 1}},
        MotionCase{"ArrowEffect", kOrigin, 0.45, Reads::Scale, {1.2f, 1.2f, 1}},
        MotionCase{"LeftArrowEffect", kAway, 0.5, Reads::Position, {1.2f, 2, 0}},
        MotionCase{"LeftArrowEffect", kAway, 1, Reads::Position, kAway},
        MotionCase{"DownArrowEffect", kAway, 0.5, Reads::Position, {1, 1.8f, 0}},
        MotionCase{"ScaleBtnEffect", kOrigin, 0.5, Reads::Scale, {1.1f, 1.1f, 1}},
        MotionCase{"ScaleBtnEffect", kOrigin, 1, Reads::Scale, {1, 1, 1}},
        // 10 degrees at 45 a second: 2/9 s a sweep.
        MotionCase{"ButtonEffect", kOrigin, 0, Reads::Angles, {0, 0, 5}},
        MotionCase{"ButtonEffect", kOrigin, 0.1, Reads::Angles, {0, 0, 0.5f}},
        MotionCase{"ButtonEffect", kOrigin, 0.3, Reads::Angles, {0, 0, -1.5f}},
        // A loop that snaps back is read a frame into its next sweep, which shows the snap
        // (at the very end of a sweep it still stands at the far side).
        MotionCase{"grid_btn", kOrigin, 0, Reads::Angles, {0, 0, -5}},
        MotionCase{"grid_btn", kOrigin, 0.15, Reads::Angles, {0, 0, 0}},
        MotionCase{"grid_btn", kOrigin, 0.25, Reads::Angles, {0, 0, 10.0f / 3}},
        MotionCase{"grid_btn", kOrigin, 19 / 60.0, Reads::Angles, {0, 0, -5 + 10.0f / 18}},
        MotionCase{"machine_rotate", kOrigin, 0.05, Reads::Angles, {0, 0, -1.5f}},
        MotionCase{"machine_rotate", kOrigin, 0.15, Reads::Angles, {0, 0, 1.5f}},
        MotionCase{"ham_rotate", kOrigin, 0.15, Reads::Angles, {0, 0, 15}},
        MotionCase{"ham_rotate", kOrigin, 19 / 60.0, Reads::Angles, {0, 0, 30.0f / 18}},
        MotionCase{"hammer_rotate", kOrigin, 0, Reads::Angles, {-25.95f, 37.86f, -10.72f}},
        MotionCase{"hammer_rotate", kOrigin, 0.1, Reads::Angles, {-12.975f, 18.93f, -5.36f}},
        MotionCase{"hammer_rotate",
                   kOrigin,
                   13 / 60.0,
                   Reads::Angles,
                   {-25.95f * 11 / 12, 37.86f * 11 / 12, -10.72f * 11 / 12}},
        MotionCase{"LoopRotate", kOrigin, 0.25, Reads::Angles, {0, 0, -180}},
        MotionCase{"LoopRotate", kOrigin, 0.75, Reads::Angles, {0, 0, -540}},
        MotionCase{"Rotation", kOrigin, 0.05, Reads::Angles, {0, 0, 5 - 14645 * 0.5f}},
        MotionCase{"Rotation", kOrigin, 0.5, Reads::Angles, {0, 0, 120}},
        MotionCase{"circel_rotate", kOrigin, 1, Reads::Angles, {0, 0, -180}},
        MotionCase{"circel_rotate", kOrigin, 5, Reads::Angles, {0, 0, -900}},
        MotionCase{"circel_rotate", kOrigin, 6, Reads::Angles, {0, 0, -1080}},
        MotionCase{"rubberhammer_rotate", kOrigin, 0, Reads::Angles, {0, 0, 10}},
        MotionCase{"rubberhammer_rotate", kOrigin, 0.15, Reads::Angles, {0, 0, 25}},
        MotionCase{
            "rubberhammer_rotate", kOrigin, 19 / 60.0, Reads::Angles, {0, 0, 10 + 30.0f / 18}}));

class EffectTest : public ::testing::Test {
 protected:
  HeadlessGame game{gameOptions()};
  // A reference into game, so it must be declared after it.
  World& world = game.world();
};

// Disabled before its first frame, the effect does nothing: no turn and no tween. Once started,
// its tween belongs to the world and runs on whether or not the component is enabled.
TEST_F(EffectTest, TheStartStepRunsAtTheFirstEnableOnlyAndDisablingLeavesTheMotion) {
  SceneObject& item = world.createObject("item4");
  auto& effect = *item.addComponent<grid_btn>();
  effect.setEnabled(false);
  game.frames(5);
  EXPECT_EQ(item.eulerAngles().z, 0);
  EXPECT_EQ(world.tweens().count(), 0u);
  effect.setEnabled(true);
  game.frame();
  EXPECT_TRUE(sameAngle(item.eulerAngles().z, -5));
  // Three rounds of six frames make 18 frames, exactly one sweep of 0.3 s, and half of them pass
  // with the effect disabled. The final angle fits only if the tween ran through all of them.
  for (int i = 0; i < 3; ++i) {
    effect.setEnabled(false);
    game.frames(3);
    effect.setEnabled(true);
    game.frames(3);
  }
  // A start step repeated on enabling would have added another tween and another turn of -5.
  EXPECT_EQ(world.tweens().count(), 1u);
  // One frame into its second sweep: the turn of -5 was made once, and the tween never restarted.
  game.frame();
  EXPECT_TRUE(sameAngle(item.eulerAngles().z, -5 + 10.0f / 18));
}

// Disabling the effect does not halt its tween, so stopping the machine takes hashPause() as well,
// and going on takes hashResume().
TEST_F(EffectTest, TheScrewMachineStopsInPlaceAndGoesOnWhereItStopped) {
  SceneObject& machine = world.createObject("machine");
  auto& vibration = *machine.addComponent<machine_rotate>();
  vibration.setEnabled(false);
  game.frames(2);
  vibration.setEnabled(true);  // the first screw: the machine starts
  game.frame();
  // The swing starts at -3 and covers 6 degrees in 0.2 s, so 0.05 s brings it to -1.5.
  game.seconds(0.05);
  EXPECT_TRUE(sameAngle(machine.eulerAngles().z, -1.5f));

  vibration.setEnabled(false);  // the screw is in
  world.tweens().hashPause(machine);
  const float stopped = machine.eulerAngles().z;
  game.seconds(0.5);
  EXPECT_EQ(machine.eulerAngles().z, stopped);

  vibration.setEnabled(true);  // the next screw
  world.tweens().hashResume(machine);
  game.frame();
  // One frame at 30 degrees a second adds 0.5. A restarted tween would be back near -3, and one
  // that had run on during the pause would be elsewhere in its swing.
  EXPECT_TRUE(sameAngle(machine.eulerAngles().z, stopped + 0.5f)) << "6 degrees per 0.2 s";
}

TEST_F(EffectTest, ABlinkShowsAndHidesTheSpriteForRandomSpellsOfUpToASecond) {
  SceneObject& star = world.createObject("star");
  auto& sprite = *star.addComponent<SpriteRenderer>();
  auto& blink = *star.addComponent<BlinkEffect>();
  game.frame();
  EXPECT_EQ(sprite.color, (Color{1, 1, 1, 0}));
  // Counts the changes of visibility, the frames of the current spell, and the longest spell seen.
  int switches = 0, spell = 0, longest = 0;
  // Matches the transparent start, so the first appearance counts as a switch.
  float alpha = 0;
  // Ten seconds of frames: with no spell longer than a second, there is room for the ten switches
  // asked for below.
  for (int frame = 0; frame < 600; ++frame) {
    game.frame();
    // The sprite is either fully shown or fully hidden; a fade would stop the test here.
    ASSERT_TRUE(sprite.color.a == 0 || sprite.color.a == 1);
    EXPECT_GE(blink.time, 0);
    EXPECT_LE(blink.time, 1);
    if (sprite.color.a != alpha) {
      ++switches;
      alpha = sprite.color.a;
      spell = 0;
    }
    // The spell was set to 0 at a switch, so the frame of the switch counts as its first. The
    // limit of 61 is the 60 frames of a second plus the frame in which the change lands.
    longest = std::max(longest, ++spell);
  }
  EXPECT_GE(switches, 10);
  EXPECT_LE(longest, 61) << "a spell lasts at most a second, and at least a frame";
}

TEST_F(EffectTest, TheBackgroundScrollsItsSharedMaterialAndPutsItBackWhenSwitchedOff) {
  SceneObject& road = world.createObject("road");
  road.addComponent<SpriteRenderer>()->material = "road";
  auto& scroll = *road.addComponent<bgScrollling>();
  scroll.speed = 0.75f;
  // These objects are found by name and must exist before the start step, which raises their
  // sorting order to 50 and starts them playing.
  for (const char* name : {"collision", "partical1"})
    world.createObject(name).addComponent<ParticleSystem>();
  // Set before the start step, so that it is the offset the effect saves and later restores.
  world.setMaterialOffset("road", {0.3f, 0.2f});
  game.frame();
  for (const char* name : {"collision", "partical1"}) {
    const auto& particles = *game.find(name)->getComponent<ParticleSystem>();
    EXPECT_EQ(particles.sortingOrder, 50);
    EXPECT_TRUE(particles.isPlaying());
  }
  game.seconds(2);
  EXPECT_EQ(scroll.savedOffset, (Vec2{0.3f, 0.2f}));
  // The offset comes from the world's clock and not from the saved value: about 2 s at 0.75 gives
  // 1.5, which wraps to about 0.5. The clock is read directly because the start frame counts as
  // well.
  const float x = static_cast<float>(std::fmod(world.time().time * 0.75, 1.0));
  EXPECT_NEAR(world.materialOffset("road").x, x, 1e-5);
  EXPECT_EQ(world.materialOffset("road").y, 0);
  const std::string& line = game.log().captured().back().text;
  ASSERT_EQ(line.rfind("X1 :", 0), 0u) << line;
  // The number follows the four characters of "X1 :"; stof() skips blanks in front of it.
  EXPECT_NEAR(std::stof(line.substr(4)), x, 1e-5);

  scroll.setEnabled(false);
  // Restored at once on disabling, before another frame runs. The offset belongs to the material's
  // name and not to this object, so it would otherwise stay shifted.
  EXPECT_EQ(world.materialOffset("road"), (Vec2{0.3f, 0.2f}));
  game.frames(3);
  EXPECT_EQ(world.materialOffset("road"), (Vec2{0.3f, 0.2f}));
}

// Turned by 90 degrees, the object's own left points down in the world, so a drift of 3 units a
// second shows up in y and leaves x alone.
TEST_F(EffectTest, AScrollDriftsAlongTheObjectsOwnAxes) {
  SceneObject& cloud = world.createObject("cloud");
  cloud.setLocalEulerAngles({0, 0, 90});
  cloud.addComponent<ScrollScript>();
  game.frame();
  const Vec3 from = cloud.position();
  game.seconds(1);
  EXPECT_NEAR(cloud.position().x - from.x, 0, 1e-4);
  EXPECT_NEAR(cloud.position().y - from.y, -3, 1e-3) << "its left is the world's down";
}

// The lens moves 0.1 from its original place in the pointer's direction. For a pointer 10 right
// and 10 up, each axis gets 0.1 times 0.7071, so the lens goes from (2, 1) to about (2.0707,
// 1.0707).
TEST_F(EffectTest, TheLensLeansTowardAFarPointerByAtMostATenth) {
  SceneObject& camera = world.createObject("Main Camera");
  camera.setPosition({0, 0, -10});
  camera.addComponent<Camera>()->orthographicSize = 3.84f;
  SceneObject& lens = world.createObject("lens");
  lens.setPosition({2, 1, 0});
  lens.addComponent<Eye>();
  game.frame();
  const struct {
    Vec3 pointer;
    Vec3 lens;
  } cases[] = {{{-5, 1, 0}, {1.9f, 1, 0}}, {{12, 11, 0}, {2.0707107f, 1.0707107f, 0}}};
  Finger finger = game.finger(0);
  finger.press(cases[0].pointer);
  for (const auto& c : cases) {
    finger.moveTo(c.pointer);
    game.frames(3);
    EXPECT_NEAR(lens.position().x, c.lens.x, 1e-4);
    EXPECT_NEAR(lens.position().y, c.lens.y, 1e-4);
    EXPECT_EQ(lens.position().z, 0);
  }
  // The original place is kept unchanged, so leans do not add up: the second case is measured from
  // (2, 1), not from the 1.9 of the first.
  EXPECT_EQ(lens.getComponent<Eye>()->lensOriginalPlace, (Vec3{2, 1, 0}));
}

}  // namespace
}  // namespace cw::test
