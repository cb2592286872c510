// The tap button pressed by fingers and the mouse: taps with and without a number, sliding off
// and back on, a second finger, a collider in front, the swell, and switching the button off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "test_support.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

// Each test builds its own game, so nothing carries over from one test to the next. A gesture is
// judged by three records: the messages that reach the Probe on "ctrl", the clips played, and the
// button's own events.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.loadFile(fixturesDir() / "toolkit" / "scenes" / "buttons.json"));
    // One frame lets the button set itself up before it is touched. The records are cleared after
    // that frame, so sounds() holds only what the test itself causes.
    game.frame();
    game.backend().clearRecords();
    button = game.find("btn1")->getComponent<VorlButton>();
    button->ButtonDownEvent.add([this] { events.push_back("down"); });
    button->ButtonUpEvent.add([this] { events.push_back("up"); });
    button->ButtonPressedEvent.add(
        [this](VorlButton& b) { events.push_back("pressed:" + b.object().name()); });
    button->ButtonAutoFireEvent.add([this] { ++autoFires; });
  }

  std::vector<std::string>& calls() { return game.find("ctrl")->getComponent<Probe>()->calls; }
  // Compares whole strings, number included: "count 3" and "count 0" are different calls, and a
  // bare "count" matches neither.
  int callsOf(const std::string& call) {
    return static_cast<int>(std::count(calls().begin(), calls().end(), call));
  }
  std::vector<std::string> sounds() {
    std::vector<std::string> clips;
    for (const SoundEvent& e : game.backend().sounds())
      clips.push_back(e.clip);
    return clips;
  }
  const std::string& image() { return button->object().getComponent<SpriteRenderer>()->image; }
  // Reads x alone, which is enough while x and y swell together; SwellTest checks z separately.
  float scale() { return button->object().localScale().x; }

  HeadlessGame game{gameOptions(fixturesDir() / "toolkit")};
  VorlButton* button = nullptr;
  std::vector<std::string> events;
  // Counted apart from events because it keeps firing while the button is held; in the list it
  // would upset the exact sequences the tests compare.
  int autoFires = 0;
};

// The frame in SetUp() has already run, so these values are the button's own set-up work. The box
// depth of 0.2 matters to CoverTest, whose panels are placed in front of it, level with it and
// behind it.
TEST_F(ButtonTest, SetUpFindsTheCameraResolvesTheFramesAndAddsAShallowBoxAndASource) {
  EXPECT_EQ(button->viewCamera, game.find("Main Camera")->id());
  EXPECT_EQ(button->buttonUpSpriteId, 0);
  EXPECT_EQ(button->buttonDownSpriteId, 1);
  EXPECT_EQ(button->buttonPressedSpriteId, 2);
  const auto* box = button->object().getComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size(), (Vec3{1.4f, 1.4f, 0.2f}));
  EXPECT_NE(button->object().getComponent<AudioSource>(), nullptr);
}

struct TapCase {
  int finger;  // -1 is the mouse
  // Goes to ObjectNumber. Zero means that the release message is sent with no number at all, not
  // with the number 0.
  int number;
};

// GoogleTest finds PrintTo by the type of its argument, so it must stay in the namespace of
// TapCase; it makes a failing case readable.
void PrintTo(const TapCase& c, std::ostream* os) {
  *os << "finger " << c.finger << ", number " << c.number;
}

class TapTest : public ButtonTest, public ::testing::WithParamInterface<TapCase> {};

// The press sends "ping" and the release sends "count". With number 3 the Probe records "count 3";
// with 0 its count refuses the bare message, so the proof is a log line and the absence of "count
// 0".
TEST_P(TapTest, ATapSendsBothOperationsWithTheNumberOnlyWhenItIsNotZero) {
  button->ObjectNumber = GetParam().number;
  Finger finger = game.finger(GetParam().finger);
  finger.tapOn("btn1");
  // Eight frames, about 0.13 s, are enough for the swell, the delayed press message and the shrink
  // to finish, yet short enough that the pressed frame is still showing.
  game.frames(8);
  EXPECT_EQ(callsOf("ping"), 1);
  if (GetParam().number == 0) {
    EXPECT_TRUE(
        game.log().contains("message 'count' to 'ctrl' (Probe): needs a number, none given"));
    EXPECT_EQ(callsOf("count 0"), 0);
  } else {
    EXPECT_EQ(callsOf("count 3"), 1);
  }
  // A completed tap ends with "tada" in place of "click_up", which is heard only when the finger
  // leaves the button or the hold is cut short.
  EXPECT_EQ(sounds(), (std::vector<std::string>{"click_down", "tada"}));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "pressed:btn1"}));
  EXPECT_EQ(image(), "btn/pressed");
  EXPECT_EQ(scale(), 1);
  game.seconds(0.35);
  EXPECT_EQ(image(), "btn/up") << "the pressed frame stays a while";
  EXPECT_FALSE(button->buttonDown);
}

INSTANTIATE_TEST_SUITE_P(MouseAndTouch, TapTest,
                         ::testing::Values(TapCase{-1, 3}, TapCase{0, 3}, TapCase{-1, 0},
                                           TapCase{2, 0}));

// Sliding off already counts as the up: the frame, the scale, the sound and the up event all
// change then. The later release must add nothing, neither "count 3" nor a pressed event.
TEST_F(ButtonTest, AReleaseOffTheButtonIsNoTap) {
  Finger finger = game.finger(0);
  finger.pressOn("btn1");
  game.frames(5);
  EXPECT_EQ(image(), "btn/down");
  EXPECT_NEAR(scale(), 1.1f, 1e-6);
  // Keeps the count reached during the hold, so that the later comparison shows auto-fire stopping
  // at the slide and not merely at the release.
  const int held = autoFires;
  EXPECT_GT(held, 0);
  // The box is 1.4 wide and contains the origin, so it cannot reach (3, 3).
  finger.moveTo({3, 3, 0});
  game.frames(5);
  EXPECT_EQ(image(), "btn/up");
  EXPECT_EQ(scale(), 1);
  EXPECT_EQ(autoFires, held) << "none once it slid off";
  finger.release();
  // Half a second of waiting gives a late message or sound time to turn up before the counts are
  // read.
  game.frames(30);
  EXPECT_EQ(callsOf("ping"), 1);
  EXPECT_EQ(callsOf("count 3"), 0);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"click_down", "click_up"}));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(image(), "btn/up");
  EXPECT_FALSE(button->buttonDown);
}

// Coming back repeats the down event and "click_down", but not the press message: "ping" is sent
// once for the whole hold, however often the finger crosses the edge.
TEST_F(ButtonTest, SlidingOffAndBackOnStillTapsOnce) {
  Finger finger = game.finger();
  finger.pressOn("btn1");
  game.frames(5);
  finger.moveTo({3, 3, 0});
  game.frames(5);
  // Inside the box but away from its middle, so returning anywhere on the button resumes the hold.
  finger.moveTo({0.2f, -0.2f, 0});
  game.frames(5);
  EXPECT_EQ(image(), "btn/down");
  finger.release();
  game.frames(10);
  EXPECT_EQ(callsOf("ping"), 1);
  EXPECT_EQ(callsOf("count 3"), 1);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"click_down", "click_up", "click_down", "tada"}));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down", "up", "pressed:btn1"}));
}

TEST_F(ButtonTest, ASecondFingerIsIgnoredWhileTheFirstHoldsTheButton) {
  Finger first = game.finger(0);
  Finger second = game.finger(1);
  first.pressOn("btn1");
  game.frames(5);
  // A full press and lift by the other finger. If the button did not remember which finger holds
  // it, this lift would send "count 3" and clear buttonDown.
  second.tapOn("btn1");
  game.frames(10);
  EXPECT_EQ(callsOf("ping"), 1);
  EXPECT_EQ(callsOf("count 3"), 0) << "the second finger's lift ends nothing";
  EXPECT_TRUE(button->buttonDown);
  // Only the finger that began the hold can finish it, and the interference in between does not
  // spoil its tap.
  first.release();
  game.frames(10);
  EXPECT_EQ(callsOf("ping"), 1);
  EXPECT_EQ(callsOf("count 3"), 1);
}

TEST_F(ButtonTest, TheReleaseOperationCanBeChangedWhilePlaying) {
  // Assigned after the set-up frame, so the button must look up the message when it sends it. The
  // press and the release then both send "ping", which makes two.
  button->TouchUp = "ping";
  game.finger().tapOn("btn1");
  game.frames(10);
  EXPECT_EQ(callsOf("ping"), 2);
  EXPECT_EQ(callsOf("count 3"), 0);
}

// Smaller z is nearer the camera here. A panel at z 0 lies in front of the button, one at z 1
// fills the same depth, and one at z 2 lies behind.
struct CoverCase {
  float z;  // the button's box spans z 0.9 to 1.1
  bool trigger;
  bool blocks;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
  *os << (c.trigger ? "trigger" : "collider") << " at z " << c.z;
}

class CoverTest : public ButtonTest, public ::testing::WithParamInterface<CoverCase> {};

// The press belongs to the button unless something both solid and strictly nearer is in the way. A
// trigger in front lets it through, and so does a solid panel at the same depth.
TEST_P(CoverTest, OnlyASolidColliderNearerTheCameraBlocksThePress) {
  SceneObject& cover = game.world().createObject("panel");
  cover.setPosition({0.5f, 0, GetParam().z});
  auto* box = cover.addComponent<BoxCollider>();
  // Centred on x 0.5 and 2 wide, the panel spans x -0.5 to 1.5, so it covers the tapped origin in
  // each case and only depth and solidity vary.
  box->setSize({2, 2, 0.2f});
  box->setTrigger(GetParam().trigger);
  game.frame();
  game.finger().tap({0, 0, 0});
  game.frames(10);
  EXPECT_EQ(callsOf("ping"), GetParam().blocks ? 0 : 1);
  EXPECT_EQ(callsOf("count 3"), GetParam().blocks ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Depths, CoverTest,
                         ::testing::Values(CoverCase{0, false, true}, CoverCase{0, true, false},
                                           CoverCase{1, false, false}, CoverCase{2, false, false}));

struct SwellCase {
  float targetScale;
  // In seconds; 0.05 is three frames. At zero or below, the button takes its full size in the
  // frame of the press.
  float scaleTime;
  float objectScale;
  float pressFrameScale;  // in the frame of the press
  // True when there is no swell to wait for, because targetScale is 1 or scaleTime is not
  // positive.
  bool downInPressFrame;  // TouchDown waits for the swell
};

void PrintTo(const SwellCase& c, std::ostream* os) {
  *os << "targetScale " << c.targetScale << ", scaleTime " << c.scaleTime << ", scale "
      << c.objectScale;
}

class SwellTest : public ButtonTest, public ::testing::WithParamInterface<SwellCase> {};

TEST_P(SwellTest, TheButtonSwellsWhileHeldAndShrinksBack) {
  const SwellCase& c = GetParam();
  button->targetScale = c.targetScale;
  button->scaleTime = c.scaleTime;
  button->object().setLocalScale({c.objectScale, c.objectScale, 1});
  Finger finger = game.finger();
  finger.pressOn("btn1");
  EXPECT_FLOAT_EQ(scale(), c.pressFrameScale);
  EXPECT_EQ(callsOf("ping"), c.downInPressFrame ? 1 : 0);
  // Six frames are 0.1 s, twice the longest scaleTime used, so the swell is over when the loop
  // ends.
  for (int i = 0; i < 6; ++i) {
    game.frame();
    // Dividing by a scaleTime of 0 could give NaN, so this is checked in each frame, stopping at
    // the first bad one.
    ASSERT_FALSE(std::isnan(scale()));
    if (c.targetScale == 1) {
      ASSERT_EQ(scale(), c.objectScale) << "no scaling at all";
    }
  }
  EXPECT_FLOAT_EQ(scale(), c.objectScale * c.targetScale);
  // The z scale was set to 1, so it shows the bare factor: in the case where x reaches 2.4, z is
  // 1.2.
  EXPECT_EQ(button->object().localScale().z, c.targetScale);
  finger.release();
  game.frames(8);
  EXPECT_FLOAT_EQ(scale(), c.objectScale);
  EXPECT_EQ(callsOf("count 3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, SwellTest,
                         ::testing::Values(SwellCase{1, 0.05f, 1, 1, true},
                                           SwellCase{1.1f, 0.05f, 1, 1, false},
                                           SwellCase{1.2f, 0.05f, 2, 2, false},
                                           SwellCase{1.1f, 0, 1, 1.1f, true},
                                           SwellCase{1.1f, -1, 1, 1.1f, true}));

// A disabled button gives no message and no sound. The counts cover the whole test, so they also
// show that the ignored press is not made up for once the button is enabled.
TEST_F(ButtonTest, ADisabledButtonTakesNoPressUntilEnabledAgain) {
  button->setEnabled(false);
  game.finger().tapOn("btn1");
  game.frames(10);
  EXPECT_EQ(callsOf("ping"), 0);
  EXPECT_TRUE(sounds().empty());
  button->setEnabled(true);
  game.finger().tapOn("btn1");
  game.frames(10);
  EXPECT_EQ(callsOf("ping"), 1);
  EXPECT_EQ(callsOf("count 3"), 1);
}

// The parameter picks the way of switching off: true deactivates the whole object, false disables
// only the button component. Both must end the hold alike.
class SwitchedOffWhileHeldTest : public ButtonTest, public ::testing::WithParamInterface<bool> {};

// The press message has already gone out when the button is switched off, so "ping" stays at one.
// The hold then closes as if the finger had slid off, with an up event and "click_up" but no
// "count 3".
TEST_P(SwitchedOffWhileHeldTest, APressHeldWhenTheButtonWasSwitchedOffEndsWithoutATap) {
  const bool deactivate = GetParam();
  auto switchOn = [&](bool on) {
    deactivate ? button->object().setActive(on) : button->setEnabled(on);
  };
  Finger finger = game.finger(0);
  finger.pressOn("btn1");
  game.frames(5);
  switchOn(false);  // the stage took this row's choice at another button
  game.frames(2);
  finger.release();
  game.frames(20);
  EXPECT_EQ(callsOf("ping"), 1);
  EXPECT_EQ(callsOf("count 3"), 0);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"click_down", "click_up"}));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(image(), "btn/up");
  EXPECT_EQ(scale(), 1);
  EXPECT_FALSE(button->buttonDown);

  // The same finger taps again to show that the cut-off hold left nothing behind that would block
  // or double the next tap.
  switchOn(true);
  game.frame();
  finger.tapOn("btn1");
  game.frames(10);
  EXPECT_EQ(callsOf("count 3"), 1);
}

INSTANTIATE_TEST_SUITE_P(ComponentOrObject, SwitchedOffWhileHeldTest, ::testing::Bool());

// Two fingers on the two buttons of a choice row whose first tap switches the row off, as the
// tyre, bumper and spoiler rows do; the second finger lifts FRAMES_APART frames after the first.
class ChoiceRowTest : public ::testing::TestWithParam<int> {};

// Both buttons are held when the first lift comes, so the second hold has to be cancelled by the
// switch-off, whether its own lift comes in the same frame, a few frames later or long afterwards.
TEST_P(ChoiceRowTest, FingersLiftedCloseTogetherTakeTheRowOnce) {
  HeadlessGame game{gameOptions(fixturesDir() / "toolkit")};
  ASSERT_TRUE(game.loadFile(fixturesDir() / "toolkit" / "scenes" / "choice_row.json"));
  game.frame();
  std::vector<VorlButton*> row;
  for (const char* name : {"left", "right"})
    row.push_back(game.find(name)->getComponent<VorlButton>());
  for (VorlButton* b : row) {
    // Each button's listener disables the whole row, including the button whose event is being
    // raised, so the button must cope with being switched off from inside its own event.
    b->ButtonPressedEvent.add([&row](VorlButton&) {
      for (VorlButton* other : row)
        other->setEnabled(false);
    });
  }
  Finger first = game.finger(0), second = game.finger(1);
  first.pressOn("left");
  second.pressOn("right");
  game.frames(5);
  if (GetParam() == 0) {
    // release() takes a frame of its own, so two of them could never share one. The second
    // finger's lift is queued directly at the backend, and first.release() then runs the frame
    // that handles both.
    game.backend().pushPointer({1, PointerPhase::Up, game.toScreen(second.position())});
    first.release();
  } else {
    first.release();
    // The first release used one frame already: for 3 frames apart, two more pass here before the
    // second finger lifts.
    game.frames(GetParam() - 1);
    second.release();
  }
  game.frames(30);
  const Probe& ctrl = *game.find("ctrl")->getComponent<Probe>();
  // Either button may win, and the sum of 1 rules out both a double choice and a lost one.
  EXPECT_EQ(ctrl.countOf("count 1") + ctrl.countOf("count 2"), 1);
  // The losing button must also drop its hold and its swell, although it was switched off while
  // pressed.
  for (const VorlButton* b : row) {
    EXPECT_FALSE(b->buttonDown);
    EXPECT_EQ(b->object().localScale().x, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(FramesApart, ChoiceRowTest, ::testing::Values(0, 1, 2, 3, 20));

}  // namespace
}  // namespace cw::test
