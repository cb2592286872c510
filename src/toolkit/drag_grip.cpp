#include "toolkit/drag_grip.h"

#include "platform/camera.h"
#include "platform/world.h"

namespace cw {

Vec3 pointerWorldPoint(const World& world, Vec3 screenPoint) {
  const Vec2 screen = world.pointerPosition();
  const Camera* camera = world.mainCamera();
  // Without a camera nothing is pressed in the first place; a camera lost mid-drag maps 1:1.
  if (!camera) return {screen.x, screen.y, screenPoint.z};
  return camera->screenToWorld(screen, screenPoint.z);
}

void DragGrip::grab(const Component& handle) {
  offset = handle.object().position() - pointerWorldPoint(handle.world(), screenPoint);
}

Vec3 DragGrip::gripped(const Component& handle) const {
  return pointerWorldPoint(handle.world(), screenPoint) + offset;
}

void DragGrip::follow(const Component& handle, float z) const {
  const Vec3 t = gripped(handle);
  handle.object().setPosition({t.x, t.y, z});
}

}  // namespace cw
