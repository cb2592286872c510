// A standard UI button: a click (press and release on the button with the primary pointer)
// sends an operation by name to a target object, while the button is interactable. Tweens may
// move it like any object; it needs a box collider (one is added when it has none).
#pragma once

#include <string>

#include "platform/colliders.h"
#include "platform/component.h"

namespace cw {

class UIButton : public Component {
 public:
  static constexpr const char* kTypeName = "UIButton";
  static void describe(TypeBuilder<UIButton>& t);

  ObjectId target;      // the object that receives the click
  std::string onClick;  // the operation sent to it
  bool interactable = true;

  void onPress() override;
  void onRelease() override;

 private:
  bool pressed_ = false;
};

}  // namespace cw
