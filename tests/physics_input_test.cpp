// Trigger contacts, ray casts, the press/drag/release of the primary pointer, and the camera's
// letterboxed screen mapping.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "test_support.h"

namespace cw::test {
namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  HeadlessGame game{gameOptions()};
  // Bound to the game's own world, so it must stay declared after game: members are initialised in
  // that order.
  World& world = game.world();

  void SetUp() override {
    SceneObject& camera = world.createObject("Main Camera");
    camera.setPosition({0, 0, -10});
    auto* cam = camera.addComponent<Camera>();
    // The orthographic size is half the view's height. With the aspect it gives a half width of
    // 3.84 x 85 / 48 = 6.8, which the letterbox test relies on.
    cam->orthographicSize = 3.84f;
    cam->aspect = 85.0f / 48.0f;
  }

  // Builds a box without a Rigidbody; a test adds one to the side that should act as a moving
  // body. The angle turns it about z, and a size of 0 in z is allowed.
  SceneObject& box(const std::string& name, Vec3 at, Vec3 size, bool trigger, float angle = 0) {
    SceneObject& o = world.createObject(name);
    o.setPosition(at);
    o.setLocalEulerAngles({0, 0, angle});
    auto* c = o.addComponent<BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return o;
  }
};

// The dot lies at z 1 with no depth while the tip reaches only z 0.5, yet they are expected to
// meet: trigger contact is judged in x and y here.
TEST_F(PhysicsTest, TurnedBoxesEnterOnceStayAndExitWhenApart) {
  SceneObject& tip = box("col", {0, 0, 0}, {0.2f, 0.2f, 1}, true);
  tip.addComponent<Rigidbody>();
  // A unit square turned 45 degrees about (1.6, 0): a diamond reaching from x 0.89 to 2.31.
  SceneObject& dot = box("dot1", {1.6f, 0, 1}, {1, 1, 0}, true, 45);
  Probe& p = *dot.addComponent<Probe>();
  game.frame();
  EXPECT_EQ(p.countOf("enter:col"), 0);
  tip.setPosition({0.7f, 0, 0});  // reaches 0.8: apart
  game.frames(2);
  EXPECT_EQ(p.countOf("enter:col"), 0);
  // The diamond holds points with |x - 1.6| + |y| up to about 0.707. The tip's nearest corner is
  // (1.0, 0.45), which gives 0.6 + 0.45 = 1.05, so only a test that respects the rotation keeps
  // them apart.
  tip.setPosition({0.9f, 0.55f, 0});  // inside the diamond's bounding box, outside the diamond
  game.frames(2);
  EXPECT_EQ(p.countOf("enter:col"), 0);
  // The tip's right edge reaches x 1.1, past the corner at 0.89. The extra frames let stays follow
  // the single enter.
  tip.setPosition({1.0f, 0, 0});  // over the diamond's left corner
  game.frames(3);
  EXPECT_EQ(p.countOf("enter:col"), 1);
  EXPECT_GE(p.countOf("stay:col"), 1);
  tip.setPosition({-3, 0, 0});
  game.frames(2);
  EXPECT_EQ(p.countOf("exit:col"), 1);
  // A finished contact leaves nothing behind that would block a new one, so coming back counts as
  // a second enter.
  tip.setPosition({1.6f, 0, 0});
  game.frames(2);
  EXPECT_EQ(p.countOf("enter:col"), 2);
}

TEST_F(PhysicsTest, OneLongFrameRunsOneStayPerPhysicsStep) {
  box("col", {0, 0, 0}, {1, 1, 1}, true).addComponent<Rigidbody>();
  Probe& p = *box("spot", {0.2f, 0, 1}, {1, 1, 1}, true).addComponent<Probe>();
  game.frames(2);
  // The first frames may already have produced stays, so the long frame is measured as a
  // difference from this count.
  const int before = p.countOf("stay:col");
  // Physics steps run at 50 Hz, so 0.06 s holds three steps of 0.02 s, and each must report its
  // own stay.
  game.frame(0.06);
  EXPECT_EQ(p.countOf("stay:col") - before, 3);
}

TEST_F(PhysicsTest, DisablingOrRemovingEndsContactsSilentlyAndReEnablingEntersAgain) {
  box("col", {0, 0, 0}, {1, 1, 1}, true).addComponent<Rigidbody>();
  SceneObject& dot = box("dot2", {0, 0, 1}, {1, 1, 0}, true);
  Probe& p = *dot.addComponent<Probe>();
  auto* collider = dot.getComponent<BoxCollider>();
  collider->setEnabled(false);
  game.frames(3);
  EXPECT_EQ(p.countOf("enter:col"), 0);
  collider->setEnabled(true);  // enabling the next dot under a resting tip fires it
  game.frames(2);
  EXPECT_EQ(p.countOf("enter:col"), 1);
  // Switching the collider off drops the contact without an exit call, unlike moving apart. The
  // pair must still be forgotten, or the enabling below could not produce a second enter.
  collider->setEnabled(false);
  game.frames(2);
  EXPECT_EQ(p.countOf("exit:col"), 0);
  collider->setEnabled(true);
  game.frames(2);
  EXPECT_EQ(p.countOf("enter:col"), 2);
  // Deactivating the whole object is as silent as disabling its collider.
  dot.setActive(false);
  game.frames(2);
  EXPECT_EQ(p.countOf("exit:col"), 0);
}

TEST_F(PhysicsTest, ARemovalInsideTheEnterHandlerLetsItFinishAndGetsNothingMore) {
  box("col", {0, 0, 0}, {1, 1, 1}, true).addComponent<Rigidbody>();
  SceneObject& dot = box("dot3", {0, 0, 1}, {1, 1, 0}, true);
  Probe& p = *dot.addComponent<Probe>();
  p.removeSelfOnEnter = true;
  // Taken before the frame because the probe removes itself during it; the journal can still be
  // read afterwards, while p must not be touched.
  const auto journal = p.journal;
  game.frame(0.06);  // three physics steps in one frame
  // No stay follows the enter although two more steps run in the same frame, and the destroy comes
  // after the handler's own entry.
  EXPECT_EQ(*journal, (std::vector<std::string>{"awake", "start", "enter:col", "destroy"}));
}

TEST_F(PhysicsTest, ACarriedChildFiresItsBodyAndABodyNeverTouchesItself) {
  SceneObject& magnet = box("magnetCol", {0, 0, 0}, {1, 1, 1}, true);
  magnet.addComponent<Rigidbody>();
  Probe& magnetProbe = *magnet.addComponent<Probe>();
  SceneObject& part = box("part1", {5, 0, 0}, {1, 1, 1}, false);
  game.frames(2);
  // Parenting puts the part's collider under the magnet's Rigidbody. The local position of zero
  // then makes the two boxes overlap fully, so only belonging to one body can keep them from
  // reporting each other.
  part.setParent(&magnet);
  part.setLocalPosition({0, 0, 0});
  SceneObject& outline = box("part1a", {0.3f, 0, 1}, {1, 1, 1}, true);
  // Overlaps the magnet as well, but a disabled collider takes no part in contacts.
  outline.getComponent<BoxCollider>()->setEnabled(false);
  game.frames(2);
  EXPECT_EQ(magnetProbe.countOf("enter:part1"), 0);  // same body
  SceneObject& zone = box("col_1", {4, 0, 1}, {1, 1, 1}, true);
  zone.addComponent<Rigidbody>();
  // Magnet and part now both span x 3 to 4 and the zone 3.5 to 4.5, so each of the two colliders
  // makes its own contact with it.
  magnet.setPosition({3.5f, 0, 0});
  game.frames(2);
  // The zone meets both the magnet and the carried part; each contact reaches the magnet.
  EXPECT_EQ(magnetProbe.countOf("enter:col_1"), 2);
}

TEST_F(PhysicsTest, TwoDAndThreeDNeverMeetAndADisabledReceiverGetsNothing) {
  SceneObject& car = box("car", {0, 0, 0}, {1, 1, 1}, true);
  // Collider and body are both switched to 2D. The 3D hurdle lies exactly on the car, so the
  // difference in kind is the one thing that separates them.
  car.getComponent<BoxCollider>()->set2D(true);
  car.addComponent<Rigidbody>()->is2D = true;
  Probe& p = *car.addComponent<Probe>();
  box("hurdle3d", {0, 0, 0}, {1, 1, 1}, true);
  SceneObject& hurdle = box("hurdle", {0.5f, 0, 0}, {1, 1, 1}, true);
  hurdle.getComponent<BoxCollider>()->set2D(true);
  game.frames(2);
  EXPECT_EQ(p.countOf("enter2d:hurdle"), 1);
  EXPECT_EQ(p.countOf("enter:hurdle3d"), 0);
  EXPECT_EQ(p.countOf("enter2d:hurdle3d"), 0);
  // With the receiver disabled, the hurdle leaves and comes back. That would be a second enter,
  // but the count must stay at 1.
  p.setEnabled(false);
  hurdle.setPosition({9, 0, 0});
  game.frames(2);
  hurdle.setPosition({0, 0, 0});
  game.frames(2);
  EXPECT_EQ(p.countOf("enter2d:hurdle"), 1);
}

// The near box is centred at z 1 with depth 2, so its front face is at z 0, 10 units from the
// ray's start at -10. The trigger lies closer and must be passed over.
TEST_F(PhysicsTest, RaysHitZeroDepthBoxesAndStopAtTheNearestFrontFace) {
  box("far", {0, 0, 5}, {1, 1, 0}, false);
  box("near", {0, 0, 1}, {1, 1, 2}, false);
  box("trigger", {0, 0, -1}, {1, 1, 1}, true);
  game.frame();
  const auto hit = world.physics().raycast({{0, 0, -10}, {0, 0, 1}}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name(), "near");
  EXPECT_NEAR(hit->distance, 10, 1e-4);
  // The range is a hard limit: 9.9 ends just short of the face at 10.
  EXPECT_FALSE(world.physics().raycast({{0, 0, -10}, {0, 0, 1}}, 9.9f));
  auto* flat = world.find("far")->getComponent<BoxCollider>();
  // Asking the collider directly leaves out the boxes in front of it. The ray is off centre but
  // within the half size of 0.5, and it meets the flat box at -10 + 15 = 5.
  EXPECT_NEAR(*flat->raycast({{0.4f, 0.4f, -10}, {0, 0, 1}}, 1e8f), 15, 1e-4);
}

TEST_F(PhysicsTest, PressGoesToTheNearestColliderThenHigherSortingOrder) {
  Probe& back = *box("back", {0, 0, 2}, {2, 2, 1}, false).addComponent<Probe>();
  Probe& front = *box("front", {0, 0, 1}, {2, 2, 1}, false).addComponent<Probe>();
  box("tip", {0, 0, -5}, {2, 2, 1}, true);  // triggers are never pressed
  game.frame();
  game.finger().tap({0, 0, 0});
  EXPECT_EQ(front.countOf("press"), 1);
  EXPECT_EQ(back.countOf("press"), 0);

  // Same place and depth as the front box, so distance cannot decide between them and the sorting
  // order of 5 does.
  SceneObject& over = box("over", {0, 0, 1}, {2, 2, 1}, false);
  over.addComponent<SpriteRenderer>()->sortingOrder = 5;
  Probe& overProbe = *over.addComponent<Probe>();
  game.frame();
  game.finger().tap({0.5f, 0.5f, 0});
  EXPECT_EQ(overProbe.countOf("press"), 1);
  EXPECT_EQ(front.countOf("press"), 1);
}

TEST_F(PhysicsTest, TheHeldObjectDragsEveryFrameFromTheNextAndOnlyItsFingerReleases) {
  Probe& handle = *box("glue", {0, 0, 0}, {1, 1, 1}, false).addComponent<Probe>();
  game.frame();
  Finger finger = game.finger(0);
  finger.press({0, 0, 0});
  EXPECT_EQ(handle.countOf("press"), 1);
  EXPECT_EQ(handle.countOf("drag"), 0);  // no drag in the frame of the press
  game.frames(3);                        // drags come while the finger is still
  EXPECT_EQ(handle.countOf("drag"), 3);
  Finger second = game.finger(1);
  second.tap({0, 0, 0});  // a second finger does not steal or end the press
  EXPECT_EQ(handle.countOf("press"), 1);
  EXPECT_EQ(handle.countOf("release"), 0);
  // The finger ends up far off the box, yet the release still goes to the handle: the press, not
  // the position, decides who receives it.
  finger.moveTo({5, 0, 0}, 2);
  finger.release();
  EXPECT_EQ(handle.countOf("release"), 1);
  EXPECT_TRUE(game.backend().cursorVisible());
}

// Both events are queued before a single frame runs. The press is handled in that frame and the
// release held over to the next, so code that polls the button sees down and up in separate
// frames.
TEST_F(PhysicsTest, AQuickTapInOneFrameIsStillAPressAndARelease) {
  Probe& button = *box("btn1", {0, 0, 1}, {1, 1, 1}, false).addComponent<Probe>();
  game.frame();
  const Vec2 at = game.toScreen({0, 0, 0});
  game.backend().pushPointer({-1, PointerPhase::Down, at});
  game.backend().pushPointer({-1, PointerPhase::Up, at});
  game.frame();
  EXPECT_EQ(button.countOf("press"), 1);
  EXPECT_TRUE(world.input().mouseButtonDown());
  game.frame();
  EXPECT_EQ(button.countOf("release"), 1);
  EXPECT_TRUE(world.input().mouseButtonUp());
}

TEST_F(PhysicsTest, NoReleaseReachesAHandleRemovedDuringTheDrag) {
  SceneObject& part = box("part3", {0, 0, 0}, {1, 1, 1}, false);
  Probe& handle = *part.addComponent<Probe>();
  // Kept apart from the component, which is removed while held; the counts below are read from
  // here and not through the handle.
  const auto journal = handle.journal;
  game.frame();
  Finger finger = game.finger();
  finger.press({0, 0, 0});
  part.removeComponent(&handle);
  finger.release();
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "release"), 0);
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "press"), 1);
}

TEST_F(PhysicsTest, ScreenPointsMapThroughTheLetterboxWithYUp) {
  game.backend().setScreenSize({1000, 1000});  // a square screen: bars above and below
  const Camera& camera = *world.mainCamera();
  const Viewport v = camera.viewport();
  // The view fills the width of 1000, so its height is 1000 x 48 / 85, about 564.7, leaving a bar
  // of about 217.6 above and below.
  EXPECT_NEAR(v.height, 1000 * 48.0f / 85.0f, 1e-2);
  EXPECT_NEAR(v.y, (1000 - v.height) / 2, 1e-2);
  const Vec3 topRight = camera.screenToWorld({v.x + v.width, v.y + v.height});
  EXPECT_NEAR(topRight.x, 6.8f, 1e-4);
  EXPECT_NEAR(topRight.y, 3.84f, 1e-4);
  // The second argument is a distance from the camera, not a world z: 5 in front of a camera at
  // -10 is -5.
  EXPECT_NEAR(camera.screenToWorld({500, 500}, 5).z, -5, 1e-5);
  // An off-centre point goes to the screen and back. This catches a flipped y or a forgotten bar
  // offset that the centre of the screen would hide.
  const Vec3 p{-2.5f, 1.25f, 1};
  const Vec2 s = camera.worldToScreen(p);
  const Vec3 back = camera.screenToWorld(s);
  EXPECT_NEAR(back.x, p.x, 1e-4);
  EXPECT_NEAR(back.y, p.y, 1e-4);
  EXPECT_LT(camera.screenToWorld({500, 5}).y, -3.84f);  // a touch on a bar lands outside the view
}

}  // namespace
}  // namespace cw::test
