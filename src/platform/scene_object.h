// A scene object: name, tag, active flag, place in the hierarchy, transform and components.
// Objects live in the World's slot array and are referred to by ObjectId; a SceneObject&
// is valid until the end of the frame in which it was fetched. Local transforms are stored
// as written, world values are derived (and cached) from the parent chain. Re-parenting and
// activation take effect at once; destruction waits for the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace cw {

/// Position, rotation and scale in world space (scale is the product down the chain).
struct WorldPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
};

class SceneObject {
 public:
  SceneObject(World& world, ObjectId id, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  ObjectId id() const { return id_; }
  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  // Activation: the own flag, and whether the object and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  /// Marked for destruction at the end of the frame (it has already left every look-up).
  bool destroyed() const { return destroyed_; }
  bool keptAcrossLoads() const { return kept_; }

  // Hierarchy. Children keep their content order; a re-parented child goes last.
  SceneObject* parent() const;
  /// Re-parents, keeping the world pose; nullptr makes it a root object.
  void setParent(SceneObject* parent);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Child by index, inactive ones included; nullptr when out of range.
  SceneObject* child(int index) const;
  const std::vector<ObjectId>& children() const { return children_; }
  /// A child (not deeper) of this name, inactive ones included.
  SceneObject* findChild(std::string_view name) const;

  // Transform. Angles are Euler degrees; read back in [0, 360).
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const;
  /// The angles exactly as last written (a tween may write -720).
  Vec3 localEulerRaw() const { return localEuler_; }
  void setLocalEulerAngles(Vec3 degrees);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);

  Vec3 position() const { return worldPose().position; }
  void setPosition(Vec3 p);
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 degrees);
  Quat rotation() const { return worldPose().rotation; }
  void setRotation(Quat q);
  /// Scale in world space: the product of the local scales up the chain.
  Vec3 lossyScale() const { return worldPose().scale; }
  /// Turns by DEGREES about the object's own axes (z, then x, then y).
  void rotate(Vec3 degrees);
  Vec3 right() const { return rotation().rotate({1, 0, 0}); }
  Vec3 up() const { return rotation().rotate({0, 1, 0}); }
  /// A point in this object's space taken to world space.
  Vec3 transformPoint(Vec3 local) const;
  const WorldPose& worldPose() const;
  /// Bumped whenever the world pose may have changed (own or a parent's change).
  std::uint64_t poseVersion() const {
    worldPose();  // brings the version up to date
    return poseVersion_;
  }

  // Components.
  template <class T>
  T* getComponent() const;
  /// Also finds components whose removal was asked for, until the end of the frame.
  Component* getComponent(const ComponentType& type) const;
  template <class T>
  T* addComponent();
  /// Adds a component at run time; its required companions come first, in the same call.
  Component* addComponent(const ComponentType& type);
  /// The removal takes effect at the end of the frame; from now on it gets no callbacks.
  void removeComponent(Component* component);
  template <class T>
  void removeComponent() {
    removeComponent(getComponent<T>());
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Whether some component here wants trigger contacts.
  bool hasTriggerReceivers() const { return triggerReceivers_ > 0; }
  /// Some component here hears lasting contacts.
  bool hasStayReceivers() const { return stayReceivers_ > 0; }
  /// Box colliders here take part in physics: a change of pose or activity is told to it.
  bool hasColliders() const { return colliders_ != nullptr; }

 private:
  friend class World;
  friend class Physics;            // keeps the list of the colliders here
  friend struct SceneBuildAccess;  // the scene loader attaches components without run-time setup

  void markPoseDirty();
  void refreshActiveInHierarchy(bool parentActive);
  Component* attach(std::unique_ptr<Component> component, const ComponentType& type);

  World* world_;
  ObjectId id_;
  // What every frame and physics step asks of every object, and what a move reads and
  // writes, together near the front.
  mutable std::uint64_t poseVersion_ = 0;
  BoxCollider* colliders_ = nullptr;  // those taking part in physics, linked through each
  // In the physics' list of objects to look at (at this place) while it is that list's.
  std::uint64_t changedList_ = 0;
  std::uint32_t changedAt_ = 0;
  int triggerReceivers_ = 0;
  int stayReceivers_ = 0;
  mutable bool poseDirty_ = true;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool kept_ = false;
  ObjectId parent_;
  std::vector<ObjectId> children_;
  Vec3 localPosition_;
  Vec3 localEuler_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  mutable WorldPose worldPose_;
  std::string name_;
  std::string tag_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* SceneObject::getComponent() const {
  return static_cast<T*>(getComponent(componentType<T>()));
}

template <class T>
T* SceneObject::addComponent() {
  return static_cast<T*>(addComponent(componentType<T>()));
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace cw
