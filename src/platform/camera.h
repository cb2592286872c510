// The orthographic camera: its view, the letterboxed viewport on a screen of another shape,
// and conversions between screen pixels (origin bottom left, y up) and world units. The view
// looks along +z; rays through a screen point run parallel to it.
#pragma once

#include "platform/colliders.h"
#include "platform/component.h"
#include "platform/math.h"

namespace cw {

struct Viewport {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, inside the screen
};

class Camera : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";
  static void describe(TypeBuilder<Camera>& t);

  /// Half the view's height in world units.
  float orthographicSize = 5;
  /// Width over height of the view; 0 takes the screen's.
  float aspect = 0;
  Color background{0.2f, 0.3f, 0.4f, 1};

  float effectiveAspect() const;
  /// The part of the screen the view fills: bars above and below, or left and right.
  Viewport viewport() const;
  /// Whether the screen point lies on a letterbox bar: on the screen, outside the view. A bar
  /// maps to world points beyond the view, where scenes park live objects, so it presses nothing.
  bool onBar(Vec2 screen) const;
  /// Screen pixel to world; z is the camera's z plus DEPTH.
  Vec3 screenToWorld(Vec2 screen, float depth = 0) const;
  Vec2 worldToScreen(Vec3 world) const;
  Ray screenPointToRay(Vec2 screen) const;
};

}  // namespace cw
