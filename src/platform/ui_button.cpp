/*
 * Turns a press and a release on the same button into one operation sent by name: the press arms
 * it, the release checks and sends.
 */
#include "platform/ui_button.h"

#include "platform/camera.h"
#include "platform/world.h"

namespace cw {

void UIButton::describe(TypeBuilder<UIButton>& t) {
  t.field("target", &UIButton::target)
      .field("onClick", &UIButton::onClick)
      .sendsTo("target")
      .field("interactable", &UIButton::interactable)
      .require<BoxCollider>();
}

void UIButton::onPress() {
  // A press while not interactable leaves it unarmed, even if it becomes interactable before the
  // release.
  pressed_ = interactable;
}

void UIButton::onRelease() {
  // Disarms before any early return, so a refused release leaves nothing armed.
  const bool wasPressed = std::exchange(pressed_, false);
  if (!wasPressed || !interactable) return;
  // A click ends on the button: a finger that slid off lets it go without a click.
  const Camera* camera = world().mainCamera();
  const auto* box = getComponent<BoxCollider>();
  const Vec2 at = world().pointerPosition();
  if (!camera || !box || camera->onBar(at) || !box->raycast(camera->screenPointToRay(at), 1e8f)) {
    return;
  }
  // Looked up at each click, as the id can outlive its object.
  SceneObject* receiver = world().get(target);
  if (!receiver) {
    log().error("button '" + object().name() + "': its target is gone, '" + onClick + "' not sent");
    return;
  }
  world().send(*receiver, onClick);
}

}  // namespace cw
