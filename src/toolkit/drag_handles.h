// The drag handles a finger picks objects up with: the plain handle Drag, and the two that slide
// along a horizontal line, box_move (the body shop's crane cabin) and welder_move (a tool on a
// rail). Each keeps the grip point it was pressed at under the finger (its DragGrip) and raises
// its event trio at the end of its press, each drag step and its release. The engine delivers
// press, drag and release for the primary pointer on the handle's box collider, which the handle
// requires, and shows the cursor on every release.
#pragma once

#include "platform/component.h"
#include "toolkit/drag_grip.h"

namespace cw {

class Drag : public Component {
 public:
  static constexpr const char* kTypeName = "Drag";
  static void describe(TypeBuilder<Drag>& t) { DragGrip::describe(t); }

  DragGrip grip;

  void onPress() override;
  /// Follows the pointer with the grip kept, at z 0 whatever the object's z was.
  void onDrag() override;
  void onRelease() override;
};

class box_move : public Component {
 public:
  static constexpr const char* kTypeName = "box_move";
  static void describe(TypeBuilder<box_move>& t) { DragGrip::describe(t); }

  DragGrip grip;

  void onPress() override;
  /// Slides sideways only, within the cabin's rail of the current robot arm.
  void onDrag() override;
  void onRelease() override;
};

class welder_move : public Component {
 public:
  static constexpr const char* kTypeName = "welder_move";
  static void describe(TypeBuilder<welder_move>& t) { DragGrip::describe(t); }

  DragGrip grip;

  /// Also stops the tool's hint motion while it is held.
  void onPress() override;
  void onDrag() override;
  /// Starts the hint motion over, delays included.
  void onRelease() override;
};

}  // namespace cw
