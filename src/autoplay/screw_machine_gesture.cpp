#include "autoplay/screw_machine_gesture.h"

#include "autoplay/autoplay.h"
#include "autoplay/handed.h"
#include "platform/world.h"
#include "toolkit/screw_machine.h"

namespace cw {

namespace {
// Frames of the way to the screw, and again resting on it: triggers are tested in the 50 Hz
// physics steps, which one 60 Hz frame in six does not have.
constexpr int kFramesPerLeg = 12;
}  // namespace

bool machineHanded(Autoplay& player) {
  return handedWith<machine_drag>(player.world().find(kMachine));
}

bool screwWithMachine(Autoplay& player, const SceneObject& screw) {
  if (!machineHanded(player)) return false;
  const SceneObject& machine = *player.world().find(kMachine);
  const Vec3 grip = Autoplay::aimAt(machine);
  const SceneObject* tip = machine.findChild("col");
  const Vec3 reach = (tip ? tip->position() : machine.position()) - grip;
  const Vec3 onScrew = Autoplay::aimAt(screw) - reach;
  player.drag({grip, onScrew, onScrew}, kFramesPerLeg);
  return true;
}

}  // namespace cw
