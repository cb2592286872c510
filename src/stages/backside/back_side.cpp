/*
 * Plays a car-repair stage as a chain of small steps: glue, clips, bumper, hammer, lights and
 * spoiler, then the way on to the next scene. Most steps start an animation whose completion
 * callback runs the following step; between them the chain waits for a tap, a dragged part or a
 * timed call. Progress lives in counters that also build the names of the scene objects to act on,
 * so the order of increments and look-ups matters. The glue spot, the chosen bumper and the rating
 * count are kept in the shared GameManager, the other counters in the component itself.
 */
#include "stages/backside/back_side.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/backside/backside_drag.h"
#include "toolkit/looping_effects.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The intro: the car's rear comes in, then the tool buttons drop into their column.
constexpr Row kBodyIn{Motion::Move, {0, 0, 1}, 1, 0, Ease::Linear};
// The delays stagger the buttons, so the third is the last to land, at 0.5 + 0.7 = 1.2 s. Btns
// relies on this when it hangs the next step on button 3 alone.
constexpr Row kToolButtonIn[] = {{Motion::Move, {-5.64f, -2.77f, 1}, 0.7f, 0.1f, Ease::OutBack},
                                 {Motion::Move, {-5.64f, -1.17f, 1}, 0.7f, 0.3f, Ease::OutBack},
                                 {Motion::Move, {-5.64f, 0.49f, 1}, 0.7f, 0.5f, Ease::OutBack}};
// A lit tool button swells from 0.8 to 0.7 and back, over and over.
constexpr steps::Glow kToolGlow{{0.8f, 0.8f, 1}, {0.7f, 0.7f, 1}, 0.5f, std::nullopt, 0.7f};
constexpr steps::Glow kToolGlowAgain{{0.8f, 0.8f, 1}, {0.7f, 0.7f, 1}, 0.5f, std::nullopt, 0.5f};

// What each tool button brings, and where it waits to be taken.
constexpr Row kGlueIn{Motion::Move, {1.44f, 1.42f, 1}, 0.7f, 0.2f, Ease::OutBounce};
constexpr Row kClipIn{Motion::Move, {1.45f, -0.4f, 1}, 0.7f, 0.2f, Ease::OutBounce};
constexpr Row kHammerIn{Motion::Move, {4.21f, -3.08f, 1}, 0.7f, 0.2f, Ease::OutElastic};

// A part waiting to be dragged throbs, from its rest scale to these.
constexpr Vec3 kToolPulse{0.9f, 0.9f, 1};
constexpr Vec3 kToolPulseFlat{0.9f, 0.9f, 0.7f};
constexpr Vec3 kBumperPulse{0.6f, 0.6f, 0.7f};
constexpr Vec3 kLightPulse{0.4f, 0.4f, 0.7f};
void throb(SceneObject& part, Vec3 to) {
  steps::pulse(part, to, 1, Ease::OutElastic);
}

// Glue spot G: the tube sweeps left along it, to these ends, for a second; then it leaves.
constexpr Vec3 kSweepEnd[kGlueSpots] = {{3.9f, -1.69f, 1},
                                        {1.6f, -2.25f, 1},
                                        {-1.93f, -2.25f, 1},
                                        {-4.29f, -1.53f, 1},
                                        {-0.24f, -1, 1}};
// One sweep takes half of kGlueSeconds, so the restarting loop makes two passes before stopGlue
// ends it. Change the two together to keep whole passes.
constexpr float kSweepSeconds = 0.5f;
constexpr float kGlueSeconds = 1;
constexpr Row kMarkerFades{Motion::Colour, steps::kHidden, 0.5f};
constexpr Row kGlueMarkShows{Motion::Colour, steps::kShown, 1};
constexpr Row kGlueOut{Motion::Move, {1.44f, -6, 1}, 0.7f, 0, Ease::OutBack};

// The bumper panel comes in, leaves the screen at the choice, and goes after the hammer.
constexpr Row kGridIn{Motion::Move, {5.7f, -0.59f, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Vec3 kGridAway{8.25f, -0.59f, 0};
constexpr Row kGridOut{Motion::Move, {8, -0.59f, 1}, 1, 0, Ease::OutBack};
constexpr Row kBumperIn{Motion::Move, {0, 0.68f, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Row kChoiceShows{Motion::Colour, steps::kShown, 0.5f};

// The hammer knocks, then leaves; the tool buttons shrink away and the light panel comes.
constexpr float kKnockSeconds = 1.5f;
constexpr Row kHammerOut{Motion::Move, {4.21f, -6, 1}, 0.7f, 0, Ease::OutBack};
// Staggered like the entrance, so button 3 again finishes last and BtnsOut can wait for it alone.
constexpr Row kToolButtonOut[] = {{Motion::Scale, {0, 0, 1}, 0.7f, 0.1f, Ease::OutBack},
                                  {Motion::Scale, {0, 0, 1}, 0.7f, 0.3f, Ease::OutBack},
                                  {Motion::Scale, {0, 0, 1}, 0.7f, 0.5f, Ease::OutBack}};
constexpr Row kGrid2In{Motion::Move, {5.62f, -0.59f, 1}, 0.7f, 0, Ease::OutBack};

// Where the two light targets sit on the car for each bumper (local x and y); bumper 2's are
// not mirror images.
struct LightPlaces {
  Vec2 left, right;
};
constexpr LightPlaces kLightPlaces[kBumpers] = {{{-4.88f, 0.55f}, {4.88f, 0.55f}},
                                                {{-5.53f, 0.44f}, {5.38f, 0.44f}},
                                                {{-4.88f, 0.55f}, {4.88f, 0.55f}},
                                                {{-5.26f, 0.83f}, {5.26f, 0.83f}},
                                                {{-5.26f, 0.83f}, {5.26f, 0.83f}}};

// The lights come one by one to where they wait; the second waits parked off screen.
constexpr Vec3 kLight2Parked{9, -0.59f, 0};
constexpr Row kLightIn{Motion::Move, {1.79f, 0, 1}, 0.7f, 0, Ease::OutBounce};
// dragLight counts before it tests, so counts 1 and 2 hand out light1 and light2, and 3 means that
// no light is left.
constexpr int kLightsDone = 3;
constexpr Vec3 kGrid2Away{13, -0.59f, 0};
constexpr Row kGrid3In{Motion::Move, {5.6f, -0.59f, 1}, 0.7f, 0, Ease::OutElastic};

// The spoiler is chosen: the panels go and "next" comes.
constexpr Vec3 kGrid3Away{13, -0.59f, 0};
constexpr Vec3 kGrid2End{10, -1, 0};
constexpr Row kNextIn{Motion::Move, {5.36f, -2.72f, 1}, 0.7f, 0, Ease::OutElastic};

// Stage numbers start at 1 because they are part of object and picture names; tables are read at n
// - 1. Both 0 and count + 1 are refused.
bool inRange(int n, int count) {
  return n >= 1 && n <= count;
}

}  // namespace

// Only the parity of the count decides whether the rating box shows. INT_MAX is odd, so wrapping
// to the even 2 keeps the alternation going and avoids signed overflow. A negative stored value
// counts as 0 and gives 1.
int nextRatingCount(int stored) {
  const int count = stored < 0 ? 0 : stored;
  return count == INT_MAX ? 2 : count + 1;
}

// The operation names are looked up as strings: invoke("stopGlue") and invoke("stopHammering")
// depend on the spelling here, so rename both ends together.
void BackSide::describe(TypeBuilder<BackSide>& t) {
  t.field("rateUsBox", &BackSide::rateUsBox)
      // Sent by the tap buttons, and by the timed calls.
      .op("toolBtns", &BackSide::toolBtns)
      .op("gridBtns", &BackSide::gridBtns)
      .op("grid_2Btns", &BackSide::grid_2Btns)
      .op("spoilerBtns", &BackSide::spoilerBtns)
      .op("next", &BackSide::next)
      .op("stopGlue", &BackSide::stopGlue)
      .op("stopHammering", &BackSide::stopHammering);
}

// The result may be null. Code below that touches the object itself tests for that first, while
// the steps helpers are handed the pointer as it is.
SceneObject* BackSide::named(std::string_view name) const {
  return findObject(*this, name);
}

// Loads the stored rating count into the GameManager, with negatives raised to 0, and starts the
// chain: the tool buttons do not move until the body has arrived.
void BackSide::start() {
  setStageAspect(world());
  GameManager& game = GameManager::Instance();
  game.currentaddnumber = std::max(0, world().settings().get(SettingKey::RateUsCheck));
  // Each visit glues from spot 1, also a second one in the same run of the game.
  game.glueCount = 0;
  steps::play(*this, named("body"), kBodyIn, [this] { Btns(); });
}

// ---- The intro and the tool buttons ----------------------------------------------------------

void BackSide::Btns() {
  for (int b = 1; b <= 3; ++b) {
    // Only the last button carries a callback; giving it to each would run activeBtns three times
    // and push btnCount too far.
    const bool last = b == 3;
    steps::play(*this, named(steps::numbered("btn", b)), kToolButtonIn[b - 1],
                last ? steps::Then([this] { activeBtns(); }) : steps::Then());
  }
}

// Moves on to the next tool: the count goes up before the name is built, so a count of 0 lights
// btn1. It runs after the intro and again after the last glue spot; btn3 is lit by showHammerBtn
// without touching the count.
void BackSide::activeBtns() {
  ++btnCount;
  steps::lightButton(*this, named(steps::numbered("btn", btnCount)), kToolGlow);
}

// The button is dimmed at once, and its tool becomes draggable only when it has flown in. A number
// other than 1 to 3 brings no tool.
void BackSide::toolBtns(int num) {
  steps::tapFeedback(*this);
  steps::dimButton(*this, named(steps::numbered("btn", num)));
  // Builds the arrival callback shared by the three tools: a whistle, then the given step. The
  // inner lambda copies the member pointer, because it runs long after this call has returned.
  const auto whistleThen = [this](void (BackSide::*step)()) {
    return [this, step] {
      SoundManager::Effect(*this, &SoundManager::whistleSound);
      (this->*step)();
    };
  };
  switch (num) {
    case 1:
      steps::play(*this, named("glue"), kGlueIn, whistleThen(&BackSide::dragGlue));
      break;
    case 2:
      // Each tap fetches a new clip, so the first one brings clip1. dragClip reads the same count
      // when the clip lands, so it must not change during the flight.
      ++clipCount;
      steps::play(*this, named(steps::numbered("clip", clipCount)), kClipIn,
                  whistleThen(&BackSide::dragClip));
      break;
    case 3:
      steps::play(*this, named("hammer"), kHammerIn, whistleThen(&BackSide::draghammer));
      break;
    default:
      break;
  }
}

// ---- Glue spots -------------------------------------------------------------------------------

void BackSide::dragGlue() {
  // The spot number goes up here, when the tube arrives, and stays the same through pasteGlue and
  // stopGlue, which use it to find the matching sweep, marker and glue mark.
  const int g = ++GameManager::Instance().glueCount;
  if (SceneObject* glue = named("glue")) {
    glue->addComponent<backside_drag>();
    // The same tube serves all the spots, and a pulse stopped earlier may have left it at some
    // in-between size.
    glue->setLocalScale({1, 1, 1});
    throb(*glue, kToolPulse);
  }
  SceneObject* marker = named(steps::numbered("circle", g));
  steps::tint(*this, marker, steps::kShown);
  if (auto* spin = componentOf<circel_rotate>(*this, marker)) spin->setEnabled(true);
}

// Starts the sweep over the current spot and sets the timer that ends it. The tube is remembered
// as a handle because the timed call brings no argument.
void BackSide::pasteGlue(SceneObject& glue) {
  Glue = glue.id();
  const int g = GameManager::Instance().glueCount;
  // The spot number indexes kSweepEnd, so a count outside the table stops here, with neither a
  // sweep nor a timer.
  if (!inRange(g, kGlueSpots)) return;
  world()
      .tweens()
      .move(glue, kSweepEnd[g - 1], kSweepSeconds)
      .ease(Ease::Linear)
      .loops(kForever, LoopType::Restart);
  invoke("stopGlue", kGlueSeconds);
}

void BackSide::stopGlue() {
  const int g = GameManager::Instance().glueCount;
  SceneObject* glue = referencedObject(*this, Glue, "Glue");
  // The sweep loops forever, so it has to be killed before the exit move starts; otherwise both
  // would drive the tube's position.
  if (glue) world().tweens().killAll(*glue);
  SceneObject* marker = named(steps::numbered("circle", g));
  if (auto* spin = componentOf<circel_rotate>(*this, marker)) spin->setEnabled(false);
  if (glue) glue->setLocalEulerAngles({0, 0, 0});
  steps::play(*this, marker, kMarkerFades);
  steps::play(*this, named(steps::numbered("glue", g)), kGlueMarkShows);
  // The next step hangs on the tube's exit, not on the fades, so the tube is off the spot before
  // btn1 can be lit again.
  steps::play(*this, glue, kGlueOut, [this] { glueBtnActive(); });
}

void BackSide::glueBtnActive() {
  // With five spots, counts 1 to 4 light btn1 for another round, and 5 moves on to the clips
  // through activeBtns.
  if (GameManager::Instance().glueCount > kGlueSpots - 1) {
    log().info("glue paste done");
    activeBtns();
  } else {
    steps::lightButton(*this, named("btn1"), kToolGlowAgain);
  }
}

// ---- Clips ------------------------------------------------------------------------------------

void BackSide::dragClip() {
  if (SceneObject* clip = named(steps::numbered("clip", clipCount))) {
    clip->addComponent<backside_drag>();
    throb(*clip, kToolPulse);
  }
}

// Counts clips that are fixed, apart from clipCount, which counts clips fetched. Until the total
// is reached btn2 is lit again; the clip that reaches it brings in the bumper panel instead.
void BackSide::showNextPart() {
  if (++clipCountCheck < kBackSideClips) {
    steps::lightButton(*this, named("btn2"), kToolGlowAgain);
    return;
  }
  log().info("clips fixed");
  steps::play(*this, named("grid"), kGridIn, [this] { bumperBtns(); });
}

// ---- Bumper and hammer ------------------------------------------------------------------------

void BackSide::bumperBtns() {
  for (int i = 1; i <= kBumpers; ++i) {
    SceneObject* button = named(steps::numbered("btnbum", i));
    steps::setButtonEnabled(*this, button, true);
    if (button) throb(*button, kToolPulseFlat);
  }
}

// Takes the bumper choice and dresses everything that depends on it: the bumper and its target,
// both lights and their targets. The choice is stored in the GameManager because grid2Btns needs
// it later to pick the light style.
void BackSide::gridBtns(int num) {
  // Checked before anything changes, as num indexes kLightPlaces and becomes part of picture
  // names; a bad number leaves the panel open for another tap.
  if (!inRange(num, kBumpers)) {
    log().error("BackSide on '" + object().name() + "': no bumper " + std::to_string(num));
    return;
  }
  GameManager::Instance().bumperBtnCheck = num;
  steps::tapFeedback(*this);
  for (int i = 1; i <= kBumpers; ++i) {
    SceneObject* button = named(steps::numbered("btnbum", i));
    steps::setButtonEnabled(*this, button, false);
    // The throb is stopped before the colour change begins, so the kill cannot catch the new
    // animation.
    if (button) world().tweens().killAll(*button);
    steps::play(*this, button, kChoiceShows);
  }
  const std::string bumper = steps::numbered("Backside/backlight/bumper-", num);
  for (const char* name : {"bumper", "bumper_a"}) {
    if (auto* sprite = findComponent<SpriteRenderer>(*this, name)) sprite->setImage(bumper);
  }
  // The panel is put aside in one jump, without a callback, since the chain goes on with the
  // bumper's arrival.
  if (SceneObject* grid = named("grid")) grid->setLocalPosition(kGridAway);

  const LightPlaces& places = kLightPlaces[num - 1];
  if (SceneObject* left = named("light1a"))
    left->setLocalPosition({places.left.x, places.left.y, 0});
  if (SceneObject* right = named("light2a")) {
    right->setLocalPosition({places.right.x, places.right.y, 0});
  }
  // The left light and its target show the bumper's light, the right ones its mirror image.
  const std::string leftLight = steps::numbered("Backside/backlight/light", num);
  const std::string rightLight = leftLight + "_1";
  // The pairs hold references to the two strings above, so these must stay named locals; a
  // temporary put here would dangle in the loop. For bumper 2 the pictures end in light2 and
  // light2_1.
  const std::pair<const char*, const std::string&> pictures[] = {{"light1", leftLight},
                                                                 {"light1a", leftLight},
                                                                 {"light2", rightLight},
                                                                 {"light2a", rightLight}};
  for (const auto& [name, picture] : pictures) {
    if (auto* sprite = findComponent<SpriteRenderer>(*this, name)) sprite->setImage(picture);
  }
  steps::play(*this, named("bumper"), kBumperIn, [this] {
    SoundManager::Effect(*this, &SoundManager::whistleSound);
    dragBumper();
  });
}

void BackSide::dragBumper() {
  if (SceneObject* bumper = named("bumper")) {
    bumper->addComponent<backside_drag>();
    throb(*bumper, kBumperPulse);
  }
}

void BackSide::showHammerBtn() {
  steps::lightButton(*this, named("btn3"), kToolGlowAgain);
}

void BackSide::draghammer() {
  if (SceneObject* hammer = named("hammer")) {
    hammer->addComponent<backside_drag>();
    throb(*hammer, kToolPulseFlat);
  }
}

// Turns on the knocking motion and leaves its end to the timer, 1.5 s later.
void BackSide::hammering(SceneObject& hammer) {
  if (auto* knock = componentOf<rubberhammer_rotate>(*this, &hammer)) knock->setEnabled(true);
  invoke("stopHammering", kKnockSeconds);
}

void BackSide::stopHammering() {
  steps::taskHits(*this);
  SoundManager::EndLoop(*this);
  steps::cheer(*this);
  // Looked up afresh, as a timed call brings no object along. The motion and any tweens are
  // stopped first so that only the exit move drives the hammer.
  SceneObject* hammer = named("hammer");
  if (auto* knock = componentOf<rubberhammer_rotate>(*this, hammer)) knock->setEnabled(false);
  if (hammer) world().tweens().killAll(*hammer);
  steps::play(*this, hammer, kHammerOut, [this] { gridOut(); });
}

// gridBtns has already left the panel at x 8.25, so this moves it only 0.25 to x 8. In effect it
// is a one-second wait before the tool buttons shrink.
void BackSide::gridOut() {
  steps::play(*this, named("grid"), kGridOut, [this] { BtnsOut(); });
}

void BackSide::BtnsOut() {
  for (int b = 1; b <= 3; ++b) {
    const bool last = b == 3;
    steps::play(*this, named(steps::numbered("btn", b)), kToolButtonOut[b - 1],
                last ? steps::Then([this] { newGrid(); }) : steps::Then());
  }
}

void BackSide::newGrid() {
  steps::play(*this, named("grid2"), kGrid2In, [this] { grid2Btns(); });
}

// ---- Lights and spoiler -----------------------------------------------------------------------

void BackSide::grid2Btns() {
  SceneObject* style = named(steps::numbered("light_", GameManager::Instance().bumperBtnCheck));
  if (!style) return;
  steps::setButtonEnabled(*this, style, true);
  throb(*style, kLightPulse);
  world().tweens().color(*style, steps::kShown, 0.5f);
}

// The argument is ignored because the bumper choice has already settled the light pictures. Any
// tap closes the row and sends in the first light.
void BackSide::grid_2Btns(int) {
  if (SceneObject* light2 = named("light2")) light2->setLocalPosition(kLight2Parked);
  steps::tapFeedback(*this);
  for (int i = 1; i <= kBumpers; ++i) {
    SceneObject* style = named(steps::numbered("light_", i));
    steps::setButtonEnabled(*this, style, false);
    if (style) world().tweens().killAll(*style);
    steps::play(*this, style, kChoiceShows);
  }
  steps::play(*this, named("light1"), kLightIn, [this] { dragLight(); });
}

// Runs each time a light has slid in. The first two counts make light1 and then light2 draggable;
// the third puts the light panel aside and opens the spoiler panel.
void BackSide::dragLight() {
  if (++lightCount < kLightsDone) {
    if (SceneObject* light = named(steps::numbered("light", lightCount))) {
      light->addComponent<backside_drag>();
      throb(*light, kLightPulse);
    }
    return;
  }
  log().info("scene end");
  if (SceneObject* grid2 = named("grid2")) grid2->setLocalPosition(kGrid2Away);
  steps::play(*this, named("grid3"), kGrid3In, [this] { grid3Btns(); });
}

// Slides light2 in and lets dragLight count on. When that count reaches 3, the arrival opens the
// spoiler panel instead of handing out a part.
void BackSide::nextLight() {
  steps::play(*this, named("light2"), kLightIn, [this] { dragLight(); });
}

void BackSide::grid3Btns() {
  for (int i = 1; i <= kSpoilers; ++i)
    steps::setButtonEnabled(*this, named(steps::numbered("spoiler_", i)), true);
}

// Shows the chosen spoiler on the car and closes the panels. The buttons are switched off before
// the celebration so the row takes no second choice.
void BackSide::spoilerBtns(int num) {
  if (SceneObject* spoiler = named("spoiler")) {
    if (auto* sprite = componentOf<SpriteRenderer>(*this, spoiler)) {
      sprite->setImage(steps::numbered("Backside/spoilers/spoiler", num));
      sprite->color = steps::kShown;
    }
  }
  for (int i = 1; i <= kSpoilers; ++i)
    steps::setButtonEnabled(*this, named(steps::numbered("spoiler_", i)), false);
  if (SceneObject* grid3 = named("grid3")) grid3->setLocalPosition(kGrid3Away);
  steps::celebrate(*this);
  if (SceneObject* grid2 = named("grid2")) grid2->setLocalPosition(kGrid2End);
  // This only moves the button into view; whether it answers taps is decided by ratingCheck below.
  steps::play(*this, named("next"), kNextIn);
  ratingCheck();
}

void BackSide::ratingCheck() {
  // Two fingers on the spoiler row must not count one completion twice.
  if (ratingChecked) return;
  // Set before either branch, so a repeated call changes neither the stored count nor the state of
  // the next button. The flag belongs to this component, not to the shared GameManager.
  ratingChecked = true;
  // Any non-zero value means no more asking: the count stays untouched and the next button opens
  // at once.
  if (world().settings().get(SettingKey::Rated) != 0) {
    nextEnabled(true);
    return;
  }
  showRateUs();
}

// Shows the rating box on every other counted completion. From a stored 4 the count becomes 5,
// which is odd, so the box appears; the following one gives 6 and goes straight on.
void BackSide::showRateUs() {
  GameManager& game = GameManager::Instance();
  // Counted and stored before the network test, so a completion without a connection uses up its
  // turn too.
  game.currentaddnumber = nextRatingCount(game.currentaddnumber);
  world().settings().set(SettingKey::RateUsCheck, game.currentaddnumber);
  // The box may be missing: the paths that hide it just skip it, and next is enabled on them
  // either way.
  SceneObject* box = world().get(rateUsBox);
  if (!world().backend().networkReachable()) {
    log().info("Error. Check internet connection!");
    if (box) box->setActive(false);
    nextEnabled(true);
    return;
  }
  const int count = world().settings().get(SettingKey::RateUsCheck);
  if (count % 2 != 0) {
    log().info(std::to_string(count));
    // Without a box to answer, the child must still be able to go on.
    SceneObject* shown = referencedObject(*this, rateUsBox, "rateUsBox");
    if (shown) shown->setActive(true);
    // The next button is held back exactly when a box is really on screen.
    nextEnabled(!shown);
  } else {
    if (box) box->setActive(false);
    nextEnabled(true);
  }
  log().info("Network is ok!");
}

void BackSide::nextEnabled(bool on) {
  steps::setButtonEnabled(*this, named("next"), on);
}

// The world only notes the request and loads at the end of the frame, so this component lives on
// until then. Further taps while a load is pending are ignored there.
void BackSide::next() {
  world().loadScene(SceneIndex::FrontSide);
}

}  // namespace cw
