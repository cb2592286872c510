// The autoplay player's one gesture with the shared screw machine, for every planner of a stage
// that has it (interior, seats, doors, wheels): take "machine" by its grip and bring its tip
// "col" onto the armed screw, resting there until the physics step has seen it.
#pragma once

namespace cw {

class Autoplay;
class SceneObject;

/// Whether the player has been handed the machine: "machine" carries a started machine_drag
/// that is not on its way out.
bool machineHanded(Autoplay& player);

/// Drags the machine so that its tip rests on SCREW (the middle of its collider); false, doing
/// nothing, when the machine has not been handed over.
bool screwWithMachine(Autoplay& player, const SceneObject& screw);

}  // namespace cw
