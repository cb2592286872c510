// Scene look-ups for game code that name what is missing. Stages find objects by name each time
// they need them; a missing object or component is a content error: one error line naming the
// caller and what it looked for, and the step that needed it is skipped, never a crash.
#pragma once

#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace cw {

/// The active object NAME, or nullptr after an error line naming CALLER.
inline SceneObject* findObject(const Component& caller, std::string_view name) {
  SceneObject* o = caller.world().find(name);
  if (!o) {
    caller.log().error(std::string(caller.type().name) + " on '" + caller.object().name() +
                       "': no active object '" + std::string(name) + "' in the scene");
  }
  return o;
}

/// The object of reference REF (a field set in the scene), or nullptr after an error line.
inline SceneObject* referencedObject(const Component& caller, ObjectId ref,
                                     std::string_view field) {
  SceneObject* o = caller.world().get(ref);
  if (!o) {
    caller.log().error(std::string(caller.type().name) + " on '" + caller.object().name() +
                       "': its '" + std::string(field) + "' is not set or is gone");
  }
  return o;
}

/// Component T of OBJECT, or nullptr after an error line naming CALLER.
template <class T>
T* componentOf(const Component& caller, SceneObject* object) {
  if (!object) return nullptr;
  T* c = object->getComponent<T>();
  if (!c) {
    caller.log().error(std::string(caller.type().name) + " on '" + caller.object().name() + "': '" +
                       object->name() + "' has no " + T::kTypeName);
  }
  return c;
}

/// Component T of the active object NAME, or nullptr after an error line naming CALLER.
template <class T>
T* findComponent(const Component& caller, std::string_view name) {
  return componentOf<T>(caller, findObject(caller, name));
}

}  // namespace cw
