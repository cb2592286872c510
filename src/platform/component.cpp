/*
 * Finds a class's described fields and operations by name, switches components on and off, and
 * passes their other requests to their object's world, so object_ must be set first.
 */
#include "platform/component.h"

#include "platform/world.h"

namespace cw {

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
  // The first of duplicate names wins; the returned pointer may dangle once fields grows.
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view operationName) const {
  for (const OperationInfo& op : operations) {
    if (op.name == operationName) return &op;
  }
  return nullptr;
}

void Component::setEnabled(bool on) {
  // Only a component that was running hears it; the scene loader's flags before the start do not.
  const bool wasLive = started_ && isActiveAndEnabled();
  // Compared before enabled_ is overwritten, so repeating the same value leaves physics alone.
  if (on != enabled_ && object_->hasColliders()) world().physics().objectChanged(*object_);
  enabled_ = on;
  // enabled_ is already false here, so the hook sees its component as off, and a second
  // setEnabled(false) does not call it again.
  if (wasLive && !on) onDisable();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !removed_ && object_->activeInHierarchy();
}

World& Component::world() const {
  return object_->world();
}

Log& Component::log() const {
  return object_->world().log();
}

SceneObject* Component::find(std::string_view name) const {
  return world().find(name);
}

void Component::invoke(std::string_view name, float seconds) {
  world().scheduler().invoke(*this, name, seconds);
}

void Component::startSequence(Sequence sequence) {
  world().scheduler().start(*this, std::move(sequence));
}

}  // namespace cw
