// The shared screw machine through the pointer, on the fixture in tests/fixtures/screw_machine: a
// machine with its tip "col", a screw of each row (the interior's "newscrew" on the machine's
// fly-in path, a seats screw, a wheels screw), the wheels' wobbler "screwmachine", a stray
// trigger not named "col", and three stand-in controllers that count the operations they get.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/screw_machine_gesture.h"
#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/scene_loader.h"
#include "platform/sprite.h"
#include "test_support.h"
#include "toolkit/looping_effects.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"

namespace cw::test {
namespace {

// What a stage controller answers the machine with, counted.
class MachineStageStub : public Component {
 public:
  static constexpr const char* kTypeName = "MachineStageStub";
  // Publishes the method under its operation name, so a caller can reach the stub by that name
  // without knowing its type.
  static void describe(TypeBuilder<MachineStageStub>& t) {
    t.op("stopMachine", &MachineStageStub::stopMachine);
  }
  int stops = 0;
  void stopMachine() { ++stops; }
};

HeadlessGameOptions machineOptions() {
  HeadlessGameOptions options = gameOptions(fixturesDir() / "screw_machine");
  // The stub has to be registered before the scene is loaded, since a scene file that names an
  // unknown component is rejected.
  options.registerComponents = [](ComponentRegistry& registry) {
    registerTestComponents(registry);
    registry.add<MachineStageStub>();
  };
  return options;
}

// Where the fixture scene places the machine, and where a release away from the screws must return
// it.
constexpr Vec3 kWorkSpot{-4, -1, 0};
constexpr Color kShown{1, 1, 1, 1};
// Differs from kShown in alpha alone: an arrow is hidden by fading its colour, not by deactivating
// its object.
constexpr Color kHidden{1, 1, 1, 0};

// Loads the machine scene afresh for each test. The manager's flags and the screw numbers are
// shared by the whole process, so they are set before loading and cleared again afterwards.
class ScrewMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameManager::Instance().resetForNewCar();
    claimMachineArrows(nullptr);
    // These numbers pick the screw whose arrow lights up: 2 leads to "screw2" for the seats and 3
    // to "screw3" for the wheels.
    MachineScrews::screwCheck = 2;
    MachineScrews::screwCount = 3;
    ASSERT_TRUE(game.loadFile(fixturesDir() / "screw_machine" / "scenes" / "machine.json"));
    game.frame();
  }
  void TearDown() override {
    claimMachineArrows(nullptr);
    MachineScrews::screwCheck = 0;
    MachineScrews::screwCount = 0;
  }

  SceneObject& object(std::string_view name) { return *game.find(name); }
  SceneObject& machine() { return object("machine"); }
  // Each screw keeps its anchor as child 0 and its arrow as child 1, so the order of children in
  // the scene matters.
  SceneObject& arrowOf(std::string_view screw) { return *object(screw).child(1); }
  Color& colour(SceneObject& o) { return o.getComponent<SpriteRenderer>()->color; }
  int stops(std::string_view controller) {
    return object(controller).getComponent<MachineStageStub>()->stops;
  }
  // A screw counts as armed only while all its components are enabled; one disabled component
  // makes it spent.
  bool armed(std::string_view screw) {
    const SceneObject& s = object(screw);
    for (const auto& c : s.components()) {
      if (!c->enabled()) return false;
    }
    return true;
  }
  std::vector<std::string> errorLines() {
    std::vector<std::string> lines;
    for (const LogLine& l : game.log().captured()) {
      if (l.level == LogLevel::Error) lines.push_back(l.text);
    }
    return lines;
  }

  /// What a controller does once the machine is at its work spot: the handle, its grip, the
  /// throb.
  void handOver() {
    // This also gives the machine the BoxCollider that the tests press. Before the handover the
    // machine has no handle to be held by.
    placeMachineGrip(*machine().addComponent<machine_drag>(), machine());
    steps::pulse(machine(), {0.9f, 0.9f, 1}, 1, Ease::OutElastic);
    game.frame();
  }

  /// Takes the machine by its grip and brings its tip to AT, resting there a few frames (the
  /// triggers are tested in the 50 Hz physics steps).
  void bringTipTo(Vec3 at) {
    // The grip's centre need not be the machine's own position, so the finger has to aim with that
    // offset. To move the machine from (-4, -1) to (0, 0), it travels (4, 1) from the grip's
    // centre, wherever that is.
    const Vec3 grip = machine().getComponent<BoxCollider>()->worldBox().center;
    finger.press(grip);
    finger.moveTo(at - (machine().position() - grip), 10);
    game.frames(4);
  }

  HeadlessGame game{machineOptions()};
  // Comes from the game, so it must be declared after it.
  Finger finger = game.finger();
};

// ---- Seating, by row ------------------------------------------------------------------------

struct SeatCase {
  const char* name;
  const char* screw;
  // Sets the manager's flag of the same name before the handover. In the wheels cases it decides
  // whether seating hides the arrow.
  bool tireArrw;
  const char* controller;
  const char* wobbler;
  const char* arrow;  // "arrw_2", or "" for the screw's own child 1
  bool arrowHidden;
};

// Makes a failing case print its name; otherwise the test library would dump the bytes of the
// struct.
void PrintTo(const SeatCase& c, std::ostream* os) {
  *os << c.name;
}

class SeatTest : public ScrewMachineTest, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(SeatTest, TheTipOnAScrewSeatsTheMachineOnItsAnchorAndTellsTheStage) {
  const SeatCase& c = GetParam();
  GameManager::Instance().tireArrw = c.tireArrw;
  SceneObject& arrow = *c.arrow ? object(c.arrow) : arrowOf(c.screw);
  // Forced visible first, so that a hidden arrow at the end is the work of the seating and not how
  // the scene began.
  colour(arrow) = kShown;
  handOver();

  bringTipTo(object(c.screw).position());
  const Vec3 anchor = object(c.screw).child(0)->position();
  // The anchor lies at z 1 while the machine must end at z 0, which proves that only x and y are
  // taken from it.
  EXPECT_EQ(anchor.z, 1);
  EXPECT_EQ(machine().position(), (Vec3{anchor.x, anchor.y, 0})) << "on the anchor at z 0";
  EXPECT_EQ(machine().getComponent<machine_drag>(), nullptr);
  EXPECT_EQ(machine().getComponent<BoxCollider>(), nullptr) << "the grip goes with the handle";
  EXPECT_FALSE(armed(c.screw)) << "a screw fires once";
  EXPECT_EQ(colour(arrow), c.arrowHidden ? kHidden : kShown);
  // Exactly one controller may be told, and once. The expected name is wrapped in a std::string so
  // that the text is compared, not two pointers.
  for (const char* controller : {"Interior", "InteriorSeats", "TireFix"})
    EXPECT_EQ(stops(controller), controller == std::string(c.controller) ? 1 : 0) << controller;

  SceneObject& wobbler = object(c.wobbler);
  EXPECT_TRUE(wobbler.getComponent<machine_rotate>()->enabled());
  // The wheels turn a separate object while the other rows turn the machine itself, so the one not
  // in use must stay still.
  const SceneObject& still =
      object(c.wobbler == std::string("machine") ? "screwmachine" : "machine");
  EXPECT_FALSE(still.getComponent<machine_rotate>()->enabled());
  game.seconds(0.1);
  EXPECT_NE(wobbler.localEulerAngles().z, 0) << "it wobbles";

  // The handle is already gone while the finger is still down. The half second afterwards would
  // reveal a late jump or tween back to the work spot.
  finger.release();
  game.seconds(0.5);
  EXPECT_EQ(machine().position(), (Vec3{anchor.x, anchor.y, 0})) << "a late release leaves it";
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The two wheels rows use the same screw and differ only in the flag: the arrow is hidden with it
// on and left alone with it off. The Interior and Seats rows hide theirs with the flag off.
INSTANTIATE_TEST_SUITE_P(
    Rows, SeatTest,
    ::testing::Values(
        SeatCase{"Interior", "screw1", false, "Interior", "machine", "arrw_2", true},
        SeatCase{"Seats", "screw2", false, "InteriorSeats", "machine", "", true},
        SeatCase{"WheelsFirstWheel", "screw3", true, "TireFix", "screwmachine", "", true},
        SeatCase{"WheelsSecondWheel", "screw3", false, "TireFix", "screwmachine", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// In this row the wobble belongs to another object, so seating has no need to end the machine's
// own tweens. The scale is compared before and after a restart because a killed tween would leave
// it unchanged.
TEST_F(ScrewMachineTest, InTheWheelsTheMachineKeepsItsThrobOnlyTheWobblerIsStilled) {
  handOver();
  bringTipTo(object("screw3").position());
  ASSERT_EQ(stops("TireFix"), 1);
  // The throb paused at the press stays paused, not killed: a restart brings it back.
  const Vec3 held = machine().localScale();
  game.world().tweens().restartAll(machine());
  game.seconds(0.3);
  EXPECT_NE(machine().localScale(), held);
  finger.release();
}

TEST_F(ScrewMachineTest, AStoppedWobbleGoesOnAtTheNextScrew) {
  handOver();
  bringTipTo(object("screw1").position());
  finger.release();
  game.seconds(0.1);
  // Takes any component of the scene and the wobbler's name. It both disables the rotation and
  // sets the angle back to zero, so the machine does not stop at a tilt.
  stopWobble(*object("Interior").getComponent<MachineStageStub>(), "machine");
  EXPECT_EQ(machine().localEulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(machine().getComponent<machine_rotate>()->enabled());
  game.seconds(0.3);
  EXPECT_EQ(machine().localEulerAngles(), (Vec3{0, 0, 0})) << "still";

  // Seating removed the handle and the grip, so the machine is put back by hand and handed over
  // again, as for a new screw.
  machine().setPosition(kWorkSpot);
  handOver();
  bringTipTo(object("screw2").position());
  ASSERT_EQ(stops("InteriorSeats"), 1);
  // A change of angle is measured here, not a nonzero angle, so that a tilt left standing would
  // not pass for a wobble.
  const float before = machine().localEulerRaw().z;
  game.frames(3);
  EXPECT_NE(machine().localEulerRaw().z, before) << "the second screw wobbles it again";
  finger.release();
}

// ---- Held and let go ------------------------------------------------------------------------

TEST_F(ScrewMachineTest, ReleasedAwayTheMachineJumpsBackAtOnceAndThrobsFromTheStart) {
  handOver();
  // Lets the throb move away from its start, so that a restart after the release can be told from
  // one that merely goes on.
  game.seconds(0.3);
  const Vec3 grip = machine().getComponent<BoxCollider>()->worldBox().center;
  finger.press(grip);
  const Vec3 pressed = machine().localScale();
  finger.moveTo(grip + Vec3{3, 2, 0}, 10);
  EXPECT_EQ(machine().localScale(), pressed) << "held, it stops throbbing";
  // The machine follows the finger by the same offset, (3, 2), and keeps the distance it had to
  // the grip when pressed.
  EXPECT_LT(distance(machine().position(), kWorkSpot + Vec3{3, 2, 0}), 1e-4f);

  finger.release();
  EXPECT_EQ(machine().position(), kWorkSpot) << "no tween takes it back";
  // A restarted throb begins at scale 1. The check 0.2 s later must find it below 0.99, which
  // shows that it is running and was not just reset.
  EXPECT_NEAR(machine().localScale().x, 1, 0.02f) << "the throb starts over";
  game.seconds(0.2);
  EXPECT_LT(machine().localScale().x, 0.99f);
  EXPECT_NE(machine().getComponent<machine_drag>(), nullptr);
  for (const char* screw : {"screw1", "screw2", "screw3"})
    EXPECT_TRUE(armed(screw)) << screw;
}

struct HeldArrowCase {
  const char* name;
  // A pointer to a member, so one test body can switch on a different flag of the manager for each
  // case.
  bool GameManager::*flag;  // nullptr: no stage's flag is on
  const char* screw;        // whose child 1 is the arrow; "" for "arrw_2"
};

void PrintTo(const HeldArrowCase& c, std::ostream* os) {
  *os << c.name;
}

class HeldArrowTest : public ScrewMachineTest,
                      public ::testing::WithParamInterface<HeldArrowCase> {};

TEST_P(HeldArrowTest, ThePressLightsTheArrowOfTheStageWhoseFlagIsOnAndTheReleaseHidesIt) {
  const HeldArrowCase& c = GetParam();
  // Claimed before the press because the flags are read when the machine is taken, not when an
  // arrow is drawn.
  claimMachineArrows(c.flag);
  handOver();
  std::vector<SceneObject*> arrows{&object("arrw_2"), &arrowOf("screw2"), &arrowOf("screw3")};
  // Null when no stage has claimed the arrows. No arrow equals it then, so the loop below expects
  // all three to be hidden.
  SceneObject* lit = !c.flag ? nullptr : *c.screw ? &arrowOf(c.screw) : &object("arrw_2");

  finger.press(machine().getComponent<BoxCollider>()->worldBox().center);
  for (SceneObject* arrow : arrows)
    EXPECT_EQ(colour(*arrow), arrow == lit ? kShown : kHidden) << arrow->parent()->name();
  finger.moveTo({0, -2, 0}, 5);
  finger.release();
  for (SceneObject* arrow : arrows)
    EXPECT_EQ(colour(*arrow), kHidden);
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The screws named here follow the numbers set in SetUp, so changing those numbers means changing
// these rows.
INSTANTIATE_TEST_SUITE_P(
    Flags, HeldArrowTest,
    ::testing::Values(HeldArrowCase{"Interior", &GameManager::interiorArrw, ""},
                      HeldArrowCase{"SeatsScrewCheck", &GameManager::interiorSeatsArrw, "screw2"},
                      HeldArrowCase{"WheelsScrewCount", &GameManager::tireArrw, "screw3"},
                      HeldArrowCase{"NoStage", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrewMachineTest, AFlagLeftOnByAnotherStageCostsOneErrorLineAndTheMachineStillWorks) {
  GameManager& game_ = GameManager::Instance();
  // Set directly, because claimMachineArrows would switch the other flag off and the clash could
  // not be staged.
  game_.interiorArrw = true;
  game_.interiorSeatsArrw = true;  // a seats run left early
  MachineScrews::screwCheck = 9;   // no "screw9" here
  handOver();
  finger.press(machine().getComponent<BoxCollider>()->worldBox().center);
  // One press gives one line, even with two flags on. The ASSERT also protects the call to front()
  // below, which is undefined on an empty vector.
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_NE(errorLines().front().find("'screw9'"), std::string::npos) << errorLines().front();
  EXPECT_EQ(colour(object("arrw_2")), kShown) << "the interior's own arrow still shows";
  finger.release();

  // Takes the machine a second time, to show that the failed arrow lookup did not stop the press
  // or the seating.
  bringTipTo(object("screw1").position());
  EXPECT_EQ(stops("Interior"), 1);
}

TEST_F(ScrewMachineTest, AStageClaimsTheArrowsAtItsStartSoOthersFlagsGoOff) {
  GameManager& g = GameManager::Instance();
  // Both flags are left on as if other stages had never cleaned up. Claiming must clear them, not
  // just add its own.
  g.interiorSeatsArrw = g.tireArrw = true;
  claimMachineArrows(&GameManager::interiorArrw);
  EXPECT_TRUE(g.interiorArrw);
  EXPECT_FALSE(g.interiorSeatsArrw);
  EXPECT_FALSE(g.tireArrw);
  // Claiming for no stage turns off the last owner's flag too, which SetUp and TearDown depend on.
  claimMachineArrows(nullptr);
  EXPECT_FALSE(g.interiorArrw);
}

// ---- What does not screw --------------------------------------------------------------------

TEST_F(ScrewMachineTest, TheTipCrossingAnArmedScrewInFlightDoesNothing) {
  machine().setPosition({-4, -5, 0});
  // Flies 4 units straight up in 0.7 s without a handle on the machine. The 0.8 s that follow
  // leave time to arrive, and the ASSERT makes sure it did before the screw is checked.
  game.world().tweens().move(machine(), kWorkSpot, 0.7f).ease(Ease::Linear);
  game.seconds(0.8);
  ASSERT_EQ(machine().position(), kWorkSpot) << "it flew over screw1 to its work spot";
  EXPECT_EQ(stops("Interior"), 0);
  EXPECT_TRUE(armed("screw1"));

  handOver();
  bringTipTo(object("screw1").position());
  EXPECT_EQ(stops("Interior"), 1) << "the player's hand screws it";
  finger.release();
}

TEST_F(ScrewMachineTest, AColliderNotNamedColIsIgnored) {
  handOver();
  // The machine is held, so the wrong name is the only reason left for the screw not to fire.
  finger.press(machine().getComponent<BoxCollider>()->worldBox().center);
  object("notcol").setPosition(object("screw1").position());
  // Enough frames for several physics steps, so a contact has had its chance to be reported.
  game.frames(6);
  EXPECT_EQ(stops("Interior"), 0);
  EXPECT_TRUE(armed("screw1"));
  EXPECT_NE(machine().getComponent<machine_drag>(), nullptr);
  finger.release();
}

// ---- The autoplay player's gesture ------------------------------------------------------------

TEST_F(ScrewMachineTest, TheAutoplayGestureTakesTheHandedMachineByItsGripOntoTheScrew) {
  Autoplay player(game.world());
  // The gesture refuses and returns false when the machine has no handle yet, so a caller can try
  // again later.
  EXPECT_FALSE(screwWithMachine(player, object("screw2"))) << "not handed over yet";
  handOver();
  ASSERT_TRUE(screwWithMachine(player, object("screw2")));
  // Plays the gesture frame by frame through the same pointer events as a real finger. The limit
  // of 120 frames turns a gesture that never arrives into a failed check, not an endless loop.
  for (int frame = 0; frame < 120 && stops("InteriorSeats") == 0; ++frame) {
    FrameInput input;
    player.feed(input);
    for (const PointerEvent& e : input.pointer)
      game.backend().pushPointer(e);
    game.frame();
  }
  EXPECT_EQ(stops("InteriorSeats"), 1);
  // Seating took the handle away, so the player must no longer see the machine as ready to be
  // used.
  EXPECT_FALSE(machineHanded(player));
}

}  // namespace
}  // namespace cw::test
