// What every drag handle carries, written once: the five fields (screenPoint, offset and the
// event trio ActionDownEvent, ActionMoveEvent, ActionUpEvent) and the grip they keep. A handle
// class holds a DragGrip as its member `grip`, describes it with DragGrip::describe, grabs and
// follows with it, and raises the trio at the end of its press, drag step and release, after the
// steps that are its own; a stage handle adds a StageDrag for where its part started. The grip is
// the pointer's world point through the main camera at depth screenPoint.z, kept under the finger
// while the object moves.
#pragma once

#include "platform/colliders.h"
#include "platform/component.h"
#include "platform/math.h"
#include "toolkit/event_list.h"

namespace cw {

class World;

/// The primary pointer in world space through the main camera, at depth SCREEN_POINT.z.
Vec3 pointerWorldPoint(const World& world, Vec3 screenPoint);

struct DragGrip {
  Vec3 screenPoint;
  /// The object's position minus the pointer's world point, taken at the press.
  Vec3 offset;
  /// Raised at the end of a press, of each drag step and of a release. Nothing in the game
  /// listens; they are the handles' public hook.
  EventList<> ActionDownEvent;
  EventList<> ActionMoveEvent;
  EventList<> ActionUpEvent;

  /// Describes the two fields a scene file may set, and the box collider every handle requires.
  template <class T>
  static void describe(TypeBuilder<T>& t) {
    t.field("screenPoint", &T::grip, &DragGrip::screenPoint)
        .field("offset", &T::grip, &DragGrip::offset)
        .template require<BoxCollider>();
  }

  /// At the press: takes the grip on HANDLE's object.
  void grab(const Component& handle);
  /// Where HANDLE's object goes to keep the grip under the pointer.
  Vec3 gripped(const Component& handle) const;
  /// A drag step: the object follows with the grip kept, at depth Z whatever its z was.
  void follow(const Component& handle, float z) const;
};

}  // namespace cw
