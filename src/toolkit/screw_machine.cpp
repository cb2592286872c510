/*
 * Moves the screw machine between two states: in the player's hand, marked by a live machine_drag
 * on "machine", and seated on a screw, with that handle gone. handMachineOver enters the first; a
 * screw trigger met by the tip "col" passes its stage's row to seatMachine, which enters the
 * second and sends the controller its operation. stopWobble, alone or through finishScrewing, then
 * stills the wobbler. The GameManager flags and the MachineScrews counters are shared state:
 * claimMachineArrows sets the flags, and the handle reads both at press and release to pick the
 * arrow it tints.
 */
#include "toolkit/screw_machine.h"

#include <string>

#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "toolkit/looping_effects.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// Child INDEX of OBJECT, or nullptr after an error line naming CALLER.
SceneObject* childOf(const Component& caller, SceneObject* object, int index) {
  // A null OBJECT passes through without a line of its own, since its look-up has already logged
  // the miss.
  if (!object) return nullptr;
  SceneObject* child = object->child(index);
  if (!child) {
    caller.log().error(std::string(caller.type().name) + " on '" + caller.object().name() + "': '" +
                       object->name() + "' has no child " + std::to_string(index));
  }
  return child;
}

// The hint arrow ARROW means; SCREW is the screw the machine is seated on, if any.
SceneObject* arrowObject(const Component& caller, const HintArrow& arrow, SceneObject* screw) {
  switch (arrow.at) {
    case HintArrow::At::Named:
      return findObject(caller, arrow.name);
    case HintArrow::At::NumberedScrew:
      // With the counter at 3 this finds "screw3" and takes its child 1. The counter is read
      // through the pointer on each call, so a constant row still follows the stage from screw to
      // screw.
      return childOf(caller, findObject(caller, steps::numbered("screw", *arrow.screw)), 1);
    // Needs SCREW: tintHeldArrows can pass nullptr because no row of kHeldArrows uses ThisScrew.
    case HintArrow::At::ThisScrew:
      break;
  }
  return childOf(caller, screw, 1);
}

// "machine" while the player has it, else nullptr.
SceneObject* heldMachine(const Component& caller) {
  SceneObject* machine = findObject(caller, kMachine);
  const auto* handle = machine ? machine->getComponent<machine_drag>() : nullptr;
  // Carrying the handle is what counts, finger down or not. A handle already asked to go no longer
  // counts, so a second screw touched before the removal takes effect cannot seat the machine
  // again.
  return handle && !handle->removalRequested() ? machine : nullptr;
}

}  // namespace

void claimMachineArrows(bool GameManager::*own) {
  GameManager& game = GameManager::Instance();
  for (const HeldArrow& held : kHeldArrows)
    game.*held.flag = held.flag == own;
}

void placeMachineGrip(const Component& caller, SceneObject& machine) {
  if (auto* grip = componentOf<BoxCollider>(caller, &machine)) {
    // In the machine's own units the grip spans x from 0.49 to 1.49 and y from -1.915 to -0.065,
    // so the tip at the origin lies outside it.
    grip->setCenter(kMachineGripCenter);
    grip->setSize(kMachineGripSize);
  }
}

void handMachineOver(const Component& caller, SceneObject& machine) {
  machine.addComponent<machine_drag>();
  placeMachineGrip(caller, machine);
  machine.setLocalScale({1, 1, 1});
}

bool machineHeld(const Component& caller) {
  return heldMachine(caller) != nullptr;
}

bool seatMachine(Component& trigger, const MachineStage& stage) {
  // On its fly-in, or on its way back to the work spot, the tip may cross an armed screw: only
  // the player's hand screws.
  SceneObject* machine = heldMachine(trigger);
  // Nothing has been changed up to here, so a refused screw stays armed and can fire on a later
  // touch.
  if (!machine) return false;
  SceneObject& screw = trigger.object();
  trigger.setEnabled(false);
  steps::setColliderEnabled(trigger, &screw, false);

  // From here heldMachine answers no, so the machine must be handed over again before another
  // screw can take it.
  machine->removeComponent<machine_drag>();
  machine->removeComponent<BoxCollider>();
  Tweens& tweens = trigger.world().tweens();
  SceneObject* wobbler = findObject(trigger, stage.wobbler);
  if (wobbler) tweens.killAll(*wobbler);
  if (SceneObject* anchor = childOf(trigger, &screw, 0)) {
    const Vec3 at = anchor->position();
    // The anchor's depth is dropped: an anchor at (2, 1, -3) puts the tip at (2, 1, 0).
    machine->setPosition({at.x, at.y, 0});
  }
  if (!stage.arrowWhile || GameManager::Instance().*stage.arrowWhile) {
    steps::tint(trigger, arrowObject(trigger, stage.arrow, &screw), steps::kHidden);
  }
  if (wobbler) {
    tweens.hashResume(*wobbler);
    if (auto* wobble = componentOf<machine_rotate>(trigger, wobbler)) wobble->setEnabled(true);
  }
  // Sent last, so the operation finds the machine placed and its wobble running. A missing
  // controller does not change the result: the machine is seated by now.
  if (SceneObject* controller = findObject(trigger, stage.controller)) {
    trigger.world().send(*controller, stage.operation);
  }
  return true;
}

void stopWobble(const Component& caller, const char* wobbler) {
  SceneObject* o = findObject(caller, wobbler);
  if (!o) return;
  caller.world().tweens().hashPause(*o);
  o->setLocalEulerAngles({0, 0, 0});
  if (auto* wobble = componentOf<machine_rotate>(caller, o)) wobble->setEnabled(false);
}

// WOBBLER must be the name in the stage's row, "screwmachine" for the wheels and "machine" for the
// other two, or the wobble that seatMachine set going runs on.
void finishScrewing(const Component& caller, const char* wobbler) {
  steps::cheer(caller);
  steps::playParticles(caller, "task");
  SoundManager::EndLoop(caller);
  stopWobble(caller, wobbler);
}

// ---- machine_drag -------------------------------------------------------------------------------

void machine_drag::start() {
  stage.rememberStart(object());
}

void machine_drag::tintHeldArrows(Color color) {
  const GameManager& game = GameManager::Instance();
  for (const HeldArrow& held : kHeldArrows) {
    if (game.*held.flag) steps::tint(*this, arrowObject(*this, held.arrow, nullptr), color);
  }
}

void machine_drag::onPress() {
  grip.grab(*this);
  StageDrag::pauseOwnTweens(object());
  tintHeldArrows(steps::kShown);
  grip.ActionDownEvent.raise();
}

void machine_drag::onDrag() {
  grip.follow(*this, 0);
  grip.ActionMoveEvent.raise();
}

void machine_drag::onRelease() {
  StageDrag::restartOwnTweens(object());
  // The position is written after the tweens restart, so the jump to the work spot has the last
  // word in this call.
  stage.returnToStart(object());
  tintHeldArrows(steps::kHidden);
  grip.ActionUpEvent.raise();
}

// ---- The screw triggers -------------------------------------------------------------------------

void screw_col::onTriggerEnter(BoxCollider& other) {
  if (other.object().name() != "col") return;
  // This trigger serves two stages, so the tag picks the row. "screws" means the wheels here; the
  // seats use the same tag under interiorseats_col.
  if (object().compareTag(kWheelsScrew.screwTag)) {
    seatMachine(*this, kWheelsScrew);
  } else if (object().compareTag(kInteriorScrew.screwTag)) {
    seatMachine(*this, kInteriorScrew);
  }
}

void interiorseats_col::onTriggerEnter(BoxCollider& other) {
  if (other.object().name() == "col" && object().compareTag(kSeatsScrew.screwTag)) {
    seatMachine(*this, kSeatsScrew);
  }
}

}  // namespace cw
