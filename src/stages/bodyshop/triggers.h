// The body shop's trigger components. dots_col sits on every dot the tip "col" of the gun or of
// the welding tool must touch: a sheet dot (tag "dots") or a weld dot (tag "cardots"). Only the
// next dot's collider is on, so the dots are taken in order; a touched dot lights the next one
// of its own set and takes its own collider, trigger and body away. robotarm_col sits on the
// magnets of the two robot arms ("magnetCol" and "magCol"): what the magnet touches, by its tag,
// is picked up, or set down where it belongs. Both call the stage through the object "Cutting".
#pragma once

#include "platform/component.h"

namespace cw {

class BoxCollider;
class SceneObject;

class dots_col : public Component {
 public:
  static constexpr const char* kTypeName = "dots_col";
  static void describe(TypeBuilder<dots_col>&) {}

  /// The tip "col" cut or welded this dot.
  void onTriggerEnter(BoxCollider& other) override;
  /// Anything leaving stops the sparks.
  void onTriggerExit(BoxCollider& other) override;

 private:
  void sheetDotCut();
  void weldDotWelded();
  /// Lights dot N of this dot's own set.
  void lightDot(int n);
  /// This dot cannot fire again.
  void retire();
};

class robotarm_col : public Component {
 public:
  static constexpr const char* kTypeName = "robotarm_col";
  static void describe(TypeBuilder<robotarm_col>&) {}

  void onTriggerEnter(BoxCollider& other) override;

 private:
  void pickUpPart(SceneObject& part);
  void setDownPart(SceneObject& outline);
  void pickUpItem(SceneObject& item);
  void setDownItem(SceneObject& zone);
};

}  // namespace cw
