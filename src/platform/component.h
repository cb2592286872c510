// Components and their reflection. A component is a class derived from Component that the
// engine calls at its lifecycle points (creation, start, frame, physics step, press, drag,
// release, trigger contact, destruction). Each class describes itself once, in a static
// describe(): the fields a scene file may set (with the checks a scene file's values get beyond
// their kind, and which string fields name operations sent to which object), the operations
// that messages, timed calls and tap buttons may call by name, and the companions it requires.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"

namespace cw {

class World;
class SceneObject;
class BoxCollider;
class Component;
class Log;

/// A weak handle to a scene object: a slot index and the generation of the object in it.
/// Zero is null; a handle outlives its object safely and then reads as invalid.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

/// A sound clip named by its resource path under content/sounds ("" is no clip).
struct AudioClip {
  std::string name;
  bool empty() const { return name.empty(); }
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Color,
  StringList,
  ObjectRef,
  ObjectRefList,
  Clip,
  ClipList,
  Json  // structured data a class reads itself (animation clips)
};

template <class M>
constexpr FieldKind fieldKindOf() {
  if constexpr (std::is_same_v<M, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<M, int>)
    return FieldKind::Int;
  else if constexpr (std::is_same_v<M, float>)
    return FieldKind::Float;
  else if constexpr (std::is_same_v<M, std::string>)
    return FieldKind::String;
  else if constexpr (std::is_same_v<M, Vec2>)
    return FieldKind::Vec2;
  else if constexpr (std::is_same_v<M, Vec3>)
    return FieldKind::Vec3;
  else if constexpr (std::is_same_v<M, Color>)
    return FieldKind::Color;
  else if constexpr (std::is_same_v<M, std::vector<std::string>>)
    return FieldKind::StringList;
  else if constexpr (std::is_same_v<M, ObjectId>)
    return FieldKind::ObjectRef;
  else if constexpr (std::is_same_v<M, std::vector<ObjectId>>)
    return FieldKind::ObjectRefList;
  else if constexpr (std::is_same_v<M, AudioClip>)
    return FieldKind::Clip;
  else if constexpr (std::is_same_v<M, std::vector<AudioClip>>)
    return FieldKind::ClipList;
  else if constexpr (std::is_same_v<M, nlohmann::json>)
    return FieldKind::Json;
  else
    static_assert(sizeof(M) == 0, "this field type cannot be set from a scene file");
}

/// What a field's own check may ask of the scene file being read, about the component's
/// object and the objects below it (PATH is child names, "a/b"; "" is the object itself).
class SceneFileView {
 public:
  virtual ~SceneFileView() = default;
  /// The name of the object at PATH in the file; nullopt when there is none.
  virtual std::optional<std::string> objectAt(std::string_view path) const = 0;
  /// Whether the file gives the object at PATH a component of class TYPE_NAME.
  virtual bool hasComponent(std::string_view path, std::string_view typeName) const = 0;
  /// The value sends operation NAME to the component's own object, so one of its components
  /// must have it (the file is checked for that once the field's check is done).
  virtual void sendsToOwnObject(std::string_view name) = 0;
  /// The value shows sprite image PATH (a resource path under content/sprites), so the
  /// content check makes sure the image exists.
  virtual void namesImage(std::string_view path) = 0;
};

/// Checks a field's value while a scene file is read, beyond its kind: what is wrong, or "".
using FieldCheck = std::function<std::string(const nlohmann::json& value, SceneFileView& file)>;

struct FieldInfo {
  std::string name;
  FieldKind kind;
  /// The address of the field in a component of the described class.
  std::function<void*(Component&)> address;
  /// For a string field that names an operation: the reference field of the same component
  /// whose object receives it ("" is no such field). An empty name sends nothing.
  std::string receiverField{};
  /// The field's own check, if it has one.
  FieldCheck check{};
  /// A string field (or list) whose values are sprite images under content/sprites.
  bool namesImages = false;
};

struct OperationInfo {
  std::string name;
  bool takesInt = false;
  std::function<void(Component&, int)> call;
};

/// Which lifecycle hooks a class overrides, so the engine only walks components that care.
struct HookMask {
  bool update = false, fixedUpdate = false, pointer = false, triggers = false;
  /// Overrides a stay hook: a step's lasting contacts skip the others.
  bool triggerStay = false;
};

class ComponentType {
 public:
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<const ComponentType*> required;
  HookMask hooks;

  const FieldInfo* field(std::string_view fieldName) const;
  const OperationInfo* operation(std::string_view operationName) const;
};

/// What a class's describe() fills in.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  template <class M>
  TypeBuilder& field(const char* name, M T::*member) {
    type_.fields.push_back({name, fieldKindOf<M>(), [member](Component& c) -> void* {
                              return &(static_cast<T&>(c).*member);
                            }});
    return *this;
  }
  /// A field of a struct the class holds as a member (the drag grip every handle has).
  template <class S, class M>
  TypeBuilder& field(const char* name, S T::*outer, M S::*inner) {
    type_.fields.push_back({name, fieldKindOf<M>(), [outer, inner](Component& c) -> void* {
                              return &((static_cast<T&>(c).*outer).*inner);
                            }});
    return *this;
  }
  /// The string field just added names an operation sent to the object that reference field
  /// RECEIVER_FIELD names; a scene file naming an operation no component there has is an error.
  TypeBuilder& sendsTo(const char* receiverField) {
    type_.fields.back().receiverField = receiverField;
    return *this;
  }
  /// The string field (or list) just added names sprite images, which must exist.
  TypeBuilder& image() {
    type_.fields.back().namesImages = true;
    return *this;
  }
  /// The field just added is checked by CHECK whenever a scene file sets it.
  TypeBuilder& checkedBy(FieldCheck check) {
    type_.fields.back().check = std::move(check);
    return *this;
  }
  TypeBuilder& op(const char* name, void (T::*fn)()) {
    type_.operations.push_back(
        {name, false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& op(const char* name, void (T::*fn)(int)) {
    type_.operations.push_back(
        {name, true, [fn](Component& c, int n) { (static_cast<T&>(c).*fn)(n); }});
    return *this;
  }
  template <class R>
  TypeBuilder& require();

 private:
  ComponentType& type_;
};

/// The one description of class T, built on first use from T::kTypeName and T::describe.
template <class T>
const ComponentType& componentType();

class Sequence;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Lifecycle hooks, all optional.
  /// Added at run time (not from a scene file), before awake: set run-time defaults.
  virtual void reset() {}
  /// The creation step: runs when the component is created, before any start step.
  virtual void awake() {}
  /// Once, in the first frame in which the component is enabled and its object active.
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  /// The primary pointer went down on this object's collider.
  virtual void onPress() {}
  /// Every frame while that pointer stays down, from the frame after the press.
  virtual void onDrag() {}
  virtual void onRelease() {}
  virtual void onTriggerEnter(BoxCollider&) {}
  virtual void onTriggerStay(BoxCollider&) {}
  virtual void onTriggerExit(BoxCollider&) {}
  virtual void onTriggerEnter2D(BoxCollider&) {}
  virtual void onTriggerStay2D(BoxCollider&) {}
  virtual void onTriggerExit2D(BoxCollider&) {}
  /// Just before the component goes (its removal, its object's destruction, a scene load).
  virtual void onDestroy() {}
  /// A started component on an active object was switched off (setEnabled(false)).
  virtual void onDisable() {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Enabled, on an active object, and not asked to go.
  bool isActiveAndEnabled() const;
  /// True from the moment removal was asked for; such a component gets no more callbacks.
  bool removalRequested() const { return removed_; }
  bool started() const { return started_; }
  /// Never reused in a world's life, so with its object's id it names this component weakly.
  std::uint32_t serialNumber() const { return serial_; }

  SceneObject& object() const { return *object_; }
  World& world() const;
  Log& log() const;
  const ComponentType& type() const { return *type_; }

  /// Scene look-up by name (active objects only); nullptr when absent.
  SceneObject* find(std::string_view name) const;
  template <class T>
  T* getComponent() const;
  /// Calls operation NAME of this component after SECONDS of game time.
  void invoke(std::string_view name, float seconds);
  /// Runs a timed sequence of this component (it runs at once up to its first wait).
  void startSequence(Sequence sequence);

 private:
  friend class World;
  friend class SceneObject;
  template <class T>
  friend const ComponentType& componentType();

  SceneObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  std::uint32_t serial_ = 0;
  bool enabled_ = true;
  bool started_ = false;
  bool removed_ = false;
  bool awoken_ = false;
};

template <class T>
const ComponentType& componentType() {
  static_assert(std::is_base_of_v<Component, T>);
  static const ComponentType type = [] {
    ComponentType described;
    ComponentType* t = &described;
    t->name = T::kTypeName;
    t->create = [] { return std::unique_ptr<Component>(new T); };
    t->hooks.update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    t->hooks.fixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
    t->hooks.pointer = !std::is_same_v<decltype(&T::onPress), void (Component::*)()> ||
                       !std::is_same_v<decltype(&T::onDrag), void (Component::*)()> ||
                       !std::is_same_v<decltype(&T::onRelease), void (Component::*)()>;
    using TriggerHook = void (Component::*)(BoxCollider&);
    t->hooks.triggers = !std::is_same_v<decltype(&T::onTriggerEnter), TriggerHook> ||
                        !std::is_same_v<decltype(&T::onTriggerStay), TriggerHook> ||
                        !std::is_same_v<decltype(&T::onTriggerExit), TriggerHook> ||
                        !std::is_same_v<decltype(&T::onTriggerEnter2D), TriggerHook> ||
                        !std::is_same_v<decltype(&T::onTriggerStay2D), TriggerHook> ||
                        !std::is_same_v<decltype(&T::onTriggerExit2D), TriggerHook>;
    t->hooks.triggerStay = !std::is_same_v<decltype(&T::onTriggerStay), TriggerHook> ||
                           !std::is_same_v<decltype(&T::onTriggerStay2D), TriggerHook>;
    TypeBuilder<T> builder(*t);
    T::describe(builder);
    return described;
  }();
  return type;
}

template <class T>
template <class R>
TypeBuilder<T>& TypeBuilder<T>::require() {
  type_.required.push_back(&componentType<R>());
  return *this;
}

}  // namespace cw
