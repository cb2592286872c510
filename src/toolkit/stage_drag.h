// What the stages' drag handles (gun_drag, backside_drag, tire_drag …) add to the plain handle's
// grip: they remember where the part started and how it was drawn, stop its hint motion and lift
// it above the scene while it is held, half-show the place it belongs as a hint, place it once it
// is strictly within reach of that place, and otherwise put it back when it is let go. A stage
// handle holds one StageDrag and calls these steps from its start, press, drag and release, in
// the order its table gives. Each step is a few writes and allocates nothing.
#pragma once

#include "platform/math.h"

namespace cw {

class SceneObject;

struct StageDrag {
  /// Sorting order of a held part, above everything the content draws.
  static constexpr int kLiftedOrder = 60;

  /// World position of the part when the handle started.
  Vec3 pos;
  /// Sorting order of the part's sprite when the handle started.
  int sort_ord = 0;

  /// Remember the start: from the handle's start step, the first frame it is active.
  void rememberStart(const SceneObject& part);

  // The press.
  /// Pauses every tween of the part's own transform (its throb or nudge stops while held).
  static void pauseOwnTweens(SceneObject& part);
  /// Draws the part above the scene.
  static void lift(SceneObject& part);
  /// Pause own tweens and lift: what nearly every stage handle does at its press.
  static void pickUp(SceneObject& part);
  /// Pause own tweens, show the hint of PLACE (none: no hint) and lift: the press of a part
  /// whose place half-shows while it is held.
  static void pickUpShowing(SceneObject& part, SceneObject* place);

  // The release of a part that was not placed.
  /// Plays the part's own tweens again from their beginning, delays included.
  static void restartOwnTweens(SceneObject& part);
  void restoreOrder(SceneObject& part) const;
  /// Puts the part back at pos at once.
  void returnToStart(SceneObject& part) const;
  /// Restart own tweens, restore the order and return to start, in that order.
  void putBack(SceneObject& part) const;
  /// Restart own tweens, hide the hint of PLACE (none: no hint), restore the order and return
  /// to start: the release of a part picked up with pickUpShowing.
  void putBackHiding(SceneObject& part, SceneObject* place) const;

  // The place a part belongs.
  /// Shows PLACE half transparent while its part is held.
  static void showHint(SceneObject& place);
  /// Hides PLACE again when its part is let go elsewhere.
  static void hideHint(SceneObject& place);
  /// Whether PART lies strictly within REACH of PLACE in x and in y (world positions): an open
  /// square, so a part exactly REACH away is not placed.
  static bool isWithin(const SceneObject& part, const SceneObject& place, float reach);
};

}  // namespace cw
