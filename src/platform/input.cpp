/*
 * Turns a queue of pointer events into the finger, touch and mouse state of one frame. beginFrame
 * drops fingers lifted in the previous frame, applies the queue in order, and then derives touches
 * from the remaining fingers and the mouse from finger -1. A lifted finger stays listed with down
 * false until the next beginFrame, so that its end can still be reported.
 */
#include "platform/input.h"

#include <algorithm>

namespace cw {

Input::Finger* Input::finger(int id) {
  for (Finger& f : fingers_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

void Input::clear() {
  fingers_.clear();
  touches_.clear();
  frameEvents_.clear();
  deferred_.clear();
  mouseDown_ = mouseHeld_ = mouseUp_ = false;
}

void Input::beginFrame(std::vector<PointerEvent>& queue, const std::vector<Key>& keys, Vec2 mouse) {
  touches_.clear();
  frameEvents_.clear();
  deferred_.clear();
  changedThisFrame_.clear();
  mouseDown_ = mouseUp_ = false;
  mousePosition_ = mouse;
  backDown_ = std::find(keys.begin(), keys.end(), Key::Back) != keys.end();

  // Fingers lifted last frame are gone now.
  std::erase_if(fingers_, [](const Finger& f) { return !f.down; });

  // Each finger changes at most once per frame (down or up); later changes wait a frame, and
  // so does every event of that finger behind them, to keep its order.
  for (const PointerEvent& e : queue) {
    const bool blocked = std::find(changedThisFrame_.begin(), changedThisFrame_.end(), e.finger) !=
                         changedThisFrame_.end();
    // With down, move and up queued together for one finger, the down applies now and the other
    // two wait; next frame both the move and the up apply. A move does not block, so several moves
    // can merge into one frame.
    if (blocked) {
      deferred_.push_back(e);
      continue;
    }
    Finger* f = finger(e.finger);
    switch (e.phase) {
      case PointerPhase::Down:
        if (f) continue;  // a second down for a held finger means nothing
        fingers_.push_back({e.finger, e.screen, true});
        changedThisFrame_.push_back(e.finger);
        frameEvents_.push_back(e);
        if (e.finger == -1) mouseDown_ = true;
        break;
      case PointerPhase::Move:
        if (f && f->down) {
          f->position = e.screen;
          frameEvents_.push_back(e);
        }
        if (e.finger == -1) mousePosition_ = e.screen;
        break;
      case PointerPhase::Up:
      case PointerPhase::Cancel:
        if (!f || !f->down) continue;
        f->position = e.screen;
        f->down = false;
        changedThisFrame_.push_back(e.finger);
        frameEvents_.push_back(e);
        if (e.finger == -1) mouseUp_ = true;
        break;
    }
  }
  // The waiting events go back into the caller's queue, so new events must be added behind them
  // and the same queue passed next frame.
  queue.swap(deferred_);

  for (const Finger& f : fingers_) {
    if (f.id == -1) {
      if (f.down || mouseUp_) mousePosition_ = f.position;
      continue;
    }
    // Down, up and cancel override a move, so a finger that moves and lifts in one frame reports
    // Ended at its last position.
    TouchPhase phase = TouchPhase::Stationary;
    for (const PointerEvent& e : frameEvents_) {
      if (e.finger != f.id) continue;
      if (e.phase == PointerPhase::Down)
        phase = TouchPhase::Began;
      else if (e.phase == PointerPhase::Up)
        phase = TouchPhase::Ended;
      else if (e.phase == PointerPhase::Cancel)
        phase = TouchPhase::Canceled;
      else if (phase == TouchPhase::Stationary)
        phase = TouchPhase::Moved;
    }
    touches_.push_back({f.id, phase, f.position});
  }
  const Finger* mouseFinger = finger(-1);
  mouseHeld_ = mouseFinger && mouseFinger->down;
}

}  // namespace cw
