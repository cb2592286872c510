#include "stages/interior/interior.h"

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/world.h"
#include "stages/interior/interior_drag.h"
#include "toolkit/looping_effects.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The grid comes in, is parked aside when its parts are placed and leaves at the end; the tool
// buttons come up, and shrink away at the end.
constexpr Row kGridIn{Motion::Move, {5.83f, -0.46f, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Vec3 kGridParked{8.5f, -0.46f, 0};
constexpr Row kGridOut{Motion::Move, {10, -0.46f, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Row kMachineBtnUp{Motion::Move, {-3, -2.73f, 1}, 0.7f, 0.1f, Ease::OutBack};
constexpr Row kGlueBtnUp{Motion::Move, {-5.57f, -2.73f, 1}, 0.7f, 0.3f, Ease::OutBack};
constexpr Row kMachineBtnOut{Motion::Scale, {0, 0, 1}, 0.7f, 0.1f, Ease::InOutElastic};
constexpr Row kGlueBtnOut{Motion::Scale, {0, 0, 1}, 0.7f, 0.3f, Ease::InOutElastic};
constexpr Row kButtonLit{Motion::Colour, steps::kShown, 0.7f};
constexpr Row kItemDimmed{Motion::Colour, steps::kHalfShown, 0.7f};
constexpr Row kNextIn{Motion::Move, {5.41f, -2.7f, 1}, 0.7f, 0, Ease::OutElastic};

// Parts come to their work spots: grid parts to one, later parts a little lower.
constexpr Row kGridPartIn{Motion::Move, {2.73f, -2.04f, 1}, 0.7f, 0.2f, Ease::OutElastic};
constexpr Row kLaterPartIn{Motion::Move, {2.7f, -2.98f, 1}, 0.7f, 0, Ease::OutElastic};

// The machine comes in, screws for a second and goes down again.
constexpr Row kMachineIn{Motion::Move, {1.33f, -1.58f, 1}, 0.7f, 0.2f, Ease::OutBack};
constexpr Row kMachineOut{Motion::Move, {1.33f, -5.7f, 1}, 0.7f, 0.2f, Ease::OutBack};
constexpr float kScrewingSeconds = 1;
constexpr Vec3 kToolPulse{0.9f, 0.9f, 1};

// The glue tube comes in, hops from dot to dot and leaves; then the paste shows.
constexpr Row kGlueIn{Motion::Move, {3.92f, -1.58f, 1}, 0.7f, 0.2f, Ease::OutBack};
constexpr float kGlueHopSeconds = 0.2f;
constexpr Row kGlueOut{Motion::Move, {3.06f, -6, 1}, 0.7f, 0.2f, Ease::InOutBack};
constexpr Row kPasteShown{Motion::Colour, steps::kShown, 0.7f};

// The wrench comes in, swings back from a 30 degree turn for 1.5 s, and goes off down right.
constexpr Row kWrenchIn{Motion::Move, {2.55f, -1.74f, 1}, 0.7f, 0, Ease::OutElastic};
constexpr Vec3 kWrenchPulse{0.6f, 0.6f, 1};
constexpr float kWrenchTurn = 30;
constexpr float kWrenchSwingSeconds = 0.3f;
constexpr float kWrenchSeconds = 1.5f;
constexpr Row kWrenchOut{Motion::LocalMove, {10, -5, 1}, 1, 0, Ease::OutBack};

}  // namespace

void Interior::describe(TypeBuilder<Interior>& t) {
  t.field("screw_1", &Interior::screw_1)
      // Sent by the tap buttons, the tweens' arrivals and the wrench's timer.
      .op("gridBtns", &Interior::gridBtns)
      .op("toolBtns", &Interior::toolBtns)
      .op("next", &Interior::next)
      .op("activeBtns", &Interior::activeBtns)
      .op("showMachine", &Interior::showMachine)
      .op("nextParts", &Interior::nextParts)
      .op("stopMachine", &Interior::stopMachine)
      .op("showBtns", &Interior::showBtns)
      .op("dragParts", &Interior::dragParts)
      .op("dragMachine", &Interior::dragMachine)
      .op("dragGlue", &Interior::dragGlue)
      .op("dragWrench", &Interior::dragWrench)
      .op("stopWrench", &Interior::stopWrench)
      .op("dragNewParts", &Interior::dragNewParts)
      .op("btnsOut", &Interior::btnsOut)
      .op("shownext", &Interior::shownext);
}

SceneObject* Interior::named(const char* name) const {
  return findObject(*this, name);
}

SceneObject* Interior::part(int k) const {
  return findObject(*this, steps::numbered("part", k));
}

void Interior::start() {
  setStageAspect(world());
  claimMachineArrows(&GameManager::interiorArrw);
  steps::play(*this, named("grid"), kGridIn, "showBtns");
}

void Interior::showBtns() {
  steps::play(*this, named("btn1"), kMachineBtnUp);
  steps::play(*this, named("btn2"), kGlueBtnUp, "activeBtns");
}

// ---- The grid ----------------------------------------------------------------------------------

void Interior::activeBtns() {
  const int n = ++gridBtnCount;
  if (n <= kGridItemCount) {
    SceneObject* item = findObject(*this, steps::numbered("item", n));
    steps::setButtonEnabled(*this, item, true);
    if (auto* wiggle = componentOf<grid_btn>(*this, item)) wiggle->setEnabled(true);
    return;
  }
  GameManager::Instance().interiorArrw = false;
  if (SceneObject* grid = named("grid")) grid->setLocalPosition(kGridParked);
  steps::play(*this, named("wrench"), kWrenchIn, "dragWrench");
}

void Interior::gridBtns(int num) {
  SceneObject* item = findObject(*this, steps::numbered("item", num));
  steps::setButtonEnabled(*this, item, false);
  if (item) {
    if (auto* wiggle = componentOf<grid_btn>(*this, item)) wiggle->setEnabled(false);
    world().tweens().hashStop(*item);
    // A stopped wiggle would leave the spent button tilted for the rest of the stage.
    item->setLocalEulerAngles({0, 0, 0});
  }
  steps::play(*this, item, kItemDimmed);
  steps::tapFeedback(*this);
  if (num >= 1 && num <= kGridItemCount) steps::play(*this, part(num), kGridPartIn, "dragParts");
}

void Interior::dragParts() {
  if (SceneObject* p = part(++toolBtnCount)) p->addComponent<interior_drag>();
}

// ---- The tool buttons --------------------------------------------------------------------------

void Interior::showMachine() {
  SceneObject* button = findObject(*this, steps::numbered("btn", ++btnCount));
  steps::setButtonEnabled(*this, button, true);
  steps::play(*this, button, kButtonLit);
}

void Interior::toolBtns(int num) {
  steps::dimButton(*this, findObject(*this, steps::numbered("btn", num)));
  steps::tapFeedback(*this);
  if (num == 1) {
    steps::play(*this, named(kMachine), kMachineIn, "dragMachine");
  } else if (num == 2) {
    steps::play(*this, named("glue"), kGlueIn, "dragGlue");
  }
}

// ---- The screw machine -------------------------------------------------------------------------

void Interior::dragMachine() {
  SceneObject* machine = named(kMachine);
  if (!machine) return;
  handMachineOver(*this, *machine);
  steps::pulse(*machine, kToolPulse, 1, Ease::OutElastic);
}

void Interior::stopMachine() {
  SoundManager::Loop(*this, &SoundManager::machineSound);
  startSequence(stopScrewing());
}

Sequence Interior::stopScrewing() {
  co_await wait(kScrewingSeconds);
  finishScrewing(*this, kMachine);
  steps::play(*this, named(kMachine), kMachineOut, "showMachine");
}

// ---- The glue ----------------------------------------------------------------------------------

void Interior::dragGlue() {
  SceneObject* glue = named("glue");
  if (!glue) return;
  glue->addComponent<interior_drag>();
  steps::pulse(*glue, kToolPulse, 1, Ease::OutElastic);
}

void Interior::move_glue(SceneObject& glue) {
  steps::playParticles(*this, "gluepar");
  // A missing dot (its error line names it) is waited out where the tube is, so the run ends.
  const SceneObject* dot = findObject(*this, steps::numbered("dot", dotCount));
  const Row hop{Motion::Move, dot ? dot->position() : glue.position(), kGlueHopSeconds, 0,
                Ease::Linear};
  steps::play(*this, &glue, hop, [this, id = glue.id()] {
    SceneObject* tube = world().get(id);
    if (!tube) return;
    if (++dotCount <= kGlueDotCount) {
      move_glue(*tube);
    } else {
      endGlue(id);
    }
  });
}

void Interior::endGlue(ObjectId glue) {
  log().info("end");
  steps::stopParticles(*this, "gluepar");
  SceneObject* tube = world().get(glue);
  if (!tube) return;
  tube->setLocalEulerAngles({0, 0, 0});
  steps::play(*this, tube, kGlueOut, [this] {
    steps::play(*this, named("gluepaste"), kPasteShown);
    activeBtns();
  });
}

// ---- The wrench --------------------------------------------------------------------------------

void Interior::dragWrench() {
  SceneObject* wrench = named("wrench");
  if (!wrench) return;
  wrench->addComponent<interior_drag>();
  steps::pulse(*wrench, kWrenchPulse, 0.7f, Ease::OutSine);
}

void Interior::rotateWrench(SceneObject& wrench) {
  wrench_ = wrench.id();
  wrench.rotate({0, 0, kWrenchTurn});
  // Each swing jumps back to the turned pose: a wrench tightening again and again.
  world().tweens().rotateTo(
      wrench,
      {{"z", 0}, {"time", kWrenchSwingSeconds}, {"easeType", "Linear"}, {"looptype", "loop"}});
  invoke("stopWrench", kWrenchSeconds);
}

void Interior::stopWrench() {
  SoundManager::EndLoop(*this);
  SceneObject* wrench = referencedObject(*this, wrench_, "wrench_");
  if (!wrench) return;
  world().tweens().hashStop(*wrench);
  steps::play(*this, wrench, kWrenchOut, "nextParts");
}

// ---- The later parts and the end ---------------------------------------------------------------

void Interior::nextParts() {
  const int p = ++newParts;
  if (p <= kInteriorPartCount) {
    steps::play(*this, part(p), kLaterPartIn, "dragNewParts");
    return;
  }
  log().info("scene end");
  steps::celebrate(*this);
  steps::play(*this, named("grid"), kGridOut, "btnsOut");
}

void Interior::dragNewParts() {
  if (SceneObject* p = part(newParts)) p->addComponent<interior_drag>();
}

void Interior::btnsOut() {
  steps::play(*this, named("btn1"), kMachineBtnOut);
  steps::play(*this, named("btn2"), kGlueBtnOut, "shownext");
}

void Interior::shownext() {
  steps::play(*this, named("next"), kNextIn);
}

void Interior::next() {
  world().loadScene(SceneIndex::Doors);
}

}  // namespace cw
