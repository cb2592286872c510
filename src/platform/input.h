// Pointer and touch input as the game reads it each frame. The backend's ordered event queue
// is turned into at most one change per finger per frame (a press and release that arrive
// together become a press this frame and a release the next, so a quick tap is never lost).
// The mouse is finger -1 and also drives the mouse-button reads. One primary pointer (the
// first to go down while none is held) drives the press/drag/release of drag handles.
#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/math.h"

namespace cw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

class Input {
 public:
  /// Takes this frame's share of the queued events; the rest wait for the next frame.
  void beginFrame(std::vector<PointerEvent>& queue, const std::vector<Key>& keys, Vec2 mouse);
  /// Forgets every touch and pointer (a scene load, or a modal overlay taking the input).
  void clear();

  /// The touches of this frame (fingers 0 and up), with their phases.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  bool mouseButtonDown() const { return mouseDown_; }
  bool mouseButton() const { return mouseHeld_; }
  bool mouseButtonUp() const { return mouseUp_; }
  Vec2 mousePosition() const { return mousePosition_; }
  bool backKeyDown() const { return backDown_; }

  /// The pointer changes of this frame in order, for the press/drag/release of handles.
  const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }

 private:
  struct Finger {
    int id;
    Vec2 position;
    bool down;
  };
  Finger* finger(int id);

  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::vector<PointerEvent> frameEvents_;
  std::vector<PointerEvent> deferred_;
  std::vector<int> changedThisFrame_;
  Vec2 mousePosition_;
  bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
  bool backDown_ = false;
};

}  // namespace cw
