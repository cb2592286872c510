/*
 * Fits the view into the screen and maps points between the two. The conversions build on
 * viewport(), which takes its shape from effectiveAspect(); nothing is cached, so a resized screen
 * or moved camera counts from the next call. Only the object's position enters the mapping, not
 * its rotation or scale.
 */
#include "platform/camera.h"

#include "platform/scene_object.h"
#include "platform/world.h"

namespace cw {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("orthographicSize", &Camera::orthographicSize)
      .field("aspect", &Camera::aspect)
      .field("background", &Camera::background);
}

float Camera::effectiveAspect() const {
  if (aspect > 0) return aspect;
  const Vec2 screen = world().backend().screenSize();
  return screen.y > 0 ? screen.x / screen.y : 1.0f;
}

Viewport Camera::viewport() const {
  const Vec2 screen = world().backend().screenSize();
  if (screen.x <= 0 || screen.y <= 0) return {};
  const float want = effectiveAspect();
  const float have = screen.x / screen.y;
  // On a 1360 by 768 screen, an aspect of 4/3 gives a width of 1024 and bars of 168 pixels.
  if (have > want) {
    const float width = screen.y * want;  // bars left and right
    return {(screen.x - width) * 0.5f, 0, width, screen.y};
  }
  const float height = screen.x / want;  // bars above and below
  return {0, (screen.y - height) * 0.5f, screen.x, height};
}

bool Camera::onBar(Vec2 screen) const {
  const Vec2 size = world().backend().screenSize();
  const Viewport v = viewport();
  const bool onScreen = screen.x >= 0 && screen.y >= 0 && screen.x < size.x && screen.y < size.y;
  // Half-open like the screen test, so a point at v.x + v.width is already outside the view.
  const bool inView =
      screen.x >= v.x && screen.y >= v.y && screen.x < v.x + v.width && screen.y < v.y + v.height;
  return onScreen && !inView;
}

Vec3 Camera::screenToWorld(Vec2 screen, float depth) const {
  const Viewport v = viewport();
  const Vec3 eye = object().position();
  if (v.width <= 0 || v.height <= 0) return {eye.x, eye.y, eye.z + depth};
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * effectiveAspect();
  // Runs from -1 to 1 across the viewport; a point on a bar goes beyond that, unclamped.
  const float nx = (screen.x - v.x) / v.width * 2 - 1;
  const float ny = (screen.y - v.y) / v.height * 2 - 1;
  return {eye.x + nx * halfWidth, eye.y + ny * halfHeight, eye.z + depth};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
  const Viewport v = viewport();
  const Vec3 eye = object().position();
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * effectiveAspect();
  // A view of no height would make the divisions below divide by zero.
  if (halfHeight <= 0) return {v.x, v.y};
  return {v.x + ((world.x - eye.x) / halfWidth + 1) * 0.5f * v.width,
          v.y + ((world.y - eye.y) / halfHeight + 1) * 0.5f * v.height};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
  return {screenToWorld(screen, 0), {0, 0, 1}};
}

}  // namespace cw
