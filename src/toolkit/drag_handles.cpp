/*
 * Moves an object with the finger in two steps: onPress stores how far the object sits from the
 * pointer, and onDrag adds that offset to the pointer's new world point. The press has to come
 * first, since drag steps rely on its offset. Each method raises its event last, so a callback
 * finds the step's own work done.
 */
#include "toolkit/drag_handles.h"

#include <algorithm>

#include "core/game_manager.h"
#include "platform/world.h"

namespace cw {

void Drag::onPress() {
  grip.grab(*this);
  grip.ActionDownEvent.raise();
}

void Drag::onDrag() {
  grip.follow(*this, 0);
  grip.ActionMoveEvent.raise();
}

void Drag::onRelease() {
  grip.ActionUpEvent.raise();
}

void box_move::onPress() {
  grip.grab(*this);
  grip.ActionDownEvent.raise();
}

void box_move::onDrag() {
  const Vec3 t = grip.gripped(*this);
  const float y = object().position().y;
  // The flag picks the rail and the coordinate space: a grip at x -20 stops at world x -18.3 on
  // the first, and one at 20 stops at local x 18.25 on the second.
  if (GameManager::Instance().checkRoboticArms) {
    object().setPosition({std::clamp(t.x, -18.3f, -8.97f), y, 0});
  } else {
    // The second arm's cabin writes its world y as its local y; its content sits at the root.
    object().setLocalPosition({std::clamp(t.x, 14.66f, 18.25f), y, 0});
  }
  grip.ActionMoveEvent.raise();
}

void box_move::onRelease() {
  grip.ActionUpEvent.raise();
}

void welder_move::onPress() {
  grip.grab(*this);
  world().tweens().pauseAll(object());
  grip.ActionDownEvent.raise();
}

void welder_move::onDrag() {
  const Vec3 t = grip.gripped(*this);
  object().setPosition({std::clamp(t.x, 8.0f, 11.44f), object().position().y, 0});
  grip.ActionMoveEvent.raise();
}

void welder_move::onRelease() {
  world().tweens().restartAll(object());
  grip.ActionUpEvent.raise();
}

}  // namespace cw
