/*
 * Moves a held part or the glue tube with the finger, tests its position on each drag step and
 * reports success to Doors, which starts the next step of the stage. Success strips the object's
 * handle and collider, so a release only deals with things let go elsewhere. Parts report by
 * number through tellTheStage, the tube through move_glue. The screw trigger instead seats the
 * machine and starts its sound, and Doors ends the drilling.
 */
#include "stages/doors/door_drag.h"

#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "stages/doors/doors.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

constexpr float kGlueTurn = -142;  // the nozzle points down onto the glue line
constexpr Vec3 kPlaceSettles{1, 1, 1};

void showGlueHint(const Component& caller, bool shown) {
  steps::tint(caller, findObject(caller, "arrw_5"), shown ? steps::kShown : steps::kHidden);
}

// How the doors' screws seat the machine: screws 1 .. 4 lose their hint arrow, the fifth only
// while the seats' arrows are on.
constexpr MachineStage kDoorScrew{
    .screwTag = "screws",
    .wobbler = kMachine,
    .arrow = {HintArrow::At::ThisScrew},
    .arrowWhile = nullptr,
    .controller = "Doors",
    .operation = "stopMachine",
};
constexpr MachineStage kFifthDoorScrew{
    .screwTag = "newscrew",
    .wobbler = kMachine,
    .arrow = {HintArrow::At::ThisScrew},
    .arrowWhile = &GameManager::interiorSeatsArrw,
    .controller = "Doors",
    .operation = "stop_mach",
};

}  // namespace

// ---- door_drag ----------------------------------------------------------------------------------

bool door_drag::isGlue() const {
  return object().name() == "glue";
}

void door_drag::start() {
  // Doors adds the handle only once the object's slide-in has arrived, so the spot remembered here
  // is the waiting spot, not a point along the way.
  stage.rememberStart(object());
  placeName_ = object().name() + "a";
}

void door_drag::onPress() {
  grip.grab(*this);
  steps::click(*this);
  SceneObject& held = object();
  if (held.compareTag("parts")) {
    StageDrag::pickUpShowing(held, findObject(*this, placeName_));
  }
  if (isGlue()) {
    StageDrag::pickUp(held);
    showGlueHint(*this, true);
  }
  grip.ActionDownEvent.raise();
}

void door_drag::onDrag() {
  grip.follow(*this, 0);
  SceneObject& held = object();
  if (held.compareTag("parts")) place_sprites(held.name(), placeName_);
  if (isGlue() && kDoorGlueWindow.holds(held.position())) fixGlue();
  grip.ActionMoveEvent.raise();
}

void door_drag::onRelease() {
  SceneObject& held = object();
  if (held.compareTag("parts")) {
    stage.putBackHiding(held, findObject(*this, placeName_));
  }
  if (isGlue()) {
    StageDrag::restartOwnTweens(held);
    stage.restoreOrder(held);
    showGlueHint(*this, false);
    stage.returnToStart(held);
  }
  grip.ActionUpEvent.raise();
}

void door_drag::fixGlue() {
  SceneObject& glue = object();
  // The drag ends here: with the handle and its grip gone no release follows.
  glue.removeComponent(this);
  glue.removeComponent<BoxCollider>();
  glue.setLocalEulerAngles({0, 0, kGlueTurn});
  const bool front = GameManager::Instance().doorCheck;
  log().info(front ? "bool is true" : "bool is false");
  // Doors begins each pass with dotCount at 1, so the first hop of move_glue ends at this same dot
  // and the run then goes on through dot 29.
  if (SceneObject* first = findObject(*this, steps::numbered(Doors::pass().dot, 1))) {
    const Vec3 at = first->position();
    glue.setLocalPosition({at.x, at.y, 0});
  }
  if (Doors* doors = findComponent<Doors>(*this, "Doors")) doors->move_glue(glue);
  showGlueHint(*this, false);
  steps::click(*this);
  steps::hits(*this);
}

void door_drag::place_sprites(std::string_view first_object, std::string_view second_object) {
  SceneObject* part = findObject(*this, first_object);
  SceneObject* place = findObject(*this, second_object);
  // A part 0.9 off in both x and y is placed; one exactly 1 off in either is not.
  if (!part || !place || !StageDrag::isWithin(*part, *place, kReach)) return;
  // The handle goes before the stage is told: another drag step within reach would report the part
  // again, and Doors would advance its counts twice.
  if (auto* handle = part->getComponent<door_drag>()) part->removeComponent(handle);
  part->removeComponent<BoxCollider>();
  steps::showPlaced(*this, *part, *place,
                    {steps::Motion::Scale, kPlaceSettles, 1, 0, Ease::OutElastic});
  tellTheStage(second_object);
}

void door_drag::tellTheStage(std::string_view placeName) {
  Doors* doors = findComponent<Doors>(*this, "Doors");
  if (!doors) return;
  const DoorPass& pass = Doors::pass();
  int n = 0;
  for (int k = 1; k <= kDoorParts && n == 0; ++k) {
    // The prefix is the current pass's: "part_3a" gives 3 in the back pass but matches nothing in
    // the front pass, where n stays 0 and no step starts.
    if (placeName == steps::numbered(pass.part, k) + "a") n = k;
  }
  switch (n) {
    case 1:
      steps::setActive(doors->referenced(pass.screwSet), true);
      steps::lightButton(*this, findObject(*this, "btn1"), kDoorMachineButtonGlow);
      break;
    case 2:
      doors->showParts();
      break;
    // Doors counts on from 3: part 3 raises otherPieces to 4 and part 4 comes, part 4 raises it to
    // 5, and part 5 to 6, which lights grid item 4 instead.
    case 3:
    case 4:
    case 5:
      doors->other_Pieces();
      break;
    case 6:
      doors->machine_again();
      break;
    case 7:
      doors->showGridBtn();
      break;
    case 8:
      doors->front_Door_Out();
      break;
    default:
      break;
  }
}

// ---- doorscrew_col ------------------------------------------------------------------------------

void doorscrew_col::onTriggerEnter(BoxCollider& other) {
  if (other.object().name() != "col") return;
  const bool fifth = object().compareTag(kFifthDoorScrew.screwTag);
  if (!fifth && !object().compareTag(kDoorScrew.screwTag)) return;
  if (!seatMachine(*this, fifth ? kFifthDoorScrew : kDoorScrew)) return;
  if (fifth) log().info("v");
  // Started only once the machine is seated; Doors::stopDrilling ends this loop after a one-second
  // wait.
  SoundManager::Loop(*this, &SoundManager::machineSound);
  steps::hits(*this);
}

}  // namespace cw
