// The seats stage played through the pointer on the game's own scene (content/scenes/seats.json):
// the floor beams and the tunnel, four rods each knocked in with the hammer and screwed down with
// the machine, four seats, and the end with nothing to tap. Shown too: the screw counter starts
// afresh on a second visit, and a part gets its handle only when it comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "stage_hand.h"
#include "stages/seats/interior_seats.h"
#include "stages/seats/interiorseats_drag.h"
#include "test_support.h"
#include "toolkit/looping_effects.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

// The three differ in alpha alone, and the tests compare whole colours, so a sprite part way
// through a fade matches none of them.
constexpr Color kShown{1, 1, 1, 1};
constexpr Color kHalf{1, 1, 1, 0.5f};
constexpr Color kHidden{1, 1, 1, 0};
// Where parts 1 and 2, the rods and the seats come to rest when handed over. Part 3 has a spot of
// its own at (2.22, -1.7).
constexpr Vec3 kWorkSpot{1.83f, -2.9f, 1};
constexpr Vec3 kHammerSpot{2.96f, -3.16f, 1};
// The hammer's origin is the middle of its head's face; the head's middle stands this far above.
constexpr float kHeadAboveFace = 0.46f;
// Where the machine waits between screws. The layout test measures the screws' distance from here,
// so moving it means checking that test too.
constexpr Vec3 kMachineSpot{3.29f, -1.29f, 1};
// What the stage writes, each once, in this order.
const std::vector<std::string> kStageLines{"no part", "no screw", "screw fixing done", "scene end"};

// Parts 1 and 2 are the beams, 3 the tunnel, 4 to 7 the rods and 8 to 11 the seats. The same name
// with an "a" added is the place the part belongs on, as in "part4a".
std::string part(int k) {
  return steps::numbered("part", k);
}
std::string item(int k) {
  return steps::numbered("item", k);
}

// A child's hand on the seats stage: it taps what is lit and drags what it has been given, going
// only by where things are. Every gesture is pointer input.
class Hand : public StageHand {
 public:
  using StageHand::StageHand;

  // Looked up afresh on each call, because a test may load the scene a second time and a kept
  // reference would then point at the old stage.
  InteriorSeats& stage() { return *must("InteriorSeats").getComponent<InteriorSeats>(); }

  // An object without a VorlButton counts as unlit, the same as one whose button is disabled.
  static bool lit(const SceneObject& button) {
    const auto* tap = button.getComponent<VorlButton>();
    return tap && tap->enabled();
  }
  /// Whether the stage has handed O over: it carries a started interiorseats_drag.
  static bool handed(const SceneObject& o) {
    // Finding the handle is not enough: one that has been added but not started, or is already
    // marked for removal, does not count, so a wait on this ends when the part can really be
    // dragged.
    const auto* handle = o.getComponent<interiorseats_drag>();
    return handle && handle->started() && !handle->removalRequested();
  }
  // The same three conditions as for parts, but the machine carries a machine_drag instead of an
  // interiorseats_drag.
  static bool machineHanded(const SceneObject& machine) {
    const auto* handle = machine.getComponent<machine_drag>();
    return handle && handle->started() && !handle->removalRequested();
  }

  /// Taps at AT and gives the button its moment to shrink back and send.
  void tap(Vec3 at) {
    finger_.tap(at);
    // Callers read the result of a tap straight afterwards, so this pause is part of the gesture
    // and counts towards their timings.
    game_.seconds(0.2);
  }
  /// Taps BUTTON once it is lit and has come to rest.
  bool tapWhenLit(SceneObject& button) {
    // Holds the position seen by the previous check. The comparison is exact, so a button that is
    // still sliding in never passes, and a tap cannot be aimed at a spot it has already left.
    Vec3 was = button.position();
    const bool ready = waitUntil([&] {
      const Vec3 now = button.position();
      const bool still = now == was;
      was = now;
      return still && lit(button);
    });
    // A button that never becomes ready is not tapped, and the caller gets false. True says that
    // the tap was made, not that the stage reacted to it.
    if (ready) tap(button.position());
    return ready;
  }
  bool tapItem(int k) { return tapWhenLit(must(item(k))); }
  bool tapTool(int n) { return tapWhenLit(must(steps::numbered("btn", n))); }

  /// Puts the finger on O's grip and takes it so that O's origin goes through PATH, resting a
  /// few frames at its end; lets go unless told to hold on.
  void carry(SceneObject& o, const std::vector<Vec3>& path, bool letGo = true) {
    // The finger presses the collider's centre, which need not be the object's origin, and the
    // drag keeps the gap between them. With the origin at (1, 1) and the grip at (1, 2), hold is
    // (0, -1); to bring the origin to (3, 0) the finger goes to (3, 0) - (0, -1) = (3, 1).
    const Vec3 grip = o.getComponent<BoxCollider>()->worldBox().center;
    finger_.press(grip);
    const Vec3 hold = o.position() - grip;
    for (const Vec3& at : path)
      finger_.moveTo(at - hold, 12);
    // Parts and tools are accepted while they are held, so the stage needs these frames at the end
    // of the path. Releasing at once could send the object back before it was noticed.
    game_.frames(4);
    if (letGo) finger_.release();
  }
  void carry(SceneObject& o, Vec3 at, bool letGo = true) { carry(o, std::vector<Vec3>{at}, letGo); }
  void release() { finger_.release(); }
  Finger& finger() { return finger_; }

  // ---- The stage's steps, as the child plays them ----

  /// Puts part K, once it has been handed over, on its place.
  bool place(int k) {
    SceneObject& p = must(part(k));
    // Dragging before the handle has started would move nothing, so the wait comes first; if it
    // runs out, the step fails instead of the drag.
    if (!waitUntil([&] { return handed(p); })) return false;
    SceneObject& target = must(part(k) + "a");
    carry(p, target.position());
    // Success is read from the place, not from the part. While the part is merely held the place
    // shows at half alpha as a hint, so the full colour has to be asked for.
    return target.getComponent<SpriteRenderer>()->color == kShown;
  }
  /// Takes the hammer, once it is handed over, into the middle of the current rod's window.
  bool knock() {
    SceneObject& hammer = must("hammer");
    if (!waitUntil([&] { return handed(hammer); })) return false;
    // hammerWindowOf gives null for a count of 0, so this must follow the wait: by the time the
    // hammer is handed over, the tap on btn1 has raised hammerCount to the current rod's number.
    const DropSpot& w = *hammerWindowOf(GameManager::Instance().hammerCount);
    carry(hammer, w.window.middle());
    // The stage takes the handle away when it fixes the hammer; a hammer that missed its window
    // keeps it.
    return hammer.getComponent<interiorseats_drag>() == nullptr;
  }
  /// Waits for the machine and the armed screw, and puts the machine's tip on that screw.
  bool screw() {
    SceneObject& machine = must(kMachine);
    // screwCheck is read again at each check, since the stage may move on to the next screw while
    // this waits.
    if (!waitUntil([&] { return machineHanded(machine) && armed(InteriorSeats::screwCheck); }))
      return false;
    SceneObject& s = must(steps::numbered("screw", InteriorSeats::screwCheck));
    // The tip is the child "col", off to one side of the machine's origin. Subtracting its offset
    // from the screw's position gives the origin that lays the tip on the screw.
    const Vec3 tip = machine.findChild("col")->position() - machine.position();
    carry(machine, s.position() - tip);
    // A screw that has been hit is disarmed, and that is the proof that the tip reached it.
    return !armed(s);
  }
  bool armed(int c) {
    // Uses find rather than must, so a screw that is not found reads as not armed and a wait can
    // go on polling for it.
    const SceneObject* s = game_.find(steps::numbered("screw", c));
    return s && armed(*s);
  }
  static bool armed(const SceneObject& s) {
    const auto* box = s.getComponent<BoxCollider>();
    // Both the collider and the interiorseats_col have to be enabled; a screw with just one of
    // them on does not count as ready.
    return box && box->enabled() && s.getComponent<interiorseats_col>()->enabled();
  }

  // The chain stops at the first step that fails. Part 3 has no tap before it, as it comes by
  // itself once part 2 is in place.
  bool playFrame() { return tapItem(1) && place(1) && tapItem(2) && place(2) && place(3); }
  /// Rod N from the tap on item 3 to its fourth screw.
  bool playRod(int n) {
    // The steps stand in the order in which the stage lights them; each wait depends on the step
    // before. kFirstRod - 1 + n turns the rod's number into its part: rod 1 is part4, rod 4 is
    // part7.
    if (!(tapItem(3) && place(kFirstRod - 1 + n) && tapTool(1) && knock() && tapItem(4) &&
          tapTool(2))) {
      return false;
    }
    for (int s = 0; s < kScrewsPerRod; ++s) {
      if (!screw()) return false;
    }
    return true;
  }
  bool playSeats() {
    for (int k = kFirstSeat; k < kFirstSeat + kSeatCount; ++k) {
      if (!(tapItem(5) && place(k))) return false;
    }
    return true;
  }
};

// Loads the real scene headless and plays it through the hand. The game manager and the screw
// counter live outside the scene, so the fixture puts them back itself before and after each test.
class SeatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameManager::Instance().resetForNewCar();
    InteriorSeats::screwCheck = 0;
  }
  // Cleared again on the way out, so a test that stops half way through a rod leaves no counts or
  // machine arrows to whichever test runs next in the same process.
  void TearDown() override {
    GameManager::Instance().resetForNewCar();
    claimMachineArrows(nullptr);
    InteriorSeats::screwCheck = 0;
  }
  void start() {
    // A failed ASSERT leaves just this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, or they would play on without a scene.
    ASSERT_TRUE(game.loadScene(SceneIndex::Seats));
    game.frame();
  }
  /// The stage played up to rod N's tap on item 3.
  void startAtRod(int n) {
    // Plays the frame and then the rods before n: n = 1 plays no rod, n = 3 plays rods 1 and 2,
    // and kRodCount + 1 plays all four and leaves the stage at the seats. It loads the scene anew,
    // so a second call in one test is a second visit.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(hand.playFrame());
    for (int r = 1; r < n; ++r)
      ASSERT_TRUE(hand.playRod(r)) << "rod " << r;
  }

  SceneObject& object(std::string_view name) { return hand.must(name); }
  Color colour(std::string_view name) { return object(name).getComponent<SpriteRenderer>()->color; }
  int order(std::string_view name) {
    return object(name).getComponent<SpriteRenderer>()->sortingOrder;
  }
  // Compares the angle about z three frames apart. The check itself moves the game on by those
  // frames, which matters beside a tight timing.
  bool wiggling(std::string_view name) {
    const float before = object(name).localEulerAngles().z;
    game.frames(3);
    return object(name).localEulerAngles().z != before;
  }
  std::vector<std::string> lines(LogLevel level) {
    std::vector<std::string> out;
    for (const LogLine& l : game.log().captured()) {
      if (l.level == level) out.push_back(l.text);
    }
    return out;
  }
  /// The clip the loop source plays now ("" when none).
  std::string loopPlaying() {
    // Replays the recorded sound events in order, remembering the voice of the latest loop. With
    // "hammer" started as voice 3, a stop of voice 5 changes nothing and a stop of voice 3 clears
    // the name.
    std::string clip;
    std::uint32_t voice = 0;
    for (const SoundEvent& e : game.backend().sounds()) {
      if (e.kind == SoundEvent::Play && e.loop) {
        clip = e.clip;
        voice = e.voice;
      } else if (e.kind == SoundEvent::Stop && e.voice == voice) {
        clip.clear();
      }
    }
    return clip;
  }
  /// The stage's own log lines among the engine's, as they came.
  std::vector<std::string> stageLines() {
    // Keeps order and repeats, so comparing the result with kStageLines also catches a line that
    // is written twice or too early.
    std::vector<std::string> out;
    for (const std::string& line : lines(LogLevel::Info)) {
      if (std::find(kStageLines.begin(), kStageLines.end(), line) != kStageLines.end())
        out.push_back(line);
    }
    return out;
  }
  // Counts over everything recorded since the game was made, so tests expect running totals and
  // not what the last step added.
  int played(std::string_view effect) {
    return static_cast<int>(
        std::count_if(game.backend().particles().begin(), game.backend().particles().end(),
                      [&](const ParticleEvent& e) { return e.started && e.object == effect; }));
  }

  // Must stay declared before hand, which is built from it: members are initialised in the order
  // of their declaration.
  HeadlessGame game{gameOptions(contentDir())};
  Hand hand{game};
};

// ---- The start and the frame ----------------------------------------------------------------

TEST_F(SeatsTest, TheStageStartsAfreshWhateverAnEarlierStageLeft) {
  GameManager& gm = GameManager::Instance();
  // Each of these is set to something other than what is expected after the start, so the checks
  // below pass only if the stage resets it.
  gm.hammerCount = 4;
  gm.interiorArrw = true;
  gm.tireArrw = true;
  InteriorSeats::screwCheck = 17;
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(gm.hammerCount, 0);
  EXPECT_TRUE(gm.interiorSeatsArrw);
  EXPECT_FALSE(gm.interiorArrw);
  EXPECT_FALSE(gm.tireArrw);
  EXPECT_EQ(InteriorSeats::screwCheck, 0);

  // Gives the grid and the tool buttons time to slide in; their resting places are checked next.
  game.seconds(2);
  EXPECT_TRUE(near(object("grid").position(), {5.83f, -0.46f, 1}));
  EXPECT_TRUE(near(object("btn1").position(), {-5.25f, -2.62f, 1}));
  EXPECT_TRUE(near(object("btn2").position(), {-5.25f, -0.54f, 1}));
  EXPECT_TRUE(Hand::lit(object(item(1))));
  EXPECT_TRUE(wiggling(item(1)));
  for (int k = 2; k <= 5; ++k)
    EXPECT_FALSE(Hand::lit(object(item(k)))) << "item " << k;
  EXPECT_FALSE(Hand::lit(object("btn1")));
  EXPECT_FALSE(Hand::lit(object("btn2")));
  EXPECT_EQ(colour(item(4)), kHalf) << "items 4 and 5 stand dim until they are lit";
  EXPECT_EQ(colour(item(5)), kHalf);
}

TEST_F(SeatsTest, ItemsOneAndTwoBringTheBeamsAndTheTunnelFollowsTheSecondByItself) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(hand.tapItem(1));
  // The button stops accepting taps straight away, while its fade to half alpha is checked a
  // second later.
  EXPECT_FALSE(Hand::lit(object(item(1))));
  game.seconds(1);
  EXPECT_EQ(colour(item(1)), kHalf);
  EXPECT_FALSE(wiggling(item(1))) << "a tapped item stops wiggling";
  EXPECT_TRUE(near(object(part(1)).position(), kWorkSpot));
  EXPECT_TRUE(Hand::handed(object(part(1))));
  EXPECT_FALSE(Hand::lit(object(item(2))));

  ASSERT_TRUE(hand.place(1));
  EXPECT_EQ(colour(part(1)), kHidden);
  // Item 2 was still unlit when part 1 had arrived. What lights it is the placing of the part, not
  // its arrival.
  EXPECT_TRUE(Hand::lit(object(item(2))));
  ASSERT_TRUE(hand.tapItem(2));
  ASSERT_TRUE(hand.place(2));
  EXPECT_FALSE(Hand::lit(object(item(3)))) << "not before the tunnel is in";
  game.seconds(1);
  // Nothing was tapped for this part: it came after part 2 was placed, and to a spot different
  // from the other parts'.
  EXPECT_TRUE(near(object(part(3)).position(), {2.22f, -1.7f, 1}));
  ASSERT_TRUE(hand.place(3));
  EXPECT_TRUE(Hand::lit(object(item(3))));
  EXPECT_TRUE(wiggling(item(3)));
  EXPECT_EQ(hand.stage().gridBtnCount, 3);
}

struct OddNumberCase {
  const char* operation;
  int number;
  const char* missing;  // the error line names it
};

// GoogleTest finds this overload through the type's namespace and uses it to name the parameter in
// failure messages; without it the struct would be printed as raw bytes.
void PrintTo(const OddNumberCase& c, std::ostream* os) {
  *os << c.operation << " " << c.number;
}

class SeatsOddNumberTest : public SeatsTest, public ::testing::WithParamInterface<OddNumberCase> {};

TEST_P(SeatsOddNumberTest, ANumberWithoutAButtonOnlyGivesFeedbackAndBringsNothing) {
  const OddNumberCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  game.seconds(2);
  // No button sends these numbers, so the message goes to the stage directly. 0 and 6 lie just
  // outside the items 1 to 5, and 3 is one past the two tool buttons.
  game.world().send(object("InteriorSeats"), c.operation, c.number);
  game.seconds(1);
  // The tap effect still plays, once, although the number leads nowhere.
  EXPECT_EQ(played("hit1"), 1);
  const auto errors = lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find(c.missing), std::string::npos) << errors.front();
  // Things that have not been called wait below y = -4.5, so one that had been brought would show
  // up here by its height.
  for (const char* thing : {"part1", "part4", "part8", "hammer", "machine"})
    EXPECT_LT(object(thing).position().y, -4.5f) << thing;
  EXPECT_EQ(hand.stage().toolBtnCount, 0);
  EXPECT_EQ(GameManager::Instance().hammerCount, 0);
}

// The quotes belong to the text searched for, so 'item6' has to be named exactly and cannot match
// as part of a longer name.
INSTANTIATE_TEST_SUITE_P(GridAndTools, SeatsOddNumberTest,
                         ::testing::Values(OddNumberCase{"gridBtns", 0, "'item0'"},
                                           OddNumberCase{"gridBtns", 6, "'item6'"},
                                           OddNumberCase{"toolBtns", 3, "'btn3'"}));

// ---- The scene's layout -----------------------------------------------------------------------

TEST_F(SeatsTest, TheSceneKeepsPlacesOffTheWorkSpotsRodsUnderTheHammerAndScrewsOffTheTip) {
  ASSERT_NO_FATAL_FAILURE(start());
  for (int k = 1; k < kFirstSeat + kSeatCount; ++k) {
    const SceneObject& place = object(part(k) + "a");
    const Vec3 at = place.position();
    // Part 3 is measured from its own arrival spot, the other parts from the common one.
    const Vec3 spot = k == 3 ? Vec3{2.22f, -1.7f, 1} : kWorkSpot;
    // A part is accepted when it is less than 1 from its place in x and also in y, so being at
    // least 1 away on one axis is enough. From (1.83, -2.9), a place at (1.5, -1.5) would pass:
    // 0.33 apart in x but 1.4 in y.
    EXPECT_TRUE(std::fabs(at.x - spot.x) >= 1 || std::fabs(at.y - spot.y) >= 1)
        << part(k) << " would be placed at the first touch";
    EXPECT_LT(place.getComponent<SpriteRenderer>()->sortingOrder, 30)
        << "the knocking hammer is drawn at 30, over the car";
    EXPECT_EQ(place.getComponent<SpriteRenderer>()->color, kHidden) << part(k) << "a";
    EXPECT_EQ(object(part(k)).compareTag("parts"), true) << part(k);
    EXPECT_LT(object(part(k)).position().y, -4.5f) << part(k) << " waits out of sight";
  }
  for (int k = 12; k <= 15; ++k)
    EXPECT_EQ(game.find(part(k)), nullptr) << "no " << part(k) << ", in any form";
  EXPECT_FALSE(object("hammer").compareTag("parts"));

  const InteriorSeats& seats = hand.stage();
  // Listed in rod order, so that index rod - 1 is the set holding that rod's screws.
  const ObjectId sets[kRodCount] = {seats.set1, seats.set2, seats.set3, seats.set4};
  for (int rod = 1; rod <= kRodCount; ++rod) {
    const Vec3 fixed = hammerWindowOf(rod)->fixedAt;
    const Vec3 place = object(part(kFirstRod - 1 + rod) + "a").position();
    // fixedAt has z = 0, so the place's own depth is dropped before the two are compared.
    EXPECT_TRUE(near({place.x, place.y, 0}, fixed)) << "rod " << rod << " lies under the head";
    const SceneObject* set = game.world().get(sets[rod - 1]);
    ASSERT_NE(set, nullptr) << "set " << rod;
    EXPECT_FALSE(set->activeSelf()) << "set " << rod;
    for (int i = 0; i < kScrewsPerRod; ++i) {
      // Screws are numbered on through the sets: rod 1 has 1 to 4, and rod 3 starts at 4 * 2 + 0 +
      // 1 = 9. The children's order must match, as they are taken by index.
      const int c = kScrewsPerRod * (rod - 1) + i + 1;
      const SceneObject& screw = *set->child(i);
      EXPECT_EQ(screw.name(), steps::numbered("screw", c));
      EXPECT_TRUE(screw.compareTag("screws"));
      EXPECT_FALSE(Hand::armed(screw)) << screw.name();
      // Child 1 of a screw is its arrow and child 0 the anchor the machine settles on. Both are
      // fetched by index, so reordering the children in the scene would break this and later
      // tests.
      EXPECT_EQ(screw.child(1)->getComponent<SpriteRenderer>()->color, kHidden) << screw.name();
      // The tip (0.2 across) waits at the machine's work spot for every screw.
      const Vec3 size = screw.getComponent<BoxCollider>()->size();
      const Vec3 at = screw.position();
      // Tip and screw touch when their centres are 0.1 plus half the screw's size apart; 0.5 is
      // room beyond that. A screw 0.4 wide must be 0.8 away in x, so at 2.49 or less or at 4.09 or
      // more, unless it is far enough away in y.
      EXPECT_TRUE(std::fabs(at.x - kMachineSpot.x) >= 0.5f + 0.1f + size.x / 2 ||
                  std::fabs(at.y - kMachineSpot.y) >= 0.5f + 0.1f + size.y / 2)
          << screw.name() << " is within reach of the waiting tip";
    }
  }
}

// ---- A part in the hand ---------------------------------------------------------------------

struct DropCase {
  const char* name;
  float dx, dy;  // from the place
  bool placed;
};

void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.name;
}

class SeatsDropTest : public SeatsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(SeatsDropTest, APartIsPlacedWhileHeldWhenStrictlyWithinOneOfItsPlace) {
  const DropCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(hand.tapItem(1));
  SceneObject& beam = object(part(1));
  ASSERT_TRUE(hand.waitUntil([&] { return Hand::handed(beam); }));
  const Vec3 place = object(part(1) + "a").position();

  // The finger stays down, so the checks that follow see what happens during the drag and not what
  // the release does.
  hand.carry(beam, {place.x + c.dx, place.y + c.dy, 0}, false);
  // The handle is gone exactly when the part was accepted, so one comparison serves both kinds of
  // case.
  EXPECT_EQ(beam.getComponent<interiorseats_drag>() == nullptr, c.placed);
  if (c.placed) {
    EXPECT_EQ(colour(part(1)), kHidden) << "placed while the finger is still down";
    EXPECT_EQ(colour(part(1) + "a"), kShown);
    // Letting go after the part is placed must neither undo the placing nor keep the next item
    // from being lit.
    hand.release();
    EXPECT_TRUE(Hand::lit(object(item(2))));
    return;
  }
  EXPECT_EQ(order(part(1)), 60) << "lifted while held";
  EXPECT_EQ(colour(part(1) + "a"), kHalf) << "its place shows as a hint";
  hand.release();
  // A miss undoes everything the drag changed: position, drawing order and the hint. The part
  // keeps waiting and the stage does not move on.
  EXPECT_TRUE(near(beam.position(), kWorkSpot));
  EXPECT_EQ(order(part(1)), 20);
  EXPECT_EQ(colour(part(1) + "a"), kHidden);
  EXPECT_FALSE(Hand::lit(object(item(2))));
}

// The reach is a square, not a circle: at (0.99, 0.99) the part is 1.4 from its place and is still
// accepted, while 1.02 along one axis is refused. The cases stay a little off 1 because a pointer
// drag cannot hit the bound exactly.
INSTANTIATE_TEST_SUITE_P(Reach, SeatsDropTest,
                         ::testing::Values(DropCase{"Within0_99", 0.99f, 0.99f, true},
                                           DropCase{"Within0_99Below", -0.99f, -0.99f, true},
                                           DropCase{"JustOutsideInX", 1.02f, 0, false},
                                           DropCase{"JustOutsideInY", 0, -1.02f, false},
                                           DropCase{"FarOff", -3, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeatsTest, APartLetGoGoesBackToWhereThatPressFoundIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(hand.tapItem(1));
  SceneObject& beam = object(part(1));
  ASSERT_TRUE(hand.waitUntil([&] { return Hand::handed(beam); }));
  // Somewhere else than where it came to, as a tidier content could leave it.
  const Vec3 elsewhere{1.5f, -2.4f, 1};
  // Moved after it was handed over, so a handle that remembered its arrival spot instead of the
  // spot at the press would send it to the wrong place.
  beam.setPosition(elsewhere);
  // Takes the origin to (1.8, -2.2, 0), far enough to tell a return from no movement at all.
  hand.carry(beam, elsewhere + Vec3{0.3f, 0.2f, -1});
  EXPECT_TRUE(near(beam.position(), elsewhere));
  EXPECT_TRUE(Hand::handed(beam));
}

// ---- Tool buttons and the hammer ------------------------------------------------------------

TEST_F(SeatsTest, ASecondTapOnTheHammerButtonWhileTheHammerIsOutDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(startAtRod(1));
  ASSERT_TRUE(hand.tapItem(3));
  ASSERT_TRUE(hand.place(kFirstRod));
  ASSERT_TRUE(Hand::lit(object("btn1")));
  ASSERT_TRUE(hand.tapTool(1));
  game.seconds(1);
  EXPECT_TRUE(near(object("hammer").position(), kHammerSpot));
  EXPECT_EQ(colour("btn1"), kHalf);

  // Taps the position directly, because tapWhenLit would wait for a button that is now dim and
  // never tap it.
  hand.tap(object("btn1").position());
  game.seconds(1);
  EXPECT_EQ(GameManager::Instance().hammerCount, 1);
  // A second arrival would have moved the hammer or raised the count; the window used for the rod
  // depends on that count.
  EXPECT_TRUE(near(object("hammer").position(), kHammerSpot));
  EXPECT_EQ(played("hit1"), 4) << "the taps on items 1, 2, 3 and btn1, no more";
}

struct HammerCase {
  const char* name;
  int rod;
  std::vector<Vec3> path;  // where the hammer's origin is taken, world
  bool fixed;
  Vec3 fixedAt;  // local
};

void PrintTo(const HammerCase& c, std::ostream* os) {
  *os << c.name;
}

class SeatsHammerTest : public SeatsTest, public ::testing::WithParamInterface<HammerCase> {};

TEST_P(SeatsHammerTest, TheHammerIsSetDownOnlyInsideTheWindowOfTheRodBeingWorkedOn) {
  const HammerCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(startAtRod(c.rod));
  ASSERT_TRUE(hand.tapItem(3));
  ASSERT_TRUE(hand.place(kFirstRod - 1 + c.rod));
  ASSERT_TRUE(hand.tapTool(1));
  SceneObject& hammer = object("hammer");
  ASSERT_TRUE(hand.waitUntil([&] { return Hand::handed(hammer); }));
  ASSERT_EQ(GameManager::Instance().hammerCount, c.rod);
  // Read before the press, since holding the hammer raises its order to 60 and a miss has to
  // restore this value.
  const int restOrder = order("hammer");

  hand.carry(hammer, c.path, false);
  if (!c.fixed) {
    EXPECT_TRUE(Hand::handed(hammer));
    EXPECT_EQ(order("hammer"), 60);
    hand.release();
    EXPECT_TRUE(near(hammer.position(), kHammerSpot)) << "back to where the press found it";
    EXPECT_EQ(order("hammer"), restOrder);
    return;
  }
  EXPECT_EQ(hammer.getComponent<interiorseats_drag>(), nullptr);
  // The hammer snaps to the rod's fixed spot wherever inside the window it was held: taken to (1,
  // 0) for rod 1, it ends at (0.66, -0.33).
  EXPECT_TRUE(near(hammer.localPosition(), c.fixedAt));
  EXPECT_EQ(order("hammer"), 30);
  EXPECT_TRUE(hammer.getComponent<hammer_rotate>()->enabled()) << "it knocks";
  EXPECT_EQ(loopPlaying(), "hammer");
  hand.release();
  EXPECT_TRUE(near(hammer.localPosition(), c.fixedAt)) << "no release reaches a fixed hammer";
  // Stops short of the full second of knocking, and the next wait goes past it to 1.1. The frames
  // spent in carry after the hammer was fixed count too, hence the margin.
  game.seconds(0.8);
  EXPECT_TRUE(hammer.getComponent<hammer_rotate>()->enabled());
  EXPECT_FALSE(Hand::lit(object(item(4))));
  game.seconds(0.3);
  EXPECT_FALSE(hammer.getComponent<hammer_rotate>()->enabled()) << "a second's knock";
  EXPECT_TRUE(near(hammer.localEulerAngles(), {0, 0, 0}));
  game.seconds(0.8);
  // The hammer has gone out of sight again, and item 4 is lit once it has left, not when the
  // knocking stops.
  EXPECT_TRUE(near(hammer.position(), {2.89f, -6.15f, 1}));
  EXPECT_EQ(loopPlaying(), "");
  EXPECT_TRUE(Hand::lit(object(item(4))));
  EXPECT_TRUE(object(item(4)).getComponent<grid_btn>()->enabled());
  // The button accepts taps before its colour has finished fading in, so the full colour gets more
  // time.
  game.seconds(0.8);
  EXPECT_EQ(colour(item(4)), kShown);
  EXPECT_TRUE(wiggling(item(4)));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SeatsHammerTest,
    ::testing::Values(
        HammerCase{"Rod1InItsWindow", 1, {{1, 0, 0}}, true, {0.66f, -0.33f, 0}},
        // Round the window's lower left corner, not through it.
        HammerCase{"Rod1JustLeftOfItsWindow", 1, {{-1, -1.5f, 0}, {-0.56f, 0, 0}}, false, {}},
        HammerCase{"Rod2AtRod1sSpot", 2, {{1, 0, 0}}, false, {}},
        HammerCase{"Rod2InItsWindow", 2, {{-2, 0, 0}}, true, {-2.5f, -0.2f, 0}},
        HammerCase{"Rod4InItsWindow", 4, {{-2.2f, -2.3f, 0}}, true, {-2.57f, -2.04f, 0}},
        // The head's middle on the rod: the face is below it.
        HammerCase{
            "HeadOnRod1", 1, {{0.66f, -0.33f - kHeadAboveFace, 0}}, true, {0.66f, -0.33f, 0}},
        // The rod is 1.8 long; these are 1.5 past its right-hand end, and below it.
        HammerCase{"HeadAHandRightOfRod1", 1, {{3.06f, -0.33f - kHeadAboveFace, 0}}, false, {}},
        HammerCase{"HeadAHandBelowRod1", 1, {{0.66f, -1.83f - kHeadAboveFace, 0}}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pointer cannot land the hammer on a bound to the last bit; the windows themselves can.
TEST(SeatsHammerWindows, EachIsOpenAndBelongsToOneRod) {
  for (int rod = 1; rod <= kRodCount; ++rod) {
    const DropSpot& spot = *hammerWindowOf(rod);
    const DropWindow& w = spot.window;
    const Vec3 m = w.middle();
    EXPECT_TRUE(w.holds(spot.fixedAt)) << "rod " << rod << ": the face set down on it";
    // The middle of each side, so that one coordinate lies on its bound and the other well inside.
    // A bound that let its own value in would fail here.
    for (const Vec3 edge :
         {Vec3{w.minX, m.y, 0}, Vec3{w.maxX, m.y, 0}, Vec3{m.x, w.minY, 0}, Vec3{m.x, w.maxY, 0}}) {
      EXPECT_FALSE(w.holds(edge)) << "rod " << rod << " at (" << edge.x << ", " << edge.y << ")";
    }
    for (int other = 1; other <= kRodCount; ++other) {
      if (other != rod) {
        // Were two windows to share a rod's spot, a hammer set down on the wrong rod could be
        // accepted.
        EXPECT_FALSE(hammerWindowOf(other)->window.holds(spot.fixedAt))
            << "rod " << rod << "'s spot in rod " << other << "'s window";
      }
    }
  }
  // 0 and 5 are the counts just outside rods 1 to 4; callers get null for them and must not
  // dereference it.
  EXPECT_EQ(hammerWindowOf(0), nullptr) << "no rod yet: the hammer is fixed nowhere";
  EXPECT_EQ(hammerWindowOf(5), nullptr);
}

// ---- The rods and their screws --------------------------------------------------------------

struct RodCase {
  // firstScrew follows from the rod as 4 * (rod - 1) + 1, which gives 1, 5, 9 and 13.
  int rod;
  bool noPartLogged;  // the fourth tap on item 3 says so, and still brings "part7"
  int firstScrew;
  bool arrowWhileWaiting;  // the first rod's arrows show at once, later ones only while held
};

void PrintTo(const RodCase& c, std::ostream* os) {
  *os << "rod " << c.rod;
}

class SeatsRodTest : public SeatsTest, public ::testing::WithParamInterface<RodCase> {};

TEST_P(SeatsRodTest, EachRodIsBroughtKnockedInAndScrewedDownWithItsOwnFourScrews) {
  const RodCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(startAtRod(c.rod));
  const int rodPart = kFirstRod - 1 + c.rod;
  ASSERT_TRUE(hand.tapItem(3));
  game.seconds(1);
  EXPECT_TRUE(near(object(part(rodPart)).position(), kWorkSpot));
  EXPECT_EQ(game.log().contains("no part"), c.noPartLogged);
  ASSERT_TRUE(hand.place(rodPart));
  EXPECT_TRUE(Hand::lit(object("btn1")));
  ASSERT_TRUE(hand.tapTool(1));
  ASSERT_TRUE(hand.knock());

  const InteriorSeats& seats = hand.stage();
  const ObjectId sets[kRodCount] = {seats.set1, seats.set2, seats.set3, seats.set4};
  SceneObject* set = game.world().get(sets[c.rod - 1]);
  ASSERT_NE(set, nullptr);
  // The set with the rod's screws stays inactive through the knocking; the tap on item 4 turns it
  // on.
  EXPECT_FALSE(set->activeSelf());
  ASSERT_TRUE(hand.tapItem(4));
  EXPECT_TRUE(set->activeSelf());
  EXPECT_EQ(game.log().contains("no screw"), c.rod == kRodCount);
  EXPECT_TRUE(Hand::lit(object("btn2")));
  game.seconds(1);
  EXPECT_EQ(object(part(kFirstRod + 1)).getComponent<interiorseats_drag>(), nullptr)
      << "what item 4 brings is the placed first rod: nothing is handed over";

  ASSERT_TRUE(hand.tapTool(2));
  // Made at once, before the machine has arrived. Had it counted, screwCheck would be past the
  // rod's first screw below.
  hand.tap(object("btn2").position());
  SceneObject& machine = object(kMachine);
  ASSERT_TRUE(hand.waitUntil([&] { return Hand::machineHanded(machine); }));
  EXPECT_TRUE(near(machine.position(), kMachineSpot));
  EXPECT_EQ(InteriorSeats::screwCheck, c.firstScrew) << "a second tap on btn2 changed nothing";
  for (int s = c.firstScrew; s < c.firstScrew + kScrewsPerRod; ++s) {
    // Both are needed: after a screw the machine goes back and is handed over again, and the next
    // screw is armed in its turn.
    ASSERT_TRUE(hand.waitUntil([&] { return Hand::machineHanded(machine) && hand.armed(s); }))
        << "screw " << s;
    EXPECT_EQ(InteriorSeats::screwCheck, s);
    SceneObject& arrow = *object(steps::numbered("screw", s)).child(1);
    EXPECT_EQ(arrow.getComponent<SpriteRenderer>()->color, c.arrowWhileWaiting ? kShown : kHidden)
        << "screw " << s << " waiting";
    // Pressed and let go without moving, so the arrow can be seen to follow the holding while no
    // screw is touched. The real drag comes after, in hand.screw().
    hand.finger().press(machine.getComponent<BoxCollider>()->worldBox().center);
    EXPECT_EQ(arrow.getComponent<SpriteRenderer>()->color, kShown) << "screw " << s << " held";
    hand.release();
    EXPECT_EQ(arrow.getComponent<SpriteRenderer>()->color, kHidden) << "screw " << s << " let go";
    ASSERT_TRUE(hand.screw()) << "screw " << s;
    EXPECT_EQ(arrow.getComponent<SpriteRenderer>()->color, kHidden);
  }
  const bool last = c.rod == kRodCount;
  // After the last rod the stage goes on to the seats with item 5; after the others it returns to
  // item 3 for the next rod.
  ASSERT_TRUE(hand.waitUntil([&] { return Hand::lit(object(item(last ? 5 : 3))); }));
  // For rods 1 to 3 the counter stays on the rod's last screw, as 8 for rod 2, and the next tap on
  // btn2 moves it to 9. After the last rod it goes one past screw 16.
  EXPECT_EQ(InteriorSeats::screwCheck, last ? 17 : kScrewsPerRod * c.rod);
  EXPECT_TRUE(near(machine.position(), {3.29f, -5, 1}));
  EXPECT_EQ(game.log().contains("screw fixing done"), last);
  EXPECT_FALSE(Hand::lit(object(item(last ? 3 : 5))));
  EXPECT_TRUE(wiggling(item(last ? 5 : 3))) << "a lit item wiggles again";
  // front() is evaluated only when the expectation fails, so it is not called on an empty list.
  EXPECT_TRUE(lines(LogLevel::Error).empty()) << lines(LogLevel::Error).front();
}

INSTANTIATE_TEST_SUITE_P(FourRods, SeatsRodTest,
                         ::testing::Values(RodCase{1, false, 1, true}, RodCase{2, false, 5, false},
                                           RodCase{3, false, 9, false},
                                           RodCase{4, true, 13, false}));

TEST_F(SeatsTest, TheMachineScrewsForASecondOnTheScrewThenComesBackForTheNext) {
  ASSERT_NO_FATAL_FAILURE(startAtRod(1));
  ASSERT_TRUE(hand.tapItem(3));
  ASSERT_TRUE(hand.place(kFirstRod));
  ASSERT_TRUE(hand.tapTool(1));
  ASSERT_TRUE(hand.knock());
  ASSERT_TRUE(hand.tapItem(4));
  ASSERT_TRUE(hand.tapTool(2));
  ASSERT_TRUE(hand.screw());
  SceneObject& machine = object(kMachine);
  // Taken from the screw's first child, because the machine's origin settles there and not on the
  // screw's own centre.
  const Vec3 anchor = object("screw1").child(0)->position();
  EXPECT_TRUE(near(machine.position(), {anchor.x, anchor.y, 0}));
  EXPECT_TRUE(machine.getComponent<machine_rotate>()->enabled()) << "it wobbles";
  EXPECT_EQ(loopPlaying(), "machine");
  // Still just inside the second of screwing; the 0.2 after it brings the total to 1.1, when sound
  // and wobble must have stopped.
  game.seconds(0.9);
  EXPECT_TRUE(near(machine.position(), {anchor.x, anchor.y, 0}));
  // The next screw stays disarmed while the machine is at work, so the tip cannot set it off on
  // the way back.
  EXPECT_FALSE(hand.armed(2));
  game.seconds(0.2);
  EXPECT_EQ(loopPlaying(), "");
  EXPECT_FALSE(machine.getComponent<machine_rotate>()->enabled());
  EXPECT_TRUE(near(machine.localEulerAngles(), {0, 0, 0}));
  game.seconds(0.8);
  EXPECT_TRUE(near(machine.position(), kMachineSpot));
  EXPECT_TRUE(Hand::machineHanded(machine));
  EXPECT_TRUE(hand.armed(2));
  EXPECT_FALSE(hand.armed(1)) << "a screw fires once";
}

// ---- What waits out of sight ------------------------------------------------------------------

TEST_F(SeatsTest, APartStillWaitingHasNoHandleSoEvenInSightItCannotBePlaced) {
  ASSERT_NO_FATAL_FAILURE(startAtRod(1));
  // Ends with item 3 lit but not tapped, so rod 2 has not been called when it is moved into sight
  // below.
  ASSERT_TRUE(hand.playRod(1));
  EXPECT_EQ(hand.stage().toolBtnCount, 5) << "the first rod's item-4 arrival still counts";
  for (int k = kFirstRod + 1; k < kFirstSeat + kSeatCount; ++k)
    EXPECT_EQ(object(part(k)).getComponent<interiorseats_drag>(), nullptr) << part(k);

  // The second rod where a letterbox touch could once reach it: in sight, at the work spot.
  SceneObject& rod = object(part(kFirstRod + 1));
  rod.setPosition(kWorkSpot);
  const Vec3 place = object(part(kFirstRod + 1) + "a").position();
  Finger& finger = hand.finger();
  // Steered by hand, without carry: the finger goes from the work spot straight to the rod's
  // place, a path that would place it if it had a handle.
  finger.press(kWorkSpot);
  finger.moveTo({place.x, place.y, 0}, 12);
  game.frames(4);
  finger.release();
  // The rod has not followed the finger, its place shows no hint and btn1 stays dark, so the order
  // of the stage is unchanged.
  EXPECT_TRUE(near(rod.position(), kWorkSpot));
  EXPECT_EQ(colour(part(kFirstRod + 1)), kShown);
  EXPECT_EQ(colour(part(kFirstRod + 1) + "a"), kHidden);
  EXPECT_FALSE(Hand::lit(object("btn1")));
}

// ---- The seats and the end --------------------------------------------------------------------

TEST_F(SeatsTest, TheWholeStageEndsAfterTheFourthSeatAndASecondVisitScrewsFromTheFirst) {
  // All four rods are played first, which leaves the counter at 17 and the seats still to come.
  ASSERT_NO_FATAL_FAILURE(startAtRod(kRodCount + 1));
  int litItem5 = 0;
  for (int k = kFirstSeat; k < kFirstSeat + kSeatCount; ++k) {
    ASSERT_TRUE(hand.waitUntil([&] { return Hand::lit(object(item(5))); })) << "seat " << k;
    ++litItem5;
    // Checked before each seat, so an end declared after the third would be caught.
    EXPECT_FALSE(game.log().contains("scene end"));
    ASSERT_TRUE(hand.tapItem(5));
    game.seconds(1);
    EXPECT_TRUE(near(object(part(k)).position(), kWorkSpot)) << "seat " << k;
    ASSERT_TRUE(hand.place(k)) << "seat " << k;
  }
  EXPECT_EQ(litItem5, kSeatCount);
  EXPECT_FALSE(Hand::lit(object(item(5))));
  EXPECT_FALSE(GameManager::Instance().interiorSeatsArrw);
  EXPECT_EQ(played("endtask"), 1);
  game.seconds(2);
  // The grid leaves to the right and the tool buttons shrink to nothing, so there is no button
  // left to tap.
  EXPECT_TRUE(near(object("grid").position(), {10, -0.46f, 1}));
  EXPECT_TRUE(near(object("btn1").localScale(), {0, 0, 1}));
  EXPECT_TRUE(near(object("btn2").localScale(), {0, 0, 1}));
  game.seconds(10);
  // One more than the number of seats, and unchanged after ten idle seconds.
  EXPECT_EQ(hand.stage().finalSeatCount, kSeatCount + 1) << "nothing more happens";

  EXPECT_EQ(stageLines(), kStageLines);
  EXPECT_TRUE(lines(LogLevel::Error).empty()) << lines(LogLevel::Error).front();

  // The screw counter outlives the scene at 17; a second visit in the same run starts it anew.
  ASSERT_EQ(InteriorSeats::screwCheck, 17);
  // The fixture's reset does not run between the two visits, so the stage itself has to clear the
  // counter. Without that the tap on btn2 would go on from 17 and screw 1 would never be armed.
  ASSERT_NO_FATAL_FAILURE(startAtRod(1));
  ASSERT_TRUE(hand.tapItem(3));
  ASSERT_TRUE(hand.place(kFirstRod));
  ASSERT_TRUE(hand.tapTool(1));
  ASSERT_TRUE(hand.knock());
  ASSERT_TRUE(hand.tapItem(4));
  ASSERT_TRUE(hand.tapTool(2));
  ASSERT_TRUE(hand.waitUntil([&] { return Hand::machineHanded(object(kMachine)); }));
  EXPECT_EQ(InteriorSeats::screwCheck, 1);
  EXPECT_TRUE(hand.armed(1));
}

TEST_F(SeatsTest, TheAutoplayPlayerFitsEveryPartAndThenWaitsAsThereIsNoWayOn) {
  ASSERT_NO_FATAL_FAILURE(start());
  Autoplay player(game.world());
  // Sixty frames make a second. The player's events go through the backend like a real pointer's,
  // then the frame runs, so its next decision sees their effect.
  const auto play = [&](double seconds) {
    for (int frame = 0; frame < seconds * 60; ++frame) {
      // Made anew for each frame, so events already pushed are not sent again.
      FrameInput input;
      player.feed(input);
      for (const PointerEvent& e : input.pointer)
        game.backend().pushPointer(e);
      game.frame();
    }
  };
  // Looks for the end once per second of game time and gives up after 600. A player that got stuck
  // would then fail on the missing lines instead of hanging the test.
  for (int s = 0; s < 600 && !game.log().contains("scene end"); ++s)
    play(1);
  // Ten more seconds with nothing left to do: the player must not bring about another stage line
  // or an error.
  play(10);
  EXPECT_EQ(stageLines(), kStageLines);
  EXPECT_TRUE(lines(LogLevel::Error).empty()) << lines(LogLevel::Error).front();
  EXPECT_TRUE(near(object("grid").position(), {10, -0.46f, 1}));
  // The log shows that the stage ended; this shows that the seats really stand on their places.
  for (int k = kFirstSeat; k < kFirstSeat + kSeatCount; ++k)
    EXPECT_EQ(colour(part(k) + "a"), kShown) << part(k);
}

}  // namespace
}  // namespace cw::test
