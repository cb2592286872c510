// The body shop's tool handles, which the controller attaches when a tool is handed to the
// player: gun_drag (the cutting gun on a sheet), welding_drag (the same tool welding a car item)
// and hammer_drag (the hammer, dropped onto the work area). Each keeps its grip under the
// finger, remembers where the tool rested and how it was drawn, stops the tool's pulse and lifts
// it while held, and puts it back at rest when it is let go; the gun and the welding tool spark
// while held. Each requires a box collider, the grip. They raise the event trio of the plain
// handle; nothing in this stage listens.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "toolkit/drag_grip.h"
#include "toolkit/drop_window.h"
#include "toolkit/stage_drag.h"

namespace cw {

/// The point of the hammer that strikes, local to it: the middle of its head's face, as it is
/// carried raised, from its origin, the grip end of the handle about which it knocks. The scene
/// draws the picture so.
inline constexpr Vec3 kHammerHead{-1.29f, 0.37f, 0};
/// The work area: the hammer drops once its head is strictly inside, over a seam or the item
/// above it. It reaches below the lowest seam (item 2's, at -2.14) by a head's height.
inline constexpr DropWindow kHammerArea{9.8f, 16.38f, -2.8f, 0.5f};

class gun_drag : public Component {
 public:
  static constexpr const char* kTypeName = "gun_drag";
  static void describe(TypeBuilder<gun_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;  // pos and sort_ord

  void start() override;
  /// Sparks, and shows the hint arrow "arrw" while no dot of the sheet is cut yet.
  void onPress() override;
  /// Follows the finger at depth 0, over the sheet.
  void onDrag() override;
  /// Back to rest; the dots cut so far stay cut.
  void onRelease() override;
};

class welding_drag : public Component {
 public:
  static constexpr const char* kTypeName = "welding_drag";
  static void describe(TypeBuilder<welding_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;

  void start() override;
  void onPress() override;
  /// Follows the finger at depth -1, in front of the frame.
  void onDrag() override;
  void onRelease() override;
};

class hammer_drag : public Component {
 public:
  static constexpr const char* kTypeName = "hammer_drag";
  static void describe(TypeBuilder<hammer_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;

  void start() override;
  void onPress() override;
  /// Follows the finger at depth -1; with its head inside the work area the hammer is dropped,
  /// the handle goes and the hammer knocks on the job's seam.
  void onDrag() override;
  void onRelease() override;

 private:
  void drop();
};

}  // namespace cw
