/*
 * Checks timed changes of an object's position, scale, rotation and colour by starting them,
 * advancing a headless game frame by frame and comparing the values reached with ones worked out
 * by hand. Two kinds are covered: typed calls, whose options are chained on, and hash calls, which
 * take a list of keys. A tween moves its object when a frame runs, so the tests start it first and
 * count frames after. Completions are seen through a probe component or a captured counter, and
 * rejected arguments through the error lines in the log. The closing scene tests load JSON
 * instead, to drive hash moves through pressed buttons and to check a scene's own default
 * settings.
 */
#include "platform/tweens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/sprite.h"
#include "platform/world.h"
#include "test_support.h"

namespace cw {
namespace {

// The time one frame adds: a linear move of 6 units in a second advances 6 * kFrame, or 0.1, per
// frame.
constexpr double kFrame = 1.0 / 60.0;

// Starts a move in its first frame hook, as a stage controller does.
class MoveOnUpdate : public Component {
 public:
  static constexpr const char* kTypeName = "MoveOnUpdate";
  static void describe(TypeBuilder<MoveOnUpdate>&) {}
  void update() override {
    // The flag lets this run once; without it every frame would start another move from wherever
    // the object then stood.
    if (!moved_) world().tweens().move(object(), {6, 0, 0}, 1).ease(Ease::Linear);
    moved_ = true;
  }

 private:
  bool moved_ = false;
};

// A world with an object to move and a controller that receives completions; time advances
// 1/60 s a frame, as the game runs.
class TweensTest : public ::testing::Test {
 protected:
  // Must stay the first member: the references below are initialised in declaration order and
  // reach into this game's world.
  HeadlessGame game{test::gameOptions()};
  World& world = game.world();
  Tweens& tweens = world.tweens();
  SceneObject& mover = world.createObject("mover");
  SceneObject& stage = world.createObject("stage");
  // Belongs to the stage object, so this reference is good only while that object lives; a scene
  // load ends it.
  test::Probe& probe = *stage.addComponent<test::Probe>();

  void frames(int count) { game.frames(count); }
  float x() const { return mover.position().x; }
  int pings() const { return probe.countOf("ping"); }
  // Gathers the error lines captured so far in this game, oldest first. Tests that check a count
  // or an index therefore rely on no earlier step having logged an error.
  std::vector<std::string> errors() {
    std::vector<std::string> lines;
    for (const LogLine& line : game.log().captured()) {
      if (line.level == LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
  }
  // Adds a renderer if the object has none, because a colour or fade tween needs one to write to.
  SpriteRenderer& spriteOf(SceneObject& object) {
    auto* sprite = object.getComponent<SpriteRenderer>();
    return sprite ? *sprite : *object.addComponent<SpriteRenderer>();
  }
};

// ---------------------------------------------------------------------------------------------
// Timing, defaults and settings

TEST_F(TweensTest, MovesFromTheFrameAfterItsStartAndLandsExactlyOnTheLast) {
  mover.setPosition({0, 1, 0});
  tweens.move(mover, {6, 1, 0}, 1).ease(Ease::Linear).onComplete(probe, "ping");
  EXPECT_EQ(x(), 0);
  frames(1);
  EXPECT_NEAR(x(), 6 * kFrame, 1e-5) << "the first step takes that frame's whole dt";
  // With the frame above this makes 59 of the 60 frames, so the move must not have completed yet.
  frames(58);
  EXPECT_EQ(pings(), 0);
  frames(1);
  EXPECT_EQ(mover.position(), (Vec3{6, 1, 0}));
  EXPECT_EQ(pings(), 1);
  EXPECT_EQ(tweens.count(), 0u);
  // Half a second more shows that the completion is not sent again.
  frames(30);
  EXPECT_EQ(pings(), 1);

  SceneObject& late = world.createObject("late");
  late.addComponent<MoveOnUpdate>();
  frames(1);
  EXPECT_EQ(late.position().x, 0) << "started in this frame's update: it moves from the next";
  frames(1);
  EXPECT_NEAR(late.position().x, 6 * kFrame, 1e-5);
}

TEST_F(TweensTest, TheStartValueIsReadWhenTheDelayEnds) {
  tweens.move(mover, {10, 0, 0}, 1).delay(0.5f).ease(Ease::Linear);
  frames(15);
  mover.setPosition({4, 0, 0});  // moved by someone else during the delay
  // 15 frames finish the half-second delay and 30 run half of the move, so x is midway between 4
  // and 10. A start value read at creation would give 5.
  frames(15 + 30);
  EXPECT_NEAR(x(), 7, 1e-4);
}

TEST_F(TweensTest, DefaultsComeFromTheContentsTweenSettings) {
  tweens.move(mover, {8, 0, 0}, 1);
  frames(30);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, which puts x at 6.
  EXPECT_NEAR(x(), 8 * 0.75f, 1e-4) << "OutQuad at half time";

  // The parser returns either the settings or an error text. Names in values are matched without
  // regard to case, as both spellings here show.
  const auto parsed =
      parseTweenSettings(nlohmann::json::parse(R"({"ease": "linear", "loopType": "YOYO"})"));
  ASSERT_TRUE(std::holds_alternative<TweenSettings>(parsed));
  tweens.setSettings(std::get<TweenSettings>(parsed));
  SceneObject& other = world.createObject("other");
  // No ease or loop type is given, so both come from the settings just installed.
  tweens.move(other, {8, 0, 0}, 1).loops(2);
  frames(30);
  EXPECT_NEAR(other.position().x, 4, 1e-4);
  // 75 frames in all are one play and a quarter: out to 8, then 2 units back, leaving 6.
  frames(45);
  EXPECT_NEAR(other.position().x, 6, 1e-4) << "on its way back";

  // In turn: an unknown ease name, an unknown key, an unknown loop type, a value that is not an
  // object, and an ease that is not a string. Each must give an error text instead of settings.
  for (const char* bad : {R"({"ease": "easeOutQuad"})", R"({"loop": "yoyo"})",
                          R"({"loopType": "pingPong"})", R"("OutQuad")", R"({"ease": 3})"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(parseTweenSettings(nlohmann::json::parse(bad))))
        << bad;
  }
}

TEST_F(TweensTest, ANoTimeTweenEndsOnItsFirstStepAndAnEndlessOneTakesAFrameAPlay) {
  tweens.scale(mover, {2, 2, 2}, 0).onComplete(probe, "ping");
  SceneObject& counter = world.createObject("counter");
  // With no duration and no end, finishing plays until time ran out would loop for good. One play
  // is taken per step, so five frames add 1 five times.
  tweens.localMove(counter, {1, 0, 0}, 0).loops(kForever, LoopType::Incremental);
  frames(1);
  EXPECT_EQ(mover.localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(pings(), 1);
  frames(4);
  EXPECT_EQ(pings(), 1);
  EXPECT_FLOAT_EQ(counter.localPosition().x, 5) << "one play per frame, never a spin";
}

TEST_F(TweensTest, TheNewestTweenOfAPropertyWinsEachFrame) {
  tweens.move(mover, {10, 0, 0}, 1).ease(Ease::Linear);
  // The second call does not cancel the first: both tweens run, and the order of writing decides
  // what is seen.
  tweens.move(mover, {-10, 0, 0}, 1).ease(Ease::Linear);
  frames(30);
  EXPECT_LT(x(), -4.5f);
  frames(30);
  EXPECT_EQ(x(), -10) << "both end in this frame; the newer one writes last";
}

TEST_F(TweensTest, ColourAndFadeDriveTheSprite) {
  SpriteRenderer& sprite = spriteOf(mover);
  sprite.color = {1, 0, 0, 1};
  tweens.color(mover, {0, 1, 0, 0.5f}, 1).ease(Ease::Linear);
  // Halfway from (1, 0, 0, 1) to (0, 1, 0, 0.5), red and green are both 0.5 and alpha is 0.75.
  frames(30);
  EXPECT_NEAR(sprite.color.r, 0.5f, 1e-4);
  EXPECT_NEAR(sprite.color.g, 0.5f, 1e-4);
  EXPECT_NEAR(sprite.color.a, 0.75f, 1e-4);
  frames(30);
  EXPECT_EQ(sprite.color, (Color{0, 1, 0, 0.5f}));

  sprite.color = {0.2f, 0.3f, 0.4f, 1};
  // A fade touches alpha alone, so the three colour channels must come through bit for bit.
  tweens.fade(mover, 0, 1).ease(Ease::Linear);
  frames(60);
  EXPECT_EQ(sprite.color, (Color{0.2f, 0.3f, 0.4f, 0}));

  SceneObject& bare = world.createObject("bare");
  // Without a sprite there is nothing to colour: no tween is made, no completion follows, and one
  // error line names the object.
  tweens.color(bare, {1, 1, 1, 0}, 1).onComplete(probe, "ping");
  EXPECT_EQ(tweens.count(), 0u);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("'bare'"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Rotations

TEST_F(TweensTest, TypedRotationsFollowTheFastAndBeyond360Rules) {
  // The end column is the raw angle, not wrapped to one turn, because 360 and 0 look alike but are
  // reached by different ways.
  const struct {
    RotateMode mode;
    float start, target, end;
  } cases[] = {
      {RotateMode::Fast, 0, -1080, -720},  // a negative target is not reduced
      {RotateMode::Fast, 350, 0, 360},     // +10, not -350
      {RotateMode::Fast, 10, 40, 40},
      {RotateMode::Fast, 0, 400, 40},  // a target above 360 is taken modulo 360
      {RotateMode::Fast, 0, 720, 0},
      {RotateMode::Fast, 0, 270, -90},
      {RotateMode::Fast, 90, -90, -90},  // exactly half a turn stays as it is
      {RotateMode::Beyond360, 30, -1080, -1050},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.start) + " to " + std::to_string(c.target));
    SceneObject& o = world.createObject("turner");
    o.setLocalEulerAngles({0, 0, c.start});
    tweens.localRotate(o, {0, 0, c.target}, 1, c.mode).ease(Ease::Linear);
    frames(30);
    // The halfway angle proves the direction: from 350 to 0 it is 355, while the long way round
    // would pass 175. The raw value is read because a wrapped one would hide this.
    EXPECT_NEAR(o.localEulerRaw().z, (c.start + c.end) / 2, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(o.localEulerRaw().z, c.end);
    // Each case makes its own object, so no angle or tween carries over to the next.
    world.destroy(o);
  }
}

TEST_F(TweensTest, AnIncrementalFastSpinTurnsMinus720APlayAndStaysSteady) {
  // The glue spot markers and the tyres: rotate to -1080, fast mode, incremental, endless.
  tweens.localRotate(mover, {0, 0, -1080}, 4)
      .ease(Ease::Linear)
      .loops(kForever, LoopType::Incremental)
      .onComplete(probe, "ping");
  // One play turns -720 degrees in 4 s, or 180 a second. 4000 frames of half a second make 500
  // plays, enough for a rounding error that grows with each play to show.
  for (int frame = 1; frame <= 4000; ++frame) {
    game.frame(0.5);  // a quarter turn a frame
    // Four quarter turns bring the object round again, so the expected angle needs just the
    // remainder and stays exact however long the spin runs.
    const float expected = normalizeDegrees(-90.0f * static_cast<float>(frame % 4));
    const float angle = mover.localEulerAngles().z;
    // Measures the gap round the circle: an angle of 359.9999 against an expected 0 is off by
    // 0.0001, not by 359.9999.
    const float off = std::min(std::fabs(angle - expected), 360 - std::fabs(angle - expected));
    ASSERT_LT(off, 1e-3) << "frame " << frame;
  }
  EXPECT_EQ(pings(), 0) << "an endless tween never completes";
}

// ---------------------------------------------------------------------------------------------
// Loops

TEST_F(TweensTest, LoopsRestartReturnOrAccumulateAndCompleteOnce) {
  // The moves go from 0 to 6. A quarter into the second play, restart is at 1.5, yoyo is back to 6
  // - 1.5 = 4.5, and incremental has reached 6 + 1.5 = 7.5.
  const struct {
    LoopType type;
    float afterOneAndAQuarterPlays, atTheEnd;
  } cases[] = {
      {LoopType::Restart, 1.5f, 6},
      {LoopType::Yoyo, 4.5f, 0},
      {LoopType::Incremental, 7.5f, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    SceneObject& o = world.createObject("looper");
    int completions = 0;
    tweens.move(o, {6, 0, 0}, 1).ease(Ease::Linear).loops(2, c.type).onComplete(probe, [&] {
      ++completions;
    });
    frames(75);
    EXPECT_NEAR(o.position().x, c.afterOneAndAQuarterPlays, 1e-4);
    frames(45);
    EXPECT_FLOAT_EQ(o.position().x, c.atTheEnd);
    EXPECT_EQ(completions, 1);
    // A further second shows that a finished tween neither writes its value nor completes again.
    frames(60);
    EXPECT_FLOAT_EQ(o.position().x, c.atTheEnd);
    EXPECT_EQ(completions, 1);
    world.destroy(o);
  }
}

// ---------------------------------------------------------------------------------------------
// Pause, restart and kill of a target's typed tweens

TEST_F(TweensTest, PauseHoldsAndRestartGoesBackToTheStartAndWaitsTheDelayAgain) {
  mover.setPosition({1, 0, 0});
  tweens.move(mover, {5, 0, 0}, 1).delay(0.5f).ease(Ease::Linear);
  // Half a second of delay and half of the move leave x midway between 1 and 5.
  frames(60);
  EXPECT_NEAR(x(), 3, 1e-4);
  tweens.pauseAll(mover);
  frames(30);
  EXPECT_NEAR(x(), 3, 1e-4);
  tweens.restartAll(mover);
  // No frame runs between the restart and this check, so the restart itself must write the start
  // value.
  EXPECT_EQ(x(), 1) << "back to the start value it read";
  frames(30);
  EXPECT_EQ(x(), 1) << "waiting its delay again";
  frames(30);
  EXPECT_NEAR(x(), 3, 1e-4);
}

TEST_F(TweensTest, ATweenPausedInItsDelayRestartsWithItsDelay) {
  tweens.move(mover, {6, 0, 0}, 1).delay(1).ease(Ease::Linear);
  frames(30);
  tweens.pauseAll(mover);
  // Two seconds exceed the 1.5 s the tween had left, so one that was not really held would have
  // arrived by now.
  frames(120);
  EXPECT_EQ(x(), 0);
  tweens.restartAll(mover);
  // A full second of delay is due again. Had the half second waited before the pause been
  // credited, x would already be 3.
  frames(60);
  EXPECT_EQ(x(), 0);
  frames(30);
  EXPECT_NEAR(x(), 3, 1e-4);
}

TEST_F(TweensTest, APulseRestartedOnEveryPressKeepsItsSize) {
  tweens.move(mover, {3, 0, 0}, 0.5f);  // the arrival, long over when the pulse is restarted
  tweens.scale(mover, {0.9f, 0.9f, 0.9f}, 0.5f).delay(0.5f).loops(kForever);
  frames(60);
  // Each round presses partway into a cycle and releases soon after. If a restart took the current
  // scale as its new start, the object would shrink a little with every press.
  for (int press = 0; press < 5; ++press) {
    frames(13);
    tweens.pauseAll(mover);  // press
    frames(7);
    tweens.restartAll(mover);  // release
    EXPECT_EQ(mover.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(mover.position(), (Vec3{3, 0, 0})) << "a restart never replays a finished move";
  }
  float smallest = 1, largest = 0;
  // 120 frames cover the half-second delay and three plays, so the pulse must show both its full
  // size and its smallest one.
  for (int frame = 0; frame < 120; ++frame) {
    frames(1);
    smallest = std::min(smallest, mover.localScale().x);
    largest = std::max(largest, mover.localScale().x);
  }
  EXPECT_NEAR(smallest, 0.9f, 1e-3);
  EXPECT_NEAR(largest, 1.0f, 1e-3);
}

// Three groups share one object: typed transform tweens, typed sprite tweens and hash tweens. Each
// has its own pause and stop calls, and a call on one group must leave the other two alone.
TEST_F(TweensTest, TransformSpriteAndHashTweensArePausedAndKilledApart) {
  SpriteRenderer& sprite = spriteOf(mover);
  tweens.move(mover, {6, 0, 0}, 1).ease(Ease::Linear).onComplete(probe, "ping");
  tweens.fade(mover, 0, 1).ease(Ease::Linear);
  tweens.scaleTo(mover, {{"x", 2}, {"easeType", "linear"}});
  frames(30);
  // Stops the move at 3. The fade and the hash scale go on to three quarters of their second,
  // giving alpha 0.25 and scale 1.75.
  tweens.pauseAll(mover);
  frames(15);
  EXPECT_NEAR(x(), 3, 1e-4);
  EXPECT_NEAR(sprite.color.a, 0.25f, 1e-4) << "the colour tween keeps running";
  EXPECT_NEAR(mover.localScale().x, 1.75f, 1e-4) << "so does the hash tween";

  tweens.killAll(mover);
  // Nothing is left to restart after the kill, so the move must not come back, even though a
  // restart would bring back a paused one.
  tweens.restartAll(mover);
  frames(60);
  EXPECT_NEAR(x(), 3, 1e-4);
  EXPECT_EQ(pings(), 0) << "a kill gives no completion";
  EXPECT_EQ(sprite.color.a, 0);
  EXPECT_EQ(mover.localScale().x, 2);

  tweens.fade(mover, 1, 1).ease(Ease::Linear);
  tweens.move(mover, {0, 0, 0}, 1).ease(Ease::Linear);
  frames(30);
  tweens.pauseSprite(mover);
  tweens.hashStop(mover);
  frames(15);
  EXPECT_NEAR(sprite.color.a, 0.5f, 1e-4);
  // The move from 3 to 0 has run 45 of its 60 frames, so a quarter of the way remains.
  EXPECT_NEAR(x(), 0.75f, 1e-4) << "sprite and hash calls leave the transform's tweens";
  tweens.killSprite(mover);
  tweens.restartSprite(mover);
  frames(30);
  EXPECT_NEAR(sprite.color.a, 0.5f, 1e-4);
}

// What shows a child what to touch: a pulse, a wiggle or a blink, while it runs.
TEST_F(TweensTest, OnlyARunningTweenThatPlaysMoreThanOnceCountsAsLooping) {
  SceneObject& other = world.createObject("other");
  tweens.move(mover, {6, 0, 0}, 1);
  // The count of plays is what matters, not the kind of tween: this one and the plain move differ
  // in their loops setting.
  tweens.scale(other, {2, 2, 1}, 1).loops(kForever);
  EXPECT_FALSE(tweens.loopsOn(mover)) << "a move that plays once";
  EXPECT_TRUE(tweens.loopsOn(other)) << "even before its first step";

  tweens.pauseAll(other);
  EXPECT_FALSE(tweens.loopsOn(other)) << "a paused pulse shows nothing";
  tweens.killAll(other);
  spriteOf(other);
  tweens.fade(other, 0, 0.5f).loops(2, LoopType::Yoyo);
  EXPECT_TRUE(tweens.loopsOn(other)) << "a blink of two plays, on the sprite";
  // Two plays of half a second take 60 frames; one more puts the check clearly after the end.
  frames(61);
  EXPECT_FALSE(tweens.loopsOn(other)) << "ended";

  tweens.scaleTo(mover, {{"x", 2}, {"loopType", "pingPong"}});
  EXPECT_TRUE(tweens.loopsOn(mover)) << "a hash ping-pong";
  tweens.hashPause(mover);
  EXPECT_FALSE(tweens.loopsOn(mover));
}

// ---------------------------------------------------------------------------------------------
// Lifetime and completions

TEST_F(TweensTest, ATweenDiesSilentlyWithItsTargetAndRunsOnAnInactiveOne) {
  SceneObject& doomed = world.createObject("doomed");
  tweens.move(doomed, {5, 0, 0}, 1).onComplete(probe, "ping");
  frames(10);
  // Destroying the target drops its tween without a completion and, as the last check of this test
  // shows, without an error line.
  world.destroy(doomed);
  frames(120);
  EXPECT_EQ(pings(), 0);
  EXPECT_EQ(tweens.count(), 0u);

  // Being inactive, unlike being destroyed, does not stop a tween: it still arrives and completes.
  mover.setActive(false);
  tweens.move(mover, {5, 0, 0}, 1).onComplete(probe, "ping");
  frames(60);
  EXPECT_EQ(x(), 5);
  EXPECT_EQ(pings(), 1);
  EXPECT_TRUE(errors().empty());
}

// A receiver can go in two ways: with its whole object, or as a component removed from an object
// that stays. Both are covered, one with a named operation and one with a callback.
TEST_F(TweensTest, ACompletionWhoseReceiverWentIsSkippedWithOneLineNamingIt) {
  SceneObject& backSide = world.createObject("BackSide");
  auto* controller = backSide.addComponent<test::Probe>();
  tweens.move(mover, {1, 0, 0}, 0.5f).onComplete(*controller, "ping");
  SceneObject& glue = world.createObject("glue");
  auto* handle = glue.addComponent<test::Probe>();
  int called = 0;
  tweens.move(mover, {2, 0, 0}, 0.5f).onComplete(*handle, [&] { ++called; });
  world.destroy(backSide);
  glue.removeComponent(handle);
  frames(60);
  // The callback holds no sign that its component went, so the receiver passed beside it is what
  // must be checked before calling.
  EXPECT_EQ(called, 0);
  ASSERT_EQ(errors().size(), 2u);
  // The errors come in the order the moves were started. The first can name the operation; a
  // callback has no name, so the second line is checked for its object alone.
  EXPECT_NE(errors()[0].find("'ping'"), std::string::npos) << errors()[0];
  EXPECT_NE(errors()[0].find("'BackSide'"), std::string::npos) << errors()[0];
  EXPECT_NE(errors()[1].find("'glue'"), std::string::npos) << errors()[1];
}

TEST_F(TweensTest, ACompletionMayDestroyItsTargetOrKillAndStartItsTweens) {
  // Target destroyed by its own completion, with another tween of it still running.
  SceneObject& part = world.createObject("part");
  // The endless pulse is the other tween that must vanish with the part; if it did not, the count
  // below would not reach zero.
  tweens.scale(part, {2, 2, 2}, 1).loops(kForever);
  tweens.move(part, {1, 0, 0}, 0.25f).onComplete(probe, [&] { world.destroy(part); });
  frames(60);
  EXPECT_EQ(tweens.count(), 0u);

  // Kill-all then a new tween inside a completion: the new one moves from the next frame.
  tweens.scale(mover, {2, 2, 2}, 1).loops(kForever);
  tweens.move(mover, {6, 0, 0}, 0.5f).ease(Ease::Linear).onComplete(probe, [&] {
    // The order matters: killing after starting would also remove the new move.
    tweens.killAll(mover);
    tweens.move(mover, {0, 0, 0}, 0.5f).ease(Ease::Linear).onComplete(probe, "ping");
  });
  frames(30);
  EXPECT_EQ(x(), 6);
  const Vec3 pulse = mover.localScale();
  frames(1);
  // The return trip covers 6 units in half a second, or 0.2 a frame, so one frame after the turn x
  // is 5.8.
  EXPECT_NEAR(x(), 6 - 6 * 2 * kFrame, 1e-4);
  EXPECT_EQ(mover.localScale(), pulse) << "the pulse was killed";
  frames(29);
  EXPECT_EQ(x(), 0);
  EXPECT_EQ(pings(), 1);

  // A chain stopped by its own callback: the second step kills the third, which never ends.
  SceneObject& chain = world.createObject("chain");
  tweens.move(chain, {1, 0, 0}, 0.25f).onComplete(probe, [&] {
    // The rotation ends half a second in, when the one-second scale is still on its way. The kill
    // must reach that scale from inside a completion, so its ping never comes and the count stays
    // at the 1 from above.
    tweens.localRotate(chain, {0, 0, 90}, 0.25f).onComplete(probe, [&] { tweens.killAll(chain); });
    tweens.scale(chain, {3, 3, 3}, 1).onComplete(probe, "ping");
  });
  frames(120);
  EXPECT_EQ(pings(), 1);
  EXPECT_LT(chain.localScale().x, 3);
}

TEST_F(TweensTest, ATweenPausedBeforeItsFirstStepStaysWhereItIs) {
  tweens.move(mover, {6, 0, 0}, 0.5f).delay(0.25f);
  tweens.pauseAll(mover);
  frames(120);
  EXPECT_EQ(x(), 0);
  // A paused tween is kept, not dropped, so it can still be restarted.
  EXPECT_EQ(tweens.count(), 1u);
}

TEST_F(TweensTest, LoadingASceneEndsItsTweensSilentlyAndKeepsThoseOfKeptObjects) {
  // Kept objects carry both their tweens and their components over a load, so this probe can still
  // receive its completion afterwards.
  SceneObject& music = world.createObject("BgSound");
  world.keepAcrossLoads(music);
  tweens.move(music, {6, 0, 0}, 1)
      .ease(Ease::Linear)
      .onComplete(*music.addComponent<test::Probe>(), "ping");
  tweens.move(mover, {6, 0, 0}, 1).onComplete(probe, "ping");
  world.setSceneLoader([](int) { return SceneBuilder([](World& w) { w.createObject("fresh"); }); });
  // The load is asked for from inside a completion, while the tweens are being stepped. The old
  // scene's objects, stage and probe included, are gone after it, so from here the test looks at
  // the music object instead.
  tweens.move(stage, {1, 0, 0}, 0.25f).onComplete(probe, [this] { world.loadScene(1); });
  frames(15);
  ASSERT_NE(world.find("fresh"), nullptr);
  EXPECT_EQ(world.find("mover"), nullptr);
  // Together with the 15 frames before the load this makes the full second of the music's move, so
  // the load must not have cost it a frame.
  frames(45);
  EXPECT_EQ(music.position().x, 6);
  EXPECT_EQ(music.getComponent<test::Probe>()->countOf("ping"), 1);
  EXPECT_EQ(tweens.count(), 0u);
  EXPECT_TRUE(errors().empty());
}

// ---------------------------------------------------------------------------------------------
// Hash tweens

TEST_F(TweensTest, HashKeysAndNamesIgnoreCaseAndMissingAxesKeepTheirValues) {
  mover.setPosition({1, 2, 3});
  // The time of 2 s is read despite its capitals: after one second x is midway between 1 and 5.
  // The axes not named, y and z, must not be touched.
  tweens.moveTo(mover, {{"X", 5}, {"TIME", 2}, {"EaseType", "LINEAR"}, {"looptype", "NONE"}});
  frames(60);
  EXPECT_NEAR(x(), 3, 1e-4);
  EXPECT_EQ(mover.position().y, 2);
  EXPECT_EQ(mover.position().z, 3);
  frames(60);
  EXPECT_EQ(mover.position(), (Vec3{5, 2, 3}));

  // The position sets all three axes and the separate y then replaces 0 with 7.
  tweens.moveTo(mover, {{"y", 7}, {"position", Vec3{0, 0, 0}}, {"time", 0.0f}});
  frames(1);
  EXPECT_EQ(mover.position(), (Vec3{0, 7, 0})) << "an axis key wins over \"position\"";
  EXPECT_TRUE(errors().empty());
}

TEST_F(TweensTest, HashDefaultsAreOutExpoOneSecondNoLoopAndACompletionToItself) {
  auto* own = mover.addComponent<test::Probe>();
  // No target is given for the completion, so it goes to the moved object's own components.
  tweens.moveTo(mover, {{"x", 10}, {"oncomplete", "ping"}});
  frames(30);
  // OutExpo at half time is 1 - 2^-5 = 0.96875, so x is 9.6875.
  EXPECT_NEAR(x(), 10 * (1 - std::exp2(-5.0f)), 1e-3);
  frames(30);
  // The exact 10 matters: the curve itself stops a thousandth short, so the last step has to write
  // the target value.
  EXPECT_EQ(x(), 10);
  EXPECT_EQ(own->countOf("ping"), 1);
  // Moved away by hand so that a tween still looping would show by writing over it.
  mover.setPosition({0, 0, 0});
  frames(60);
  EXPECT_EQ(x(), 0) << "no loop";
  EXPECT_EQ(own->countOf("ping"), 1);
}

TEST_F(TweensTest, HashRotateToEndsByTheRotateToRule) {
  // When the target lies more than 180 below the start, 360 is added once and not repeatedly: 355
  // to 5 ends at 365, and 0 to -1080 ends at -720. A gap of exactly 180, as from 90 to 270, stays
  // as it is.
  const struct {
    float start, target, end;
  } cases[] = {
      {0, -1080, -720},                       // two clockwise turns, not three
      {355, 5, 365},    {5, -15000, -14640},  // reads 120 at the end
      {10, 40, 40},     {200, 10, 370},      {90, 270, 270},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.start) + " to " + std::to_string(c.target));
    SceneObject& o = world.createObject("turner");
    o.setLocalEulerAngles({0, 0, c.start});
    tweens.rotateTo(o, {{"z", c.target}, {"easetype", "linear"}});
    frames(30);
    EXPECT_NEAR(o.localEulerRaw().z, (c.start + c.end) / 2, 1e-2);
    frames(30);
    EXPECT_FLOAT_EQ(o.localEulerRaw().z, c.end);
    world.destroy(o);
  }
  SceneObject& blur = world.createObject("blur");
  blur.rotate({0, 0, 5});
  tweens.rotateTo(blur, {{"z", -15000}, {"time", 0.1f}, {"easeType", "Linear"}});
  // Six frames are the whole 0.1 s. The turn ends at -14640, which is 120 once 41 full turns are
  // added.
  frames(6);
  EXPECT_NEAR(blur.localEulerAngles().z, 120, 1e-2);
}

TEST_F(TweensTest, HashLoopsRestartOrPingPongEndlessly) {
  // grid_btn: turned to -5 first, then rotate to 5 in 0.3 s, looping: -5 to +5, snap back.
  mover.rotate({0, 0, -5});
  tweens.rotateTo(mover, {{"z", 5}, {"time", 0.3f}, {"easeType", "Linear"}, {"looptype", "loop"}});
  EXPECT_NEAR(mover.localEulerAngles().z, 355, 1e-3);
  // 0.3 s is 18 frames of 10/18 of a degree each, so after 17 the angle is one step short of 5.
  frames(17);
  EXPECT_NEAR(mover.localEulerAngles().z, 5 - 10.0f / 18, 1e-3);
  frames(1);
  EXPECT_NEAR(mover.localEulerAngles().z, 355, 1e-3) << "snapped back at 0.3 s";
  frames(1);
  EXPECT_NEAR(mover.localEulerAngles().z, 355 + 10.0f / 18, 1e-3);

  // ButtonEffect: turned to +5 first, then to -5 at 45 degrees a second, ping-pong: 1 degree
  // per 1/45 s frame, down to -5 and back up to +5.
  SceneObject& button = world.createObject("button");
  button.rotate({0, 0, 5});
  tweens.rotateTo(button,
                  {{"z", -5}, {"speed", 45}, {"easeType", "linear"}, {"loopType", "pingPong"}});
  // 60 frames make three full swings, so a fault that appears when the direction turns again would
  // be caught.
  for (int frame = 1; frame <= 60; ++frame) {
    game.frame(1.0 / 45);
    // A swing is 10 frames down and 10 back: phase 10 gives -5, phase 15 gives 0, and phase 0 is
    // the start at 5.
    const int phase = frame % 20;
    const float expected =
        phase <= 10 ? 5.0f - static_cast<float>(phase) : -15.0f + static_cast<float>(phase);
    ASSERT_NEAR(button.localEulerRaw().z, expected, 1e-3) << "frame " << frame;
  }
}

TEST_F(TweensTest, HashPauseFreezesAndResumeGoesOnFromThere) {
  // machine_rotate: disable (pause) mid-swing, enable (resume) later.
  mover.rotate({0, 0, -3});
  tweens.rotateTo(mover, {{"z", 3}, {"time", 0.2f}, {"easeType", "Linear"}, {"looptype", "loop"}});
  frames(5);
  const float paused = mover.localEulerRaw().z;
  tweens.hashPause(mover);
  frames(30);
  EXPECT_EQ(mover.localEulerRaw().z, paused);
  tweens.hashResume(mover);
  // Resuming a tween that already runs must change nothing; the single frame below would show a
  // double step.
  tweens.hashResume(mover);
  frames(1);
  // Six degrees in 0.2 s is half a degree a frame, counted from the paused angle and not from the
  // start.
  EXPECT_NEAR(mover.localEulerRaw().z, paused + 6 * kFrame / 0.2, 1e-3);
}

TEST_F(TweensTest, ANewHashMoveReplacesTheRunningOrPausedOne) {
  tweens.moveTo(mover, {{"x", 10},
                        {"time", 2},
                        {"easeType", "linear"},
                        {"oncomplete", "ping"},
                        {"oncompletetarget", stage}});
  frames(30);
  tweens.hashPause(mover);
  tweens.moveTo(mover, {{"x", -10}, {"time", 1}, {"easeType", "linear"}});
  // The resume comes after the replacement, so a paused move that had merely been left waiting
  // would wake here and pull x back towards 10.
  tweens.hashResume(mover);
  frames(60);
  EXPECT_EQ(x(), -10);
  // The old move had 1.5 s left, so these frames also take the test past the moment it would have
  // completed.
  frames(60);
  EXPECT_EQ(x(), -10);
  EXPECT_EQ(pings(), 0) << "the replaced move never completes";
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweensTest, HashSpeedAndLocalCoordinates) {
  SceneObject& carriage = world.createObject("carriage");
  carriage.setPosition({10, 0, 0});
  SceneObject& hook = world.createObject("hook", &carriage);
  tweens.moveTo(hook, {{"x", 9}, {"speed", 3}, {"islocal", true}, {"easeType", "linear"}});
  frames(90);
  // A speed replaces the time: the duration is the distance divided by it, and 90 frames are half
  // of the 3 s.
  EXPECT_NEAR(hook.localPosition().x, 4.5f, 1e-4) << "9 units at 3 a second take 3 s";
  frames(90);
  EXPECT_EQ(hook.localPosition().x, 9);

  // Without the local flag x is a world coordinate, so 12 under a carriage at 10 means a local 2.
  tweens.moveTo(hook, {{"x", 12}, {"time", 0.5f}});
  frames(30);
  EXPECT_NEAR(hook.position().x, 12, 1e-4);
  EXPECT_NEAR(hook.localPosition().x, 2, 1e-4);
}

TEST_F(TweensTest, BadHashArgumentsAreLoggedAndIgnored) {
  // Four of these are wrong: a misspelt key, an unknown ease, a number where a true or false is
  // needed, and a number for a position. Each costs one error line, and the good x is still used
  // with the default time of one second.
  tweens.moveTo(mover,
                {{"x", 2}, {"tme", 0.5f}, {"easeType", "bouncy"}, {"islocal", 1}, {"position", 3}});
  EXPECT_EQ(errors().size(), 4u);
  for (const std::string& line : errors())
    EXPECT_NE(line.find("'mover'"), std::string::npos) << line;
  frames(60);
  EXPECT_EQ(x(), 2) << "the rest of the arguments still work, with the defaults";
}

// ---------------------------------------------------------------------------------------------
// The first robot arm's carriage, driven through its arrow buttons (the body shop's arm controls)

// Sends its operations to "Cutting" on press and release, as the arm's arrow buttons do.
class ArrowButton : public Component {
 public:
  static constexpr const char* kTypeName = "ArrowButton";
  static void describe(TypeBuilder<ArrowButton>& t) {
    // These names are the JSON keys with which a scene gives each button its two operations.
    t.field("down", &ArrowButton::down).field("up", &ArrowButton::up);
  }
  std::string down, up;
  // Looks the receiver up at each press, so the scene must contain an object called Cutting.
  void onPress() override { world().send(*find("Cutting"), down); }
  void onRelease() override { world().send(*find("Cutting"), up); }
};

// The arm's part of the stage controller: every press resumes the hook's paused moves and
// starts a move to the end of travel in the full time; release and arrival pause.
class ArmControls : public Component {
 public:
  static constexpr const char* kTypeName = "ArmControls";
  static void describe(TypeBuilder<ArmControls>& t) {
    // Both releases and the arrival on the right share one plain pause; the arrival on the left
    // has its own operation so that it can be counted.
    t.op("btnLeft", &ArmControls::btnLeft)
        .op("btnRight", &ArmControls::btnRight)
        .op("btnLeftUp", &ArmControls::pause)
        .op("btnRightUp", &ArmControls::pause)
        .op("leftPause", &ArmControls::leftPause)
        .op("rightPause", &ArmControls::pause);
  }
  // Counts arrivals at the left end, which the test uses to tell an arrival from a release.
  int leftPauses = 0;
  void btnLeft() { moveHook(-19.3f, 2.5f, "leftPause"); }
  void btnRight() { moveHook(-7.8f, 3, "rightPause"); }
  void leftPause() {
    ++leftPauses;
    pause();
  }
  void pause() { world().tweens().hashPause(*find("hook")); }

 private:
  // The time is always that of the full travel, however near the hook already is, so a move from
  // halfway runs slower. The completion target has to be named, as it would otherwise be the hook.
  void moveHook(float x, float seconds, const char* then) {
    SceneObject& hook = *find("hook");
    // Wakes whatever an earlier release paused, just before the new move takes its place. The old
    // move must not live on beside the new one.
    world().tweens().hashResume(hook);
    world().tweens().moveTo(hook, {{"x", x},
                                   {"y", 2.03f},
                                   {"time", seconds},
                                   {"islocal", true},
                                   {"easeType", "linear"},
                                   {"oncomplete", then},
                                   {"oncompletetarget", object()}});
  }
};

// A scene file in the temporary folder, for HeadlessGame::loadFile.
std::filesystem::path writeScene(const std::string& name, const std::string& text) {
  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's files.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("carworks-" + name + "-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream closes at the end of this statement, so the text is written out before the
  // path is returned.
  std::ofstream(file) << text;
  return file;
}

TEST(TweensScene, AnArmMovePausedHalfWayIsReplacedByAFullTimeMoveTheOtherWay) {
  const std::filesystem::path file = writeScene("arm", R"({"objects": [
    {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "rodhook1", "position": [1, 0, 0], "children": [{"name": "hook", "position": [-13, 2.03, 0]}]},
    {"name": "Cutting", "components": [{"type": "ArmControls"}]},
    {"name": "right", "position": [3, -3, 0],
     "components": [{"type": "BoxCollider"}, {"type": "ArrowButton", "down": "btnRight", "up": "btnRightUp"}]},
    {"name": "left", "position": [-3, -3, 0],
     "components": [{"type": "BoxCollider"}, {"type": "ArrowButton", "down": "btnLeft", "up": "btnLeftUp"}]}
  ]})");
  HeadlessGameOptions options = test::gameOptions();
  // The types must be known before the file is loaded, since the scene refers to them by name.
  options.registerComponents = [](ComponentRegistry& registry) {
    registry.add<ArrowButton>();
    registry.add<ArmControls>();
  };
  HeadlessGame game(options);
  ASSERT_TRUE(game.loadFile(file));
  std::filesystem::remove(file);
  game.frames(2);
  SceneObject& hook = *game.find("hook");
  const ArmControls& arm = *game.find("Cutting")->getComponent<ArmControls>();
  Finger finger = game.finger();

  finger.pressOn("right");
  game.frames(90);  // half of the 3 s move
  finger.release();
  // The hook travels from -13 towards -7.8, and half of those 5.2 units puts it at -10.4.
  const float halfWay = -13 + (-7.8f + 13) * 0.5f;
  EXPECT_NEAR(hook.localPosition().x, halfWay, 1e-4);
  game.frames(60);
  EXPECT_NEAR(hook.localPosition().x, halfWay, 1e-4) << "paused where it was let go";

  finger.pressOn("left");
  float last = hook.localPosition().x;
  for (int frame = 1; frame <= 150; ++frame) {
    game.frame();
    // Checked on every frame, because the old move to the right would show as a step back even if
    // the hook still ended in the right place.
    ASSERT_LT(hook.localPosition().x, last) << "frame " << frame << ": the old move came back";
    last = hook.localPosition().x;
    if (frame == 75) {
      // Frame 75 is half of the 150, so x is midway between -10.4 and -19.3, at -14.85.
      EXPECT_NEAR(last, (halfWay - 19.3f) / 2, 1e-3) << "the full 2.5 s, from where it stood";
    }
  }
  EXPECT_EQ(hook.localPosition(), (Vec3{-19.3f, 2.03f, 0}));
  EXPECT_EQ(arm.leftPauses, 1);
  game.frames(30);
  // The button is let go after the arrival, which sends the plain pause to a finished move:
  // neither the place nor the count may change.
  finger.release();
  EXPECT_EQ(hook.localPosition().x, -19.3f);
  EXPECT_EQ(arm.leftPauses, 1);
}

TEST(TweensScene, AScenesTweenSettingsAreTheTypedDefaultsWhileItRuns) {
  HeadlessGame game(test::gameOptions());
  const auto slide = [&game] {
    // Looked up anew at each call, because loading another scene replaces the part.
    SceneObject& part = *game.find("part");
    game.world().tweens().move(part, {8, 0, 0}, 1).loops(2);
    game.frames(30);
    return part.position().x;
  };
  const std::filesystem::path linear = writeScene(
      "linear",
      R"({"tweenSettings": {"ease": "linear", "loopType": "Yoyo"}, "objects": [{"name": "part"}]})");
  ASSERT_TRUE(game.loadFile(linear));
  EXPECT_NEAR(slide(), 4, 1e-4);
  // 90 frames in all are a play and a half, so the yoyo has come back from 8 to 4. With restart
  // the place would be the same, but 30 frames earlier linear had to give 4 as well.
  game.frames(60);
  EXPECT_NEAR(game.find("part")->position().x, 4, 1e-4) << "yoyo: half way back";

  const std::filesystem::path plain = writeScene("plain", R"({"objects": [{"name": "part"}]})");
  // Loading this scene into the same game must put the built-in defaults back, not keep those of
  // the scene before.
  ASSERT_TRUE(game.loadFile(plain));
  EXPECT_NEAR(slide(), 6, 1e-4) << "a scene without settings has OutQuad and restart";

  const std::filesystem::path bad =
      writeScene("bad", R"({"tweenSettings": {"ease": "wobbly"}, "objects": []})");
  // A bad setting fails the whole load, with the offending name in the log, instead of falling
  // back to a default.
  EXPECT_FALSE(game.loadFile(bad));
  EXPECT_TRUE(game.log().contains("unknown ease 'wobbly'"));
  for (const auto& file : {linear, plain, bad})
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace cw
