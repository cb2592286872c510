// The front side played through the pointer on the game's own scene 6: the bonnet and the hook,
// the engine parts dragged into the panel, the two welding spots welded with the gun's tip, the
// wrench turned on its bolt, the finished engine lowered in two taps, the bay filled from the
// item panel, and "next". Cases start from the scene's start and play up to the step they look
// at, as a child would.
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
#include "platform/colliders.h"
#include "platform/scene_loader.h"
#include "platform/sprite.h"
#include "stage_hand.h"
#include "stages/frontside/front_side.h"
#include "stages/frontside/parts_drag.h"
#include "stages/frontside/welding_spot.h"
#include "test_support.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

// The welding cases pass this as a frame's length, so that one frame carries one physics step and
// counted frames are counted steps. Three times this length puts three steps into a single frame.
constexpr double kPhysicsStep = 0.02;

// A part counts as handed over while it carries a drag handle that has started and has not been
// asked to go. Looking at removalRequested as well means that a handle on its way out already
// reads as taken from the hand; without a handle the answer is false.
bool handed(const SceneObject& o) {
  const auto* handle = o.getComponent<frontside_drag>();
  return handle && handle->started() && !handle->removalRequested();
}

// A child's hand at the front side: it taps the lit buttons, drags the waiting part by its grip
// onto its place, rests the gun's tip on the armed spot and drops the wrench on its bolt, going
// only by where things are. Every gesture is pointer input.
class Hand : public StageHand {
 public:
  using StageHand::StageHand;

  FrontSide& stage() { return *must("FrontSide").getComponent<FrontSide>(); }

  /// Waits for the button that sends OPERATION to be lit and still, taps it, and gives it its
  /// moment to shrink back and send.
  bool tap(std::string_view operation, int number = 0) {
    // This starts far from any button, so the first look can't count as still. A button has to be
    // found at the same place in two looks, which keeps the finger from aiming at one that is
    // still sliding in.
    Vec3 seen{1e9f, 0, 0};
    if (!waitUntil([&] {
          SceneObject* b = buttonSending(operation, number);
          if (!b) return false;
          const Vec3 now = b->position();
          const bool still = distance(now, seen) < 1e-5f;
          seen = now;
          return still;
        })) {
      return false;
    }
    // The button is looked up again because the wait hands back only true or false. A wait that
    // failed has returned above, so the lookup follows directly on a look that found the button.
    finger_.tap(Autoplay::aimAt(*buttonSending(operation, number)));
    game_.seconds(0.2);
    return true;
  }

  // Looks the object up afresh each time and treats a null as "not yet", so it can wait for a part
  // that is still inactive. It is the gate before each gesture: place, weld and turnWrench give up
  // with false when it does.
  bool waitHanded(std::string_view name) {
    return waitUntil([&] {
      const SceneObject* o = game_.find(name);
      return o && handed(*o);
    });
  }

  /// Presses PART by its grip and moves the finger so that the part's origin comes to TO.
  void grabAndMove(SceneObject& part, Vec3 to, int frames = 8) {
    // The finger holds the grip, not the origin, so the target is shifted by the distance between
    // them. With the origin at (4, 0) and the grip at (5, -0.6), hold is (-1, 0.6); to bring the
    // origin to (0, 0) the finger goes to (1, -0.6). The finger stays down afterwards, so the
    // caller has to release it.
    const Vec3 grip = Autoplay::aimAt(part);
    const Vec3 hold = part.position() - grip;
    finger_.press(grip);
    finger_.moveTo(to - hold, frames);
  }
  void release() { finger_.release(); }
  void moveTo(Vec3 at, int frames = 1) { finger_.moveTo(at, frames); }
  Vec3 finger() const { return finger_.position(); }

  /// Drags the waiting part NAME onto its place; true when it was fixed.
  bool place(std::string_view name) {
    if (!waitHanded(name)) return false;
    SceneObject& part = must(name);
    // The places are named after their parts with an "a" added, as in "part3a"; the bumper's has
    // an underscore and needs its own case.
    const std::string placeName = name == "bumper" ? "bumper_a" : std::string(name) + "a";
    grabAndMove(part, must(placeName).position());
    release();
    // A part that was fixed has lost its handle altogether, while one let go elsewhere keeps it
    // and returns to where it waited. The missing component therefore tells the two outcomes
    // apart.
    return part.getComponent<frontside_drag>() == nullptr;
  }

  /// Where the gun's origin must be for its tip to rest on SPOT.
  Vec3 tipOn(const SceneObject& spot) {
    // The tip is the gun's child "col", and its offset from the gun's origin is taken from where
    // both are now. If the tip sits 1 left of and 0.5 above the origin, the origin must go 1 right
    // of and 0.5 below the spot.
    SceneObject& gun = must("welding");
    return spot.position() - (gun.findChild("col")->position() - gun.position());
  }

  /// Rests the gun's tip on the armed spot until it is welded; true when it was.
  bool weld() {
    if (!waitHanded("welding")) return false;
    // The number of the armed spot is read only after the gun has been handed over, since by then
    // the stage has set enginePart for this round. Read earlier, it could still be the number of
    // the round before.
    SceneObject& spot = must(steps::numbered("col", GameManager::Instance().enginePart));
    SceneObject& gun = must("welding");
    grabAndMove(gun, tipOn(spot));
    // A finished weld takes the handle off the gun while the finger is still down, so the wait
    // comes before the release. Letting go first would send the gun back to its rest with the spot
    // half done.
    const bool done = waitUntil([&] { return !handed(gun); }, 5);
    release();
    return done;
  }

  /// Drops the wrench into the middle of the window of turn W; true when it took its bolt.
  bool turnWrench(int w) {
    if (!waitHanded("wrench")) return false;
    // Turns are counted from 1 and the windows from 0, so turn 2 uses kWrenchWindows[1]. W must be
    // 1 or 2.
    const WrenchWindow& window = kWrenchWindows[w - 1];
    SceneObject& wrench = must("wrench");
    grabAndMove(wrench, window.window.middle());
    // Read before the release, because the bolt takes the wrench out of the hand during the drag
    // itself and not when the finger lifts.
    const bool onBolt = !handed(wrench);
    release();
    return onBolt;
  }

  // ---- The stage's steps, as the child plays them ----

  void openTheBonnetAndTheEngine() {
    ASSERT_TRUE(tap("tapBonnet"));
    ASSERT_TRUE(tap("tapEngine"));
  }

  /// From the start up to engine part N waiting in the panel.
  void playToEnginePart(int n) {
    // An ASSERT leaves only the function it stands in. These helpers are void for that reason, and
    // each call is wrapped so that a failed step also ends the caller instead of letting it play
    // on from a wrong state.
    ASSERT_NO_FATAL_FAILURE(openTheBonnetAndTheEngine());
    // Engine parts 2 and 3 are each followed by a weld, which has to be done before the next part
    // comes. For n = 4 the order is part 1, part 2, spot 1, part 3, spot 2, and then the wait for
    // part 4; for n = 1 the loop does nothing.
    for (int k = 1; k < n; ++k) {
      ASSERT_TRUE(place(steps::numbered("enginepart", k))) << "engine part " << k;
      if (k == 2 || k == 3) {
        ASSERT_TRUE(tap("tapBtnTools", 1));
        ASSERT_TRUE(weld()) << "spot after engine part " << k;
      }
    }
    ASSERT_TRUE(waitHanded(steps::numbered("enginepart", n)));
  }

  /// From the start up to the gun handed over for spot 1.
  void playToTheFirstSpot() {
    ASSERT_NO_FATAL_FAILURE(playToEnginePart(2));
    ASSERT_TRUE(place("enginepart2"));
    ASSERT_TRUE(tap("tapBtnTools", 1));
    ASSERT_TRUE(waitHanded("welding"));
  }

  /// From the start up to the wrench handed over for its first turn.
  void playToTheFirstTurn() {
    // Reaching engine part 4 includes both welds, so after it is placed the tool to take is the
    // second button's, the wrench.
    ASSERT_NO_FATAL_FAILURE(playToEnginePart(4));
    ASSERT_TRUE(place("enginepart4"));
    ASSERT_TRUE(tap("tapBtnTools", 2));
    ASSERT_TRUE(waitHanded("wrench"));
  }

  /// From the start up to the bay's first item lit.
  void playToTheBay() {
    ASSERT_NO_FATAL_FAILURE(playToTheFirstTurn());
    ASSERT_TRUE(turnWrench(1));
    ASSERT_TRUE(tap("tapFinalEngine"));
    // The same operation is sent twice: the first tap brings the hook back over the bay, the
    // second lowers the engine. As tap waits for a lit button at rest, the second can't land while
    // the engine is still swinging in.
    ASSERT_TRUE(tap("tapFinalEngine"));
    ASSERT_TRUE(waitUntil([&] { return buttonSending("gridBtns", 1) != nullptr; }));
  }

  /// From the bay's first item up to the bumper waiting with its handle.
  void fillTheBayUpToTheBumper() {
    for (int i = 1; i <= 3; ++i) {
      ASSERT_TRUE(tap("gridBtns", i));
      ASSERT_TRUE(place(steps::numbered("part", i))) << "part " << i;
    }
    // Item 4 serves two parts, so it is tapped once for each. Part 6 then comes without a tap, its
    // bolt takes the wrench's second turn, and the clips follow one at a time before the bumper is
    // handed over.
    for (const char* part : {"part4", "part5"}) {
      ASSERT_TRUE(tap("gridBtns", 4));
      ASSERT_TRUE(place(part)) << part;
    }
    ASSERT_TRUE(place("part6"));
    ASSERT_TRUE(turnWrench(2));
    for (int c = 1; c <= kFrontSideClips; ++c)
      ASSERT_TRUE(place(steps::numbered("clip", c))) << "clip " << c;
    ASSERT_TRUE(waitHanded("bumper"));
  }

  void fillTheBay() {
    ASSERT_NO_FATAL_FAILURE(fillTheBayUpToTheBumper());
    ASSERT_TRUE(place("bumper"));
    // Item 5 also serves two parts. Placing part 8 is what ends the stage, so nothing may be left
    // to do after this loop but "next".
    for (const char* part : {"part7", "part8"}) {
      ASSERT_TRUE(tap("gridBtns", 5));
      ASSERT_TRUE(place(part)) << part;
    }
  }

  void playToTheEnd() {
    ASSERT_NO_FATAL_FAILURE(playToTheBay());
    ASSERT_NO_FATAL_FAILURE(fillTheBay());
    SceneObject& next = must("next");
    // "next" is enabled from the scene's start and lies still off screen, so the stillness that
    // tap looks for would not show that it has arrived. Its resting place is waited for first.
    ASSERT_TRUE(waitUntil([&] { return near(next.position(), {4.73f, -3, 1}); }));
    ASSERT_TRUE(tap("next"));
  }
};

// Plays scene 6 headless with a Hand on its pointer. The scenes the stage asks for are collected
// in `requested`, and the cases judge the rest by object state, log lines and the backend's
// records of sounds and particles.
class FrontSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(gameSceneFiles().file(contentDir(), SceneIndex::FrontSide))) {
      // A skip returns from this SetUp with game and hand still null. A derived SetUp that goes on
      // to use them has to ask IsSkipped() first.
      GTEST_SKIP() << "no scene 6 in the content";
    }
    // GameManager is one instance for the whole process, and its enginePart and wrenchCount
    // outlive a game. They are reset here and again in TearDown, so that no case starts from what
    // another left or leaves something to the next.
    GameManager::Instance().resetForNewCar();
    game = std::make_unique<HeadlessGame>(options());
    // Notes the scene index the stage asks for and answers false. The loadScene call below does
    // not end up in the list: cases expect it to be empty until "next" is tapped.
    game->world().setLoadRequestListener([this](int index) {
      requested.push_back(index);
      return false;
    });
    hand = std::make_unique<Hand>(*game);
    ASSERT_TRUE(game->loadScene(SceneIndex::FrontSide));
    // The scene loads with its hint arrows transparent, and the stage lights the first one when it
    // starts. One frame lets that happen before a case looks.
    game->frame();
  }
  void TearDown() override { GameManager::Instance().resetForNewCar(); }
  // Called from SetUp and not from a constructor, so that a derived fixture's override, such as
  // the wide phone's, takes effect.
  virtual HeadlessGameOptions options() { return gameOptions(contentDir()); }

  SceneObject& object(std::string_view name) { return hand->must(name); }
  Color colour(std::string_view name) { return object(name).getComponent<SpriteRenderer>()->color; }
  // Compares whole lines and counts over everything captured so far, so "spot done" stands at 2
  // after the second weld, not at 1 again.
  int count(std::string_view line) {
    const auto& lines = game->log().captured();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const LogLine& l) { return l.text == line; }));
  }
  // Cases write errorLines().front() as the failure message. GoogleTest evaluates the message only
  // when the expectation fails, which here means the list is not empty.
  std::vector<std::string> errorLines() {
    std::vector<std::string> lines;
    for (const LogLine& l : game->log().captured()) {
      if (l.level == LogLevel::Error) lines.push_back(l.text);
    }
    return lines;
  }
  int particlesStarted(std::string_view effect) {
    const auto& events = game->backend().particles();
    return static_cast<int>(
        std::count_if(events.begin(), events.end(),
                      [&](const ParticleEvent& e) { return e.started && e.object == effect; }));
  }
  // Counts only plays that loop, so a sound started anew at every step would show as a number
  // above 1, and one-shot plays of the same clip are left out.
  int loopsStarted(std::string_view clip) {
    const auto& events = game->backend().sounds();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const SoundEvent& e) {
      return e.kind == SoundEvent::Play && e.loop && e.clip == clip;
    }));
  }

  std::unique_ptr<HeadlessGame> game;
  std::unique_ptr<Hand> hand;
  std::vector<int> requested;
};

// ---- The bonnet and the engine ----------------------------------------------------------------

TEST_F(FrontSideTest, TheBonnetOpensTheHookBringsTheEngineAndTheEngineOpensThePanel) {
  EXPECT_EQ(colour("arrw1"), steps::kShown);
  EXPECT_EQ(game->find("openbonnet"), nullptr);
  // Also shows that the button search passes over buttons that are not enabled: "main" is in the
  // scene from the start, with its button off.
  EXPECT_EQ(hand->buttonSending("tapEngine"), nullptr) << "the engine is not there yet";

  ASSERT_TRUE(hand->tap("tapBonnet"));
  EXPECT_EQ(game->find("closebonnet"), nullptr);
  EXPECT_NE(game->find("openbonnet"), nullptr);
  EXPECT_EQ(colour("arrw1"), steps::kHidden);
  game->seconds(1.25);
  EXPECT_TRUE(near(object("hook1").position(), {0, 1.68f, 1}));
  EXPECT_EQ(colour("arrw2"), steps::kShown);

  ASSERT_TRUE(hand->tap("tapEngine"));
  EXPECT_EQ(colour("arrw2"), steps::kHidden);
  EXPECT_EQ(hand->buttonSending("tapEngine"), nullptr);
  game->seconds(1.25);
  EXPECT_TRUE(near(object("popup").localScale(), {1, 1, 1}));
  EXPECT_TRUE(near(object("hook1").localPosition(), {-10, 1.68f, 0})) << "behind the panel";
  game->seconds(1.25);
  EXPECT_TRUE(near(object("enginepart1").position(), {-2.8f, -0.89f, 1}));
  EXPECT_TRUE(handed(object("enginepart1")));
  EXPECT_EQ(hand->stage().enginePartsCount, 1);
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// ---- Engine parts ----------------------------------------------------------------------------

struct LetGoCase {
  const char* name;
  // Where the part is let go, from its place. The finger's screen point misses a world point by
  // a millionth or so, so "a unit" is a hair more.
  Vec2 fromPlace;
  bool fixed;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// LetGoCase. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const LetGoCase& c, std::ostream* os) {
  *os << c.name;
}

class LetGoTest : public FrontSideTest, public ::testing::WithParamInterface<LetGoCase> {};

// "Within a unit" is measured on each axis by itself, not as a straight distance. The case (-0.99,
// -0.99) lies 1.4 units away and is still fixed, while (1.001, 0) is nearer and is not.
TEST_P(LetGoTest, AnEnginePartIsFixedOnlyStrictlyWithinAUnitOfItsPlace) {
  const LetGoCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(hand->playToEnginePart(1));
  SceneObject& part = object("enginepart1");
  SceneObject& place = object("enginepart1a");
  const Vec3 at = place.position() + Vec3{c.fromPlace.x, c.fromPlace.y, 0};
  // Come from far outside, straight across, so no earlier frame passes nearer the place.
  hand->grabAndMove(part, at + Vec3{c.fromPlace.x * 3, c.fromPlace.y * 3, 0}, 4);
  EXPECT_EQ(colour("enginepart1a"), steps::kHalfShown) << "held, its place shows";
  // One single frame carries the part from four times the offset to the offset itself: for 1.001
  // right, from 4.004 to 1.001. The finger moves by the same difference as the part, since the
  // grip keeps its distance from the origin.
  hand->moveTo(hand->finger() - Vec3{c.fromPlace.x * 3, c.fromPlace.y * 3, 0});
  // Checked with the finger still down: a part that comes near enough is fixed during the drag,
  // without waiting for the release.
  EXPECT_EQ(part.getComponent<frontside_drag>() == nullptr, c.fixed);
  if (c.fixed) {
    hand->release();
    EXPECT_EQ(colour("enginepart1"), steps::kHidden);
    EXPECT_EQ(colour("enginepart1a"), steps::kShown);
    game->seconds(1.3);
    EXPECT_TRUE(near(place.localScale(), {1, 1, 1})) << "the place settles to full size";
    EXPECT_EQ(hand->stage().enginePartsCount, 2) << "the next part comes";
    return;
  }
  hand->release();
  EXPECT_TRUE(near(part.position(), {-2.8f, -0.89f, 1})) << "back where it arrived";
  EXPECT_EQ(colour("enginepart1a"), steps::kHidden);
  EXPECT_EQ(part.getComponent<SpriteRenderer>()->sortingOrder, 35);
  // The throb starts anew from full size.
  EXPECT_TRUE(near(part.localScale(), {1, 1, 1}, 0.02f));
  // Shortly after the return the part has shrunk below 0.85 of its size, so the throb that invites
  // a touch is running again and the part can be taken once more.
  game->seconds(0.35);
  EXPECT_LT(part.localScale().x, 0.85f);
  EXPECT_EQ(hand->stage().enginePartsCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Edges, LetGoTest,
                         ::testing::Values(LetGoCase{"a unit right", {1.001f, 0}, false},
                                           LetGoCase{"a unit below", {0, -1.001f}, false},
                                           LetGoCase{"just inside right", {0.99f, 0}, true},
                                           LetGoCase{
                                               "just inside below left", {-0.99f, -0.99f}, true}));

// ---- Welding ---------------------------------------------------------------------------------

class WeldingTest : public FrontSideTest {
 protected:
  void SetUp() override {
    FrontSideTest::SetUp();
    // When the base SetUp skips, only that function returns and `hand` is null. Without this check
    // the next line would call through it.
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(hand->playToTheFirstSpot());
  }
  SceneObject& spot(int n) { return object(steps::numbered("col", n)); }
  /// Runs physics steps one per frame until DONE or LIMIT of them; how many it took.
  int stepsUntil(const std::function<bool()>& done, int limit) {
    // DONE is asked before each frame, so a condition that already holds gives 0, and one that
    // never does gives LIMIT. It is also asked once after the last frame, which lets a caller use
    // it to sample something at every step.
    int n = 0;
    while (!done() && n < limit) {
      game->frame(kPhysicsStep);
      ++n;
    }
    return n;
  }
};

TEST_F(WeldingTest, OnlyTheArmedSpotWeldsAndOnlyUnderTheTip) {
  EXPECT_EQ(GameManager::Instance().enginePart, 1);
  EXPECT_TRUE(liveCollider(spot(1)));
  EXPECT_TRUE(spot(1).getComponent<gun_col>()->enabled());
  EXPECT_FALSE(liveCollider(spot(2)));
  EXPECT_FALSE(spot(2).getComponent<gun_col>()->enabled());

  SceneObject& gun = object("welding");
  hand->grabAndMove(gun, hand->tipOn(spot(2)));
  EXPECT_EQ(colour("arrw_1"), steps::kShown) << "held, the gun shows its spot";
  game->seconds(1);
  EXPECT_EQ(colour("col2"), steps::kHalfShown) << "spot 2 is not armed yet: it waits dimmed";

  // The grip over spot 1, the tip well away from it.
  const Vec3 gripOnSpot = spot(1).position() - (Autoplay::aimAt(gun) - gun.position());
  hand->moveTo(hand->finger() + (gripOnSpot - gun.position()), 4);
  // These two make sure the trial is a real one: the grip's collider is live and stands over the
  // spot, so an unchanged colour can only mean that the grip does not weld.
  ASSERT_TRUE(liveCollider(gun));
  ASSERT_LT(std::fabs(Autoplay::aimAt(gun).x - spot(1).position().x), 0.05f);
  game->seconds(1);
  EXPECT_EQ(colour("col1"), steps::kShown) << "the grip alone welds nothing";
  hand->release();
  EXPECT_TRUE(near(gun.position(), {4.35f, 0, 1})) << "let go, the gun goes back to rest";
  EXPECT_EQ(colour("arrw_1"), steps::kHidden);
  EXPECT_EQ(count("spot done"), 0);
}

TEST_F(WeldingTest, AnOpaqueSpotIsWeldedAfterAbout143StepsAndAHalfFadedOneGoesOnFromItsAlpha) {
  SceneObject& gun = object("welding");
  hand->grabAndMove(gun, hand->tipOn(spot(1)));
  const int first = stepsUntil([] { return false; }, 60);
  EXPECT_EQ(colour("col1").r, 0) << "it turns black";
  hand->moveTo(hand->finger() + Vec3{0, 2, 0}, 1);
  const float reached = colour("col1").a;
  // Each step of contact takes 0.007 off the opacity, so 60 steps leave about 1 - 0.42 = 0.58. The
  // tolerance of 0.02 allows for nearly three steps of contact gained or lost while the gun moves
  // on and off.
  EXPECT_NEAR(reached, 1 - 0.007f * first, 0.02f);
  game->seconds(1);
  // Compared exactly: without contact nothing may touch the opacity, neither fading it further nor
  // restoring it.
  EXPECT_EQ(colour("col1").a, reached) << "lifted, the spot keeps its opacity";
  hand->release();

  hand->grabAndMove(gun, hand->tipOn(spot(1)));
  const int second = stepsUntil([&] { return count("spot done") > 0; }, 200);
  // 1 / 0.007 is 142.9, so a whole weld takes 143 steps. After 60 of them 0.58 is left, which is
  // 83 more; had the second hold started again from full, the sum would be over 200.
  EXPECT_GE(first + second, 143);
  EXPECT_LE(first + second, 146) << "the moves on and off take a step or two";
  EXPECT_EQ(count("spot done"), 1);
  EXPECT_EQ(gun.getComponent<frontside_drag>(), nullptr) << "the gun is taken from the hand";
  EXPECT_EQ(spot(1).getComponent<gun_col>(), nullptr);
  EXPECT_FALSE(liveCollider(spot(1)));
  hand->release();
}

TEST_F(WeldingTest, OneLongHoldWeldsInAbout143StepsWithOneSparkLoopAndOneFlare) {
  // Drops the sounds and particles recorded while playing up to this step, so that the counts
  // below belong to this one hold.
  game->backend().clearRecords();
  SceneObject& gun = object("welding");
  // The move takes a single frame, so that no contact is made on the way and the steps counted
  // below hold nearly the whole weld.
  hand->grabAndMove(gun, hand->tipOn(spot(1)), 1);
  // The first step of contact is its start; the fading steps come after it.
  const int fading = stepsUntil([&] { return count("spot done") > 0; }, 200) - 1;
  EXPECT_GE(fading, 143);
  EXPECT_LE(fading, 144);
  EXPECT_EQ(loopsStarted("spark"), 1);
  EXPECT_EQ(particlesStarted("flare"), 1);
  hand->release();
}

TEST_F(WeldingTest, AFrameOfThreePhysicsStepsEndsTheFadeOnceAndBringsEnginePartThree) {
  SceneObject& gun = object("welding");
  hand->grabAndMove(gun, hand->tipOn(spot(1)), 1);
  // 143 fading steps at three a frame need about 48 frames, so 60 are enough. The extra frame
  // after the loop would show a second "spot done" if the end were reported more than once.
  for (int frame = 0; frame < 60 && count("spot done") == 0; ++frame)
    game->frame(3 * kPhysicsStep);
  game->frame(3 * kPhysicsStep);
  EXPECT_EQ(count("spot done"), 1);
  hand->release();
  game->seconds(3);
  EXPECT_EQ(hand->stage().enginePartsCount, 3);
  EXPECT_TRUE(handed(object("enginepart3")));
  // Part 4 still waiting off to the left shows that one weld moved the stage on by one part and no
  // further.
  EXPECT_TRUE(near(object("enginepart4").position(), {-9, -0.89f, 1})) << "part 4 waits";
  EXPECT_TRUE(near(gun.position(), {10, gun.position().y, 1}, 1e-3f)) << "the gun left";
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(WeldingTest, TheRingRoundTheSpotFillsWithTheWeldStaysWhenLiftedAndFadesWhenDone) {
  SpriteRenderer& ring = *spot(1).findChild("ring")->getComponent<SpriteRenderer>();
  const auto frameShown = [&] {
    // Gives the index of the picture on show. A picture that is not among the frames gives the
    // size of the list, one more than `last`, and so fails the comparisons below.
    return static_cast<int>(std::find(ring.frames.begin(), ring.frames.end(), ring.image) -
                            ring.frames.begin());
  };
  const int last = static_cast<int>(ring.frames.size()) - 1;
  ASSERT_GE(last, 8) << "enough frames to be seen filling";
  EXPECT_EQ(ring.color.a, 0) << "hidden until the tip touches";

  SceneObject& gun = object("welding");
  hand->grabAndMove(gun, hand->tipOn(spot(1)));
  std::vector<int> seen;
  // The condition never holds; it is there to note the ring's picture before each step and after
  // the last. 72 steps at 0.007 fade the spot by about 0.504, which is why the share done is
  // expected between 0.4 and 0.6.
  stepsUntil(
      [&] {
        seen.push_back(frameShown());
        return false;
      },
      72);
  EXPECT_EQ(ring.color, steps::kShown);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "it only ever fills";
  const float done = 1 - colour("col1").a;
  // The picture is the one nearest to the share done. With `last` at 8 and 0.504 done, 0.504 * 8
  // is 4.03 and picture 4 is right; half a picture is the most that rounding can miss by.
  EXPECT_NEAR(frameShown(), done * last, 0.5f) << "the ring shows the share the spot has faded";
  EXPECT_GT(done, 0.4f);
  EXPECT_LT(done, 0.6f);

  hand->moveTo(hand->finger() + Vec3{0, 2, 0}, 1);
  const int reached = frameShown();
  game->seconds(1);
  EXPECT_EQ(frameShown(), reached) << "lifted, the ring keeps what was done";
  EXPECT_EQ(ring.color, steps::kShown);
  hand->release();

  hand->grabAndMove(gun, hand->tipOn(spot(1)));
  stepsUntil([&] { return count("spot done") > 0; }, 200);
  EXPECT_EQ(frameShown(), last) << "welded, the ring is full";
  hand->release();
  game->seconds(1);
  EXPECT_EQ(ring.color.a, 0) << "and fades away";
  EXPECT_EQ(spot(2).findChild("ring")->getComponent<SpriteRenderer>()->color.a, 0);
}

TEST_F(WeldingTest, TheSecondSpotIsArmedWithTheGunsNewGrip) {
  ASSERT_TRUE(hand->weld());
  EXPECT_EQ(colour("col2"), steps::kHalfShown) << "dimmed until its turn";
  ASSERT_TRUE(hand->place("enginepart3"));
  ASSERT_TRUE(hand->tap("tapBtnTools", 1));
  ASSERT_TRUE(hand->waitHanded("welding"));
  EXPECT_EQ(GameManager::Instance().enginePart, 2);
  // The grip is looked up only now, after the second handing over, because the stage sets the
  // gun's collider anew for this round.
  const auto* grip = object("welding").getComponent<BoxCollider>();
  ASSERT_NE(grip, nullptr);
  EXPECT_TRUE(near(grip->center(), {1.1f, -0.62f, -0.14f}));
  EXPECT_TRUE(near(grip->size(), {1.12f, 1.2f, 0.1f}));
  EXPECT_TRUE(liveCollider(spot(2)));
  EXPECT_EQ(colour("col2"), steps::kShown) << "armed, it shows at full colour";
  ASSERT_TRUE(hand->weld());
  EXPECT_EQ(count("spot done"), 2);
}

// ---- The wrench and the finished engine
// ----------------------------------------------------------

TEST_F(FrontSideTest, TheWrenchTakesOnlyTheWindowOfItsTurnThenSwingsAndThePanelLeaves) {
  ASSERT_NO_FATAL_FAILURE(hand->playToTheFirstTurn());
  SceneObject& wrench = object("wrench");
  EXPECT_EQ(GameManager::Instance().wrenchCount, 1);
  // Down and then into the second turn's window, outside the first's.
  hand->grabAndMove(wrench, {4.22f, -3, 0});
  // The wrench first went straight down from its rest and now goes straight across, ending at (0,
  // -3). This way round it stays below the first turn's window, which a slanted path might cross.
  hand->moveTo(hand->finger() + Vec3{-4.22f, 0, 0}, 6);
  EXPECT_TRUE(handed(wrench));
  EXPECT_EQ(colour("arrw_3"), steps::kShown);
  hand->release();
  EXPECT_TRUE(near(wrench.position(), {4.22f, -0.37f, 1}));
  EXPECT_EQ(colour("arrw_3"), steps::kHidden);

  ASSERT_TRUE(hand->turnWrench(1));
  EXPECT_TRUE(near(wrench.localPosition(), {0.36f, -0.33f, 0}));
  EXPECT_EQ(loopsStarted("wrench"), 1);
  // Looked at soon after the bolt took it, because the swing back from 30 degrees is short; later
  // the angle would no longer show that the wrench had turned.
  game->seconds(0.1);
  EXPECT_GT(wrench.localEulerAngles().z, 15) << "turned by 30 and swinging back";
  game->seconds(1.5);
  EXPECT_GT(wrench.position().x, 1) << "after its swing the wrench leaves";
  game->seconds(2.2);
  EXPECT_TRUE(near(object("popup").localPosition(), {14.1f, -0.33f, 1}));
  EXPECT_EQ(object("main").getComponent<SpriteRenderer>()->image, "Frontside/engine-fit");
  EXPECT_TRUE(near(object("main").localScale(), {1, 1, 0}));
  EXPECT_EQ(object("main").getComponent<VorlButton>()->TouchUp, "tapFinalEngine");
}

TEST_F(FrontSideTest, TheSecondTapLowersTheFinishedEngineIntoTheBayWhereItStays) {
  ASSERT_NO_FATAL_FAILURE(hand->playToTheFirstTurn());
  ASSERT_TRUE(hand->turnWrench(1));
  SceneObject& hook = object("hook1");
  SceneObject& engine = object("main");
  ASSERT_TRUE(hand->tap("tapFinalEngine"));
  EXPECT_EQ(colour("arw_1"), steps::kHidden);
  game->seconds(1.1);
  EXPECT_TRUE(near(hook.localPosition(), {0.09f, 1.68f, 1}));
  EXPECT_EQ(colour("arw_2"), steps::kShown);
  EXPECT_EQ(engine.parent(), &hook);

  ASSERT_TRUE(hand->tap("tapFinalEngine"));
  // Waits for the moment the engine changes parent. Its world position is checked there and again
  // after the hook has left: an engine still hanging from the hook would go with it to x = -10.
  ASSERT_TRUE(hand->waitUntil([&] { return engine.parent() != &hook; }, 2));
  EXPECT_EQ(engine.parent(), &object("FrontSide"));
  EXPECT_TRUE(near(engine.position(), {0.09f, 0.48f - 1.6f, 1}, 1e-3f)) << "the world pose stays";
  game->seconds(2);
  EXPECT_TRUE(near(hook.localPosition(), {-10, 1.68f, 1}));
  EXPECT_TRUE(near(engine.position(), {0.09f, 0.48f - 1.6f, 1}, 1e-3f));
  EXPECT_TRUE(near(object("btn1").localPosition(), {-8, -1.4f, 0}));
  EXPECT_TRUE(near(object("grid").position(), {5.89f, -0.62f, 1}));
  EXPECT_NE(hand->buttonSending("gridBtns", 1), nullptr);
}

// ---- The bay and the end
// -------------------------------------------------------------------------

TEST_F(FrontSideTest, TheBayTakesItemFourAndFiveTwiceTheWrenchClipsAndBumperAndEndsAtPartEight) {
  ASSERT_NO_FATAL_FAILURE(hand->playToTheBay());
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(hand->tap("gridBtns", i));
    ASSERT_TRUE(hand->place(steps::numbered("part", i)));
  }
  ASSERT_TRUE(hand->tap("gridBtns", 4));
  ASSERT_TRUE(hand->place("part4"));
  // Asks for the button by itself before tapping, so that a failure here says that item 4 did not
  // light again and is not taken for a missed drag.
  ASSERT_TRUE(hand->waitUntil([&] { return hand->buttonSending("gridBtns", 4) != nullptr; }))
      << "item 4 lights again for the second wire";
  ASSERT_TRUE(hand->tap("gridBtns", 4));
  ASSERT_TRUE(hand->place("part5"));
  ASSERT_TRUE(hand->place("part6")) << "the motor comes by itself";

  ASSERT_TRUE(hand->turnWrench(2));
  SceneObject& wrench = object("wrench");
  EXPECT_TRUE(near(wrench.localPosition(), {0.09f, -2.59f, 0}));
  EXPECT_EQ(wrench.getComponent<SpriteRenderer>()->sortingOrder, 9);
  for (int c = 1; c <= kFrontSideClips; ++c) {
    ASSERT_TRUE(hand->waitHanded(steps::numbered("clip", c))) << "clip " << c;
    EXPECT_TRUE(near(object(steps::numbered("clip", c)).position(), {4.08f, 0.33f, 1}));
    // With each clip waiting, the bumper must not have its handle yet, or a child could fix it
    // before the clips are in.
    EXPECT_FALSE(handed(object("bumper")));
    ASSERT_TRUE(hand->place(steps::numbered("clip", c)));
  }
  ASSERT_TRUE(hand->place("bumper"));
  for (const char* part : {"part7", "part8"}) {
    // Checked before each of the last two parts, so the second time round it shows that part 7
    // does not end the stage by itself.
    EXPECT_EQ(count("end scene"), 0);
    ASSERT_TRUE(hand->tap("gridBtns", 5));
    ASSERT_TRUE(hand->place(part));
  }
  EXPECT_EQ(count("end scene"), 1);
  EXPECT_NE(game->find("closebonnet"), nullptr) << "the bonnet closes";
  EXPECT_EQ(game->find("openbonnet"), nullptr);
  EXPECT_EQ(hand->buttonSending("tapBonnet"), nullptr) << "and stays shut";
  EXPECT_EQ(particlesStarted("endtask"), 1);
  game->seconds(0.8);
  EXPECT_TRUE(near(object("next").position(), {4.73f, -3, 1}));
  // The end only brings "next" into view; the wheels are asked for by the tap on it and not
  // before.
  EXPECT_TRUE(requested.empty());
  ASSERT_TRUE(hand->tap("next"));
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Wheels}));
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(FrontSideTest, ASecondVisitInOneProcessArmsTheFirstSpotAndTheFirstWrenchWindowAgain) {
  // What a finished visit leaves when the final screen's reset did not come in between.
  GameManager::Instance().enginePart = 2;
  GameManager::Instance().wrenchCount = 2;
  ASSERT_TRUE(game->loadScene(SceneIndex::FrontSide));
  game->frame();
  ASSERT_NO_FATAL_FAILURE(hand->playToTheFirstSpot());
  EXPECT_EQ(GameManager::Instance().enginePart, 1);
  EXPECT_TRUE(liveCollider(object("col1")));
  EXPECT_FALSE(liveCollider(object("col2")));
  EXPECT_TRUE(hand->weld());
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// ---- A wide phone ------------------------------------------------------------------------------

class WidePhoneTest : public FrontSideTest {
 protected:
  HeadlessGameOptions options() override {
    HeadlessGameOptions o = gameOptions(contentDir());
    o.backend.screen = {2400, 1080};
    return o;
  }
};

TEST_F(WidePhoneTest, ATapOnTheRightBarPressesNothingAndNextWaitsBeyondItsReach) {
  const float viewRight = 3.84f * kStageAspect;
  // The bar to the right of the view spans this far in world units.
  const float barWidth = (2400 - 1080 * kStageAspect) / 2 / (1080 / 7.68f);
  const SceneObject& next = object("next");
  const SceneObject& camera = object("Main Camera");
  EXPECT_GE(next.position().x - camera.position().x, 11);
  EXPECT_GT(next.position().x - 0.75f, viewRight + barWidth) << "no bar of this phone reaches it";

  Finger finger = game->finger();
  // Several heights are tried well inside the bar, since a press carried over to the view's edge
  // could meet different buttons at different heights.
  for (const float y : {-3.0f, -0.7f, 0.0f, 2.0f}) {
    finger.tap({viewRight + barWidth * 0.7f, y, 0});
    game->seconds(0.3);
  }
  EXPECT_TRUE(requested.empty());
  EXPECT_NE(hand->buttonSending("tapBonnet"), nullptr) << "nothing was pressed";
  EXPECT_EQ(game->find("openbonnet"), nullptr);
  // The control for the taps above: the same pointer does open the bonnet when it lands on it, so
  // their silence came from the bar.
  ASSERT_TRUE(hand->tap("tapBonnet")) << "the bonnet still opens to a tap on it";
  EXPECT_NE(game->find("openbonnet"), nullptr);
}

TEST_F(WidePhoneTest, TheWaitingBumperReachesUnderTheBarYetAPressThereDoesNotPickItUp) {
  ASSERT_NO_FATAL_FAILURE(hand->playToTheBay());
  ASSERT_NO_FATAL_FAILURE(hand->fillTheBayUpToTheBumper());
  SceneObject& bumper = object("bumper");
  const OrientedBox grip = bumper.getComponent<BoxCollider>()->worldBox();
  const float viewRight = 3.84f * kStageAspect;
  // Makes sure that the press below lands inside the grip's box, 0.1 past the view's edge.
  // Otherwise the bumper would stay put simply because the finger missed it.
  ASSERT_GT(grip.center.x + grip.half.x, viewRight + 0.1f) << "its grip reaches past the view";
  Finger finger = game->finger();
  finger.press({viewRight + 0.1f, grip.center.y, 0});
  // The finger goes all the way to the bumper's place, so a bumper that had been picked up would
  // be fixed there and gridItemCount would go from 4 to 5.
  finger.moveTo(object("bumper_a").position(), 8);
  EXPECT_TRUE(near(bumper.position(), {3.36f, 0.3f, 1}, 0.01f)) << "the bumper stays";
  finger.release();
  EXPECT_TRUE(handed(bumper));
  EXPECT_EQ(hand->stage().gridItemCount, 4);
  ASSERT_TRUE(hand->place("bumper")) << "taken by its grip on the screen, it goes";
  EXPECT_EQ(hand->stage().gridItemCount, 5);
}

// ---- The whole stage ------------------------------------------------------------------------

TEST_F(FrontSideTest, TheStagePlaysThroughThePointerToNextWhichAsksForTheWheels) {
  ASSERT_NO_FATAL_FAILURE(hand->playToTheEnd());
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Wheels}));
  EXPECT_EQ(count("spot done"), 2);
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(FrontSideTest, TheAutoplayPlayerPlaysTheStageToTheWheels) {
  Autoplay player(game->world());
  // The cap of 36,000 frames makes a player that gets stuck fail the expectation below instead of
  // running for ever.
  for (int frame = 0; requested.empty() && frame < 600 * 60; ++frame) {
    FrameInput input;
    player.feed(input);
    // The player's events go through the backend like a finger's, and before the frame that is to
    // see them, so the autoplay gets no way into the stage that a child lacks.
    for (const PointerEvent& e : input.pointer)
      game->backend().pushPointer(e);
    game->frame();
  }
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Wheels}));
  std::vector<std::string> milestones;
  for (const LogLine& l : game->log().captured()) {
    if (l.text == "spot done" || l.text == "end scene") milestones.push_back(l.text);
    EXPECT_NE(l.level, LogLevel::Error) << l.text;
  }
  // The order counts as well as the number: both spots have to be welded before the scene ends.
  EXPECT_EQ(milestones, (std::vector<std::string>{"spot done", "spot done", "end scene"}));
}

}  // namespace
}  // namespace cw::test
