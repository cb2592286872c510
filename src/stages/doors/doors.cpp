#include "stages/doors/doors.h"

#include <string>
#include <utility>

#include "ads/mob_ads_network.h"
#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "stages/doors/door_drag.h"
#include "toolkit/looping_effects.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The grid comes in at the start (and for the back door), leaves after each door.
constexpr Row kGridIn{Motion::Move, {5.7f, -0.59f, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Row kGridBack{Motion::Move, {5.7f, -0.59f, 1}, 0.7f, 0, Ease::OutBack};
constexpr Row kGridDoorDone{Motion::Move, {10, -0.59f, 1}, 0.7f, 0, Ease::OutBack};
constexpr Row kGridOut{Motion::Move, {10, -0.59f, 1}, 0.7f, 0, Ease::OutBounce};

// The door body of the pass slides in; a finished door's group drops away.
constexpr Row kBodyIn{Motion::Move, {0.06f, -0.5f, 1}, 0.7f, 0.3f, Ease::OutBack};
constexpr Row kDoorAway{Motion::Move, {0.06f, -8.03f, 1}, 0.7f, 0, Ease::Linear};

// The two tool buttons come up (and when part 2 is in, the same moves only take their time).
constexpr Row kMachineButtonUp{Motion::Move, {-5.36f, -2.63f, 1}, 0.7f, 0.1f, Ease::OutBack};
constexpr Row kGlueButtonUp{Motion::Move, {-5.36f, -0.46f, 1}, 0.7f, 0.3f, Ease::OutBack};

// A called part comes to the work spot; the rubber seal to its own.
constexpr Row kPartIn{Motion::Move, kDoorPartSpot, 0.7f, 0.2f, Ease::OutElastic};
constexpr Row kSealIn{Motion::Move, kDoorSealSpot, 0.7f, 0, Ease::InOutBack};

// The screw machine and the glue tube come in, and go below the view.
constexpr Row kMachineIn{Motion::Move, kDoorMachineSpot, 0.7f, 0.2f, Ease::OutBack};
constexpr Row kToolOut{Motion::Move, {3.06f, -6, 1}, 0.7f, 0.2f, Ease::InOutBack};
constexpr Row kGlueIn{Motion::Move, kDoorGlueSpot, 0.7f, 0.2f, Ease::OutBack};
constexpr float kGlueHopSeconds = 0.2f;

constexpr Row kNextIn{Motion::Move, {5.4f, -2.7f, 1}, 0.7f, 0, Ease::OutElastic};

// A waiting part, the machine and the tube throb; "btn1" and "btn2" glow when lit. "btn2"
// throbs toward a depth of 0, which its box survives.
constexpr Vec3 kThrob{0.9f, 0.9f, 1};
constexpr float kThrobSeconds = 1;
constexpr steps::Glow kGlueButtonGlow{{1, 1, 1}, {0.9f, 0.9f, 0}, 1, std::nullopt, 0.7f};
// Lit and dimmed buttons and items change colour over this long.
constexpr float kColourSeconds = 0.7f;

constexpr float kDrillSeconds = 1;
constexpr int kScrewsInSet = 4;

void throb(SceneObject* o) {
  if (o) steps::pulse(*o, kThrob, kThrobSeconds, Ease::OutElastic);
}

}  // namespace

void Doors::describe(TypeBuilder<Doors>& t) {
  t.field("front_Door", &Doors::front_Door)
      .field("back_Door", &Doors::back_Door)
      .field("steel_front_door", &Doors::steel_front_door)
      .field("steel_back_door", &Doors::steel_back_door)
      .field("sset1", &Doors::sset1)
      .field("sset_2", &Doors::sset_2)
      .field("secrew5", &Doors::secrew5)
      .field("secrew_5", &Doors::secrew_5)
      // Sent by the tap buttons and the screw triggers.
      .op("gridBtns", &Doors::gridBtns)
      .op("toolBtns", &Doors::toolBtns)
      .op("next", &Doors::next)
      .op("stopMachine", &Doors::stopMachine)
      .op("stop_mach", &Doors::stop_mach);
}

const DoorPass& Doors::pass() {
  return GameManager::Instance().doorCheck ? kFrontPass : kBackPass;
}

SceneObject* Doors::referenced(ObjectId Doors::*field) const {
  static constexpr std::pair<ObjectId Doors::*, const char*> kNames[] = {
      {&Doors::front_Door, "front_Door"},
      {&Doors::back_Door, "back_Door"},
      {&Doors::steel_front_door, "steel_front_door"},
      {&Doors::steel_back_door, "steel_back_door"},
      {&Doors::sset1, "sset1"},
      {&Doors::sset_2, "sset_2"},
      {&Doors::secrew5, "secrew5"},
      {&Doors::secrew_5, "secrew_5"}};
  const char* name = "";
  for (const auto& [member, fieldName] : kNames) {
    if (member == field) name = fieldName;
  }
  return referencedObject(*this, this->*field, name);
}

SceneObject* Doors::part(int n) const {
  return findObject(*this, steps::numbered(pass().part, n));
}

SceneObject* Doors::glueDot(int d) const {
  return findObject(*this, steps::numbered(pass().dot, d));
}

SceneObject* Doors::handOver(int n) {
  SceneObject* p = part(n);
  if (p) p->addComponent<door_drag>();
  return p;
}

// ---- The start and the start of each pass ------------------------------------------------------

void Doors::start() {
  setStageAspect(world());
  gridBtnCount = 0;
  machineScrewCount = 0;
  GameManager& game = GameManager::Instance();
  // The front door comes first, whatever an earlier visit left; no other stage's machine arrows.
  game.doorCheck = true;
  claimMachineArrows(nullptr);
  steps::setActive(referenced(&Doors::front_Door), true);
  steps::setActive(referenced(&Doors::back_Door), false);
  steps::play(*this, findObject(*this, "grid"), kGridIn, [this] { showFrontItems(); });
  if (MobAdsNetwork* ads = MobAdsNetwork::Get(*this)) ads->ShowInterstitial();
}

void Doors::showFrontItems() {
  SceneObject* body = referenced(pass().body);
  steps::setActive(body, true);
  steps::setActive(referenced(pass().otherBody), false);
  steps::play(*this, body, kBodyIn, [this] { showParts(); });
}

void Doors::showParts() {
  steps::play(*this, findObject(*this, "btn1"), kMachineButtonUp);
  steps::play(*this, findObject(*this, "btn2"), kGlueButtonUp, [this] { activeBtns(); });
}

void Doors::activeBtns() {
  const int g = ++gridBtnCount;
  SceneObject* item = findObject(*this, steps::numbered("item", g));
  if (!item) return;
  steps::setButtonEnabled(*this, item, true);
  // A tap dimmed the item and stopped its wiggle: lit again, it shows bright and wiggles anew.
  world().tweens().color(*item, steps::kShown, kColourSeconds);
  if (auto* wiggle = componentOf<grid_btn>(*this, item)) {
    if (wiggle->started()) wiggle->wiggle();
    wiggle->setEnabled(true);
  }
}

// ---- The grid and the parts -------------------------------------------------------------------

void Doors::gridBtns(int num) {
  partCount = num;
  if (SceneObject* item = findObject(*this, steps::numbered("item", num))) {
    steps::setButtonEnabled(*this, item, false);
    if (auto* wiggle = componentOf<grid_btn>(*this, item)) wiggle->setEnabled(false);
    world().tweens().hashStop(*item);
    // A stopped wiggle would leave the spent button tilted for the rest of the pass.
    item->setLocalEulerAngles({0, 0, 0});
    world().tweens().color(*item, steps::kHalfShown, kColourSeconds);
  }
  steps::tapFeedback(*this);
  if (num >= 1 && num <= 3) {
    steps::play(*this, part(num), kPartIn, [this] { dragParts(); });
  } else if (num == 4) {
    steps::play(*this, part(6), kPartIn, [this] { dragPart6(); });
  } else if (num == 5) {
    steps::play(*this, part(8), kPartIn, [this] { dragPart8(); });
  }
}

void Doors::dragParts() {
  handOver(partCount);
}

void Doors::dragPart6() {
  handOver(otherPieces);
}

void Doors::dragPart8() {
  throb(handOver(8));
}

void Doors::other_Pieces() {
  const int o = ++otherPieces;
  if (o > 5) {
    activeBtns();
    return;
  }
  steps::play(*this, part(o), kPartIn, [this] { drag_pieces(); });
}

void Doors::drag_pieces() {
  handOver(otherPieces);
}

// ---- The tool buttons and the screw machine ---------------------------------------------------

void Doors::toolBtns(int num) {
  steps::dimButton(*this, findObject(*this, steps::numbered("btn", num)));
  steps::tapFeedback(*this);
  if (num == 1) {
    log().info("do");
    steps::play(*this, findObject(*this, kMachine), kMachineIn, [this] {
      SoundManager::Effect(*this, &SoundManager::whistleSound);
      dragMachine();
    });
  } else if (num == 2) {
    steps::play(*this, findObject(*this, "glue"), kGlueIn, [this] { dragGlue(); });
  }
}

void Doors::dragMachine() {
  const int s = ++machineScrewCount;
  if (SceneObject* screw = findObject(*this, steps::numbered("screw", s))) {
    steps::setColliderEnabled(*this, screw, true);
    if (auto* trigger = componentOf<doorscrew_col>(*this, screw)) trigger->setEnabled(true);
  }
  if (pass().screwArrows && s >= 1 && s <= kScrewsInSet) {
    steps::tint(*this, findObject(*this, steps::numbered("arrw", s)), steps::kShown);
  }
  SceneObject* machine = findObject(*this, kMachine);
  if (!machine) return;
  handMachineOver(*this, *machine);
  throb(machine);
}

void Doors::stopMachine() {
  startSequence(stopScrewing());
}

Sequence Doors::stopScrewing() {
  co_await wait(kDrillSeconds);
  stopDrilling();
  showMachine();
}

void Doors::stopDrilling() {
  stopWobble(*this, kMachine);
  SoundManager::EndLoop(*this);
  steps::cheer(*this);
  steps::playParticles(*this, "task");
}

void Doors::showMachine() {
  if (machineScrewCount < kScrewsInSet) {
    steps::play(*this, findObject(*this, kMachine), kMachineIn, [this] {
      SoundManager::Effect(*this, &SoundManager::whistleSound);
      dragMachine();
    });
  } else {
    steps::play(*this, findObject(*this, kMachine), kToolOut, [this] {
      SoundManager::Effect(*this, &SoundManager::whistleSound);
      activeBtns();
    });
  }
}

void Doors::machine_again() {
  SceneObject* fifth = referenced(pass().fifthScrew);
  if (fifth) {
    fifth->setActive(true);
    steps::setColliderEnabled(*this, fifth, true);
    if (auto* trigger = componentOf<doorscrew_col>(*this, fifth)) trigger->setEnabled(true);
  }
  steps::lightButton(*this, findObject(*this, "btn1"), kDoorMachineButtonGlow);
}

void Doors::stop_mach() {
  startSequence(stopMachAgain());
}

Sequence Doors::stopMachAgain() {
  co_await wait(kDrillSeconds);
  stopDrilling();
  steps::play(*this, findObject(*this, kMachine), kToolOut, [this] {
    steps::cheer(*this);
    steps::playParticles(*this, "task");
    glueToolBtn();
  });
}

// ---- Glue and the rubber seal -----------------------------------------------------------------

void Doors::glueToolBtn() {
  if (SceneObject* machineButton = findObject(*this, "btn1")) {
    steps::setButtonEnabled(*this, machineButton, false);
    world().tweens().color(*machineButton, steps::kHalfShown, kColourSeconds);
  }
  steps::lightButton(*this, findObject(*this, "btn2"), kGlueButtonGlow);
}

void Doors::dragGlue() {
  SceneObject* glue = findObject(*this, "glue");
  if (!glue) return;
  // In the back pass the tube lost its collider on the glue line; the handle brings a new one.
  glue->addComponent<door_drag>();
  throb(glue);
}

void Doors::move_glue(SceneObject& glue) {
  steps::playParticles(*this, "gluepar");
  SceneObject* dot = glueDot(dotCount);
  if (!dot) return;
  steps::play(*this, &glue, {Motion::Move, dot->position(), kGlueHopSeconds, 0, Ease::Linear},
              [this, id = glue.id()] {
                SceneObject* tube = world().get(id);
                if (!tube) return;
                if (++dotCount < kDoorGlueDots + 1) {
                  move_glue(*tube);
                  return;
                }
                steps::cheer(*this);
                steps::playParticles(*this, "task");
                steps::stopParticles(*this, "gluepar");
                tube->setLocalEulerAngles({0, 0, 0});
                steps::play(*this, tube, kToolOut, [this] {
                  SoundManager::Effect(*this, &SoundManager::whistleSound);
                  if (SceneObject* paste = findObject(*this, pass().paste)) {
                    world().tweens().color(*paste, steps::kShown, kColourSeconds);
                  }
                  showRubber();
                });
              });
}

void Doors::showRubber() {
  steps::play(*this, part(7), kSealIn, [this] {
    SoundManager::Effect(*this, &SoundManager::whistleSound);
    dragpart7();
  });
}

void Doors::dragpart7() {
  throb(handOver(7));
}

void Doors::showGridBtn() {
  activeBtns();
}

// ---- The end of a door, and of the stage --------------------------------------------------------

void Doors::front_Door_Out() {
  steps::play(*this, findObject(*this, "grid"), kGridDoorDone, [this] {
    log().info("end");
    steps::setActive(referenced(&Doors::front_Door), false);
    steps::setActive(referenced(&Doors::back_Door), true);
    log().info("end2");
    steps::hits(*this);
    door_front();
  });
}

void Doors::door_front() {
  if (GameManager::Instance().doorCheck) {
    // The front door's group is already out of sight; its drop only times the reset.
    steps::play(*this, referenced(&Doors::front_Door), kDoorAway, [this] {
      gridBtnCount = 0;
      partCount = 0;
      machineScrewCount = 0;
      otherPieces = 3;
      dotCount = 1;
      steps::setActive(referenced(&Doors::steel_front_door), false);
      GameManager::Instance().doorCheck = false;
      showBackDoorAssemble();
    });
  } else {
    steps::play(*this, referenced(&Doors::back_Door), kDoorAway, [this] { grid_out(); });
  }
}

void Doors::showBackDoorAssemble() {
  steps::play(*this, findObject(*this, "grid"), kGridBack, [this] {
    steps::hits(*this);
    showFrontItems();
  });
}

void Doors::grid_out() {
  steps::play(*this, findObject(*this, "grid"), kGridOut, [this] { shownext(); });
}

void Doors::shownext() {
  steps::endOfStage(*this, kNextIn);
  log().info("scene end");
}

void Doors::next() {
  world().loadScene(SceneIndex::BackSide);
}

}  // namespace cw
