/*
 * Runs the stage as one long chain: a step starts a tween and hands it a callback that starts the
 * next step, and the chain waits wherever the child has to tap or drag. Taps come in through the
 * operations named in describe; finished drags and welds come in as direct calls from
 * frontside_drag and gun_col. Progress is held in counters that build object names such as
 * "part4", so a counter must advance exactly once per step. The current welding spot and wrench
 * turn are kept in GameManager, where the handle and the spots read them too.
 */
#include "stages/frontside/front_side.h"

#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/frontside/parts_drag.h"
#include "stages/frontside/welding_spot.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The bonnet opens and the hook lowers the engine over the car; a tap on the engine opens the
// assembly panel, behind which the hook slips away.
constexpr Row kHookDown{Motion::Move, {0, 1.68f, 1}, 1, 0.2f, Ease::Linear};
constexpr Row kPopupOpens{Motion::Scale, {1, 1, 1}, 1, 0.2f, Ease::OutElastic};
constexpr Vec3 kHookHidden{-10, 1.68f, 0};

// Engine parts come to the panel's tray one at a time and throb there until taken.
constexpr Row kEnginePartIn{Motion::LocalMove, kEnginePartRest, 1, 0.2f, Ease::OutBounce};
constexpr Vec3 kEnginePartThrob{0.5f, 0.5f, 1};

// The two tool buttons, and the tools they bring.
constexpr Row kGunButtonIn{Motion::LocalMove, {-5.96f, -2.77f, 1}, 1, 0, Ease::OutBack};
constexpr Row kWrenchButtonIn{Motion::LocalMove, {-5.96f, -1.43f, 1}, 1, 0, Ease::OutBack};
constexpr steps::Glow kToolButtonGlow{{1, 1, 1}, {0.9f, 0.9f, 1}, 0.5f, Ease::OutSine, 0.7f};
constexpr Row kGunIn{Motion::LocalMove, kGunRest, 1, 0, Ease::OutBack};
constexpr Row kWrenchIn{Motion::LocalMove, kWrenchRests[0], 1, 0, Ease::OutBack};
constexpr Row kWrenchInAgain{Motion::LocalMove, kWrenchRests[1], 1, 0, Ease::OutBack};
constexpr Vec3 kGunThrob{0.9f, 0.9f, 1};
constexpr Vec3 kWrenchThrob{0.6f, 0.6f, 1};
// A tool that has done its job leaves to the right at the height it is.
constexpr float kToolGoneX = 10;
// Taking the caller's Y lets the tool slide off level: the wrench on its first bolt, at y -0.33,
// goes to (10, -0.33, 1).
constexpr Row toolLeaves(float y) {
  return {Motion::LocalMove, {kToolGoneX, y, 1}, 1, 0, Ease::OutBack};
}
constexpr float kWrenchTurn = 30;
constexpr float kSwingSeconds = 1.5f;

// The first wrench turn sends the panel away at the wrench's height.
constexpr Row popupLeaves(float y) {
  return {Motion::LocalMove, {14.1f, y, 1}, 1, 0, Ease::InOutBack};
}

// The finished engine: the hook brings it back, then lowers it into the bay in two taps.
constexpr const char* kFinishedEngine = "Frontside/engine-fit";
constexpr Row kHookBack{Motion::LocalMove, {-4.15f, 1.68f, 1}, 1, 0, Ease::Linear};
constexpr Row kHookOverBay{Motion::LocalMove, {0.09f, 1.68f, 1}, 1, 0, Ease::Linear};
constexpr Row kHookLowers{Motion::LocalMove, {0.09f, 0.48f, 1}, 1, 0, Ease::Linear};
constexpr Row kHookOut{Motion::LocalMove, {-10, 1.68f, 1}, 1, 0, Ease::Linear};
constexpr Vec3 kToolButtonsAway{-8, -1.4f, 0};

// The bay: the item panel slides in; each part, clip and the bumper arrives beside the bay.
constexpr Row kGridIn{Motion::LocalMove, kGridShown, 0.7f, 0, Ease::OutBack};
constexpr Row kBayPartIn{Motion::LocalMove, kBayPartRest, 0.7f, 0, Ease::OutBounce};
constexpr Row kClipIn{Motion::LocalMove, kBayPartRest, 1, 0, Ease::OutBounce};
constexpr Row kBumperIn{Motion::LocalMove, kBumperRest, 1, 0, Ease::OutBounce};
constexpr Vec3 kBayPartThrob{0.6f, 0.6f, 1};
constexpr Vec3 kClipThrob{0.8f, 0.8f, 1};
constexpr Vec3 kItemThrob{0.8f, 0.8f, 1};
// Puts x and y back to full size, which undoes a throb stopped half way, and takes the depth to 0.
constexpr Vec3 kFlattened{1, 1, 0};
constexpr Row kNextIn{Motion::Move, kNextShown, 0.7f, 0, Ease::OutElastic};

}  // namespace

// These strings are how buttons and timers reach the methods. Renaming one means changing its
// senders too, such as invoke("stopWrench") and the TouchUp set in showFinalEngine.
void FrontSide::describe(TypeBuilder<FrontSide>& t) {
  t.field("openBonnent", &FrontSide::openBonnent)
      .field("closeBonnet", &FrontSide::closeBonnet)
      .field("engineColliders", &FrontSide::engineColliders)
      // Sent by the tap buttons and the wrench's timer.
      .op("tapBonnet", &FrontSide::tapBonnet)
      .op("tapEngine", &FrontSide::tapEngine)
      .op("tapFinalEngine", &FrontSide::tapFinalEngine)
      .op("tapBtnTools", &FrontSide::tapBtnTools)
      .op("gridBtns", &FrontSide::gridBtns)
      .op("next", &FrontSide::next)
      .op("stopWrench", &FrontSide::stopWrench);
}

// Objects are looked up anew at each step, so the callbacks capture no object pointers. The result
// can be null, and code here that dereferences it checks first.
SceneObject* FrontSide::named(std::string_view name) const {
  return findObject(*this, name);
}

void FrontSide::start() {
  setStageAspect(world());
  // The spot and the wrench turn in work start over on every visit, also when the last one
  // ended without the final screen's reset.
  GameManager& game = GameManager::Instance();
  game.enginePart = 0;
  game.wrenchCount = 0;
  steps::tint(*this, named("arrw1"), steps::kShown);
}

// ---- The bonnet and the engine ------------------------------------------------------------------

void FrontSide::tapBonnet() {
  // Switched off so that a second tap cannot send the hook down twice.
  steps::setButtonEnabled(*this, named("closebonnet"), false);
  steps::setActive(referencedObject(*this, openBonnent, "openBonnent"), true);
  steps::setActive(referencedObject(*this, closeBonnet, "closeBonnet"), false);
  steps::tint(*this, named("arrw1"), steps::kHidden);
  steps::tapFeedback(*this);
  steps::play(*this, named("hook1"), kHookDown, [this] { hook1Btn(); });
}

// Runs on the hook's arrival, so the engine is offered for a tap, with its arrow, once it hangs
// still.
void FrontSide::hook1Btn() {
  steps::setButtonEnabled(*this, named("main"), true);
  steps::tint(*this, named("arrw2"), steps::kShown);
}

void FrontSide::tapEngine() {
  steps::setButtonEnabled(*this, named("main"), false);
  steps::tint(*this, named("arrw2"), steps::kHidden);
  steps::tapFeedback(*this);
  steps::play(*this, named("popup"), kPopupOpens, [this] {
    if (SceneObject* hook = named("hook1")) hook->setLocalPosition(kHookHidden);
    showPart1();
  });
}

// ---- Engine parts ----------------------------------------------------------------------------

void FrontSide::showPart1() {
  // This step serves all four engine parts, not just the first. The counter moves on before the
  // tween and dragParts reads the same value on arrival; that works because the next part is not
  // asked for until this one has been placed.
  const int n = ++enginePartsCount;
  steps::play(*this, named(steps::numbered("enginepart", n)), kEnginePartIn,
              [this] { dragParts(); });
}

void FrontSide::dragParts() {
  handOver(named(steps::numbered("enginepart", enginePartsCount)), kEnginePartThrob, 0.7f);
}

// Only engine part 1 leads here. After parts 2 and 3 a weld comes first, and firstSpotDone brings
// the next part.
void FrontSide::showNextPart() {
  showPart1();
}

// Call this once the part has arrived: the handle records where the part stands and a release
// sends it back there. With a null PART nothing is handed over and the chain goes no further.
void FrontSide::handOver(SceneObject* part, Vec3 throb, float seconds) {
  if (!part) return;
  part->addComponent<frontside_drag>();
  steps::pulse(*part, throb, seconds, Ease::OutSine);
}

// ---- Welding ---------------------------------------------------------------------------------

void FrontSide::showGun() {
  // Runs after part 2 and again after part 3. The second time the button already stands at its
  // target, so the move only leads on to lighting it.
  steps::play(*this, named("btn1"), kGunButtonIn, [this] { btnActive(); });
}

void FrontSide::btnActive() {
  steps::lightButton(*this, named("btn1"), kToolButtonGlow);
}

// NUM builds the button's name, so 1 is "btn1". A number other than 1 or 2 still dims and gives
// feedback but brings no tool. The wrench's second turn does not pass through here; showWrench
// starts it.
void FrontSide::tapBtnTools(int num) {
  steps::dimButton(*this, named(steps::numbered("btn", num)));
  steps::tapFeedback(*this);
  if (num == 1) {
    steps::play(*this, named("welding"), kGunIn, [this] { dragWelder(); });
  } else if (num == 2) {
    steps::play(*this, named("wrench"), kWrenchIn, [this] { dragWrench(); });
  }
}

void FrontSide::dragWelder() {
  // Raised before the gun gets its handle, because the handle and the spot build the arrow's name
  // from it: 1 goes with "col1" and "arrw_1", 2 with "col2" and "arrw_2".
  const int e = ++GameManager::Instance().enginePart;
  steps::setActive(referencedObject(*this, engineColliders, "engineColliders"), true);
  SceneObject* gun = named("welding");
  if (!gun) return;
  // The last spot took the gun's grip away; the handle brings a new one.
  gun->addComponent<frontside_drag>();
  if (auto* grip = componentOf<BoxCollider>(*this, gun)) {
    grip->setCenter(kGunGripCenter);
    grip->setSize(kGunGripSize);
  }
  steps::pulse(*gun, kGunThrob, 0.7f, Ease::OutSine);
  // The spot waiting its turn shows dimmed; armed, it shows at full colour, and so fades
  // through its whole weld.
  SceneObject* spot = named(steps::numbered("col", e));
  steps::tint(*this, spot, steps::kShown);
  steps::setColliderEnabled(*this, spot, true);
  if (auto* weld = componentOf<gun_col>(*this, spot)) weld->setEnabled(true);
}

// Serves both spots, not only the first. The spot has already taken the gun's handle away, so the
// gun leaves from where the child held it. Engine part 3 follows the first weld and part 4 the
// second.
void FrontSide::firstSpotDone() {
  SceneObject* gun = named("welding");
  if (!gun) return;
  steps::play(*this, gun, toolLeaves(gun->localPosition().y), [this] { showPart1(); });
}

// ---- The wrench --------------------------------------------------------------------------------

void FrontSide::showNextBtn() {
  steps::play(*this, named("btn2"), kWrenchButtonIn, [this] { btn2Active(); });
}

void FrontSide::btn2Active() {
  steps::lightButton(*this, named("btn2"), kToolButtonGlow);
}

void FrontSide::dragWrench() {
  // Raised before the handle is given, because the handle picks its bolt window and arrow by this
  // number: 1 in the panel, 2 in the bay.
  ++GameManager::Instance().wrenchCount;
  handOver(named("wrench"), kWrenchThrob, 0.7f);
}

void FrontSide::rotateWrench(SceneObject& wrench) {
  wrench_ = wrench.id();
  wrench.rotate({0, 0, kWrenchTurn});
  // It swings back to straight, jumps to the turn again and swings on until stopWrench.
  world().tweens().rotateTo(
      wrench, {{"z", 0}, {"time", 0.3f}, {"easeType", "linear"}, {"looptype", "loop"}});
  // The swing loops without an end of its own; the timer leaves room for 1.5 / 0.3 = 5 swings.
  invoke("stopWrench", kSwingSeconds);
}

// Ends the sound that the handle's wrenchOnBolt started, then the swing, which would otherwise go
// on while the wrench slides away. The exit tween leads to popupOut after either turn.
void FrontSide::stopWrench() {
  SoundManager::EndLoop(*this);
  if (SceneObject* swinging = world().get(wrench_)) world().tweens().hashStop(*swinging);
  SceneObject* wrench = named("wrench");
  if (!wrench) return;
  steps::play(*this, wrench, toolLeaves(wrench->localPosition().y), [this] { popupOut(); });
}

// Reached after a wrench turn and also after each placed clip; the counters alone tell the cases
// apart. In turn 2 the first call brings "clip1", and placing clips 1 and 2 brings "clip2" and
// "clip3". After the third clip clipCount becomes 4, above kFrontSideClips, so the bumper comes.
void FrontSide::popupOut() {
  const int w = GameManager::Instance().wrenchCount;
  if (w == 1) {
    const SceneObject* wrench = named("wrench");
    if (!wrench) return;
    // The wrench has already gone off at its bolt's height, so the panel follows it out at the
    // same y, -0.33.
    steps::play(*this, named("popup"), popupLeaves(wrench->localPosition().y), [this] {
      steps::cheer(*this);
      showFinalEngine();
    });
  } else if (w == 2) {
    const int c = ++clipCount;
    if (c <= kFrontSideClips) {
      steps::play(*this, named(steps::numbered("clip", c)), kClipIn, [this] { dragClips(); });
    } else {
      steps::play(*this, named("bumper"), kBumperIn, [this] { dragBumper(); });
    }
  }
}

void FrontSide::dragClips() {
  handOver(named(steps::numbered("clip", clipCount)), kClipThrob, 0.5f);
}

void FrontSide::dragBumper() {
  handOver(named("bumper"), kBayPartThrob, 0.5f);
}

// ---- The finished engine
// -------------------------------------------------------------------------

void FrontSide::showFinalEngine() {
  if (SceneObject* engine = named("main")) {
    // The engine object and its button are used again: from here on a tap on it runs
    // tapFinalEngine.
    if (auto* button = componentOf<VorlButton>(*this, engine)) button->TouchUp = "tapFinalEngine";
    engine->setLocalScale(kFlattened);
    if (auto* sprite = componentOf<SpriteRenderer>(*this, engine))
      sprite->setImage(kFinishedEngine);
  }
  steps::play(*this, named("hook1"), kHookBack, [this] { hookBtn(); });
}

// finalEngine counts the hook's arrivals, so it already holds the number of the tap being waited
// for: 1 with "arw_1" when the hook is back, 2 with "arw_2" when it stands over the bay.
void FrontSide::hookBtn() {
  const int f = ++finalEngine;
  steps::tint(*this, named(steps::numbered("arw_", f)), steps::kShown);
  steps::setButtonEnabled(*this, named("main"), true);
}

// The button stays off while the hook moves and hookBtn switches it on again, so one tap gives one
// step. Tap 1 brings the hook to x 0.09; tap 2 lowers it from y 1.68 to 0.48, and hookBtn is not
// called again.
void FrontSide::tapFinalEngine() {
  steps::setButtonEnabled(*this, named("main"), false);
  steps::tint(*this, named(steps::numbered("arw_", finalEngine)), steps::kHidden);
  steps::tapFeedback(*this);
  if (finalEngine == 1) {
    steps::play(*this, named("hook1"), kHookOverBay, [this] { hookBtn(); });
    return;
  }
  steps::play(*this, named("hook1"), kHookLowers, [this] {
    // The engine stays in the bay where the hook set it down.
    if (SceneObject* engine = named("main")) engine->setParent(&object());
    // The hook leaves only after the engine has changed parent, since a child of the hook would
    // travel off with it.
    finalHookOut();
  });
}

void FrontSide::finalHookOut() {
  steps::play(*this, named("hook1"), kHookOut, [this] {
    // Neither tool button is needed again: the wrench's second turn starts from showWrench.
    for (const char* button : {"btn1", "btn2"}) {
      if (SceneObject* b = named(button)) b->setLocalPosition(kToolButtonsAway);
    }
    showGrid();
  });
}

void FrontSide::showGrid() {
  steps::play(*this, named("grid"), kGridIn, [this] { gridItems(); });
}

// ---- The bay -----------------------------------------------------------------------------------

void FrontSide::lightItem(SceneObject* item, bool again) {
  if (!item) return;
  if (again) item->setLocalScale(kFlattened);
  steps::setButtonEnabled(*this, item, true);
  // An item without a sprite of its own skips the colour change and only throbs.
  if (componentOf<SpriteRenderer>(*this, item)) world().tweens().color(*item, steps::kShown, 0.5f);
  steps::pulse(*item, kItemThrob, 0.5f, Ease::OutSine);
}

void FrontSide::gridItems() {
  // Called when the panel is in and after part 1, 2, 3 and the bumper, which gives items 1 to 5.
  // The second lighting of items 4 and 5 does not count, so gridItemCount still names the lit item
  // when gridBtns stops its throb.
  lightItem(named(steps::numbered("item", ++gridItemCount)), false);
}

void FrontSide::gridBtns(int num) {
  steps::dimButton(*this, named(steps::numbered("item", num)));
  if (SceneObject* lit = named(steps::numbered("item", gridItemCount))) {
    world().tweens().killAll(*lit);
  }
  steps::tapFeedback(*this);
  std::string part;
  if (num >= 1 && num <= 3) {
    part = steps::numbered("part", num);
  } else if (num == 4) {
    // Items 4 and 5 bring two parts each, chosen by the number of taps: the first tap on item 4
    // brings "part4", the second "part5". "part6" has no item; showMotor brings it.
    part = ++wireCount == 1 ? "part4" : "part5";
  } else if (num == 5) {
    part = ++lightsCount == 1 ? "part7" : "part8";
  } else {
    return;
  }
  steps::play(*this, named(part), kBayPartIn, [this] { dragEngineParts(); });
}

void FrontSide::dragEngineParts() {
  // The arriving part is not passed in but counted, which works only while the parts come one at a
  // time from "part1" to "part8". On item 4's second tap the count goes from 4 to 5 and matches
  // "part5".
  handOver(named(steps::numbered("part", ++enginePartCount)), kBayPartThrob, 0.5f);
}

void FrontSide::wireBtnActive() {
  lightItem(named("item4"), true);
}

void FrontSide::showMotor() {
  steps::play(*this, named("part6"), kBayPartIn, [this] { dragEngineParts(); });
}

void FrontSide::showWrench() {
  // Shares dragWrench with the first turn; that raises wrenchCount to 2 and so sends popupOut down
  // its clip branch.
  steps::play(*this, named("wrench"), kWrenchInAgain, [this] { dragWrench(); });
}

void FrontSide::item5btn() {
  // The tap that brought the part has already raised lightsCount: it is 1 when part 7 lands, so
  // item 5 lights again, and 2 when part 8 lands, which ends the stage.
  if (lightsCount > 1) {
    endStage();
  } else {
    lightItem(named("item5"), true);
  }
}

void FrontSide::endStage() {
  log().info("end scene");
  // Reverses the swap made in tapBonnet.
  steps::setActive(referencedObject(*this, openBonnent, "openBonnent"), false);
  steps::setActive(referencedObject(*this, closeBonnet, "closeBonnet"), true);
  steps::endOfStage(*this, kNextIn);
}

void FrontSide::next() {
  world().loadScene(SceneIndex::Wheels);
}

}  // namespace cw
