/*
 * Turns objects by the angle of the pointer around their centre on screen. DragRotation stores the
 * gap between finger and object at the press and applies it in each drag step, so the press must
 * come first; screwdriveRotation follows the finger's angle directly and switches the arm's
 * animation with it. Both use the DragGrip for its fields and events but never take its position
 * grip.
 */
#include "toolkit/rotating_handles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/sound_manager.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/world.h"

namespace cw {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// Degrees of the pointer around OBJECT's centre on screen: 0 to the right, 90 straight above.
float fingerAngle(const SceneObject& object) {
  const World& world = object.world();
  const Camera* camera = world.mainCamera();
  const Vec3 centre = object.position();
  const Vec2 pivot = camera ? camera->worldToScreen(centre) : Vec2{centre.x, centre.y};
  const Vec2 d = world.pointerPosition() - pivot;
  return std::atan2(d.y, d.x) * kDegreesPerRadian;
}

// The signed shortest turn from FROM to TO, in (-180, 180].
float shortestTurn(float from, float to) {
  // fmod leaves a value between -360 and 360, and one correction brings it into range: from 350 to
  // 10 gives -340, which becomes a turn of 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

// One tally for all DragRotation objects. It counts the drag steps that turned something, not full
// turns.
int DragRotation::count = 0;

void DragRotation::describe(TypeBuilder<DragRotation>& t) {
  DragGrip::describe(t);
  t.field("baseAngle", &DragRotation::baseAngle)
      .field("rotationSpeed", &DragRotation::rotationSpeed);
}

void DragRotation::onPress() {
  const Vec3 r = object().right();
  // With the finger at 30 and the object turned to 10, the base is 20; a finger moved to 50 then
  // asks for 30, so the object does not jump at the press.
  baseAngle = fingerAngle(object()) - std::atan2(r.y, r.x) * kDegreesPerRadian;
  grip.ActionDownEvent.raise();
}

void DragRotation::onDrag() {
  const float t = fingerAngle(object()) - baseAngle;
  // Only counter-clockwise steps count; moving the finger back leaves the object where it is. The
  // shortest turn is needed because the angles wrap: from 350 to 5 is a turn of 15, not -345.
  if (shortestTurn(object().eulerAngles().z, t) > 0) {
    ++count;
    object().setEulerAngles({0, 0, t});
    log().info(std::to_string(count));
  }
  grip.ActionMoveEvent.raise();
}

void DragRotation::onRelease() {
  SoundController::Inst().SoundStop(world(), "WallSound");
  grip.ActionUpEvent.raise();
}

void screwdriveRotation::describe(TypeBuilder<screwdriveRotation>& t) {
  DragGrip::describe(t);
  t.field("robotArm1", &screwdriveRotation::robotArm1)
      .field("robotArm2", &screwdriveRotation::robotArm2)
      .field("robotArm3", &screwdriveRotation::robotArm3)
      .field("robotArm4", &screwdriveRotation::robotArm4);
}

Animator* screwdriveRotation::armAnimator() const {
  SceneObject* arm = world().get(robotArm1);
  return arm ? arm->getComponent<Animator>() : nullptr;
}

void screwdriveRotation::start() {
  if (!armAnimator()) {
    log().error("screwdriveRotation on '" + object().name() +
                "': robotArm1 names no object with an animator; the lever moves no arm");
  }
  // The pulse starts from the scale the object has when the tween begins, so it is set to full
  // size first.
  object().setLocalScale({1, 1, 1});
  world()
      .tweens()
      .scale(object(), {0.9f, 0.9f, 1}, 0.5f)
      .ease(Ease::OutSine)
      .loops(kForever, LoopType::Restart);
}

void screwdriveRotation::onPress() {
  world().tweens().pauseAll(object());
  grip.ActionDownEvent.raise();
}

void screwdriveRotation::onDrag() {
  const float g = fingerAngle(object());
  // Angles above 0 are the half circle over the lever's centre. With the finger level or below,
  // the step leaves lever and arm alone and just raises the event.
  if (g > 0) {
    Animator* arm = armAnimator();
    log().info("a");
    if (arm) {
      arm->setBool("move", true);
      arm->setBool("idle", false);
      arm->setEnabled(true);
    }
    SoundManager::Effect(*this, &SoundManager::robotSound);
    // Past 160 the flags set above are reversed within the same step, so the arm is left idle.
    if (g > 160) {
      log().info("b");
      if (arm) {
        arm->setEnabled(true);
        arm->setBool("move", false);
        arm->setBool("idle", true);
      }
      SoundManager::Effect(*this, &SoundManager::robotSound);
    }
    // The lever stops at 100 while the finger may go on: at 130 it stays at 100 and the arm is
    // still set to move.
    object().setLocalEulerAngles({0, 0, std::clamp(g, -50.0f, 100.0f)});
  }
  grip.ActionMoveEvent.raise();
}

void screwdriveRotation::onRelease() {
  world().tweens().restartAll(object());
  grip.ActionUpEvent.raise();
}

}  // namespace cw
