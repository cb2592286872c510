// tire_drag, the handle the wheels stage puts on "cartire" once a wheel's close-up is open. The
// tyre follows the finger at depth 0, lifted above the scene and its throb stopped; strictly
// within 1 of its place "cartire_a" in x and y it is fitted: the place shows the tyre and pops
// up, the dragged tyre is parked above the view for the next wheel, the handle and the tyre's
// collider go, and the stage shows the screws. Let go elsewhere, the tyre jumps back to where
// the handle started and throbs again. It requires a box collider, which it brings back for
// the second wheel.
#pragma once

#include <string_view>

#include "platform/component.h"
#include "toolkit/drag_grip.h"
#include "toolkit/stage_drag.h"

namespace cw {

/// How near the tyre must come to its place, in x and in y (strictly).
inline constexpr float kTireReach = 1;

class tire_drag : public Component {
 public:
  static constexpr const char* kTypeName = "tire_drag";
  static void describe(TypeBuilder<tire_drag>& t);

  DragGrip grip;
  StageDrag stage;  // pos and sort_ord

  void start() override;
  void onPress() override;
  void onDrag() override;
  void onRelease() override;

  /// Fits FIRST_OBJECT on SECOND_OBJECT when it is within reach of it.
  void place_sprites(std::string_view first_object, std::string_view second_object);
};

}  // namespace cw
