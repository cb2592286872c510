// The paint shop (scene 8) and the decoration studio (scene 9) played through the pointer, on
// the game's own scenes: the paint buttons one tap each, the camera moving on in finishing order
// and the six end blocks of the last frame; the car choice, the sticker, fire sticker and light
// rows with their landing window and landing show, "next" once whatever the order; two fingers
// on one choice row, and a wide phone's bar where "next" waits beyond the view. The tyre
// design case also runs on the small paint shop in tests/fixtures/paint_decor, which has a
// picture for design 3.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/scene_loader.h"
#include "platform/sprite.h"
#include "stage_hand.h"
#include "stages/paint_decor/decor.h"
#include "stages/paint_decor/decor_drags.h"
#include "stages/paint_decor/paint.h"
#include "test_support.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

// Drives a headless game through simulated fingers and checks what comes out: object positions,
// colours and pictures, captured log lines, started particle effects and load requests. The stage
// fixtures reset the GameManager singleton, load one scene and give the test a Hand, whose larger
// gestures wait until a button or drag handle is ready before touching it. The tyre and
// wide-screen cases build their own game, because a design or screen size must be set before the
// scene loads. The last test runs the built program as a separate process and judges it by its
// exit status, log and state dump.
constexpr double kFrame = 1.0 / 60;
// The cars roll in for 8 s; then the paint buttons are live.
constexpr double kRollIn = 8.1;

// The collider's centre can differ from the object's origin, so a finger aims at the centre when
// there is a box and falls back to the origin when there is none.
Vec3 aimAt(const SceneObject& o) {
  const auto* box = o.getComponent<BoxCollider>();
  return box ? box->worldBox().center : o.position();
}

// A child's hand on the paint shop and the studio: it taps buttons where they are and drags
// decorations by their middle. Every gesture is pointer input.
class Hand : public StageHand {
 public:
  using StageHand::StageHand;

  /// Taps OBJECT and gives its button the moment it takes to shrink back and send.
  void tap(const SceneObject& object) {
    finger_.tap(aimAt(object));
    game_.seconds(0.2);
  }
  void tap(std::string_view name) { tap(must(name)); }

  /// Takes PART by its middle and moves it by OFFSET from where it is, over FRAMES frames;
  /// the finger stays down.
  void carry(SceneObject& part, Vec3 offset, int frames = 12) {
    // The grip is read before the press and stays the base for the whole move, so the part's own
    // motion under the finger does not shift the goal. The depth of the offset is dropped: a
    // finger moves in x and y only.
    const Vec3 grip = aimAt(part);
    finger_.press(grip);
    finger_.moveTo(grip + Vec3{offset.x, offset.y, 0}, frames);
  }
  /// Carries PART so that it ends OFFSET away from PLACE; the finger stays down.
  void carryTo(SceneObject& part, const SceneObject& place, Vec3 offset = {}) {
    // The offset is measured between origins, not from the grip, so the part's origin ends on the
    // place wherever its collider sits.
    carry(part, place.position() + offset - part.position());
  }
  /// Carries PART through the world points PATH (where the part goes, not the finger).
  void carryAlong(SceneObject& part, const std::vector<Vec3>& path) {
    const Vec3 grip = aimAt(part);
    // The constant gap between the part's origin and the finger. With the origin at (0, 0) and the
    // grip at (0, 1) it is (0, -1), so to bring the part to (3, 2) the finger goes to (3, 3).
    const Vec3 hold = part.position() - grip;
    finger_.press(grip);
    for (const Vec3& at : path)
      finger_.moveTo(at - hold, 12);
  }
  void release() { finger_.release(); }

  // ---- The studio, as the child plays it ----

  /// Chooses car NUM once the cars can be tapped.
  bool chooseCar(int num) {
    // False means either that the car's button was not enabled in time or that the tap did not set
    // carSelect to this number.
    SceneObject& car = must(steps::numbered("car", num));
    if (!waitUntil([&] { return car.getComponent<VorlButton>()->enabled(); })) return false;
    tap(car);
    return GameManager::Instance().carSelect == num;
  }
  /// Waits until the decoration buttons have grown and are live.
  bool buttonsUp() {
    // Only light5 is watched, as the sign that the whole set of decoration buttons is ready.
    return waitUntil([&] { return must("light5").getComponent<VorlButton>()->enabled(); });
  }

  /// Brings in design N of the row whose buttons are named PREFIX, waits until PART can be
  /// taken (its handle H has started) and drags it home; false when it did not land.
  template <class H>
  bool decorate(const char* prefix, int n, const DecorLanding& row) {
    // Waiting for the button first lets calls follow each other: a second design of the same row
    // is not tapped until the row accepts taps again.
    SceneObject& button = must(steps::numbered(prefix, n));
    if (!waitUntil([&] { return button.getComponent<VorlButton>()->enabled(); })) return false;
    tap(button);
    return dragHome<H>(row);
  }
  template <class H>
  bool dragHome(const DecorLanding& row) {
    SceneObject& part = must(row.part);
    // The handle is looked up again on each poll because it may not be on the part yet; the null
    // check must come before the other two questions.
    if (!waitUntil([&] {
          const auto* handle = part.getComponent<H>();
          return handle && handle->enabled() && handle->started();
        })) {
      return false;
    }
    carryTo(part, must(row.target));
    release();
    // A landing removes the handle from the part, while a missed drop leaves it there for another
    // try. Its absence is therefore the proof of landing.
    return part.getComponent<H>() == nullptr;
  }
  // Readiness is read from the button's size here: 0.9 is the scale of a fully grown decoration
  // button, compared with a small tolerance because the growth is animated in floats.
  bool fireSticker() {
    SceneObject& button = must("fireStickerBtn");
    if (!waitUntil([&] { return std::fabs(button.localScale().x - 0.9f) < 1e-3f; })) return false;
    tap(button);
    return dragHome<firesticker_drag>(kFireStickerLanding);
  }
};

// Common ground for the stage tests. The game is declared before the hand that refers to it, so it
// is built first and destroyed last. Log lines and particle events pile up over the life of one
// game, so the counting helpers give totals since the start of the test, not since the last
// action.
class StageTest : public ::testing::Test {
 protected:
  // GameManager is one object for the whole process, so it is reset before and after each test to
  // keep a car or sticker choice from leaking into the next one. The listener notes the requested
  // scene and returns false, which keeps the current stage loaded for further checks.
  void SetUp() override {
    GameManager::Instance().resetForNewCar();
    game.world().setLoadRequestListener([this](int index) {
      requested.push_back(index);
      return false;
    });
  }
  void TearDown() override { GameManager::Instance().resetForNewCar(); }

  // One frame is run after loading so that the scene has had its first update before a test looks
  // at it.
  void start(int scene) {
    ASSERT_TRUE(game.loadScene(scene));
    game.frame();
  }

  SceneObject& object(std::string_view name) { return hand.must(name); }
  SpriteRenderer& sprite(std::string_view name) {
    return *object(name).getComponent<SpriteRenderer>();
  }
  // Counts lines equal to the text as a whole; a longer line that merely contains it does not
  // count.
  int lines(std::string_view text) {
    const auto& log = game.log().captured();
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const LogLine& l) { return l.text == text; }));
  }
  std::vector<std::string> errorLines() {
    std::vector<std::string> found;
    for (const LogLine& l : game.log().captured()) {
      if (l.level == LogLevel::Error) found.push_back(l.text);
    }
    return found;
  }
  // Counts starts only, so the other events of the same effect do not raise the number. Tests that
  // care about one action take the count before it and compare the difference.
  int played(std::string_view effect) {
    return static_cast<int>(
        std::count_if(game.backend().particles().begin(), game.backend().particles().end(),
                      [&](const ParticleEvent& e) { return e.started && e.object == effect; }));
  }

  HeadlessGame game{gameOptions(contentDir())};
  Hand hand{game};
  std::vector<int> requested;
};

// ---- The paint shop -------------------------------------------------------------------------

class PaintTest : public StageTest {
 protected:
  // The base set-up has to come first: it clears the earlier choices before the scene loads.
  // Waiting out the roll-in here means each test begins with live paint buttons.
  void SetUp() override {
    StageTest::SetUp();
    start(SceneIndex::Paint);
    game.seconds(kRollIn);
  }
  // The button to tap is the first child of the numbered object, not the numbered object itself.
  SceneObject& button(int i) { return *object(steps::numbered("paint", i)).child(0); }
  // Cars are numbered from 1 but children from 0, hence k - 1. The paint is a sprite on the car's
  // first child, and its alpha runs from 0 for unpainted to 1 for painted.
  float layerAlpha(int k) {
    return object("cars").child(k - 1)->child(0)->getComponent<SpriteRenderer>()->color.a;
  }
  Vec3 camera() { return object("Main Camera").position(); }
  /// Paints car K with a tap on its button and waits until it is done.
  bool paint(int k) {
    // The counter is shared by all the paint buttons, so it is compared with its value before the
    // tap. This works for a car painted at any point in the order, as long as one car is painted
    // at a time.
    const int before = PaintBtns::counter;
    hand.tap(button(k));
    return hand.waitUntil([&] { return PaintBtns::counter == before + 1; }, 6);
  }
};

TEST_F(PaintTest, ATapSpinsTheButtonThreeTurnsSpraysAndFadesTheCarsPaintInOnce) {
  SceneObject& b = button(1);
  hand.tap(b);
  EXPECT_FALSE(b.getComponent<VorlButton>()->enabled()) << "each button works once";
  game.seconds(0.7);
  // The raw angle is not wrapped to one turn: 3 x 360 gives -1080, where a wrapped angle would
  // read 0 and could not tell three turns from none.
  EXPECT_NEAR(b.localEulerRaw().z, -1080, 1e-3) << "three full turns";
  EXPECT_EQ(played("par1"), 1);
  EXPECT_TRUE(hand.waitUntil([&] { return layerAlpha(1) > 0.4f && layerAlpha(1) < 0.6f; }, 3))
      << "half painted";
  EXPECT_EQ(layerAlpha(2), 0) << "the other car waits for its own button";

  // This tap comes while the paint is still fading in. The button is already disabled, so the
  // counter, the angle and the effect counts below must look as if it had not happened.
  hand.tap(b);
  ASSERT_TRUE(hand.waitUntil([] { return PaintBtns::counter == 1; }, 4));
  EXPECT_GE(layerAlpha(1), 1);
  EXPECT_NEAR(b.localEulerRaw().z, -1080, 1e-3) << "the second tap did not spin it again";
  EXPECT_EQ(lines("paint done1"), 1);
  EXPECT_EQ(played("par1"), 1);
  EXPECT_EQ(played("hit1"), 1);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(PaintTest, TheCameraMovesOnInFinishingOrderAndTheSixthCarEndsTheStageSixTimesInOneFrame) {
  ASSERT_TRUE(paint(2));
  game.seconds(2);
  EXPECT_TRUE(near(camera(), {0, 0, -10})) << "one car done: the camera stays";

  ASSERT_TRUE(paint(1));
  // Checked at 0.6 s, just before the 0.7 s wait is over, and again after 2 s in all, when the
  // move has ended.
  game.seconds(0.6);
  EXPECT_TRUE(near(camera(), {0, 0, -10})) << "the move waits 0.7 s";
  game.seconds(1.4);
  EXPECT_TRUE(near(camera(), {17.7f, 0, -10}));

  ASSERT_TRUE(paint(3));
  game.seconds(2);
  EXPECT_TRUE(near(camera(), {17.7f, 0, -10})) << "no move after the third car";
  ASSERT_TRUE(paint(4));
  game.seconds(1.6);
  EXPECT_TRUE(near(camera(), {37.4f, 0, -10}));

  ASSERT_TRUE(paint(5));
  EXPECT_EQ(lines("scene done"), 0);
  // The baseline is taken after the fifth car, so the difference below holds only what the sixth
  // one starts.
  const int endtaskBefore = played("endtask");
  ASSERT_TRUE(paint(6));
  // The wait in paint() ends as soon as the counter rises. This one further frame must be enough
  // for all six endings, and the second later shows that no more follow.
  game.frame();
  EXPECT_EQ(lines("scene done"), 6) << "every paint button ends the stage once, in one frame";
  EXPECT_EQ(played("endtask") - endtaskBefore, 6);
  game.seconds(1);
  EXPECT_EQ(lines("scene done"), 6);
  EXPECT_TRUE(near(camera(), {37.4f, 0, -10})) << "the sixth car moves nothing";
  EXPECT_TRUE(near(object("next").localPosition(), {5.3f, -2.1f, 1}));

  hand.tap("next");
  // Comparing the whole list also proves that a single request was made, not just that the right
  // scene was among them.
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Decoration}));
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The content is "game" for the game's own files; other text selects the small fixture.
struct TyreCase {
  const char* content;  // the game's or the fixture's
  int design;
  const char* image;
};

// Lets the test framework print a case in words; without it, it would show the raw bytes of the
// struct.
void PrintTo(const TyreCase& c, std::ostream* os) {
  *os << "design " << c.design;
}

// Not built on StageTest, because the content folder and the chosen design differ by case and both
// must be settled before the game loads the scene. The test writes to the shared GameManager, so
// it is reset afterwards.
class TyreTest : public ::testing::TestWithParam<TyreCase> {
 protected:
  void TearDown() override { GameManager::Instance().resetForNewCar(); }
};

TEST_P(TyreTest, TheTyresShowTheChosenDesignAtHalfScaleSpinWhileTheCarsRollAndStopWithThem) {
  const TyreCase& c = GetParam();
  GameManager::Instance().tireBtnCheck = c.design;
  HeadlessGame game(
      gameOptions(std::string(c.content) == "game" ? contentDir() : fixturesDir() / "paint_decor"));
  ASSERT_TRUE(game.loadScene(SceneIndex::Paint));
  game.frame();
  // One slot more than there are tyres, so that the tyre numbers 1 to kPaintTyreCount index it
  // directly; slot 0 stays unused.
  std::array<float, kPaintTyreCount + 1> turned{};
  for (int i = 1; i <= kPaintTyreCount; ++i) {
    const SceneObject& tyre = *game.find(steps::numbered("dummytire", i));
    EXPECT_EQ(tyre.getComponent<SpriteRenderer>()->image, c.image) << tyre.name();
    EXPECT_EQ(tyre.localScale(), (Vec3{0.5f, 0.5f, 0})) << tyre.name();
  }
  game.seconds(1.75);
  // Two turns are 720 degrees in 3.5 s, so half that time gives 360. A single frame turns about
  // 3.4 degrees, which makes the tolerance of 1 tighter than one frame.
  EXPECT_NEAR(game.find("dummytire7")->localEulerRaw().z, -360, 1) << "two turns in 3.5 s";
  // Runs on to the same moment at which the paint tests begin, when the cars have come to rest.
  // The angles stored next must then stay exactly equal for another second.
  game.seconds(kRollIn - 1.75);
  for (int i = 1; i <= kPaintTyreCount; ++i)
    turned[i] = game.find(steps::numbered("dummytire", i))->localEulerRaw().z;
  game.seconds(1);
  for (int i = 1; i <= kPaintTyreCount; ++i) {
    EXPECT_EQ(game.find(steps::numbered("dummytire", i))->localEulerRaw().z, turned[i])
        << "tyre " << i << " stopped with the cars";
  }
  EXPECT_TRUE(near(game.find("cars")->localPosition(), {0, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(ChosenInTheWheelsStage, TyreTest,
                         ::testing::Values(TyreCase{"fixture", 3, "TireFix/tire3"},
                                           TyreCase{"game", 0, "TireFix/tire0"}),
                         [](const auto& info) {
                           // The name is made from the design alone, and test names must be unique
                           // within a suite, so two cases may not share a design even with
                           // different content.
                           return "design" + std::to_string(info.param.design);
                         });

// ---- The studio -----------------------------------------------------------------------------

class DecorTest : public StageTest {
 protected:
  // There is no fixed wait as in the paint shop: the choosing helpers wait until the cars or
  // buttons can be tapped.
  void SetUp() override {
    StageTest::SetUp();
    start(SceneIndex::Decoration);
  }
  Decor& decor() { return *object("Decor").getComponent<Decor>(); }
  Color colour(std::string_view name) { return sprite(name).color; }
  /// Chooses car 3 and waits for the decoration buttons.
  void decorating() {
    ASSERT_TRUE(hand.chooseCar(3));
    ASSERT_TRUE(hand.buttonsUp());
  }
  // The handle type must match the row: drag_decor sits on the sticker and lights_drag on the
  // light. With the wrong one the wait would never see a handle and the call would return false.
  bool sticker(int n) { return hand.decorate<drag_decor>("stickerBtn", n, kStickerLanding); }
  bool light(int n) { return hand.decorate<lights_drag>("light", n, kLightLanding); }
};

TEST_F(DecorTest, TheChosenCarStaysForTheTestDriveAndTheOthersDimWhileTheChoiceCloses) {
  ASSERT_TRUE(hand.chooseCar(3));
  // The dimming is finished after a second, while the choice popup takes longer and is checked
  // only after another 1.1 s. All the cars' buttons are off by then, the chosen one's included, so
  // the choice cannot be changed.
  game.seconds(1);
  for (int i = 1; i <= kDecorCarCount; ++i) {
    const std::string car = steps::numbered("car", i);
    EXPECT_EQ(colour(car).a, i == 3 ? 1 : 0.5f) << car;
    EXPECT_FALSE(object(car).getComponent<VorlButton>()->enabled()) << car;
  }
  EXPECT_EQ(sprite("car").image, "PaintScene/car3");
  game.seconds(1.1);
  EXPECT_EQ(object("popup").localScale(), (Vec3{0, 0, 1}));
  ASSERT_TRUE(hand.buttonsUp());
  EXPECT_EQ(object("stickerBtn1").localScale(), (Vec3{0.9f, 0.9f, 1}));

  // One decoration of each kind is needed before checkAll turns true and "next" can be used.
  ASSERT_TRUE(sticker(2));
  ASSERT_TRUE(hand.fireSticker());
  ASSERT_TRUE(light(4));
  ASSERT_TRUE(hand.waitUntil([&] { return decor().checkAll; }));
  game.seconds(1);
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
  // Replaces the fixture's listener with one that returns true, so the request really loads the
  // test drive and its car picture can be checked.
  game.world().setLoadRequestListener([this](int index) {
    requested.push_back(index);
    return true;
  });
  hand.tap("next");
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::TestDrive}));
  EXPECT_EQ(GameManager::Instance().carSelect, 3);
  ASSERT_EQ(game.world().currentScene(), SceneIndex::TestDrive);
  EXPECT_EQ(sprite("car").image, "TestDriver/car3") << "the test drive drives the chosen car";
}

TEST_F(DecorTest, ASecondStickerDesignFadesTheFirstOutAsItFliesInAndThenOnlyItShows) {
  decorating();
  ASSERT_TRUE(sticker(1));
  // Once the row accepts taps again the first landing is over, so sticker_a is at rest on the car
  // and the position below is its final one.
  ASSERT_TRUE(
      hand.waitUntil([&] { return object("stickerBtn4").getComponent<VorlButton>()->enabled(); }));
  EXPECT_EQ(colour("sticker_a").a, 1);
  EXPECT_TRUE(near(object("sticker_a").localPosition(), {-2.65f, -2, 0}));

  hand.tap("stickerBtn4");
  // With the 0.2 s inside tap() this is 0.45 s after the touch, in the middle of the fade.
  game.seconds(0.25);
  EXPECT_GT(colour("sticker_a").a, 0);
  EXPECT_LT(colour("sticker_a").a, 1) << "the first design fades as the new one flies in";
  // Two objects share the work: "sticker" is the part that flies in and is dragged, "sticker_a" is
  // the one shown on the car. Until the landing they carry different designs; after it sticker_a
  // takes the new picture and the part is hidden and parked.
  EXPECT_EQ(sprite("sticker").image, "CarDecor/sticker/sticker4");
  EXPECT_EQ(sprite("sticker_a").image, "CarDecor/sticker/sticker1");
  ASSERT_TRUE(hand.dragHome<drag_decor>(kStickerLanding));
  game.seconds(0.5);
  EXPECT_EQ(sprite("sticker_a").image, "CarDecor/sticker/sticker4");
  EXPECT_EQ(colour("sticker_a").a, 1);
  EXPECT_EQ(colour("sticker").a, 0);
  EXPECT_TRUE(near(object("sticker").localPosition(), kDecorParked));
  // Each sticker landing logs "true" once, so two landings give two lines.
  EXPECT_EQ(lines("true"), 2);
}

// The order the three kinds land in.
using Order = std::array<char, 3>;

// DecorTest already brings the test base class, so only the parameter interface is added. The
// letters stand for sticker, fire sticker and light, and the six cases are all the orders of the
// three.
class EndTest : public DecorTest, public ::testing::WithParamInterface<Order> {};

TEST_P(EndTest, NextComesOnceInTheFrameAfterTheThirdKindHasLanded) {
  decorating();
  const Order& order = GetParam();
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Looked at before each landing, so it also proves that two kinds are not enough.
    EXPECT_FALSE(decor().checkAll);
    const bool last = k + 1 == order.size();
    if (order[k] == 's') {
      ASSERT_TRUE(sticker(3));
    } else if (order[k] == 'f') {
      ASSERT_TRUE(hand.fireSticker());
    } else {
      ASSERT_TRUE(light(2));
    }
    if (!last) continue;
    // The drag helpers return at the landing itself, but the three flags are set later, during the
    // landing show. The end is noticed in the frame after the last flag, hence no line before the
    // next frame and one after it.
    ASSERT_TRUE(hand.waitUntil([&] { return decor().check1 && decor().check2 && decor().check3; }));
    EXPECT_EQ(lines("scene end"), 0);
    game.frame();
    EXPECT_EQ(lines("scene end"), 1);
    EXPECT_EQ(played("endtask"), 1);
  }
  // Decorating goes on; "next" has come once.
  ASSERT_TRUE(sticker(1));
  // A kind that has already landed may be decorated again; its flag is set already, and the counts
  // below show that this does not end the stage a second time.
  ASSERT_TRUE(light(5));
  game.seconds(1);
  EXPECT_EQ(lines("scene end"), 1);
  EXPECT_EQ(played("endtask"), 1);
  EXPECT_TRUE(near(object("next").position(), {4.48f, -3.03f, 1}));
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, EndTest,
                         ::testing::Values(Order{'s', 'f', 'l'}, Order{'s', 'l', 'f'},
                                           Order{'f', 's', 'l'}, Order{'f', 'l', 's'},
                                           Order{'l', 's', 'f'}, Order{'l', 'f', 's'}),
                         [](const auto& info) {
                           return std::string(info.param.begin(), info.param.end());
                         });

// The same handle serves both drags: a missed drop keeps it on the part and returns the part to
// its fly-in point, so no second tap on the button is needed, or possible.
TEST_F(DecorTest, TheFireStickerComesOnceAndAMissedDropGoesBackToWhereItFlewIn) {
  decorating();
  SceneObject& fire = object("firesticker");
  hand.tap("fireStickerBtn");
  ASSERT_TRUE(hand.waitUntil([&] { return fire.getComponent<firesticker_drag>()->started(); }));
  EXPECT_TRUE(near(fire.position(), {0, 0.94f, 1}));
  EXPECT_FALSE(object("fireStickerBtn").getComponent<VorlButton>()->enabled());

  // This move ends outside the landing window, so the part is still held and the hint and lifted
  // order can be seen before the release.
  hand.carry(fire, {3, -1, 0});
  EXPECT_EQ(colour("firesticker_a").a, 0.5f) << "its place shows as a hint";
  EXPECT_EQ(sprite("firesticker").sortingOrder, StageDrag::kLiftedOrder);
  hand.release();
  EXPECT_TRUE(near(fire.position(), {0, 0.94f, 1})) << "back where it flew in";
  EXPECT_EQ(colour("firesticker_a").a, 0);
  EXPECT_FALSE(decor().check2);

  hand.tap("fireStickerBtn");
  game.seconds(1);
  EXPECT_TRUE(near(fire.position(), {0, 0.94f, 1})) << "the used button does nothing";

  ASSERT_TRUE(hand.dragHome<firesticker_drag>(kFireStickerLanding));
  game.seconds(1.6);
  EXPECT_TRUE(decor().check2);
  // No sticker has been placed in this test, so the line reads "false"; with one on the car it
  // would be "true".
  EXPECT_EQ(lines("false"), 1) << "the fire sticker logs whether a sticker has landed";
  EXPECT_TRUE(near(object("firesticker_a").localPosition(), {0.17f, -2.68f, 0}));
  EXPECT_TRUE(near(fire.localPosition(), kDecorParked));
  // Without its collider the landed part can no longer be picked up.
  EXPECT_EQ(fire.getComponent<BoxCollider>(), nullptr);
}

// The same distance is used for x and y, so the part stops at a corner of the window. The limit is
// 1.4 and does not count as inside: 1.39 lands and 1.4 does not, on either side.
struct WindowCase {
  float away;  // from the sticker's place, in x and in y
  bool lands;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.away << " away";
}

class WindowTest : public DecorTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTest, AStickerLandsDuringTheDragOnlyStrictlyWithinReachOfItsPlace) {
  const WindowCase& c = GetParam();
  decorating();
  hand.tap("stickerBtn2");
  SceneObject& part = object("sticker");
  ASSERT_TRUE(hand.waitUntil([&] {
    const auto* handle = part.getComponent<drag_decor>();
    return handle && handle->started();
  }));
  // Remembered because a sticker that does not land has to return to exactly this point.
  const Vec3 pos = part.position();
  // Across first, then down to the corner, so the sticker meets the window only there.
  const Vec3 place = object("sticker_a").position();
  const Vec3 corner{place.x + c.away, place.y + c.away, 0};
  hand.carryAlong(part, {{corner.x, pos.y, 0}, corner});
  // Checked before the release, because the landing happens during the drag and not when the
  // finger lifts.
  EXPECT_EQ(part.getComponent<drag_decor>() == nullptr, c.lands) << "while the finger is down";
  hand.release();
  if (c.lands) {
    EXPECT_TRUE(near(part.localPosition(), kDecorParked));
    EXPECT_EQ(colour("sticker_a").a, 1);
    const SceneObject& target = object("sticker_a");
    // The "task" effect starts when the slide to the landing point ends, so waiting for it catches
    // the sticker between the two stages: still at y = -0.88 and still spinning. About a second
    // later it has dropped to y = -2 and finished its 1080 degrees.
    ASSERT_TRUE(hand.waitUntil([&] { return played("task") == 1; }, 1));
    EXPECT_TRUE(near(target.localPosition(), {-2.65f, -0.88f, 0})) << "slid to its landing point";
    EXPECT_LT(target.localEulerRaw().z, -700) << "while it spins";
    EXPECT_GT(target.localEulerRaw().z, -1080) << "the spin runs on";
    EXPECT_TRUE(decor().check1);
    game.seconds(1.1);
    EXPECT_NEAR(target.localEulerRaw().z, -1080, 1e-3) << "three full turns";
    EXPECT_TRUE(near(target.localPosition(), {-2.65f, -2, 0})) << "and dropped onto the car";
  } else {
    EXPECT_TRUE(near(part.position(), pos));
    EXPECT_EQ(colour("sticker_a").a, 0);
    EXPECT_EQ(sprite("sticker").sortingOrder, 30);
    EXPECT_FALSE(decor().check1);
  }
}

INSTANTIATE_TEST_SUITE_P(AtTheEdge, WindowTest,
                         ::testing::Values(WindowCase{1.39f, true}, WindowCase{-1.39f, true},
                                           WindowCase{1.4f, false}, WindowCase{-1.4f, false}),
                         [](const auto& info) {
                           // Test names may not hold a dot or a minus sign, so 1.39 becomes
                           // "plus139" and -1.4 becomes "minus140". Rounding keeps a product
                           // slightly under a whole number from losing one hundredth.
                           const int hundredths =
                               static_cast<int>(std::lround(info.param.away * 100));
                           return (hundredths < 0 ? "minus" : "plus") +
                                  std::to_string(std::abs(hundredths));
                         });

// The slide keeps the x the place has at that moment, and the drop afterwards sets x to -0.28.
// Moved to 0.5 beforehand, the first light slides at 0.5 and ends at -0.28; the second then slides
// at -0.28.
TEST_F(DecorTest, ALightLandsAtItsPlacesOwnXAndASecondLightWhereTheFirstEnded) {
  decorating();
  SceneObject& place = object("light_a");
  place.setLocalPosition({0.5f, -0.78f, 0});  // a place the content could have put elsewhere
  hand.tap("light1");
  ASSERT_TRUE(hand.dragHome<lights_drag>(kLightLanding));
  ASSERT_TRUE(hand.waitUntil([&] { return played("task") == 1; }, 1));
  EXPECT_TRUE(near(place.localPosition(), {0.5f, 0, 0})) << "its own x";
  // The row is enabled again only after the drop, so this wait also brings the place to its final
  // position.
  ASSERT_TRUE(
      hand.waitUntil([&] { return object("light3").getComponent<VorlButton>()->enabled(); }));
  EXPECT_TRUE(near(place.localPosition(), {-0.28f, -0.78f, 0}));

  ASSERT_TRUE(light(3));
  ASSERT_TRUE(hand.waitUntil([&] { return played("task") == 2; }, 1));
  EXPECT_TRUE(near(place.localPosition(), {-0.28f, 0, 0})) << "the first one's x";
  EXPECT_EQ(sprite("light_a").image, "CarDecor/lights/light3");
  EXPECT_EQ(lines("true"), 2);
  game.seconds(1.1);
  EXPECT_TRUE(near(place.localPosition(), {-0.28f, -0.78f, 0}));
}

// The handle treats an object as the light by its name. Here it is dragged to the very spot where
// the light would land, so hint, lifting, landing and return must all be missing because of the
// name alone.
TEST_F(DecorTest, ALightHandleOnAnObjectOfAnotherNameOnlyFollowsTheFinger) {
  decorating();
  SceneObject& lamp = game.world().createObject("lamp");
  lamp.setPosition({3, 0.9f, 1});
  lamp.addComponent<SpriteRenderer>()->sortingOrder = 30;
  lamp.getComponent<SpriteRenderer>()->size = {1.2f, 1.2f};
  lamp.addComponent<lights_drag>();
  // Gives the newly added components a frame to start before a finger touches them.
  game.frame();

  SceneObject& place = object("light_a");
  hand.carryTo(lamp, place);
  EXPECT_EQ(colour("light_a").a, 0) << "no hint";
  EXPECT_EQ(lamp.getComponent<SpriteRenderer>()->sortingOrder, 30) << "not lifted";
  // The lamp began at depth 1; being dragged puts it at depth 0.
  EXPECT_TRUE(near(lamp.position(), {place.position().x, place.position().y, 0}, 1e-3f));
  EXPECT_NE(lamp.getComponent<lights_drag>(), nullptr) << "it did not land";
  hand.release();
  game.seconds(1);
  EXPECT_TRUE(near(lamp.position(), {place.position().x, place.position().y, 0}, 1e-3f))
      << "nor is it put back";
  EXPECT_FALSE(decor().check3);
  EXPECT_TRUE(near(object("light").position(), kDecorParked)) << "the light was not touched";
}

// ---- Two fingers and wide screens ---------------------------------------------------------

struct TwoFingerCase {
  const char* row;  // the buttons' names without their number
  int framesApart;  // between the two fingers lifting
};

void PrintTo(const TwoFingerCase& c, std::ostream* os) {
  *os << c.row << ", " << c.framesApart << " frames apart";
}

class DecorTwoFingerTest : public DecorTest, public ::testing::WithParamInterface<TwoFingerCase> {
 protected:
  // A component whose removal has been requested can still be in the list, so it is left out.
  // Otherwise a handle that has already landed would be counted.
  int handles(std::string_view part, std::string_view type) {
    int n = 0;
    for (const auto& c : object(part).components()) {
      if (c->type().name == type && !c->removalRequested()) ++n;
    }
    return n;
  }
};

TEST_P(DecorTwoFingerTest, TwoFingersOnOneRowTakeOneChoice) {
  const TwoFingerCase& c = GetParam();
  const std::string row = c.row;
  // For the cars the choice itself is under test, so the set-up must not make one; it only waits
  // until they can be tapped. The other rows need a car chosen first.
  if (row == "car") {
    ASSERT_TRUE(
        hand.waitUntil([&] { return object("car2").getComponent<VorlButton>()->enabled(); }));
  } else {
    decorating();
  }
  // Choosing the car in the set-up may already have played this effect, so only the difference
  // counts.
  const int hitsBefore = played("hit1");
  Finger first = game.finger(0), second = game.finger(1);
  first.press(aimAt(object(row + "1")));
  second.press(aimAt(object(row + "2")));
  game.frames(5);
  if (c.framesApart == 0) {
    // Queued without running a frame, so that it is handled together with the first finger's
    // release. Calling release() on both would put the two lifts in different frames.
    game.backend().pushPointer({1, PointerPhase::Up, game.toScreen(second.position())});
    first.release();
  } else {
    first.release();
    // The release takes a frame of its own, hence one fewer here: for a distance of 2, one extra
    // frame is run.
    game.frames(c.framesApart - 1);
    second.release();
  }
  game.seconds(0.4);
  EXPECT_EQ(played("hit1") - hitsBefore, 1) << "one tap feedback: the row's choice ran once";

  // The first finger up takes it; lifted in the same frame, either may.
  const auto taken = [&](int choice) { return choice == 1 || (c.framesApart == 0 && choice == 2); };
  if (row == "car") {
    EXPECT_TRUE(taken(GameManager::Instance().carSelect));
    return;
  }
  const bool stickers = row == "stickerBtn";
  const DecorLanding& landing = stickers ? kStickerLanding : kLightLanding;
  const char* handle = stickers ? drag_decor::kTypeName : lights_drag::kTypeName;
  game.seconds(0.5);
  // Two handles on one part would mean that both taps had been carried out, and the landing would
  // then run twice.
  EXPECT_EQ(handles(landing.part, handle), 1) << "one decoration, one handle";
  EXPECT_TRUE(taken(stickers ? GameManager::Instance().stickerBtnPress
                             : GameManager::Instance().lightBtnPress));
  ASSERT_TRUE(stickers ? hand.dragHome<drag_decor>(landing) : hand.dragHome<lights_drag>(landing));
  game.seconds(2);
  EXPECT_EQ(lines("true"), 1) << "one landing";
  EXPECT_EQ(handles(landing.part, handle), 0);
}

INSTANTIATE_TEST_SUITE_P(ChoiceRows, DecorTwoFingerTest,
                         ::testing::Values(TwoFingerCase{"car", 0}, TwoFingerCase{"car", 1},
                                           TwoFingerCase{"stickerBtn", 0},
                                           TwoFingerCase{"stickerBtn", 2},
                                           TwoFingerCase{"light", 0}, TwoFingerCase{"light", 1}),
                         [](const auto& info) {
                           return std::string(info.param.row) +
                                  std::to_string(info.param.framesApart);
                         });

// A phone wider than the game: the view is pillarboxed, and "next", live from the start, waits
// beyond the right bar.
class WideScreenTest : public ::testing::TestWithParam<int> {
 protected:
  // The screen size is part of the options the game is built with, so this suite makes its own
  // game and needs only the shared state reset.
  void SetUp() override { GameManager::Instance().resetForNewCar(); }
  void TearDown() override { GameManager::Instance().resetForNewCar(); }
};

TEST_P(WideScreenTest, ATapOnTheBarWhereNextWaitsPressesNothing) {
  const int scene = GetParam();
  HeadlessGameOptions options = gameOptions(contentDir());
  options.backend.screen = {2400, 1080};
  HeadlessGame game(options);
  std::vector<int> requested;
  game.world().setLoadRequestListener([&](int index) {
    requested.push_back(index);
    return false;
  });
  ASSERT_TRUE(game.loadScene(scene));
  game.seconds(1);
  const Camera& camera = *game.world().mainCamera();
  SceneObject& next = *game.find("next");
  const Vec2 screen{2400, 1080};
  const float barWidth = camera.viewport().x;
  // Without a bar the taps below would fall inside the view and the test would prove nothing.
  ASSERT_GT(barWidth, 0);
  const float y = game.toScreen(next.position()).y;
  // The last pixel column is 2399, one less than the width. If even this point, turned into world
  // space, lies left of the button's left edge, no tap on the bar can reach it.
  const Vec3 barsOuterEdge = camera.screenToWorld({screen.x - 1, y});
  const OrientedBox box = next.getComponent<BoxCollider>()->worldBox();
  EXPECT_GT(box.center.x - box.half.x, barsOuterEdge.x)
      << "next waits beyond what the bar would reach";

  // Sends raw screen points, because a Finger is steered by world points and the bar lies outside
  // the view. The half second afterwards leaves time for a press to turn into a request.
  auto tapBar = [&](float x) {
    game.backend().pushPointer({-1, PointerPhase::Down, {x, y}});
    game.frame();
    game.backend().pushPointer({-1, PointerPhase::Up, {x, y}});
    game.seconds(0.5);
  };
  tapBar(screen.x - barWidth / 2);
  tapBar(screen.x - 1);
  // Even parked under the bar, as it once was, the bar would not press it.
  const Vec3 underBar = camera.screenToWorld({screen.x - barWidth / 2, y});
  // Only x and y change; the button keeps its depth. It now lies exactly under the tapped point,
  // so the bar itself has to be what stops the tap.
  next.setPosition({underBar.x, underBar.y, next.position().z});
  game.frame();
  tapBar(screen.x - barWidth / 2);
  EXPECT_TRUE(requested.empty());
  EXPECT_EQ(GameManager::Instance().carSelect, 0);
}

INSTANTIATE_TEST_SUITE_P(PaintAndDecoration, WideScreenTest,
                         ::testing::Values(SceneIndex::Paint, SceneIndex::Decoration),
                         [](const auto& info) { return "scene" + std::to_string(info.param); });

// ---- The whole run --------------------------------------------------------------------------

// The program run as CI runs it: from the paint shop to the test drive's request.
TEST(PaintDecorRunTest, TheAutoplayPlayerPaintsSixCarsDecoratesOneAndAsksForTheTestDrive) {
  // The process number keeps runs at the same time apart. The folder is still emptied first, since
  // numbers are reused and an old log could be read by mistake.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("carworks-paint-decor-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string command =
      std::string(CARWORKS_BINARY) + " --headless --autoplay --content " + contentDir().string() +
      " --scene 8 --until-scene 10 --seconds 900 --seed 4 --settings " +
      (dir / "settings.json").string() + " --log " + (dir / "out.log").string() + " --dump-state " +
      (dir / "out.json").string() + " 2>/dev/null";
  // The raw value mixes exit code and signal, so a normal exit is confirmed before the code is
  // read. A failure here returns at once and leaves the folder with its log in place.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);

  std::ifstream log(dir / "out.log");
  std::vector<std::string> milestones;
  // The autoplay player picks the car itself, so its number is taken from the log and later
  // compared with the dump instead of being fixed here.
  int chosenCar = 0;
  const std::string chosen = "autoplay chose car ";
  for (std::string line; std::getline(log, line);) {
    EXPECT_NE(line.rfind("error", 0), 0u) << line;
    if (line.rfind(chosen, 0) == 0) chosenCar = std::stoi(line.substr(chosen.size()));
    // Only these lines are kept, in the order they were logged. The comparison below therefore
    // checks order as well as number: 6 + 6 + 2 = 14 entries, with all six cars painted before the
    // first "scene done".
    if (line == "paint done1" || line == "scene done" || line == "scene end" ||
        line == "scene 10 requested: stopping before it loads") {
      milestones.push_back(line);
    }
  }
  std::vector<std::string> expected(6, "paint done1");
  expected.insert(expected.end(), 6, "scene done");
  expected.insert(expected.end(), {"scene end", "scene 10 requested: stopping before it loads"});
  EXPECT_EQ(milestones, expected);
  std::ifstream dump(dir / "out.json");
  EXPECT_EQ(nlohmann::json::parse(dump)["game"]["carSelect"], chosenCar);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cw::test
