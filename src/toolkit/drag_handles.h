// The drag handles a finger picks objects up with: the plain handle Drag, and the two that slide
// along a horizontal line, box_move (the body shop's crane cabin) and welder_move (a tool on a
// rail). Each keeps the grip point it was pressed at under the finger and raises its event trio
// (ActionDownEvent, ActionMoveEvent, ActionUpEvent) at the end of its press, each drag step and
// its release. The engine delivers press, drag and release for the primary pointer on the
// handle's box collider, which the handle requires, and shows the cursor on every release.
// pointerWorldPoint is the conversion every handle of the game shares.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "toolkit/event_list.h"

namespace cw {

class World;

/// The primary pointer in world space through the main camera, at depth SCREEN_POINT.z.
Vec3 pointerWorldPoint(const World& world, Vec3 screenPoint);
/// At a press: from the pointer to HANDLE's object, the grip kept while it is dragged.
Vec3 gripOffset(const Component& handle, Vec3 screenPoint);
/// While dragged: where HANDLE's object goes to keep OFFSET under the pointer.
Vec3 grippedPoint(const Component& handle, Vec3 screenPoint, Vec3 offset);

class Drag : public Component {
 public:
  static constexpr const char* kTypeName = "Drag";
  static void describe(TypeBuilder<Drag>& t);

  Vec3 screenPoint;
  Vec3 offset;
  EventList<> ActionDownEvent;
  EventList<> ActionMoveEvent;
  EventList<> ActionUpEvent;

  void onPress() override;
  /// Follows the pointer with the grip kept, at z 0 whatever the object's z was.
  void onDrag() override;
  void onRelease() override;
};

class box_move : public Component {
 public:
  static constexpr const char* kTypeName = "box_move";
  static void describe(TypeBuilder<box_move>& t);

  Vec3 screenPoint;
  Vec3 offset;
  EventList<> ActionDownEvent;
  EventList<> ActionMoveEvent;
  EventList<> ActionUpEvent;

  void onPress() override;
  /// Slides sideways only, within the cabin's rail of the current robot arm.
  void onDrag() override;
  void onRelease() override;
};

class welder_move : public Component {
 public:
  static constexpr const char* kTypeName = "welder_move";
  static void describe(TypeBuilder<welder_move>& t);

  Vec3 screenPoint;
  Vec3 offset;
  EventList<> ActionDownEvent;
  EventList<> ActionMoveEvent;
  EventList<> ActionUpEvent;

  /// Also stops the tool's hint motion while it is held.
  void onPress() override;
  void onDrag() override;
  /// Starts the hint motion over, delays included.
  void onRelease() override;
};

}  // namespace cw
