// The doors stage's handle and trigger. door_drag is attached by Doors to each called part (tag
// "parts") and to the glue tube ("glue"): a held part shows its place half transparent and is
// placed as soon as it comes strictly within 1 of it, which tells the controller which part is
// in; the tube takes hold of the glue line inside its window and starts its run; anything let
// go elsewhere goes back where it waited. doorscrew_col sits on every door screw, switched off
// until the stage arms that screw: when the screw machine's tip "col" touches it, the machine
// is seated on the screw, drills, and the controller hears of it. Both reach the stage through
// the object "Doors".
#pragma once

#include <string>
#include <string_view>

#include "platform/component.h"
#include "toolkit/drag_grip.h"
#include "toolkit/stage_drag.h"

namespace cw {

class door_drag : public Component {
 public:
  static constexpr const char* kTypeName = "door_drag";
  static void describe(TypeBuilder<door_drag>& t) { DragGrip::describe(t); }

  /// How near, in x and in y, a part must come to its place to be placed.
  static constexpr float kReach = 1;

  DragGrip grip;
  StageDrag stage;  // pos and sort_ord

  void start() override;
  void onPress() override;
  /// Follows the finger at depth 0; places a part near its place, fixes the tube in its window.
  void onDrag() override;
  void onRelease() override;

  /// Places FIRST_OBJECT (a part) on SECOND_OBJECT (its place) when it is strictly within reach.
  void place_sprites(std::string_view first_object, std::string_view second_object);

 private:
  /// The name of the held part's place, own name + "a", made once: the drag asks every frame.
  std::string placeName_;

  bool isGlue() const;
  void fixGlue();
  void tellTheStage(std::string_view placeName);
};

class doorscrew_col : public Component {
 public:
  static constexpr const char* kTypeName = "doorscrew_col";
  static void describe(TypeBuilder<doorscrew_col>&) {}

  /// The machine's tip "col" reached this screw.
  void onTriggerEnter(BoxCollider& other) override;
};

}  // namespace cw
