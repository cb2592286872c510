/*
 * Hands the toolkit's component types to the registry one after another and keeps no state of its
 * own.
 */
#include "toolkit/register.h"

#include "platform/scene_loader.h"
#include "toolkit/drag_handles.h"
#include "toolkit/looping_effects.h"
#include "toolkit/rotating_handles.h"
#include "toolkit/screw_machine.h"
#include "toolkit/vorl_button.h"

namespace cw {

// A new toolkit component needs a line here, and its header included above, before scene files can
// place it. DragGrip has no line because the handles hold it as a member and describe its fields
// as their own; it is not a component itself.
void registerToolkit(ComponentRegistry& registry) {
  registry.add<Drag>();
  registry.add<box_move>();
  registry.add<welder_move>();
  registry.add<DragRotation>();
  registry.add<screwdriveRotation>();
  registry.add<ArrowEffect>();
  registry.add<LeftArrowEffect>();
  registry.add<DownArrowEffect>();
  registry.add<ScaleBtnEffect>();
  registry.add<ButtonEffect>();
  registry.add<grid_btn>();
  registry.add<machine_rotate>();
  registry.add<ham_rotate>();
  registry.add<hammer_rotate>();
  registry.add<LoopRotate>();
  registry.add<Rotation>();
  registry.add<circel_rotate>();
  registry.add<rubberhammer_rotate>();
  registry.add<BlinkEffect>();
  registry.add<bgScrollling>();
  registry.add<ScrollScript>();
  registry.add<Eye>();
  registry.add<roboticArm>();
  registry.add<VorlButton>();
  registry.add<machine_drag>();
  registry.add<screw_col>();
  registry.add<interiorseats_col>();
}

}  // namespace cw
