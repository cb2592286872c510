// Whether the player may take an object now: it carries the stage's handle HANDLE, that handle
// has started (it has noted where the object rests, so a drag before that would put the object
// back somewhere else) and it is not on its way out (a placed part's handle goes at the end of
// the frame). The planners ask this, each with its own stage's handle, before they drag.
#pragma once

#include "platform/scene_object.h"

namespace cw {

template <class Handle>
bool handedWith(const SceneObject* object) {
  const auto* handle = object ? object->getComponent<Handle>() : nullptr;
  return handle && handle->started() && !handle->removalRequested();
}

}  // namespace cw
