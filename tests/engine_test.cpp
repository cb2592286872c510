// The engine's semantics that the stages lean on: look-ups, lifecycle timing, deferred
// destruction, messages, timed calls and sequences, transforms.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "test_support.h"

namespace cw::test {
namespace {

// Google Test builds a new fixture for each test, so each one plays in a game of its own. world
// refers into game and must stay declared after it, since members are initialized in that order.
class EngineTest : public ::testing::Test {
 protected:
  HeadlessGame game{gameOptions()};
  World& world = game.world();

  Probe& probeOn(SceneObject& o) { return *o.addComponent<Probe>(); }
};

TEST_F(EngineTest, FindByNameSeesOnlyActiveObjectsNotMarkedForDestruction) {
  SceneObject& setA = world.createObject("set1");
  SceneObject& setB = world.createObject("set2");
  SceneObject& dotA = world.createObject("dot1", &setA);
  SceneObject& dotB = world.createObject("dot1", &setB);
  // Neither dot is switched off itself: a hidden parent is enough to take its children out of
  // find().
  setA.setActive(false);
  EXPECT_EQ(world.find("dot1"), &dotB);
  setB.setActive(false);
  EXPECT_EQ(world.find("dot1"), nullptr);
  // Children by name and by index include inactive ones.
  EXPECT_EQ(setA.findChild("dot1"), &dotA);
  EXPECT_EQ(setA.child(0), &dotA);
  setA.setActive(true);
  EXPECT_EQ(world.find("dot1"), &dotA);
  world.destroy(dotA);
  EXPECT_EQ(world.find("dot1"), nullptr);
  EXPECT_EQ(dotA.name(), "dot1");  // still readable until the frame ends
  // The id is copied now because the reference to dotA dangles once the frame has ended; isValid()
  // can still be asked about an id.
  const ObjectId gone = dotA.id();
  game.frame();
  EXPECT_FALSE(world.isValid(gone));
  EXPECT_EQ(setA.childCount(), 0);
}

TEST_F(EngineTest, TwoActiveObjectsOfOneNameGiveTheFirstInHierarchyOrder) {
  SceneObject& first = world.createObject("panel");
  world.createObject("hook", &first);
  SceneObject& later = world.createObject("hook");
  EXPECT_EQ(world.find("hook")->parent(), &first);
  EXPECT_NE(world.find("hook"), &later);
}

TEST_F(EngineTest, TagLookupsFindActiveObjectsOnly) {
  world.createObject("a").setTag("dots");
  world.createObject("b").setTag("dots");
  world.createObject("c").setTag("dots");
  world.find("b")->setActive(false);
  EXPECT_EQ(world.findAllWithTag("dots").size(), 2u);
  EXPECT_EQ(world.findWithTag("dots")->name(), "a");
}

// Start needs the component enabled and its object active in the same frame. The first frame fails
// on the one, the second on the other, and the third gives both, with update following start in
// that very frame. Switching the component off and on later does not start it again.
TEST_F(EngineTest, StartStepComesInTheFirstFrameTheComponentIsEnabledAndActiveAndOnlyOnce) {
  SceneObject& o = world.createObject("effect");
  Probe& p = probeOn(o);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"awake"}));  // creation step at once
  p.setEnabled(false);
  game.frame();
  EXPECT_EQ(p.countOf("start"), 0);
  p.setEnabled(true);
  o.setActive(false);
  game.frame();
  EXPECT_EQ(p.countOf("start"), 0);
  o.setActive(true);
  game.frame();
  EXPECT_EQ(p.calls, (std::vector<std::string>{"awake", "start", "update"}));
  p.setEnabled(false);
  game.frame();
  p.setEnabled(true);
  game.frame();
  EXPECT_EQ(p.countOf("start"), 1);
}

// Adds a probe to another object from its own update.
class Spawner : public Component {
 public:
  static constexpr const char* kTypeName = "Spawner";
  static void describe(TypeBuilder<Spawner>&) {}
  Probe* spawned = nullptr;
  void update() override {
    if (!spawned) spawned = world().createObject("spawned").addComponent<Probe>();
  }
};

TEST_F(EngineTest, ComponentAddedDuringAFrameStartsInTheNext) {
  auto* spawner = world.createObject("spawner").addComponent<Spawner>();
  game.frame();
  ASSERT_NE(spawner->spawned, nullptr);
  // The probe was created in the middle of the frame's updates and gets its awake step there, but
  // neither start nor update before the next frame.
  EXPECT_EQ(spawner->spawned->calls, (std::vector<std::string>{"awake"}));
  game.frame();
  EXPECT_EQ(spawner->spawned->calls, (std::vector<std::string>{"awake", "start", "update"}));
}

TEST_F(EngineTest, RemovalTakesEffectAtFrameEndButTheComponentIsInertAtOnce) {
  SceneObject& o = world.createObject("glue");
  Probe& p = probeOn(o);
  auto* box = o.addComponent<BoxCollider>();
  game.frame();
  // The request only marks the box. Until the frame ends it stays attached next to its
  // replacement, and after that getComponent() finds the replacement alone.
  o.removeComponent(box);
  EXPECT_EQ(o.getComponent<BoxCollider>(), box);  // still found by type this frame
  // ... but a handle that needs a collider adds a new one rather than reuse the doomed one.
  Component* fresh = o.addComponent(componentType<BoxCollider>());
  EXPECT_NE(fresh, box);
  o.removeComponent(&p);
  EXPECT_FALSE(world.send(o, "ping"));  // inert from the request on
  EXPECT_EQ(p.countOf("ping"), 0);
  game.frame();
  EXPECT_EQ(o.getComponent<Probe>(), nullptr);
  EXPECT_EQ(o.getComponent<BoxCollider>(), fresh);
}

TEST_F(EngineTest, MessagesReachEveryReceiverWithOrWithoutTheNumber) {
  SceneObject& controller = world.createObject("BackSide");
  Probe& first = probeOn(controller);
  Probe& second = probeOn(controller);
  game.frame();
  EXPECT_TRUE(world.send(controller, "count", 3));
  EXPECT_EQ(first.calls.back(), "count 3");
  EXPECT_EQ(second.calls.back(), "count 3");
  world.send(controller, "ping", 7);  // a number for an operation without one is ignored
  EXPECT_EQ(first.calls.back(), "ping");
  world.send(controller, "count");  // a number is needed: an error line, no call
  EXPECT_EQ(first.calls.back(), "ping");
  EXPECT_TRUE(game.log().contains("message 'count' to 'BackSide' (Probe): needs a number"));
  game.log().clearCapture();
  EXPECT_FALSE(world.send(controller, "toolBtns", 1));
  ASSERT_EQ(game.log().captured().size(), 1u);
  EXPECT_EQ(game.log().captured()[0].text, "message 'toolBtns' to 'BackSide': no receiver");
}

TEST_F(EngineTest, TimedCallsFireOnceInDueThenSchedulingOrderAndDieWithTheirObject) {
  SceneObject& a = world.createObject("a");
  SceneObject& b = world.createObject("b");
  Probe& pa = probeOn(a);
  Probe& pb = probeOn(b);
  game.frame();
  pa.invoke("ping", 0.5f);
  pb.invoke("ping", 0.5f);
  pa.invoke("nosuch", 1);
  EXPECT_TRUE(game.log().contains("timed call 'nosuch' on 'a': Probe has no such operation"));
  pb.invoke("ping", 0.6f);
  // Both calls are due at 0.5 s: at 0.45 neither has run, at 0.51 both have, while b's second call
  // at 0.6 is still waiting when b is destroyed.
  game.seconds(0.45);
  EXPECT_EQ(pa.countOf("ping"), 0);
  game.seconds(0.06);
  EXPECT_EQ(pa.countOf("ping"), 1);
  EXPECT_EQ(pb.countOf("ping"), 1);
  world.destroy(b);
  game.seconds(1);
  EXPECT_EQ(world.scheduler().pending(), 0u);
}

// Asks its probe for a "ping" a second later, from its first update.
class InvokeOnce : public Component {
 public:
  static constexpr const char* kTypeName = "InvokeOnce";
  static void describe(TypeBuilder<InvokeOnce>&) {}
  Probe* probe = nullptr;
  void update() override {
    // std::exchange returns the old flag and sets it, so the call is made in the first update
    // only. The probe pointer must be set before that update, as nothing checks it.
    if (!std::exchange(done_, true)) probe->invoke("ping", 1);
  }

 private:
  bool done_ = false;
};

TEST_F(EngineTest, ATimedCallCountsItsDelayFromTheFrameItWasMadeIn) {
  SceneObject& o = world.createObject("a");
  Probe& p = probeOn(o);
  game.frames(5);
  // Made during a frame's updates: one second later is 60 frames on, not 59.
  o.addComponent<InvokeOnce>()->probe = &p;
  game.frame();  // it starts and makes the call in this frame
  // With the call made in frame n, the count is still 0 after 59 more, and frame n + 60 brings the
  // ping. Counting from the clock as it stood before frame n would fire it a frame early.
  game.frames(59);
  EXPECT_EQ(p.countOf("ping"), 0);
  game.frame();
  EXPECT_EQ(p.countOf("ping"), 1);
}

TEST_F(EngineTest, ZeroDelayTimedCallRunsInTheNextFrame) {
  Probe& p = probeOn(world.createObject("a"));
  game.frame();
  p.invoke("ping", 0);
  // Even with no delay the call waits for a frame and does not run inside invoke(), so the caller
  // can finish what it is doing.
  EXPECT_EQ(p.countOf("ping"), 0);
  game.frame();
  EXPECT_EQ(p.countOf("ping"), 1);
}

TEST_F(EngineTest, SequencesWaitAtLeastAFrameAndStopWithTheirObject) {
  SceneObject& o = world.createObject("light");
  Probe& p = probeOn(o);
  game.frame();
  p.startSequence(p.blink());
  EXPECT_EQ(p.calls.back(), "blink on");  // runs at once up to the first wait
  game.seconds(0.5);
  EXPECT_EQ(p.calls.back(), "blink off");
  game.frame();
  EXPECT_EQ(p.calls.back(), "blink done");  // wait(0) is the next frame

  p.startSequence(p.blink());
  p.setEnabled(false);  // disabling does not stop it
  o.setActive(false);   // nor does deactivating
  game.seconds(0.6);
  // One from each of the two runs so far: the second went on although its component was disabled
  // and its object inactive.
  EXPECT_EQ(p.countOf("blink off"), 2);
  p.startSequence(p.blink());
  world.destroy(o);
  game.frame();  // the object and its sequence are gone; nothing touches the freed probe
  EXPECT_EQ(world.scheduler().pending(), 0u);
  // Lets the time of the destroyed blink's first wait go by, so that a resumption left behind
  // would show itself.
  game.seconds(1);
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPose) {
  SceneObject& magnet = world.createObject("magnet");
  magnet.setPosition({2, 3, 1});
  magnet.setLocalEulerAngles({0, 0, 90});
  magnet.setLocalScale({2, 2, 1});
  SceneObject& part = world.createObject("part3");
  part.setPosition({4, 3, 1});
  part.setLocalEulerAngles({0, 0, 30});
  // setParent() has to rewrite the local values to hold the world pose: under a parent turned by
  // 90 and scaled by 2, the world angle 30 becomes -60 locally and the world scale 1 becomes 0.5.
  part.setParent(&magnet);
  EXPECT_NEAR(part.position().x, 4, 1e-5);
  EXPECT_NEAR(part.position().y, 3, 1e-5);
  EXPECT_NEAR(part.eulerAngles().z, 30, 1e-3);
  EXPECT_NEAR(part.lossyScale().x, 1, 1e-5);
  EXPECT_NEAR(part.localPosition().y, -1, 1e-5);  // (2, 0) turned back by 90 and halved
  EXPECT_EQ(magnet.child(magnet.childCount() - 1), &part);
  part.setParent(nullptr);
  EXPECT_NEAR(part.position().x, 4, 1e-5);
  EXPECT_EQ(world.roots().back(), part.id());
}

TEST_F(EngineTest, WrittenLocalValuesReadBackExactlyAndAnglesInZeroTo360) {
  SceneObject& knob = world.createObject("knob");
  knob.setLocalPosition({0, 0.29f, 0});
  // Compared exactly, because a value recomputed from the world pose could come back with
  // rounding.
  EXPECT_EQ(knob.localPosition().y, 0.29f);
  knob.setLocalEulerAngles({0, 0, -720});
  // -720 is two full turns and reads back as 0, while localEulerRaw() keeps the number as written.
  EXPECT_EQ(knob.localEulerAngles().z, 0.0f);
  EXPECT_EQ(knob.localEulerRaw().z, -720.0f);
  knob.setLocalEulerAngles({0, 0, -90});
  EXPECT_EQ(knob.eulerAngles().z, 270.0f);
}

TEST(MathTest, EulerAnglesSurviveTheQuaternionRoundTrip) {
  const Vec3 cases[] = {{0, 0, 30}, {10, 20, 30}, {80, 200, 350}, {0, 90, 0}, {45, 0, 180}};
  for (Vec3 e : cases) {
    const Vec3 back = Quat::fromEuler(e).toEuler();
    const Quat q1 = Quat::fromEuler(e), q2 = Quat::fromEuler(back);
    // Several triples of angles can describe one rotation, so the quaternions are compared and not
    // the angles. For unit quaternions a dot product of 1 or -1 means the same rotation, as q and
    // -q turn alike; fabs folds the two together.
    const float same = std::fabs(q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w);
    EXPECT_NEAR(same, 1, 1e-5) << e.x << " " << e.y << " " << e.z;
  }
}

TEST_F(EngineTest, SpritesAndSoundsKeepTheStateTheStagesRead) {
  SceneObject& o = world.createObject("spot");
  auto* sprite = o.addComponent<SpriteRenderer>();
  for (int i = 0; i < 100; ++i)
    sprite->color.a -= 0.007f;  // a welding spot fading step by step
  // Subtracted in the same float steps as the colour, so the rounding errors agree and the exact
  // comparison holds; a single subtraction of 0.7f might differ.
  float expected = 1;
  for (int i = 0; i < 100; ++i)
    expected -= 0.007f;
  EXPECT_EQ(sprite->color.a, expected);  // stored as written, below zero too
  sprite->frames = {"Buttons/up", "Buttons/down"};
  EXPECT_EQ(sprite->frameIndex("down"), 1);
  EXPECT_EQ(sprite->frameIndex("pressed"), -1);
  sprite->setImage("Nowhere/missing");
  EXPECT_EQ(sprite->image, "");
  EXPECT_TRUE(game.log().contains("sprite 'Nowhere/missing' on 'spot'"));

  auto* source = o.addComponent<AudioSource>();
  source->clip = {"hammer"};
  source->loop = true;
  source->play();
  source->play();  // a second play restarts the clip from its beginning
  const auto& sounds = game.backend().sounds();
  // Exactly two events means that the restart adds a Play and no Stop, on the voice already in
  // use.
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[1].kind, SoundEvent::Play);
  EXPECT_EQ(sounds[1].voice, sounds[0].voice);
  EXPECT_TRUE(source->isPlaying());
  source->stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST(RandomTest, IntegerRangesExcludeTheTopAndFloatsIncludeBothEnds) {
  Random random(7);
  bool sawLow = false, sawHigh = false;
  // Of 2, 3 and 4 both ends must turn up. With the fixed seed the draws repeat in each run, so the
  // test can't fail by chance.
  for (int i = 0; i < 1000; ++i) {
    const int n = random.range(2, 5);
    ASSERT_TRUE(n >= 2 && n < 5);
    sawLow |= n == 2;
    sawHigh |= n == 4;
    const float f = random.value();
    ASSERT_TRUE(f >= 0 && f <= 1);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(random.range(3, 3), 3);  // an empty range gives its low end, never past it
  Random again(7);
  EXPECT_EQ(again.range(2, 5), Random(7).range(2, 5));
}

TEST_F(EngineTest, RotateTurnsAboutTheObjectsOwnAxes) {
  SceneObject& wrench = world.createObject("wrench");
  wrench.setLocalEulerAngles({0, 0, 90});
  wrench.rotate({0, 0, 30});
  EXPECT_NEAR(wrench.localEulerAngles().z, 120, 1e-3);
  // At 120 degrees the object's own x axis points up by sin 120, about 0.866, so right() is shown
  // to follow the rotation.
  EXPECT_NEAR(wrench.right().y, std::sin(120 * 3.14159265f / 180), 1e-5);
}

}  // namespace
}  // namespace cw::test
