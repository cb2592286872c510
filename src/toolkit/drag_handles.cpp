#include "toolkit/drag_handles.h"

#include <algorithm>

#include "core/game_manager.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/world.h"

namespace cw {

Vec3 pointerWorldPoint(const World& world, Vec3 screenPoint) {
  const Vec2 screen = world.pointerPosition();
  const Camera* camera = world.mainCamera();
  // Without a camera nothing is pressed in the first place; a camera lost mid-drag maps 1:1.
  if (!camera) return {screen.x, screen.y, screenPoint.z};
  return camera->screenToWorld(screen, screenPoint.z);
}

Vec3 gripOffset(const Component& handle, Vec3 screenPoint) {
  return handle.object().position() - pointerWorldPoint(handle.world(), screenPoint);
}

Vec3 grippedPoint(const Component& handle, Vec3 screenPoint, Vec3 offset) {
  return pointerWorldPoint(handle.world(), screenPoint) + offset;
}

void Drag::describe(TypeBuilder<Drag>& t) {
  t.field("screenPoint", &Drag::screenPoint).field("offset", &Drag::offset).require<BoxCollider>();
}

void Drag::onPress() {
  offset = gripOffset(*this, screenPoint);
  ActionDownEvent.raise();
}

void Drag::onDrag() {
  const Vec3 t = grippedPoint(*this, screenPoint, offset);
  object().setPosition({t.x, t.y, 0});
  ActionMoveEvent.raise();
}

void Drag::onRelease() {
  ActionUpEvent.raise();
}

void box_move::describe(TypeBuilder<box_move>& t) {
  t.field("screenPoint", &box_move::screenPoint)
      .field("offset", &box_move::offset)
      .require<BoxCollider>();
}

void box_move::onPress() {
  offset = gripOffset(*this, screenPoint);
  ActionDownEvent.raise();
}

void box_move::onDrag() {
  const Vec3 t = grippedPoint(*this, screenPoint, offset);
  const float y = object().position().y;
  if (GameManager::Instance().checkRoboticArms) {
    object().setPosition({std::clamp(t.x, -18.3f, -8.97f), y, 0});
  } else {
    // The second arm's cabin writes its world y as its local y; its content sits at the root.
    object().setLocalPosition({std::clamp(t.x, 14.66f, 18.25f), y, 0});
  }
  ActionMoveEvent.raise();
}

void box_move::onRelease() {
  ActionUpEvent.raise();
}

void welder_move::describe(TypeBuilder<welder_move>& t) {
  t.field("screenPoint", &welder_move::screenPoint)
      .field("offset", &welder_move::offset)
      .require<BoxCollider>();
}

void welder_move::onPress() {
  offset = gripOffset(*this, screenPoint);
  world().tweens().pauseAll(object());
  ActionDownEvent.raise();
}

void welder_move::onDrag() {
  const Vec3 t = grippedPoint(*this, screenPoint, offset);
  object().setPosition({std::clamp(t.x, 8.0f, 11.44f), object().position().y, 0});
  ActionMoveEvent.raise();
}

void welder_move::onRelease() {
  world().tweens().restartAll(object());
  ActionUpEvent.raise();
}

}  // namespace cw
