// The back side played through the pointer on the game's own scene 5: five glue spots, five
// clips, a bumper chosen and hammered on, the lights of its style, a spoiler, the rating check
// and "next". A Hand plays the stage as a child does (taps on the lit buttons, drags of the
// handed part onto its place); the cases jump nothing, they play up to the step they look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "frontend/screens.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "stage_hand.h"
#include "stages/backside/back_side.h"
#include "stages/backside/backside_drag.h"
#include "test_support.h"
#include "toolkit/looping_effects.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

constexpr double kFrame = 1.0 / 60;
// Where a clip, and below it the hammer, stands once handed over. A part let go away from its
// place has to return here.
constexpr Vec3 kClipRest{1.45f, -0.4f, 1};
constexpr Vec3 kHammerRest{4.21f, -3.08f, 1};

// Counts the drag handles on a part, which getComponent cannot do as it yields a single one. A
// handle whose removal is requested may still be in the component list, so it is left out.
int handlesOn(const SceneObject& part) {
  const auto& all = part.components();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [](const auto& c) {
    return dynamic_cast<const backside_drag*>(c.get()) && !c->removalRequested();
  }));
}

// A child's hand on the back side: it taps the lit buttons and drags the part it is handed onto
// its place, going only by where things are. Every gesture is pointer input.
class Hand : public StageHand {
 public:
  using StageHand::StageHand;

  // Looked up afresh on each call, because a test may load the scene again and a kept reference
  // would then point into the old one.
  BackSide& stage() { return *must("BackSide").getComponent<BackSide>(); }

  /// Whether PART has been handed over: its handle has started and not been removed.
  bool handed(std::string_view name) {
    // A name that finds no object counts as not handed over. The answer turns false again once the
    // part is fixed and its handle goes, and the steps below use that as their sign of success.
    const SceneObject* o = game_.find(name);
    const auto* handle = o ? o->getComponent<backside_drag>() : nullptr;
    return handle && handle->started() && !handle->removalRequested();
  }

  /// Taps NAME once it is lit and has come to rest.
  bool tapWhenLit(std::string_view name) {
    // The first look at a lit button only stores its position, so at least two looks are needed. A
    // button still sliding in differs between looks, and a tap aimed at it could land where it no
    // longer is. If the wait fails, no tap is made.
    std::optional<Vec3> last;
    if (!waitUntil([&] {
          if (!buttonOn(name)) return false;
          const Vec3 now = must(name).position();
          const bool still = last && distance(*last, now) < 1e-5f;
          last = now;
          return still;
        })) {
      return false;
    }
    tap(Autoplay::aimAt(must(name)));
    return true;
  }
  // The 0.2 s afterwards lets the tap take effect, and tests that check straight after a tap rely
  // on it.
  void tap(Vec3 at) {
    finger_.tap(at);
    game_.seconds(0.2);
  }

  /// Takes PART by its grip and moves it until its origin is at TO; lets go unless told not to.
  void bring(std::string_view name, Vec3 to, bool letGo = true) {
    // The grip is usually not the part's origin, so the finger's goal is shifted by the
    // difference. With the origin at x = 0 and the grip at 1, bringing the origin to 5 sends the
    // finger to 5 - (0 - 1) = 6. The part may already be fixed on the way, before the finger is
    // lifted.
    SceneObject& part = must(name);
    const Vec3 grip = Autoplay::aimAt(part);
    finger_.press(grip);
    finger_.moveTo(to - (part.position() - grip), 12);
    if (letGo) finger_.release();
  }
  /// Moves the held finger on until NAME's origin is at TO.
  void carryOn(std::string_view name, Vec3 to) {
    // Moves the finger by what the part still lacks, so the grip need not be known: with the
    // finger at 6, the part at 5 and a goal of 8, the finger goes to 9. The part has to be held
    // and following already.
    finger_.moveTo(finger_.position() + (to - must(name).position()), 6);
  }
  void press(Vec3 at) { finger_.press(at); }
  void release() { finger_.release(); }

  // ---- The stage's steps, as the child plays them ----

  bool glueSpot() {
    // The tap on btn1 raises glueCount, so the spot's number is worked out before it. Spots count
    // from 1 and the window array from 0, hence g - 1. The final comparison confirms that one tap
    // opened exactly one spot.
    const int g = GameManager::Instance().glueCount + 1;
    if (!tapWhenLit("btn1") || !waitUntil([&] { return handed("glue"); })) return false;
    bring("glue", kGlueSpotWindows[g - 1].window.middle());
    return !handed("glue") && GameManager::Instance().glueCount == g;
  }
  bool glueAll() {
    // Goes on from the spots already opened, so it can be called after some have been glued by
    // hand. btn2 lighting up marks the end of the gluing.
    for (int g = GameManager::Instance().glueCount + 1; g <= kGlueSpots; ++g) {
      if (!glueSpot()) return false;
    }
    return waitUntil([&] { return buttonOn("btn2"); });
  }
  bool clip() {
    // The name is fixed before the tap, from the number of clips so far plus one. The place of a
    // clip is the object with the same name and an "a" added, such as clip3 and clip3a.
    const std::string clip = steps::numbered("clip", stage().clipCount + 1);
    if (!tapWhenLit("btn2") || !waitUntil([&] { return handed(clip); })) return false;
    bring(clip, must(clip + "a").position());
    return !handed(clip);
  }
  bool clipsAll() {
    // Counts clips fixed, not clips handed over. A clip that fails ends the loop with false, so it
    // does not go round forever.
    while (stage().clipCountCheck < kBackSideClips) {
      if (!clip()) return false;
    }
    return waitUntil([&] { return buttonOn("btnbum1"); });
  }
  bool bumper(int n) {
    // N picks the style, and with it the pictures and the places of the lights. The place is read
    // only after the handover, and the bumper's loss of its handle shows that it was accepted.
    if (!tapWhenLit(steps::numbered("btnbum", n)) || !waitUntil([&] { return handed("bumper"); }))
      return false;
    bring("bumper", must("bumper_a").position());
    return !handed("bumper");
  }
  bool hammer() {
    if (!tapWhenLit("btn3") || !waitUntil([&] { return handed("hammer"); })) return false;
    // The hammer's goal is a window of positions and not an object, so its middle is used.
    bring("hammer", kHammerWindow.middle());
    return !handed("hammer");
  }
  bool lights() {
    // The light button that works carries the number of the chosen bumper, so this step needs a
    // bumper to have been chosen. One tap brings both lights, and each has to be waited for before
    // it can be dragged.
    if (!tapWhenLit(steps::numbered("light_", GameManager::Instance().bumperBtnCheck)))
      return false;
    for (const char* light : {"light1", "light2"}) {
      if (!waitUntil([&] { return handed(light); })) return false;
      bring(light, must(std::string(light) + "a").position());
    }
    return waitUntil([&] { return buttonOn("spoiler_1"); });
  }
  /// Plays up to the spoiler panel with bumper BUMPER.
  bool toTheSpoilers(int bumper = 1) {
    // The steps run left to right and stop at the first that fails, so the stage is left standing
    // at that step. The parameter hides the method of the same name, hence this->.
    return glueAll() && clipsAll() && this->bumper(bumper) && hammer() && lights();
  }
};

class BackSideTest : public ::testing::Test {
 protected:
  // GameManager is a singleton that outlives the fixture's game, so its counters are cleared
  // before the test and again after it. Otherwise one test's glue spots or bumper would leak into
  // the next.
  void SetUp() override {
    GameManager::Instance().resetForNewCar();
    // Requests for another scene are noted by index, so a test can check where "next" leads.
    game.world().setLoadRequestListener([this](int index) {
      requested.push_back(index);
      return false;
    });
  }
  void TearDown() override { GameManager::Instance().resetForNewCar(); }

  // The single frame lets the scene's components start. A failed assertion here leaves only this
  // helper, not the test that called it. Calling it again loads the scene anew but does not reset
  // GameManager.
  void start() {
    ASSERT_TRUE(game.loadScene(SceneIndex::BackSide));
    game.frame();
  }

  SceneObject& object(std::string_view name) { return hand.must(name); }
  Color colour(std::string_view name) { return object(name).getComponent<SpriteRenderer>()->color; }
  std::string image(std::string_view name) {
    return object(name).getComponent<SpriteRenderer>()->image;
  }
  // FROM is an index into the captured log. A test that stores the log's size first gets only the
  // lines written after that point.
  std::vector<std::string> lines(LogLevel level, std::size_t from = 0) {
    std::vector<std::string> out;
    const auto& all = game.log().captured();
    for (std::size_t i = from; i < all.size(); ++i) {
      if (all[i].level == level) out.push_back(all[i].text);
    }
    return out;
  }
  // Takes a pointer to member, so a test can name a sound without holding the manager. With no
  // manager alive the answer is false.
  bool looping(AudioClip SoundManager::*clip) {
    return SoundManager::instance &&
           SoundManager::instance->IsLooping(SoundManager::instance->*clip);
  }

  HeadlessGame game{gameOptions(contentDir())};
  // Declared after the game it works on, so it is built later and destroyed earlier.
  Hand hand{game};
  std::vector<int> requested;
};

// ---- The scene ------------------------------------------------------------------------------

TEST_F(BackSideTest, TheSceneStartsWithEveryButtonOffEveryHintHiddenAndNoPlaceMetAtRest) {
  start();
  std::vector<std::string> buttons{"btn1", "btn2", "btn3", "next"};
  for (int i = 1; i <= 5; ++i) {
    for (const char* row : {"btnbum", "light_", "spoiler_"})
      buttons.push_back(steps::numbered(row, i));
  }
  for (const std::string& b : buttons) {
    ASSERT_NE(object(b).getComponent<VorlButton>(), nullptr) << b;
    EXPECT_FALSE(hand.buttonOn(b)) << b;
  }
  std::vector<std::string> hidden{"bumper_a", "light1a", "light2a", "arrw_1", "spoiler"};
  for (int i = 1; i <= 5; ++i) {
    for (const char* kind : {"circle", "glue"})
      hidden.push_back(steps::numbered(kind, i));
    hidden.push_back(steps::numbered("clip", i) + "a");
    EXPECT_EQ(object(steps::numbered("clip", i)).tag(), "clips");
    EXPECT_FALSE(object(steps::numbered("circle", i)).getComponent<circel_rotate>()->enabled());
  }
  for (const std::string& h : hidden)
    EXPECT_EQ(colour(h).a, 0) << h;
  for (const char* untagged : {"glue", "bumper", "hammer"})
    EXPECT_EQ(object(untagged).tag(), "") << untagged;
  EXPECT_EQ(object("light1").tag(), "lights");
  EXPECT_EQ(object("light2").tag(), "lights");
  EXPECT_FALSE(object("hammer").getComponent<rubberhammer_rotate>()->enabled());

  // The rating box waits inactive, answering to itself.
  EXPECT_EQ(game.find("rateUs"), nullptr);
  // find passes over the inactive box, so it is reached through the id the stage keeps for it.
  SceneObject* box = game.world().get(hand.stage().rateUsBox);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->getComponent<RateUs>(), nullptr);
  EXPECT_EQ(box->getComponent<RateUs>()->rateUsBox, box->id());

  // Where the parts wait, nothing is met yet; the bumper's place is on the hammer's way. The
  // car's parts are laid out on "body", so their local x and y are where they stand once it is in.
  const Vec3 glueRest{1.44f, 1.42f, 1};
  for (const DropSpot& spot : kGlueSpotWindows)
    EXPECT_FALSE(spot.window.holds(glueRest));
  EXPECT_FALSE(kHammerWindow.holds(kHammerRest));
  for (int k = 1; k <= kBackSideClips; ++k) {
    // A clip is fixed when it is less than 1 away in both x and y, so being 1 or more away on a
    // single axis keeps it from being fixed as soon as it arrives.
    const Vec3 target = object(steps::numbered("clip", k) + "a").localPosition();
    EXPECT_TRUE(std::fabs(target.x - kClipRest.x) >= 1 || std::fabs(target.y - kClipRest.y) >= 1)
        << "clip " << k;
  }
  const Vec3 bumperPlace = object("bumper_a").localPosition();
  EXPECT_GE(std::fabs(bumperPlace.y - 0.68f), 1);
  EXPECT_TRUE(kHammerWindow.holds(bumperPlace));
}

// ---- The rating check -----------------------------------------------------------------------

struct RatingCase {
  const char* name;
  std::optional<int> stored;  // "rateUsCheck" before the run; none: absent
  // 0 leaves the setting unwritten, as on a fresh file. Another value is stored before the run.
  int rated;
  bool offline;
  std::optional<int> after;  // "rateUsCheck" after the spoiler tap; none: still absent
  bool box;
  std::vector<std::string> logged;  // what the check writes
};

// The test library finds this by argument lookup and prints the case's name in a failure, not its
// raw bytes.
void PrintTo(const RatingCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture already derives from the library's Test class, so the parameter comes from the
// interface that does not derive from it a second time.
class BackSideRatingTest : public BackSideTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(BackSideRatingTest, TheSpoilerTapCountsTheCompletionAndShowsTheBoxOnOddCountsOnline) {
  const RatingCase& c = GetParam();
  // The stored values and the network state are in place before the scene starts, so the run sees
  // them from its first frame.
  if (c.stored) game.settings().set(SettingKey::RateUsCheck, *c.stored);
  if (c.rated) game.settings().set(SettingKey::Rated, c.rated);
  game.backend().setOffline(c.offline);
  start();
  ASSERT_TRUE(hand.toTheSpoilers());
  EXPECT_FALSE(hand.buttonOn("next"));

  // Remembers where the log stands, so that only what the spoiler tap writes is compared and not
  // the lines of the steps before.
  const std::size_t before = game.log().captured().size();
  hand.tap(Autoplay::aimAt(object("spoiler_3")));
  EXPECT_EQ(image("spoiler"), "Backside/spoilers/spoiler3");
  EXPECT_EQ(colour("spoiler"), steps::kShown);
  if (c.after) {
    EXPECT_EQ(game.settings().get(SettingKey::RateUsCheck), *c.after);
  } else {
    // For a car rated before, the counter is not even created: the check ends before it counts,
    // and logs nothing.
    EXPECT_FALSE(game.settings().has(SettingKey::RateUsCheck));
  }
  EXPECT_EQ(lines(LogLevel::Info, before), c.logged);
  SceneObject* box = game.find("rateUs");
  EXPECT_EQ(box != nullptr, c.box);
  EXPECT_EQ(hand.buttonOn("next"), !c.box) << "with no box \"next\" is on at once";

  if (c.box) {
    // A second passes with the box open to show that "next" does not come on by itself. Tapping
    // "no" both closes the box and lights "next".
    game.seconds(1);
    EXPECT_FALSE(hand.buttonOn("next")) << "the box waits for an answer";
    hand.tap(Autoplay::aimAt(object("no")));
    EXPECT_EQ(game.find("rateUs"), nullptr);
    EXPECT_TRUE(hand.buttonOn("next"));
  }
  ASSERT_TRUE(hand.tapWhenLit("next"));
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::FrontSide}));
  EXPECT_TRUE(lines(LogLevel::Error).empty()) << lines(LogLevel::Error).front();
}

// An absent or negative counter becomes 1, which is odd, so the box shows; 1 becomes 2 and it does
// not. Offline the completion is still counted, but the box stays away. The count is logged only
// where the box is shown, which is why SecondCompletion expects the network line alone.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, BackSideRatingTest,
    ::testing::Values(
        RatingCase{"FreshOnline", std::nullopt, 0, false, 1, true, {"1", "Network is ok!"}},
        RatingCase{"SecondCompletion", 1, 0, false, 2, false, {"Network is ok!"}},
        RatingCase{"RatedBefore", std::nullopt, 1, false, std::nullopt, false, {}},
        RatingCase{
            "FreshOffline", std::nullopt, 0, true, 1, false, {"Error. Check internet connection!"}},
        RatingCase{"NegativeCountsAsZero", -5, 0, false, 1, true, {"1", "Network is ok!"}},
        RatingCase{"BelowTheTop",
                   2147483646,
                   0,
                   false,
                   2147483647,
                   true,
                   {"2147483647", "Network is ok!"}},
        RatingCase{"AfterTheTopComesTwo", 2147483647, 0, false, 2, false, {"Network is ok!"}}),
    [](const auto& info) { return info.param.name; });

// The largest int is odd, so the value after it is 2 and not 1: that keeps odd and even taking
// turns, and the box does not show twice in a row. The lowest int is written as a subtraction
// because its digits without the sign do not fit an int.
TEST(BackSideRatingCountTest, TheCounterNeverOverflowsAndEvenFollowsOdd) {
  EXPECT_EQ(nextRatingCount(0), 1);
  EXPECT_EQ(nextRatingCount(-1), 1);
  EXPECT_EQ(nextRatingCount(-2147483647 - 1), 1);
  EXPECT_EQ(nextRatingCount(2147483646), 2147483647);
  EXPECT_EQ(nextRatingCount(2147483647), 2);
}

TEST_F(BackSideTest, ABoxThatCannotBeShownLeavesNextOnWithOneErrorLine) {
  start();
  // Clears the stage's link to the box before play starts. The completion is still counted and
  // "next" still lights, so the child is not stuck, and the one error names the field that was
  // empty.
  hand.stage().rateUsBox = {};
  ASSERT_TRUE(hand.toTheSpoilers());
  hand.tap(Autoplay::aimAt(object("spoiler_1")));
  EXPECT_EQ(game.settings().get(SettingKey::RateUsCheck), 1);
  EXPECT_TRUE(hand.buttonOn("next"));
  const auto errors = lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("rateUsBox"), std::string::npos) << errors.front();
}

// ---- Two fingers on one choice row ----------------------------------------------------------

struct TwoFingers {
  const char* name;
  int framesApart;  // between the two lifts; 0: in one frame
};

void PrintTo(const TwoFingers& c, std::ostream* os) {
  *os << c.name;
}

class BackSideTwoFingerTest : public BackSideTest,
                              public ::testing::WithParamInterface<TwoFingers> {
 protected:
  // Two fingers down on FIRST and SECOND, then lifted as the case says.
  void tapBoth(std::string_view first, std::string_view second) {
    // Two separate pointers, both down for three frames before either lifts, so the stage sees two
    // presses at the same time.
    Finger a = game.finger(0), b = game.finger(1);
    a.press(Autoplay::aimAt(object(first)));
    b.press(Autoplay::aimAt(object(second)));
    game.frames(3);
    if (GetParam().framesApart == 0) {
      for (Finger* f : {&a, &b}) {
        // A finger's release takes a frame of its own, so two calls could not lift both in one
        // frame. Both lifts are therefore queued directly, in screen coordinates, and a single
        // frame then handles them.
        game.backend().pushPointer(
            {f == &a ? 0 : 1, PointerPhase::Up, game.toScreen(f->position())});
      }
      game.frame();
    } else {
      a.release();
      // The release accounts for one frame, so a case of 3 waits 2 more before the second finger
      // lifts.
      game.frames(GetParam().framesApart - 1);
      b.release();
    }
    game.seconds(0.5);
  }
};

TEST_P(BackSideTwoFingerTest, TwoBumpersTappedTogetherBringOneBumperWithOneHandle) {
  start();
  ASSERT_TRUE(hand.glueAll());
  ASSERT_TRUE(hand.clipsAll());
  ASSERT_TRUE(hand.waitUntil([&] { return hand.buttonOn("btnbum2") && hand.buttonOn("btnbum4"); }));
  // Lit buttons may still be sliding in. The pause lets both come to rest before they are aimed
  // at.
  game.seconds(0.5);
  tapBoth("btnbum2", "btnbum4");
  ASSERT_TRUE(hand.waitUntil([&] { return hand.handed("bumper"); }));
  // Leaves time for a second handover to turn up, in case the other tap was taken too.
  game.seconds(1);
  EXPECT_EQ(handlesOn(object("bumper")), 1);
  const int chosen = GameManager::Instance().bumperBtnCheck;
  if (GetParam().framesApart > 0) {
    EXPECT_EQ(chosen, 2) << "the first finger lifted chooses";
  } else {
    // With both lifts in one frame either button may win. What has to hold is that the picture
    // below matches the number that was stored.
    EXPECT_TRUE(chosen == 2 || chosen == 4) << chosen;
  }
  EXPECT_EQ(image("bumper"), steps::numbered("Backside/backlight/bumper-", chosen));
}

TEST_P(BackSideTwoFingerTest, TwoSpoilersTappedTogetherCountTheCompletionOnce) {
  start();
  ASSERT_TRUE(hand.toTheSpoilers());
  game.seconds(0.5);
  tapBoth("spoiler_2", "spoiler_4");
  // Had both taps counted, the counter would be 2, an even number, and the box would not show.
  EXPECT_EQ(game.settings().get(SettingKey::RateUsCheck), 1);
  EXPECT_NE(game.find("rateUs"), nullptr) << "1 is odd: the box shows";
}

INSTANTIATE_TEST_SUITE_P(Lifts, BackSideTwoFingerTest,
                         ::testing::Values(TwoFingers{"InOneFrame", 0},
                                           TwoFingers{"ThreeFramesApart", 3}),
                         [](const auto& info) { return info.param.name; });

// ---- The bumper and its lights --------------------------------------------------------------

struct LightCase {
  int bumper;
  // The places of light1a and light2a in the coordinates of their parent, not of the scene.
  Vec2 left, right;
};

void PrintTo(const LightCase& c, std::ostream* os) {
  *os << "bumper " << c.bumper;
}

class BackSideLightTest : public BackSideTest, public ::testing::WithParamInterface<LightCase> {};

// The bumper's number runs through the picture names: bumper 3 needs bumper-3, light3 on the left
// and light3_1 on the right, on the part as well as on its place. These are compared before the
// hammer step, as they are set with the choice.
TEST_P(BackSideLightTest, TheBumperChoosesItsLightsAndOnlyItsLightStyleCanBeTapped) {
  const LightCase& c = GetParam();
  start();
  ASSERT_TRUE(hand.glueAll());
  ASSERT_TRUE(hand.clipsAll());
  ASSERT_TRUE(hand.bumper(c.bumper));
  const std::string n = std::to_string(c.bumper);
  EXPECT_EQ(image("bumper"), "Backside/backlight/bumper-" + n);
  EXPECT_EQ(image("bumper_a"), "Backside/backlight/bumper-" + n);
  EXPECT_EQ(image("light1"), "Backside/backlight/light" + n);
  EXPECT_EQ(image("light1a"), "Backside/backlight/light" + n);
  EXPECT_EQ(image("light2"), "Backside/backlight/light" + n + "_1");
  EXPECT_EQ(image("light2a"), "Backside/backlight/light" + n + "_1");
  EXPECT_TRUE(near(object("light1a").localPosition(), {c.left.x, c.left.y, 0}));
  EXPECT_TRUE(near(object("light2a").localPosition(), {c.right.x, c.right.y, 0}));
  ASSERT_TRUE(hand.hammer());

  ASSERT_TRUE(hand.waitUntil([&] { return hand.buttonOn("light_" + n); }));
  game.seconds(0.5);
  // Taken while light1 waits to be handed over. If another style's tap started the handover, this
  // position would change, so the comparison is exact.
  const Vec3 parked = object("light1").position();
  for (int other = 1; other <= kBumpers; ++other) {
    // The bumper's own button is left out, as tapping it would bring the lights and spoil the
    // comparison.
    if (other == c.bumper) continue;
    EXPECT_FALSE(hand.buttonOn(steps::numbered("light_", other)));
    hand.tap(Autoplay::aimAt(object(steps::numbered("light_", other))));
  }
  game.seconds(0.5);
  EXPECT_EQ(object("light1").position(), parked) << "another style's tap does nothing";
  ASSERT_TRUE(hand.lights());
  // This line appears in the log once the lights are done.
  EXPECT_TRUE(game.log().contains("scene end"));
  EXPECT_TRUE(lines(LogLevel::Error).empty()) << lines(LogLevel::Error).front();
}

// 1 and 3 share their places, so do 4 and 5; bumper 2's are not mirror images.
INSTANTIATE_TEST_SUITE_P(Bumpers, BackSideLightTest,
                         ::testing::Values(LightCase{1, {-4.88f, 0.55f}, {4.88f, 0.55f}},
                                           LightCase{2, {-5.53f, 0.44f}, {5.38f, 0.44f}},
                                           LightCase{3, {-4.88f, 0.55f}, {4.88f, 0.55f}},
                                           LightCase{4, {-5.26f, 0.83f}, {5.26f, 0.83f}},
                                           LightCase{5, {-5.26f, 0.83f}, {5.26f, 0.83f}}));

// The clip targets along the bumper show clear of the tool buttons' column.
TEST_F(BackSideTest, EveryClipTargetShowsClearOfTheToolButtons) {
  start();
  ASSERT_TRUE(hand.glueAll());
  for (int k = 1; k <= kBackSideClips; ++k) {
    SceneObject& target = object(steps::numbered("clip", k) + "a");
    // The target is measured at full scale, half its size on either side of its centre. At x = 0
    // with a width of 1 it starts at -0.5.
    const Vec2 size = target.getComponent<SpriteRenderer>()->size;  // at its full scale of 1
    const Vec3 at = target.position();
    for (const char* tool : {"btn1", "btn2", "btn3"}) {
      const auto& button = object(tool).getComponent<BoxCollider>()->footprint();
      // The target has to lie to the right of the button, below it or above it, and touching edges
      // count as clear. Lying to its left is not accepted.
      EXPECT_TRUE(at.x - size.x / 2 >= button.maxX || at.y + size.y / 2 <= button.minY ||
                  at.y - size.y / 2 >= button.maxY)
          << "clip" << k << "a under " << tool;
    }
  }
}

// Each panel, once in, holds its five buttons apart and inside the view; the light styles' and
// the spoilers' also keep clear of the right light's place, which is drawn in front of them (the
// child drops the light there while the light styles are in).
TEST_F(BackSideTest, NoTwoPanelButtonsOverlapAndNoneLeavesTheViewOrHidesUnderTheLight) {
  const auto touch = [&](const std::string& name) {
    return object(name).getComponent<BoxCollider>()->footprint();
  };
  // Needs the panel to have come in, because it reads where the buttons are at the moment of the
  // call. The bumper's number only goes into the messages. The light is compared by height alone,
  // so a button beside it at the same height fails too.
  const auto checkPanel = [&](const char* row, int bumper, bool clearOfTheLight) {
    // The light's place, at the full size it swells to.
    SceneObject& light = object("light2a");
    const float half = light.getComponent<SpriteRenderer>()->size.y / 2;
    const float lightBottom = light.position().y - half, lightTop = light.position().y + half;
    for (int i = 1; i <= 5; ++i) {
      const auto& a = touch(steps::numbered(row, i));
      // The view reaches 3.84 up and down from the centre, and that times the aspect ratio to the
      // sides.
      EXPECT_GE(a.minX, -3.84f * kStageAspect) << row << i;
      EXPECT_LE(a.maxX, 3.84f * kStageAspect) << row << i;
      EXPECT_GE(a.minY, -3.84f) << row << i;
      EXPECT_LE(a.maxY, 3.84f) << row << i;
      // Starting at i + 1 compares each pair once, ten pairs for five buttons. Two buttons are
      // apart when one ends before the other begins, on either axis.
      for (int j = i + 1; j <= 5; ++j) {
        const auto& b = touch(steps::numbered(row, j));
        EXPECT_TRUE(a.maxY <= b.minY || b.maxY <= a.minY || a.maxX <= b.minX || b.maxX <= a.minX)
            << row << i << " and " << row << j << " with bumper " << bumper;
      }
      if (clearOfTheLight) {
        EXPECT_TRUE(a.maxY <= lightBottom || a.minY >= lightTop)
            << row << i << " under the light with bumper " << bumper;
      }
    }
  };
  // Bumpers 2 and 4 put the right light lowest and highest.
  for (int bumper : {2, 4}) {
    // The second round starts a new car in the same game, so the counters of the first have to be
    // cleared before the scene loads again.
    GameManager::Instance().resetForNewCar();
    start();
    ASSERT_TRUE(hand.glueAll());
    ASSERT_TRUE(hand.clipsAll());
    // No bumper has been chosen yet, so the right light's place is not settled and the check
    // against it is left out.
    checkPanel("btnbum", bumper, false);
    ASSERT_TRUE(hand.bumper(bumper));
    ASSERT_TRUE(hand.hammer());
    ASSERT_TRUE(hand.waitUntil([&] { return hand.buttonOn(steps::numbered("light_", bumper)); }));
    checkPanel("light_", bumper, true);
    ASSERT_TRUE(hand.lights());
    checkPanel("spoiler_", bumper, true);
  }
}

// ---- Clips ----------------------------------------------------------------------------------

class BackSideClipTest : public BackSideTest {
 protected:
  void SetUp() override {
    // The base fixture has to run first: it clears the counters that the start of the stage and
    // glueAll depend on. Each test then begins with clip1 handed over and at rest.
    BackSideTest::SetUp();
    start();
    ASSERT_TRUE(hand.glueAll());
    ASSERT_TRUE(hand.tapWhenLit("btn2"));
    ASSERT_TRUE(hand.waitUntil([&] { return hand.handed("clip1"); }));
  }
};

TEST_F(BackSideClipTest, AClipLetGoAwayGoesBackWhereItArrivedAndThrobsFromTheStart) {
  SceneObject& clip = object("clip1");
  EXPECT_TRUE(near(clip.position(), kClipRest));
  // Two units off on both axes, well outside the distance of less than 1 at which a clip is taken.
  const Vec3 away = object("clip1a").position() + Vec3{2, 2, 0};
  hand.bring("clip1", away, false);
  EXPECT_EQ(colour("clip1a"), steps::kHalfShown) << "held, the place shows as a hint";
  hand.release();
  EXPECT_EQ(colour("clip1a"), steps::kHidden);
  EXPECT_TRUE(near(clip.position(), kClipRest));
  // The throb shrinks the clip from its rest scale of 1. Straight after the release it is back
  // near 1, and 0.3 s later it has dropped below 0.99.
  EXPECT_GT(clip.localScale().x, 0.99f) << "the throb starts over from the rest scale";
  game.seconds(0.3);
  EXPECT_LT(clip.localScale().x, 0.99f) << "and goes on";
  EXPECT_TRUE(hand.handed("clip1"));
}

TEST_F(BackSideClipTest, AClipJustUnderOneAwayIsFixedDuringTheDrag) {
  // 0.99 on both axes is about 1.4 in a straight line, so the clip is taken only because x and y
  // are compared separately.
  const Vec3 close = object("clip1a").position() + Vec3{0.99f, 0.99f, 0};
  hand.bring("clip1", close, false);
  EXPECT_EQ(handlesOn(object("clip1")), 0) << "fixed before the finger lifts";
  // Fixing swaps the two sprites: the dragged clip is hidden and the one on its place takes over.
  // That one swells and is back at its full scale after 1.1 s.
  EXPECT_EQ(colour("clip1"), steps::kHidden);
  EXPECT_EQ(colour("clip1a"), steps::kShown);
  EXPECT_EQ(hand.stage().clipCountCheck, 1);
  hand.release();
  game.seconds(1.1);
  EXPECT_TRUE(near(object("clip1a").localScale(), {1, 1, 1}));
  EXPECT_TRUE(hand.buttonOn("btn2")) << "the next clip";
}

TEST_F(BackSideClipTest, AClipExactlyOneAwayInXOrYIsNotFixed) {
  SceneObject& clip = object("clip1");
  auto* handle = clip.getComponent<backside_drag>();
  const Vec3 target = object("clip1a").position();
  // Each offset has one axis at exactly 1, which is already too far, even where the other is only
  // 0.5. The check is called directly because a pointer drag could miss the exact distance through
  // rounding.
  for (const Vec3 off : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{-1, 0.5f, 0}, Vec3{0.5f, -1, 0}}) {
    clip.setPosition(target + off);
    handle->place_sprites("clip1", "clip1a");
    EXPECT_EQ(handlesOn(clip), 1) << off.x << ", " << off.y;
  }
  // The last offset is just inside on both axes, which shows that the same direct call does fix a
  // clip within reach.
  clip.setPosition(target + Vec3{-0.999f, 0.999f, 0});
  handle->place_sprites("clip1", "clip1a");
  EXPECT_EQ(handlesOn(clip), 0);
}

// ---- Glue and hammer ------------------------------------------------------------------------

TEST_F(BackSideTest, OnlyTheOpenSpotTakesTheGlueAlsoOnASecondVisit) {
  // GameManager is not reset between the visits, so the second one begins with the count left by
  // the first. A count of 1 again after the tap shows that the scene starts counting afresh.
  for (int visit = 1; visit <= 2; ++visit) {
    start();
    ASSERT_TRUE(hand.tapWhenLit("btn1"));
    ASSERT_TRUE(hand.waitUntil([&] { return hand.handed("glue"); }));
    EXPECT_EQ(GameManager::Instance().glueCount, 1) << "visit " << visit;
    EXPECT_EQ(colour("circle1"), steps::kShown);
    EXPECT_TRUE(object("circle1").getComponent<circel_rotate>()->enabled());

    // The tube is carried onto spot 2 while spot 1 is open and must stay in the hand. The same
    // drag then goes on to spot 1, where it is taken before the finger lifts.
    hand.bring("glue", kGlueSpotWindows[1].window.middle(), false);
    EXPECT_TRUE(hand.handed("glue")) << "spot 2 is not open";
    hand.carryOn("glue", kGlueSpotWindows[0].window.middle());
    EXPECT_FALSE(hand.handed("glue")) << "visit " << visit;
    hand.release();
    // The sweep has begun by now and a few frames have passed, so x is given as a range while y is
    // fixed by the bead's line.
    const Vec3 sweeping = object("glue").position();
    EXPECT_FLOAT_EQ(sweeping.y, -1.69f) << "on spot 1, sweeping";
    EXPECT_TRUE(sweeping.x >= 3.9f && sweeping.x <= 4.2f) << sweeping.x;
  }
}

TEST_F(BackSideTest, TheTubeAimedAtEachMarkerLaysItsBeadRightOnIt) {
  start();
  for (int g = 1; g <= kGlueSpots; ++g) {
    ASSERT_TRUE(hand.tapWhenLit("btn1")) << "spot " << g;
    ASSERT_TRUE(hand.waitUntil([&] { return hand.handed("glue"); })) << "spot " << g;
    // The child puts the nozzle on the dashed marker it is shown.
    const Vec3 marker = object(steps::numbered("circle", g)).position();
    hand.bring("glue", marker);
    ASSERT_FALSE(hand.handed("glue")) << "the marker lies in spot " << g << "'s window";
    // The nozzle (the tube's origin) sweeps along the bead's line, over the marker.
    float left = marker.x, right = marker.x;
    const SceneObject& tube = object("glue");
    // The wait also does the measuring: each look widens the range the nozzle has covered and
    // checks its height. It ends when the tube stands upright, so the range covers the sweep and
    // not the way out.
    ASSERT_TRUE(hand.waitUntil([&] {
      const Vec3 nozzle = tube.position();
      EXPECT_NEAR(nozzle.y, marker.y, 0.05f) << "spot " << g;
      left = std::min(left, nozzle.x);
      right = std::max(right, nozzle.x);
      return tube.localEulerAngles().z == 0;  // stopGlue stood it up
    }));
    EXPECT_LT(left, marker.x) << "spot " << g;
    EXPECT_GT(right, marker.x) << "spot " << g;
    // The bead's centre has to match the marker within 0.05, and the sweep above has to pass the
    // marker on both sides.
    const Vec3 bead = object(steps::numbered("glue", g)).position();
    EXPECT_NEAR(bead.x, marker.x, 0.05f) << "spot " << g;
    EXPECT_NEAR(bead.y, marker.y, 0.05f) << "spot " << g;
  }
}

TEST_F(BackSideTest, TheTubeKeepsItsTiltWhileItSweepsAndLeavesUpright) {
  start();
  ASSERT_TRUE(hand.tapWhenLit("btn1"));
  ASSERT_TRUE(hand.waitUntil([&] { return hand.handed("glue"); }));
  hand.bring("glue", kGlueSpotWindows[0].window.middle());
  SceneObject& glue = object("glue");
  // Angles are read back as 0 to 360, so the negative tilt appears as 360 plus kToolTilt.
  EXPECT_NEAR(glue.localEulerAngles().z, 360 + kToolTilt, 1e-3);
  game.seconds(0.75);
  EXPECT_NEAR(glue.localEulerAngles().z, 360 + kToolTilt, 1e-3) << "still tilted mid-sweep";
  EXPECT_LT(glue.position().x, 4.2f) << "it sweeps left";
  // About 1.05 s after the tube was let go the sweep has ended, so the tube is upright and the
  // marker has stopped turning.
  game.seconds(0.3);
  EXPECT_EQ(glue.localEulerAngles().z, 0) << "stopGlue stands it up";
  EXPECT_FALSE(object("circle1").getComponent<circel_rotate>()->enabled());
  // A second more gives the bead time to show fully, the marker to fade, the tube to leave below
  // the view and btn1 to light for the next spot.
  game.seconds(1);
  EXPECT_EQ(colour("glue1"), steps::kShown);
  EXPECT_NEAR(colour("circle1").a, 0, 1e-4);
  EXPECT_TRUE(near(glue.position(), {1.44f, -6, 1}));
  EXPECT_TRUE(hand.buttonOn("btn1")) << "the next spot";
}

TEST_F(BackSideTest, TheHammersArrowShowsWhileHeldAndItsLoopStopsWhenTheKnockingDoes) {
  start();
  ASSERT_TRUE(hand.glueAll());
  ASSERT_TRUE(hand.clipsAll());
  ASSERT_TRUE(hand.bumper(1));
  ASSERT_TRUE(hand.tapWhenLit("btn3"));
  ASSERT_TRUE(hand.waitUntil([&] { return hand.handed("hammer"); }));
  SceneObject& hammer = object("hammer");
  EXPECT_TRUE(near(hammer.position(), kHammerRest));

  // A press without a move is enough to show the arrow. Letting go away from the window hides it
  // again and leaves the hammer at its rest place.
  hand.press(Autoplay::aimAt(hammer));
  EXPECT_EQ(colour("arrw_1"), steps::kShown);
  hand.release();
  EXPECT_EQ(colour("arrw_1"), steps::kHidden);
  EXPECT_TRUE(near(hammer.position(), kHammerRest));

  hand.bring("hammer", kHammerWindow.middle(), false);
  EXPECT_FALSE(hand.handed("hammer"));
  EXPECT_EQ(colour("arrw_1"), steps::kHidden);
  // Once fixed, the hammer stands at a set place whatever the finger does, so the release below
  // changes nothing.
  EXPECT_TRUE(near(hammer.localPosition(), kHammerFixedAt));
  EXPECT_TRUE(looping(&SoundManager::hammerSound));
  EXPECT_TRUE(hammer.getComponent<rubberhammer_rotate>()->enabled());
  hand.release();
  // The fix came a few frames before the finger stopped.
  game.seconds(1.25);
  EXPECT_TRUE(looping(&SoundManager::hammerSound));
  // In all 1.55 s have passed since the finger stopped, and a little more since the fix, so the
  // two checks lie on either side of the 1.5 s at which the knocking ends.
  game.seconds(0.3);
  EXPECT_FALSE(looping(&SoundManager::hammerSound)) << "1.5 s after the fix";
  EXPECT_FALSE(hammer.getComponent<rubberhammer_rotate>()->enabled());
  // The hammer then needs a while to move down out of the view, as the glue does.
  game.seconds(0.8);
  EXPECT_TRUE(near(hammer.position(), {4.21f, -6, 1}));
}

// ---- The whole stage by the autoplay player ---------------------------------------------------

// The lines the stage writes (the rating counter is written as a number).
bool isStageLine(const std::string& text) {
  static const std::vector<std::string> kLines{
      "glue paste done", "clips fixed", "scene end",
      "Network is ok!",  "n",           "Error. Check internet connection!"};
  // The empty line is ruled out first, because a test that all characters are digits is true when
  // there are none.
  const bool number = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char ch) { return ch >= '0' && ch <= '9'; });
  return number || std::find(kLines.begin(), kLines.end(), text) != kLines.end();
}

struct SeedCase {
  std::uint64_t seed;
  int bumper;  // what the seed picks
  bool offline;
};

void PrintTo(const SeedCase& c, std::ostream* os) {
  *os << "seed " << c.seed << (c.offline ? " offline" : "");
}

// Not built on the other fixture, because seed and network state have to be in the options before
// the game is made, so each case makes its own. Only the shared GameManager needs clearing here.
class BackSideAutoplayTest : public ::testing::TestWithParam<SeedCase> {
 protected:
  void SetUp() override { GameManager::Instance().resetForNewCar(); }
  void TearDown() override { GameManager::Instance().resetForNewCar(); }
};

TEST_P(BackSideAutoplayTest, TheAutoplayPlayerPlaysTheStageToNextOnAFreshSettingsFile) {
  const SeedCase& c = GetParam();
  HeadlessGameOptions options = gameOptions(contentDir());
  options.seed = c.seed;
  options.backend.offline = c.offline;
  HeadlessGame game(options);
  std::vector<int> requested;
  game.world().setLoadRequestListener([&](int index) {
    requested.push_back(index);
    return false;
  });
  ASSERT_TRUE(game.loadScene(SceneIndex::BackSide));
  Autoplay player(game.world());
  // Stops at the first request for a scene, or after 36,000 frames, which is 600 s of play, so a
  // player that gets stuck fails the comparison below and does not hang.
  for (int frame = 0; requested.empty() && frame < 600 * 60; ++frame) {
    FrameInput input;
    // The player's input for a frame is queued before that frame runs, so its taps go in the same
    // way as a finger's.
    player.feed(input);
    for (const PointerEvent& e : input.pointer)
      game.backend().pushPointer(e);
    game.frame();
  }
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::FrontSide}));
  std::vector<std::string> milestones;
  for (const LogLine& l : game.log().captured()) {
    EXPECT_NE(l.level, LogLevel::Error) << l.text;
    // The player's own choice is checked by itself and kept out of the milestones, because it
    // differs from seed to seed while their order does not.
    if (l.text.starts_with("autoplay: bumper")) {
      EXPECT_EQ(l.text, "autoplay: bumper " + std::to_string(c.bumper));
    } else if (isStageLine(l.text)) {
      milestones.push_back(l.text);
    }
  }
  // A fresh settings file makes the count 1, so online the box shows and both the count and "n"
  // are logged. Offline there is neither.
  const std::vector<std::string> online{
      "glue paste done", "clips fixed", "scene end", "1", "Network is ok!", "n"};
  const std::vector<std::string> offline{"glue paste done", "clips fixed", "scene end",
                                         "Error. Check internet connection!"};
  EXPECT_EQ(milestones, c.offline ? offline : online);
  EXPECT_EQ(GameManager::Instance().bumperBtnCheck, c.bumper);
}

// The seeds were picked for the bumper each one leads to. If the player draws its random numbers
// differently, the pairs here no longer match and new seeds have to be found. Seed 4 runs twice,
// so its two cases differ only in the network.
INSTANTIATE_TEST_SUITE_P(AllFiveBumpers, BackSideAutoplayTest,
                         ::testing::Values(SeedCase{6, 1, false}, SeedCase{2, 2, false},
                                           SeedCase{22, 3, false}, SeedCase{7, 4, false},
                                           SeedCase{4, 5, false}, SeedCase{4, 5, true}));

// The program itself, as the command line runs it: a fresh settings file, online and
// offline; it exits 0 with the stage's lines in order and no error line.
struct ProgramCase {
  const char* name;
  // Added to the command line as it stands, so it may hold several options.
  const char* options;
  std::vector<std::string> lines;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.name;
}

class BackSideProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(BackSideProgramTest, TheAutoplayRunFromScene5ReachesScene6) {
  const ProgramCase& c = GetParam();
  // The case name and the process id keep runs that go on at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("carworks-backside-" + std::string(c.name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The settings file does not exist yet, so the rating counter starts from nothing. The run ends
  // at scene 6 or after 600 s, and what it logs is read from the file, so the error stream can be
  // dropped.
  const std::string command = std::string(CARWORKS_BINARY) + " --headless --autoplay --content " +
                              contentDir().string() + " --scene 5 --until-scene 6 --seconds 600" +
                              " --settings " + (dir / "fresh.json").string() + " --log " +
                              (dir / "out.log").string() + " " + c.options + " 2>/dev/null";
  // A run that fails returns here, before the folder is removed, so its log stays behind.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir / "out.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Error lines carry this prefix in the log file. The other lines go through the same filter as
    // in the test above, so both compare the same milestones.
    EXPECT_FALSE(line.starts_with("error: ")) << line;
    if (isStageLine(line)) lines.push_back(line);
  }
  EXPECT_EQ(lines, c.lines);
  std::filesystem::remove_all(dir);
}

// Both cases use the same seed, so the difference in their expected lines comes from the network
// alone.
INSTANTIATE_TEST_SUITE_P(Network, BackSideProgramTest,
                         ::testing::Values(ProgramCase{"Online",
                                                       "--seed 2",
                                                       {"glue paste done", "clips fixed",
                                                        "scene end", "1", "Network is ok!", "n"}},
                                           ProgramCase{
                                               "Offline",
                                               "--seed 2 --offline",
                                               {"glue paste done", "clips fixed", "scene end",
                                                "Error. Check internet connection!"}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace cw::test
