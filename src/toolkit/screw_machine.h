// The electric screw machine that four stages share (interior, seats, doors, wheels): the drag
// handle machine_drag, the screw triggers screw_col and interiorseats_col, and the one step that
// seats the machine on a screw, with each stage's way of doing it as a row of data.
//
// How a stage uses it. Its scene holds an object "machine" (its sprite's origin at the bit tip)
// with a child "col", a small trigger collider with a kinematic Rigidbody at that tip, and the
// wobble machine_rotate, disabled, on "machine" (on "screwmachine" in the wheels). Each screw
// carries a trigger BoxCollider and its trigger component (screw_col, interiorseats_col, or the
// doors' own doorscrew_col, which calls seatMachine with its rows), its tag, child 0 (the anchor
// the tip is put on) and child 1 (its hint arrow sprite). At its start the stage calls
// claimMachineArrows with its own flag of GameManager (interiorArrw, interiorSeatsArrw, tireArrw;
// none for the doors), so a flag another stage left on never lights an arrow here. Once the
// machine has arrived at its work spot the controller calls handMachineOver and starts its own
// throb; the handle remembers that spot, and a screw armed by then fires only while the handle
// is there. When the tip meets a screw the machine is seated and the controller's object is sent
// the row's operation ("stopMachine"), which plays the machine sound, waits and calls
// finishScrewing (the doors, which answer in their own order, call stopWobble). The seats'
// and wheels' current screw numbers (InteriorSeats::screwCheck, TireFix::screwCount) are the
// counters of MachineScrews, which the handle reads to light their arrows; a controller binds its
// own name to them: `static inline int& screwCheck = MachineScrews::screwCheck;`.
#pragma once

#include "core/game_manager.h"
#include "platform/component.h"
#include "platform/math.h"
#include "toolkit/drag_grip.h"
#include "toolkit/stage_drag.h"

namespace cw {

class SceneObject;

/// The screw each counting stage drives now: the seats' (1 .. 16) and the wheels' (1 .. 4).
/// Class-wide, as their controllers keep them; nothing resets them but those controllers.
struct MachineScrews {
  static inline int screwCheck = 0;
  static inline int screwCount = 0;
};

/// Where a stage's hint arrow for the machine is.
struct HintArrow {
  enum class At {
    Named,          // the object NAME ("arrw_2")
    NumberedScrew,  // child 1 of "screw" + *SCREW
    ThisScrew,      // child 1 of the screw the machine is seated on
  };
  At at;
  const char* name = nullptr;
  const int* screw = nullptr;
};

/// One stage's way of seating the machine on its screws.
struct MachineStage {
  /// The tag of its screws.
  const char* screwTag;
  /// What wobbles while it screws; its typed tweens are killed when the machine is seated.
  const char* wobbler;
  /// The arrow hidden when the machine is seated ...
  HintArrow arrow;
  /// ... always, or only while this flag is on.
  bool GameManager::*arrowWhile;
  /// The object told, and the operation it is sent.
  const char* controller;
  const char* operation;
};

/// The object moved onto the screw, in every stage.
inline constexpr const char* kMachine = "machine";
/// Where the grip of the machine lies, right-below its tip.
inline constexpr Vec3 kMachineGripCenter{0.99f, -0.99f, 0};
inline constexpr Vec3 kMachineGripSize{1, 1.85f, 1};

// The rows of the three stages whose triggers live here; the doors' trigger has rows of its own.
inline constexpr MachineStage kInteriorScrew{
    .screwTag = "newscrew",
    .wobbler = kMachine,
    .arrow = {HintArrow::At::Named, "arrw_2"},
    .arrowWhile = nullptr,
    .controller = "Interior",
    .operation = "stopMachine",
};
inline constexpr MachineStage kSeatsScrew{
    .screwTag = "screws",
    .wobbler = kMachine,
    .arrow = {HintArrow::At::NumberedScrew, nullptr, &MachineScrews::screwCheck},
    .arrowWhile = nullptr,
    .controller = "InteriorSeats",
    .operation = "stopMachine",
};
// The wheels' machine goes on throbbing on the screw: only "screwmachine" is stilled.
inline constexpr MachineStage kWheelsScrew{
    .screwTag = "screws",
    .wobbler = "screwmachine",
    .arrow = {HintArrow::At::ThisScrew},
    .arrowWhile = &GameManager::tireArrw,
    .controller = "TireFix",
    .operation = "stopMachine",
};

/// The arrow a held machine shows while a stage's flag is on, in the order they are tested.
struct HeldArrow {
  bool GameManager::*flag;
  HintArrow arrow;
};
inline constexpr HeldArrow kHeldArrows[] = {
    {&GameManager::interiorArrw, {HintArrow::At::Named, "arrw_2"}},
    {&GameManager::interiorSeatsArrw,
     {HintArrow::At::NumberedScrew, nullptr, &MachineScrews::screwCheck}},
    {&GameManager::tireArrw, {HintArrow::At::NumberedScrew, nullptr, &MachineScrews::screwCount}},
};

/// A machine stage's start: its own arrow flag OWN on, every other one off (nullptr: all off).
void claimMachineArrows(bool GameManager::*own);

/// Gives the handle just added to MACHINE its grip rectangle, right-below the tip.
void placeMachineGrip(const Component& caller, SceneObject& machine);

/// Hands MACHINE, arrived at its work spot, to the player: a machine_drag with its grip placed,
/// and the machine back at full scale. The controller starts its throb after.
void handMachineOver(const Component& caller, SceneObject& machine);

/// Whether the player has the machine: "machine" carries a machine_drag not on its way out. A
/// missing "machine" is an error line and counts as no.
bool machineHeld(const Component& caller);

/// Seats the machine on the screw that TRIGGER sits on, the way STAGE does it, if the player has
/// the machine: the screw's trigger and collider go off (it fires once), the handle and its grip
/// go, the wobbler's typed tweens are killed, the tip goes to child 0's x and y at z 0, the
/// stage's arrow is hidden, the wobbler's hash tweens go on and its machine_rotate is enabled,
/// and the controller is sent the operation. False, doing nothing, when the player has not got
/// the machine. Missing content costs an error line and that part of the step.
bool seatMachine(Component& trigger, const MachineStage& stage);

/// The end of a screwing, for the controllers: WOBBLER's hash tweens paused, its turn back to
/// (0, 0, 0), its machine_rotate disabled; the next seating lets it go on from there.
void stopWobble(const Component& caller, const char* wobbler);

/// The end of a screwing the way the interior, the seats and the wheels answer it: a cheer and
/// "task", the machine sound's loop ended, and stopWobble on WOBBLER.
void finishScrewing(const Component& caller, const char* wobbler);

/// The drag handle of the machine. It remembers the work spot it started at, stops the throb
/// and lights the current stage's arrow while held, follows the finger at depth 0 with its grip
/// kept, and on release jumps back to the spot, throbbing from the start, the arrow hidden. It
/// tests nothing itself: the screws' triggers do.
class machine_drag : public Component {
 public:
  static constexpr const char* kTypeName = "machine_drag";
  static void describe(TypeBuilder<machine_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;  // pos, the work spot

  void start() override;
  void onPress() override;
  void onDrag() override;
  void onRelease() override;

 private:
  void tintHeldArrows(Color color);
};

/// The trigger of the interior's screw (tag "newscrew") and of the wheels' screws ("screws").
class screw_col : public Component {
 public:
  static constexpr const char* kTypeName = "screw_col";
  static void describe(TypeBuilder<screw_col>&) {}

  /// The tip "col" of a held machine seats it here; anything else is ignored.
  void onTriggerEnter(BoxCollider& other) override;
};

/// The trigger of the seats' screws (tag "screws").
class interiorseats_col : public Component {
 public:
  static constexpr const char* kTypeName = "interiorseats_col";
  static void describe(TypeBuilder<interiorseats_col>&) {}

  void onTriggerEnter(BoxCollider& other) override;
};

}  // namespace cw
