/*
 * Implements a node of the scene tree: its local transform, cached world pose, active state and
 * components. Parents and children are held as ids and looked up in the World when needed, so a
 * lookup may give null. Transform setters end up changing local values and marking the subtree's
 * poses dirty; worldPose then recomputes them on demand, parents first. Changes that matter to
 * collisions are passed on to the world's physics along the way.
 */
#include "platform/scene_object.h"

#include <algorithm>
#include <utility>

#include "platform/world.h"

namespace cw {

namespace {

// An axis with zero scale gives 0 instead of infinity: (6, 4, 5) by (2, 0, 1) is (3, 0, 5).
Vec3 divideScale(Vec3 a, Vec3 b) {
  auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
  return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

// w is not tested: in a unit quaternion with x, y and z at zero it can only be 1 or -1, and both
// mean no rotation.
bool isIdentity(Quat q) {
  return q.x == 0 && q.y == 0 && q.z == 0;
}

}  // namespace

SceneObject::SceneObject(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

// The index entry has to be removed while the old name is still in place, and added again under
// the new one.
void SceneObject::setName(std::string name) {
  world_->unindexName(*this);
  name_ = std::move(name);
  world_->indexName(*this);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const SceneObject* p = parent();
  // A root object counts as having an active parent.
  refreshActiveInHierarchy(p ? p->activeInHierarchy_ : true);
}

// Combines the parent's effective state with the object's own flag and passes the result down. The
// own flags are not changed, so a child switched off by itself stays off when its parent comes
// back on.
void SceneObject::refreshActiveInHierarchy(bool parentActive) {
  const bool was = std::exchange(activeInHierarchy_, parentActive && activeSelf_);
  if (colliders_ && was != activeInHierarchy_) world_->physics().objectChanged(*this);
  for (ObjectId c : children_) {
    if (SceneObject* child = world_->get(c)) child->refreshActiveInHierarchy(activeInHierarchy_);
  }
}

SceneObject* SceneObject::parent() const {
  return parent_ ? world_->get(parent_) : nullptr;
}

// Moves the object under another parent, or to the root for null, while keeping its place,
// rotation and scale in the world as far as the parent's scale allows.
void SceneObject::setParent(SceneObject* newParent) {
  if (newParent == parent()) return;
  // Climbs from the new parent to the root; meeting this object on the way would mean a cycle. It
  // also catches an object being made its own parent.
  for (const SceneObject* p = newParent; p; p = p->parent()) {
    if (p == this) {
      world_->log().error("'" + name_ + "': cannot be made a child of its own child '" +
                          newParent->name_ + "'");
      return;
    }
  }
  // Copied rather than held by reference, and read before detaching, because the cached pose
  // depends on the old parent and is recomputed later.
  const WorldPose pose = worldPose();
  world_->detachFromParent(*this);
  world_->physics().structureChanged();
  if (newParent) {
    parent_ = newParent->id_;
    newParent->children_.push_back(id_);
    const WorldPose& parentPose = newParent->worldPose();
    // The reverse of the sums in worldPose. With an unrotated parent at x 10 and scale 2, a world
    // x of 16 becomes (16 - 10) / 2 = 3.
    localScale_ = divideScale(pose.scale, parentPose.scale);
    localRotation_ = parentPose.rotation.inverse() * pose.rotation;
    localPosition_ =
        divideScale(parentPose.rotation.inverse().rotate(pose.position - parentPose.position),
                    parentPose.scale);
  } else {
    parent_ = {};
    world_->roots_.push_back(id_);
    localScale_ = pose.scale;
    localRotation_ = pose.rotation;
    localPosition_ = pose.position;
  }
  localEuler_ = localRotation_.toEuler();
  markPoseDirty();
  refreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

SceneObject* SceneObject::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return world_->get(children_[static_cast<std::size_t>(index)]);
}

// Looks at direct children only and returns the first match in child order.
SceneObject* SceneObject::findChild(std::string_view childName) const {
  for (ObjectId c : children_) {
    SceneObject* child = world_->get(c);
    if (child && child->name_ == childName) return child;
  }
  return nullptr;
}

void SceneObject::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markPoseDirty();
}

Vec3 SceneObject::localEulerAngles() const {
  return {normalizeDegrees(localEuler_.x), normalizeDegrees(localEuler_.y),
          normalizeDegrees(localEuler_.z)};
}

// The angles are kept as given beside the quaternion, since converting back could yield a
// different set for the same rotation. Reading them brings them into the normal range.
void SceneObject::setLocalEulerAngles(Vec3 degrees) {
  localEuler_ = degrees;
  localRotation_ = Quat::fromEuler(degrees);
  markPoseDirty();
}

void SceneObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  markPoseDirty();
}

void SceneObject::setLocalRotation(Quat q) {
  localRotation_ = q;
  localEuler_ = q.toEuler();
  markPoseDirty();
}

void SceneObject::setPosition(Vec3 p) {
  const SceneObject* par = parent();
  if (!par) return setLocalPosition(p);
  const WorldPose& pp = par->worldPose();
  setLocalPosition(divideScale(pp.rotation.inverse().rotate(p - pp.position), pp.scale));
}

Vec3 SceneObject::eulerAngles() const {
  // Under an unrotated parent the world angles are the local ones, read back exactly.
  const SceneObject* par = parent();
  if (!par || isIdentity(par->rotation())) return localEulerAngles();
  return rotation().toEuler();
}

// Uses the same test as eulerAngles, so angles set under an unrotated parent are read back without
// a trip through the quaternion.
void SceneObject::setEulerAngles(Vec3 degrees) {
  const SceneObject* par = parent();
  if (!par || isIdentity(par->rotation())) return setLocalEulerAngles(degrees);
  setRotation(Quat::fromEuler(degrees));
}

// World rotation is parent times local, so the parent's inverse goes on the left.
void SceneObject::setRotation(Quat q) {
  const SceneObject* par = parent();
  setLocalRotation(par ? par->rotation().inverse() * q : q);
}

// Multiplying on the right turns the object about its own axes rather than its parent's.
void SceneObject::rotate(Vec3 degrees) {
  setLocalRotation(localRotation_ * Quat::fromEuler(degrees));
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
  const WorldPose& pose = worldPose();
  return pose.position + pose.rotation.rotate(scaled(local, pose.scale));
}

// Returns a reference to the cache, which a later recomputation overwrites; copy it to keep a pose
// across changes. The version goes up with each recomputation, even if the values come out the
// same.
const WorldPose& SceneObject::worldPose() const {
  if (!poseDirty_) return worldPose_;
  if (const SceneObject* par = parent()) {
    const WorldPose& pp = par->worldPose();
    worldPose_.position = pp.position + pp.rotation.rotate(scaled(localPosition_, pp.scale));
    worldPose_.rotation = pp.rotation * localRotation_;
    worldPose_.scale = scaled(pp.scale, localScale_);
  } else {
    worldPose_ = {localPosition_, localRotation_, localScale_};
  }
  poseDirty_ = false;
  ++poseVersion_;
  return worldPose_;
}

void SceneObject::markPoseDirty() {
  // A dirty object has only dirty descendants: reading a child's pose cleans its parents first.
  if (poseDirty_) return;
  // Set before the children are visited. Until someone reads the pose again, further moves stop at
  // the test above and do not notify physics a second time.
  poseDirty_ = true;
  if (colliders_) world_->physics().objectChanged(*this);
  for (ObjectId c : children_) {
    if (SceneObject* child = world_->get(c)) child->markPoseDirty();
  }
}

// Types are compared by address, so only the exact class matches, and the first one attached wins.
Component* SceneObject::getComponent(const ComponentType& type) const {
  for (const auto& c : components_) {
    if (c->type_ == &type) return c.get();
  }
  return nullptr;
}

// Adds missing companions first, recursively, so they are in place before the component itself is
// created and woken.
Component* SceneObject::addComponent(const ComponentType& type) {
  for (const ComponentType* companion : type.required) {
    const bool present = std::any_of(components_.begin(), components_.end(), [&](const auto& c) {
      // A component already marked as removed does not count, so a fresh companion is added in its
      // place.
      return c->type_ == companion && !c->removed_;
    });
    if (!present) addComponent(*companion);
  }
  Component* added = attach(type.create(), type);
  added->reset();
  world_->awakePending();
  return added;
}

// Takes ownership and sets the owner and type before the component is registered with the world.
// The counters note how many components have trigger hooks. It neither resets nor wakes the
// component; that is left to the caller.
Component* SceneObject::attach(std::unique_ptr<Component> component, const ComponentType& type) {
  component->object_ = this;
  component->type_ = &type;
  if (type.hooks.triggers) ++triggerReceivers_;
  if (type.hooks.triggerStay) ++stayReceivers_;
  world_->physics().structureChanged();
  // Taken before the move, which leaves the smart pointer empty.
  Component* raw = component.get();
  components_.push_back(std::move(component));
  world_->registerComponent(*raw);
  return raw;
}

// Ignores null, another object's component and one already marked as removed. The request goes to
// the world; the component list is not changed here.
void SceneObject::removeComponent(Component* component) {
  if (!component || component->object_ != this || component->removed_) return;
  world_->requestRemoval(*component);
}

}  // namespace cw
