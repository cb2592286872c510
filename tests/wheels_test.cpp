// The wheels stage played through the pointer on the game's own scene 7: the design row, the tyre
// fitted in the close-up of each wheel, the four screws driven with the machine, both wheels
// dressed and "next". Also the faults it must not have: two fingers on the design row, a stale
// screw count from an earlier visit, the machine crossing the next armed screw on its way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/handed.h"
#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/scene_loader.h"
#include "platform/sprite.h"
#include "stage_hand.h"
#include "stages/wheels/tire_drag.h"
#include "stages/wheels/tire_fix.h"
#include "test_support.h"
#include "toolkit/looping_effects.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr Color kShown{1, 1, 1, 1};
// The look of a design button that is not on offer: full white at half alpha. Colours are compared
// exactly, so a fade has to have ended before a test checks for it.
constexpr Color kHalf{1, 1, 1, 0.5f};
constexpr Color kHidden{1, 1, 1, 0};
// Where the tyre comes to rest once a design is tapped, and where it jumps back to when let go off
// its place.
constexpr Vec3 kTyreIn{5.43f, 0, 1};
// Where the machine waits to be picked up for each screw, and where it returns when let go away
// from them.
constexpr Vec3 kMachineSpot{4.84f, 0.12f, 1};
constexpr Vec3 kMachineGone{9, -0.85f, 1};

// A child's hand on the wheels: it taps the design, the wheel and the screwdriver, drags the
// tyre and the machine, going only by where things are. Every gesture is pointer input.
class Hand : public StageHand {
 public:
  using StageHand::StageHand;

  TireFix& stage() { return *must("TireFix").getComponent<TireFix>(); }
  // The component is dereferenced unchecked, so NAME has to be an object that carries a
  // VorlButton.
  bool buttonOn(std::string_view name) { return must(name).getComponent<VorlButton>()->enabled(); }

  /// Taps the button NAME once it is switched on, and gives it its moment to send.
  bool tap(std::string_view name) {
    // False means the wait ran out and no tap was made. On success 0.2 s of game time have passed
    // since the tap, which the timings in the tests below have to count in.
    if (!waitUntil([&] { return buttonOn(name); })) return false;
    finger_.tap(must(name).position());
    game_.seconds(0.2);
    return true;
  }

  /// Presses the tyre where it is and takes it to AT; lets go unless told to hold on.
  void dragTyre(Vec3 at, bool letGo = true) {
    // Pressed at its own position, the tyre has no offset from the finger, so its centre goes
    // exactly where the finger goes. The reach tests depend on that.
    SceneObject& tyre = must("cartire");
    finger_.press(tyre.position());
    finger_.moveTo(at, 10);
    if (letGo) finger_.release();
  }

  /// Takes the machine by its grip and rests its tip on AT a few frames (the triggers are tested
  /// in the 50 Hz physics steps); lets go unless told to hold on.
  void bringMachineTo(Vec3 at, bool letGo = true) {
    SceneObject& machine = must("machine");
    // The grip is the centre of the collider box, which need not be the machine's own position;
    // that position is the tip that has to land on the screw.
    const Vec3 grip = machine.getComponent<BoxCollider>()->worldBox().center;
    finger_.press(grip);
    // The finger aims beside AT by the distance between grip and tip. With the tip at (4, 0) and
    // the grip at (5, -1), the difference is (-1, 1); for AT (0, 1) the finger goes to (1, 0), and
    // the tip arrives at (0, 1).
    finger_.moveTo(at - (machine.position() - grip), 10);
    // Four frames of 1/60 s last about 67 ms, room for three physics steps of 20 ms, so the
    // trigger is tested at the final spot before the finger lifts.
    game_.frames(4);
    if (letGo) finger_.release();
  }
  void release() { finger_.release(); }

  /// Design NUM for the current wheel, and the wheel opened once it is marked.
  bool chooseAndOpen(int num) {
    if (!tap(steps::numbered("btn", num))) return false;
    // carTireCount is the number of wheels already finished, so the one at hand is one further: 0
    // gives dummytire1, 1 gives dummytire2.
    const std::string wheel = steps::numbered("dummytire", stage().carTireCount + 1);
    if (!waitUntil([&] { return game_.find(wheel) && buttonOn(wheel); })) return false;
    // The tap only starts the close-up opening. The tyre can be dragged once its tire_drag has
    // been handed over, so the wait ends there and fitTyre() may follow at once.
    return tap(wheel) && waitUntil([&] { return handedWith<tire_drag>(&must("cartire")); });
  }

  /// The tyre onto its place, once its handle is on.
  bool fitTyre() {
    // A fitted tyre loses its tire_drag, so the missing component is the sign of success. Call
    // this only after chooseAndOpen(), or the handle is missing for another reason.
    dragTyre(must("cartire_a").position());
    return must("cartire").getComponent<tire_drag>() == nullptr;
  }

  /// Screw S is armed and the machine handed over: its tip onto the screw.
  bool driveScrew(int s) {
    SceneObject& screw = must(steps::numbered("screw", s));
    // Both conditions are needed: the next screw is armed while the machine still sits on the last
    // one, and the machine can be dragged only after it has come back and got its handle again.
    if (!waitUntil(
            [&] { return liveCollider(screw) && handedWith<machine_drag>(&must("machine")); })) {
      return false;
    }
    // A screw's child 0 marks the point where the tip has to rest; child 1 is its arrow.
    bringMachineTo(screw.child(0)->position());
    // The collider goes dead as soon as the machine seats, so this returns while the screw is
    // still turning. A caller that needs it finished has to wait for TireFix::screwCount to move
    // on.
    return !liveCollider(screw);
  }

  /// A whole wheel in design NUM, up to the close-up closed.
  void playWheel(int num) {
    // Read before the wheel is played, so the final check asks for one more than before and serves
    // the first and the second wheel alike.
    const int done = stage().carTireCount;
    ASSERT_TRUE(chooseAndOpen(num));
    ASSERT_TRUE(fitTyre());
    ASSERT_TRUE(tap("screwdriver"));
    for (int s = 1; s <= kScrewsPerWheel; ++s)
      ASSERT_TRUE(driveScrew(s)) << "screw " << s;
    // screwCount runs from 1 to 4 with the screws, reaches 5 when the machine is sent away and
    // falls back to 0 at the end. Waiting for 0 as well as for the new wheel count keeps the next
    // wheel from starting too early.
    ASSERT_TRUE(
        waitUntil([&] { return stage().carTireCount == done + 1 && TireFix::screwCount == 0; }, 5));
  }

  /// Both wheels and "next".
  void playToTheEnd(int num) {
    // A failed ASSERT only leaves the function it stands in. The wrapper makes this one stop too,
    // instead of playing the second wheel on top of a broken first.
    ASSERT_NO_FATAL_FAILURE(playWheel(num));
    ASSERT_NO_FATAL_FAILURE(playWheel(num));
    SceneObject& next = must("next");
    // tap() reads the position once and presses there, so the button has to have stopped moving
    // first; hence the exact comparison with its resting place.
    ASSERT_TRUE(waitUntil([&] { return next.position() == Vec3{5.6f, -2.5f, 1}; }));
    ASSERT_TRUE(tap("next"));
  }
};

// Loads scene 7 in a headless game and drives it through Hand. The tests reach the running state
// through the lookups here, by object name, and read scene requests from the list the load
// listener fills.
class WheelsTest : public ::testing::Test {
 protected:
  // The game manager, the claimed machine arrows and the screw count outlive a single game object,
  // so they are put back before every test; otherwise the result would depend on which test ran
  // earlier.
  void SetUp() override {
    GameManager::Instance().resetForNewCar();
    claimMachineArrows(nullptr);
    TireFix::screwCount = 0;
    // Each scene asked for is noted by its index, so a test can check both which scene was
    // requested and that it was requested once.
    game.world().setLoadRequestListener([this](int index) {
      requested.push_back(index);
      return false;
    });
  }
  // Runs even when a test stops at a failed ASSERT, so a half-played wheel does not leak into
  // whatever runs next in this process.
  void TearDown() override {
    GameManager::Instance().resetForNewCar();
    claimMachineArrows(nullptr);
    TireFix::screwCount = 0;
  }

  void start() {
    ASSERT_TRUE(game.loadScene(SceneIndex::Wheels));
    game.frame();
  }
  /// Scene 7 with wheel 1's tyre fitted in design NUM, the screwdriver waiting.
  void startScrewing(int num = 2) {
    // Ends with the screwdriver on offer but not tapped. No screw is armed yet, and a screwCount
    // set before the call is still as the test left it.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(hand.chooseAndOpen(num));
    ASSERT_TRUE(hand.fitTyre());
    ASSERT_TRUE(hand.waitUntil([&] { return hand.buttonOn("screwdriver"); }));
  }

  SceneObject& object(std::string_view name) { return hand.must(name); }
  // Takes the object itself because a screw's arrow is reached as a child of its screw, not by a
  // name of its own.
  Color colour(SceneObject& o) { return o.getComponent<SpriteRenderer>()->color; }
  Color colour(std::string_view name) { return colour(object(name)); }
  std::string image(std::string_view name) {
    return object(name).getComponent<SpriteRenderer>()->image;
  }
  // The collider is checked first, so a screw without a live one gives false before its screw_col
  // is looked up and dereferenced.
  bool armed(SceneObject& screw) {
    return liveCollider(screw) && screw.getComponent<screw_col>()->enabled();
  }
  // Counts every start of the effect recorded in this game so far, not just in the last frame, so
  // an effect that fired twice shows as 2 even long afterwards.
  int played(std::string_view effect) {
    return static_cast<int>(
        std::count_if(game.backend().particles().begin(), game.backend().particles().end(),
                      [&](const ParticleEvent& e) { return e.started && e.object == effect; }));
  }
  // The lines come back as text so that a failing check can print the first one. The tests stream
  // errorLines().front() after EXPECT_TRUE, and gtest evaluates that part only on failure, when
  // the list is not empty.
  std::vector<std::string> errorLines() {
    std::vector<std::string> lines;
    for (const LogLine& l : game.log().captured()) {
      if (l.level == LogLevel::Error) lines.push_back(l.text);
    }
    return lines;
  }

  // Has to stay declared above hand: members are built in this order, and hand is given a
  // reference to this game.
  HeadlessGame game{gameOptions(contentDir())};
  Hand hand{game};
  std::vector<int> requested;
};

// ---- Choosing the design ----------------------------------------------------------------------

TEST_F(WheelsTest, AllFiveDesignsGrowInAndAreOfferedWhateverAnEarlierRunLeft) {
  GameManager& shared = GameManager::Instance();
  // Set after SetUp() has cleaned the game manager and before the scene loads, so these values
  // stand for what an earlier run left, and the scene itself has to clear them.
  shared.tireBtnCheck = 3;
  shared.interiorArrw = true;
  shared.interiorSeatsArrw = true;
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(shared.tireBtnCheck, 0);
  EXPECT_TRUE(shared.tireArrw);
  EXPECT_FALSE(shared.interiorArrw) << "another stage's machine arrow stays dark here";
  EXPECT_FALSE(shared.interiorSeatsArrw);
  for (int n = 1; n <= kTireDesignCount; ++n)
    EXPECT_FALSE(hand.buttonOn(steps::numbered("btn", n))) << n;
  // The two checks bracket the moment the row is switched on: still off 1.55 s after start(), on
  // by 1.65 s. Changing the grow timing means moving both.
  game.seconds(1.55);
  EXPECT_FALSE(hand.buttonOn("btn1")) << "offered only once the last one has grown";
  game.seconds(0.1);
  for (int n = 1; n <= kTireDesignCount; ++n) {
    const std::string button = steps::numbered("btn", n);
    EXPECT_TRUE(hand.buttonOn(button)) << button;
    EXPECT_TRUE(near(object(button).localScale(), {1, 1, 1})) << button;
    EXPECT_EQ(colour(button), kShown) << button;
  }
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

class DesignTest : public WheelsTest, public ::testing::WithParamInterface<int> {};

TEST_P(DesignTest, ADesignDimsTheRowBringsItsTyreAndMarksTheFirstWheel) {
  const int num = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(hand.tap(steps::numbered("btn", num)));
  EXPECT_EQ(GameManager::Instance().tireBtnCheck, num);
  EXPECT_EQ(played("hit1"), 1);
  // Design 3, for instance, puts TireFix/tire3 on the tyre to be dragged and on the hidden one
  // that marks its place, so the wheel shows the same design once fitted.
  for (const char* tyre : {"cartire", "cartire_a"})
    EXPECT_EQ(image(tyre), steps::numbered("TireFix/tire", num)) << tyre;
  EXPECT_FALSE(hand.buttonOn("dummytire1")) << "marked when the tyre has arrived";
  // With the 0.2 s inside tap(), about 0.9 s have passed since the design was touched, enough for
  // the tyre to arrive and the wheel to be marked.
  game.seconds(0.7);
  EXPECT_TRUE(near(object("cartire").position(), kTyreIn));
  for (int n = 1; n <= kTireDesignCount; ++n) {
    const std::string button = steps::numbered("btn", n);
    // The tapped design is switched off and dimmed like the others; none can be chosen again while
    // this wheel is being worked on.
    EXPECT_FALSE(hand.buttonOn(button)) << button;
    EXPECT_EQ(colour(button), kHalf) << button;
  }
  EXPECT_TRUE(hand.buttonOn("dummytire1"));
  EXPECT_EQ(colour("arrw1"), kShown);
  EXPECT_FALSE(hand.buttonOn("dummytire2"));
  EXPECT_EQ(colour("arrw2"), kHidden);
  EXPECT_EQ(hand.stage().tireFixCount, 1);
}

INSTANTIATE_TEST_SUITE_P(FirstMiddleLast, DesignTest, ::testing::Values(1, 3, 5));

// Two fingers on two design buttons, lifted in the same frame or a few frames apart, while the
// buttons still shrink back: one tyre comes, and only wheel 1 is marked.
class TwoFingersTest : public WheelsTest, public ::testing::WithParamInterface<int> {};

TEST_P(TwoFingersTest, TwoDesignsLetGoTogetherMarkTheFirstWheelOnly) {
  const int framesApart = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(hand.waitUntil([&] { return hand.buttonOn("btn2"); }));
  Finger first = game.finger(0);
  Finger second = game.finger(1);
  first.press(object("btn2").position());
  second.press(object("btn4").position());
  game.seconds(0.1);
  // release() takes a frame of its own, so two calls could never fall into the same one. For that
  // case both lifts are queued by hand and a single frame handles them; otherwise release() counts
  // as the first of the frames apart.
  if (framesApart == 0) {
    game.backend().pushPointer({0, PointerPhase::Up, game.toScreen(object("btn2").position())});
    game.backend().pushPointer({1, PointerPhase::Up, game.toScreen(object("btn4").position())});
    game.frame();
  } else {
    first.release();
    game.frames(framesApart - 1);
    second.release();
  }
  // Long enough for a second tap to have played out as well, so a second tyre or a mark on wheel 2
  // would be visible by now.
  game.seconds(1.2);
  EXPECT_EQ(played("hit1"), 1) << "one design tapped";
  // Either finger may win. The checks that follow take whichever design was chosen and require
  // that both tyre images agree with it.
  const int chosen = GameManager::Instance().tireBtnCheck;
  EXPECT_TRUE(chosen == 2 || chosen == 4) << chosen;
  for (const char* tyre : {"cartire", "cartire_a"})
    EXPECT_EQ(image(tyre), steps::numbered("TireFix/tire", chosen)) << tyre;
  EXPECT_TRUE(near(object("cartire").position(), kTyreIn));
  EXPECT_EQ(hand.stage().tireFixCount, 1);
  EXPECT_TRUE(hand.buttonOn("dummytire1"));
  EXPECT_FALSE(hand.buttonOn("dummytire2"));
  EXPECT_EQ(colour("arrw2"), kHidden);
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

INSTANTIATE_TEST_SUITE_P(SameFrameAndAFewApart, TwoFingersTest, ::testing::Values(0, 2, 6));

// ---- Fitting the tyre -------------------------------------------------------------------------

struct WheelCase {
  int wheel;
  Vec3 popup;  // local
};

// gtest finds this through the namespace of WheelCase, so it has to stay beside the type; without
// it a failing case would be printed as raw bytes.
void PrintTo(const WheelCase& c, std::ostream* os) {
  *os << "wheel " << c.wheel;
}

class OpenWheelTest : public WheelsTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(OpenWheelTest, AMarkedWheelOpensItsCloseUpAndTheTyreThrobsReadyToDrag) {
  const WheelCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  // The second wheel is only marked after the first is finished. That leaves a single design on
  // offer, the one used before, so both wheels here are played with design 1.
  if (c.wheel == 2) {
    ASSERT_NO_FATAL_FAILURE(hand.playWheel(1));
  }
  const std::string wheel = steps::numbered("dummytire", c.wheel);
  ASSERT_TRUE(hand.tap(steps::numbered("btn", 1)));
  ASSERT_TRUE(hand.waitUntil([&] { return hand.buttonOn(wheel); }));
  ASSERT_TRUE(hand.tap(wheel));
  // The close-up is already at its place right after the tap, while it is still growing; its full
  // size is checked only once the tyre has its handle.
  EXPECT_TRUE(near(object("popup").localPosition(), c.popup));
  EXPECT_FALSE(hand.buttonOn(wheel));
  EXPECT_FALSE(liveCollider(object(wheel)));
  EXPECT_EQ(colour(steps::numbered("arrw", c.wheel)), kHidden);
  ASSERT_TRUE(hand.waitUntil([&] { return handedWith<tire_drag>(&object("cartire")); }, 1));
  EXPECT_TRUE(near(object("popup").localScale(), {1, 1, 1}));
  game.seconds(0.3);
  EXPECT_LT(object("cartire").localScale().x, 0.95f) << "it throbs";
  EXPECT_TRUE(liveCollider(object("cartire"))) << "wheel 2's handle brings the tyre a collider";
}

INSTANTIATE_TEST_SUITE_P(BothWheels, OpenWheelTest,
                         ::testing::Values(WheelCase{1, {2.27f, -1.93f, 0}},
                                           WheelCase{2, {-2.27f, -1.93f, 0}}));

struct ReachCase {
  const char* name;
  Vec2 off;  // from the place
  bool placed;
};

void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << c.name;
}

class ReachTest : public WheelsTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachTest, TheTyreIsFittedOnlyStrictlyWithinOneOfItsPlace) {
  const ReachCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(hand.chooseAndOpen(3));
  SceneObject& tyre = object("cartire");
  const Vec3 place = object("cartire_a").position();
  hand.dragTyre({place.x + c.off.x, place.y + c.off.y, 0}, false);
  // Checked with the finger still down: the tyre is fitted during the drag itself, and letting go
  // only matters for one that was not.
  EXPECT_EQ(tyre.getComponent<tire_drag>() == nullptr, c.placed);
  hand.release();
  // The remaining checks describe a tyre sent back to its waiting spot, which does not apply to
  // one that was fitted.
  if (c.placed) return;
  EXPECT_TRUE(near(tyre.position(), kTyreIn)) << "let go, it jumps back";
  EXPECT_EQ(tyre.getComponent<SpriteRenderer>()->sortingOrder, 35);
  EXPECT_EQ(colour("cartire_a"), kHidden);
}

// The reach is measured on each axis by itself, as a square and not a circle: the corner case is
// 0.99 off both ways, about 1.4 in a straight line, and still fits. Both axes have to be inside,
// so 0.5 across with 1.02 up does not.
INSTANTIATE_TEST_SUITE_P(Edges, ReachTest,
                         ::testing::Values(ReachCase{"right", {0.99f, 0}, true},
                                           ReachCase{"below", {0, -0.99f}, true},
                                           ReachCase{"corner", {-0.99f, 0.99f}, true},
                                           ReachCase{"right out", {1.02f, 0}, false},
                                           ReachCase{"above out", {0.5f, 1.02f}, false}));

TEST_F(WheelsTest, ATyreExactlyOneAwayIsNotFitted) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(hand.chooseAndOpen(3));
  SceneObject& tyre = object("cartire");
  const Vec3 place = object("cartire_a").position();
  auto& handle = *tyre.getComponent<tire_drag>();
  for (const Vec2 off : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
    // Placed directly, and the check called by hand, because a drag goes through screen
    // coordinates and cannot be relied on to land exactly 1 away.
    tyre.setPosition({place.x + off.x, place.y + off.y, 0});
    handle.place_sprites("cartire", "cartire_a");
    // The same handle still being there means the tyre was refused; it also keeps the reference
    // valid for the next offset.
    EXPECT_EQ(tyre.getComponent<tire_drag>(), &handle) << off.x << ", " << off.y;
  }
}

TEST_F(WheelsTest, AFittedTyreShowsOnItsPlaceFlatAndTheParkedOneWaitsAboveTheView) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(hand.chooseAndOpen(4));
  ASSERT_TRUE(hand.fitTyre());
  SceneObject& tyre = object("cartire");
  EXPECT_EQ(tyre.getComponent<BoxCollider>(), nullptr);
  EXPECT_TRUE(near(tyre.localPosition(), {4.9f, 4.6f, 0}));
  EXPECT_EQ(colour(tyre), kShown);
  EXPECT_EQ(colour("cartire_a"), kShown);
  EXPECT_EQ(played("task"), 1);
  EXPECT_TRUE(game.world().get(hand.stage().screws)->activeSelf());
  game.seconds(0.75);
  // The z scale ends at 0, unlike the other objects checked here, which end at 1 on all three
  // axes.
  EXPECT_TRUE(near(object("cartire_a").localScale(), {1, 1, 0}));
  EXPECT_FALSE(hand.buttonOn("screwdriver")) << "it comes in first";
  game.seconds(0.6);
  EXPECT_TRUE(near(object("screwdriver").position(), {-5.62f, -1.98f, 1}));
  EXPECT_TRUE(hand.buttonOn("screwdriver"));
}

// ---- Screwing -----------------------------------------------------------------------------------

TEST_F(WheelsTest, FourScrewsAWheelTwoSecondsEachThenTheMachineLeavesAndTheWheelIsDressed) {
  ASSERT_NO_FATAL_FAILURE(startScrewing(2));
  ASSERT_TRUE(hand.tap("screwdriver"));
  SceneObject& machine = object("machine");
  for (int s = 1; s <= kScrewsPerWheel; ++s) {
    SceneObject& screw = object(steps::numbered("screw", s));
    // While screwing, screwCount is the number of the armed screw, not the number already driven.
    EXPECT_EQ(TireFix::screwCount, s);
    for (int other = 1; other <= kScrewsPerWheel; ++other) {
      EXPECT_EQ(armed(object(steps::numbered("screw", other))), other == s)
          << "screw " << other << " while " << s << " is the one";
    }
    EXPECT_EQ(colour(*screw.child(1)), kShown) << "the controller shows screw " << s << "'s arrow";
    EXPECT_FALSE(hand.buttonOn("screwdriver"));
    ASSERT_TRUE(hand.waitUntil([&] { return handedWith<machine_drag>(&machine); }, 1));
    EXPECT_TRUE(near(machine.position(), kMachineSpot, 1e-3f));
    game.seconds(0.2);
    EXPECT_LT(machine.localScale().x, 0.99f) << "it throbs anew for screw " << s;
    if (s == 1) {
      // Let go away from the screws, the handle hides the arrow; held again, it shows it.
      hand.bringMachineTo({0, 1, 0});
      EXPECT_EQ(colour(*screw.child(1)), kHidden);
      EXPECT_TRUE(near(machine.position(), kMachineSpot, 1e-3f));
      hand.bringMachineTo({0, 1, 0}, false);
      EXPECT_EQ(colour(*screw.child(1)), kShown);
      hand.release();
    }

    hand.bringMachineTo(screw.child(0)->position(), false);
    const Vec3 anchor = screw.child(0)->position();
    // The trigger snaps the tip to the screw's anchor but leaves z at 0, so only x and y are taken
    // from the anchor.
    EXPECT_TRUE(near(machine.position(), {anchor.x, anchor.y, 0}));
    // The press paused the throb and the trigger leaves it paused; the wobbler's are killed.
    const Vec3 held = machine.localScale();
    game.frames(10);
    EXPECT_EQ(machine.localScale(), held);
    EXPECT_EQ(colour(*screw.child(1)), kHidden) << "the trigger hides its own arrow";
    EXPECT_TRUE(object("screwmachine").getComponent<machine_rotate>()->enabled());
    hand.release();
    EXPECT_TRUE(near(machine.position(), {anchor.x, anchor.y, 0})) << "it stays on the screw";
    // Seated about 0.2 s ago.
    game.seconds(kScrewSeconds - 0.45);
    EXPECT_EQ(TireFix::screwCount, s) << "still screwing";
    // About kScrewSeconds - 0.25 had passed since seating at the check above; this takes it to
    // about 0.15 beyond, so the two checks bracket the end of the screwing.
    game.seconds(0.4);
    EXPECT_FALSE(object("screwmachine").getComponent<machine_rotate>()->enabled());
    EXPECT_EQ(object("screwmachine").localEulerAngles(), (Vec3{0, 0, 0}));
  }
  EXPECT_EQ(TireFix::screwCount, kScrewsPerWheel + 1) << "the fifth call sends the machine away";
  game.seconds(0.75);
  EXPECT_TRUE(near(machine.position(), kMachineGone, 1e-3f));
  EXPECT_FALSE(GameManager::Instance().tireArrw);
  for (const char* arrow : {"arrw_1", "arrw_2", "arrw_3"}) {
    EXPECT_FALSE(object(arrow).getComponent<LeftArrowEffect>()->enabled()) << arrow;
    EXPECT_EQ(colour(arrow), kHidden) << arrow << " points at nothing once it is still";
  }
  EXPECT_EQ(image("dummytire1"), "TireFix/tire2");
  EXPECT_EQ(colour("dummytire1"), kShown);
  game.seconds(0.75);
  EXPECT_EQ(TireFix::screwCount, 0);
  // The screw objects are gone from here on, so references taken to them in the loop must not be
  // used any more.
  EXPECT_EQ(game.find("screw1"), nullptr) << "the screws go with the close-up";
  EXPECT_EQ(colour("cartire_a"), kHidden);
  for (int n = 1; n <= kTireDesignCount; ++n) {
    const std::string button = steps::numbered("btn", n);
    // Only the design of the first wheel is offered again, so the second wheel cannot get a
    // different one.
    EXPECT_EQ(hand.buttonOn(button), n == 2) << button;
    EXPECT_EQ(colour(button), n == 2 ? kShown : kHalf) << button;
  }
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(WheelsTest, TheSecondWheelTouchesNoScrewArrowAndItsTyreComesInAgainFromItsParkedSpot) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(hand.playWheel(5));
  EXPECT_EQ(TireFix::screwCount, 0);
  SceneObject& tyre = object("cartire");
  EXPECT_TRUE(near(tyre.localPosition(), {4.9f, 4.6f, 0}));
  ASSERT_TRUE(hand.tap("btn5"));
  game.seconds(0.1);
  // About 0.3 s after the touch. The tyre is parked at a height of 4.6 and comes to rest at 0, so
  // a height above 1 shows it moving down instead of already being in.
  EXPECT_GT(tyre.position().y, 1) << "on its way down from the parked spot";
  game.seconds(0.6);
  EXPECT_TRUE(near(tyre.position(), kTyreIn));
  ASSERT_TRUE(hand.tap("dummytire2"));
  ASSERT_TRUE(hand.waitUntil([&] { return handedWith<tire_drag>(&tyre); }));
  ASSERT_TRUE(hand.fitTyre());
  ASSERT_TRUE(hand.tap("screwdriver"));
  for (int s = 1; s <= kScrewsPerWheel; ++s) {
    SceneObject& screw = object(steps::numbered("screw", s));
    // Checked when the screw is armed and again when the machine is held on it, the two moments at
    // which the first wheel's arrows change.
    EXPECT_EQ(colour(*screw.child(1)), kHidden) << "armed screw " << s;
    ASSERT_TRUE(hand.waitUntil([&] { return handedWith<machine_drag>(&object("machine")); }));
    hand.bringMachineTo(screw.child(0)->position(), false);
    EXPECT_EQ(colour(*screw.child(1)), kHidden) << "held on screw " << s;
    hand.release();
    // The limit of 3 s leaves room for the screwing itself, which goes on after the finger has let
    // go.
    ASSERT_TRUE(hand.waitUntil([&] { return TireFix::screwCount != s; }, 3));
  }
}

TEST_F(WheelsTest, AStaleScrewCountFromAnEarlierVisitStillArmsScrewOneFirst) {
  // Counting on from 3 would arm screw 4 at the tap; the checks below want screw 1 armed and screw
  // 4 not.
  TireFix::screwCount = 3;
  ASSERT_NO_FATAL_FAILURE(startScrewing());
  ASSERT_TRUE(hand.tap("screwdriver"));
  EXPECT_EQ(TireFix::screwCount, 1);
  EXPECT_TRUE(armed(object("screw1")));
  EXPECT_FALSE(armed(object("screw4")));
}

TEST_F(WheelsTest, TheMachineLeavingOverTheNextArmedScrewDoesNotDriveIt) {
  ASSERT_NO_FATAL_FAILURE(startScrewing());
  ASSERT_TRUE(hand.tap("screwdriver"));
  SceneObject& machine = object("machine");
  SceneObject& first = object("screw1");
  SceneObject& second = object("screw2");
  ASSERT_TRUE(hand.driveScrew(1));
  // Screw 2 under the tip: it is armed while the machine still sits on screw 1, and the
  // machine's way back to its work spot starts on it.
  second.setPosition(first.position());
  ASSERT_TRUE(hand.waitUntil([&] { return TireFix::screwCount == 2; }, 3));
  EXPECT_TRUE(armed(second));
  ASSERT_TRUE(hand.waitUntil([&] { return handedWith<machine_drag>(&machine); }, 1));
  EXPECT_TRUE(near(machine.position(), kMachineSpot, 1e-3f));
  // A screw that had been driven would have lost its live collider, and its wobbler would be
  // running, which is checked below.
  EXPECT_TRUE(armed(second)) << "crossed on the way back, not driven";
  EXPECT_EQ(TireFix::screwCount, 2);
  EXPECT_FALSE(object("screwmachine").getComponent<machine_rotate>()->enabled());
  // Counted over the whole component list, since getComponent() returns a single one and would not
  // show that the handle had been added twice.
  EXPECT_EQ(std::count_if(machine.components().begin(), machine.components().end(),
                          [](const auto& c) { return c->type().name == machine_drag::kTypeName; }),
            1)
      << "one handle";
  ASSERT_TRUE(hand.driveScrew(2)) << "the player's hand still drives it";
}

// ---- The whole stage ----------------------------------------------------------------------------

TEST_F(WheelsTest, BothWheelsDressedInTheDesignThenNextAsksForThePaintStage) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(hand.playToTheEnd(4));
  // The whole list is compared, so a second request or one for another scene fails as well.
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Paint}));
  for (const char* wheel : {"dummytire1", "dummytire2"}) {
    EXPECT_EQ(image(wheel), "TireFix/tire4") << wheel;
    EXPECT_EQ(colour(wheel), kShown) << wheel;
  }
  EXPECT_EQ(GameManager::Instance().tireBtnCheck, 4) << "the paint stage reads it";
  EXPECT_TRUE(near(object("screwdriver").localScale(), {0, 0, 1}));
  EXPECT_TRUE(game.log().contains("scene e n d"));
  EXPECT_EQ(played("endtask"), 1);
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(WheelsTest, TheAutoplayPlayerChoosesADesignFitsBothWheelsAndTapsNext) {
  ASSERT_NO_FATAL_FAILURE(start());
  Autoplay player(game.world());
  // Ends at the first scene request, or after 18000 frames, five minutes of play at 60 frames a
  // second, so a player that gets stuck fails the test instead of hanging it.
  for (int frame = 0; requested.empty() && frame < 300 * 60; ++frame) {
    FrameInput input;
    // The player only fills in pointer events, which are then pushed through the backend like
    // those of a finger, so it gets no shortcut into the stage.
    player.feed(input);
    for (const PointerEvent& e : input.pointer)
      game.backend().pushPointer(e);
    game.frame();
  }
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Paint}));
  // The player picks the design itself, so the expected image and log line are built from its
  // choice and not from a fixed number.
  const int design = GameManager::Instance().tireBtnCheck;
  EXPECT_TRUE(game.log().contains("autoplay chose tyre design " + std::to_string(design)));
  EXPECT_EQ(image("dummytire2"), steps::numbered("TireFix/tire", design));
  EXPECT_TRUE(game.log().contains("scene e n d"));
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

}  // namespace
}  // namespace cw::test
