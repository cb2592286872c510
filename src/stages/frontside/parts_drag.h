// frontside_drag, the handle the front side's controller gives every part the child moves: the
// engine parts, the bay parts, the clips, the bumper, the welding gun and the wrench. A held part
// stops throbbing, is drawn above everything and half-shows its place (N + "a", or "bumper_a");
// it is fixed as soon as it is strictly within a unit of that place during the drag, and the
// controller is told which place was filled. The wrench has a window per turn instead of a
// place, and sits on its bolt there; the welding gun has none (its spots, gun_col, take it).
// Anything let go unfixed goes back to where it waited. The handle requires a box collider, the
// part's grip, and raises the event trio of the plain handle; nothing in this stage listens.
#pragma once

#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/math.h"
#include "toolkit/drag_grip.h"
#include "toolkit/drop_window.h"
#include "toolkit/stage_drag.h"

namespace cw {

/// Where the dropped wrench takes its bolt: its world position strictly inside these bounds,
/// during the turn it belongs to.
struct WrenchWindow {
  DropWindow window;
  /// The wrench's local position on the bolt, and its sorting order there (none: it keeps its).
  Vec3 onBolt;
  int sortingOrder;
  const char* arrow;
};
/// Turn 1 in the panel; turn 2 in the bay, behind the parts in front of it.
inline constexpr WrenchWindow kWrenchWindows[] = {
    {{-0.34f, 1.8f, -2.54f, 0.57f}, {0.36f, -0.33f, 0}, -1, "arrw_3"},
    {{-0.8f, 1.3f, -3.5f, -1.53f}, {0.09f, -2.59f, 0}, 9, "arrw_4"}};

class frontside_drag : public Component {
 public:
  static constexpr const char* kTypeName = "frontside_drag";
  static void describe(TypeBuilder<frontside_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;  // pos and sort_ord

  void start() override;
  void onPress() override;
  /// Follows the finger at depth 0 and fixes the part once it is at its place.
  void onDrag() override;
  void onRelease() override;

  /// Fixes FIRST_OBJECT (the dragged part) on SECOND_OBJECT (its place) when it is strictly
  /// within a unit of it in x and y, and tells the controller.
  void place_sprites(std::string_view first_object, std::string_view second_object);

 private:
  /// The place the part is dragged to: N + "a" for parts and clips, "bumper_a"; "" for tools.
  std::string placeName() const;
  void wrenchOnBolt(const WrenchWindow& window);
};

}  // namespace cw
