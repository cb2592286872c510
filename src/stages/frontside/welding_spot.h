// gun_col, the welding spot "col1" or "col2" of the engine panel (tag "cols"). Switched on by
// the controller when the gun is handed over for its spot. While the gun's tip "col" stays on
// it the spot sparks, turns black and fades by 0.007 of opacity each physics step, and the ring
// round it (its child "ring", a sprite with one frame per share done) fills as it fades, so a
// child sees the weld coming on through the three seconds of holding still; once faded the spot
// is welded: it takes its own trigger, collider and body away, the gun loses its handle and grip
// where it is, the full ring fades away and the controller moves on. Anything else touching the
// spot (the gun's grip) does nothing. A spot is welded once, however many physics steps one
// frame holds.
#pragma once

#include "platform/component.h"

namespace cw {

class BoxCollider;

/// Opacity a spot loses per physics step under the tip.
inline constexpr float kSpotFadePerStep = 0.007f;

class gun_col : public Component {
 public:
  static constexpr const char* kTypeName = "gun_col";
  static void describe(TypeBuilder<gun_col>&) {}

  void onTriggerStay(BoxCollider& other) override;
  /// The tip lifted: the sparks stop, the opacity reached stays.
  void onTriggerExit(BoxCollider& other) override;

 private:
  /// Shows the ring filled to DONE (0 .. 1) of the weld.
  void showProgress(float done);
  void welded();
  bool done_ = false;
};

}  // namespace cw
