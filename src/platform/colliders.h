// Box colliders, the rigid-body marker, ray casts and trigger contacts. A box is its centre
// and size in the object's space, turned and scaled with the object; zero-size axes still hit
// and overlap. Trigger overlap is tested on the boxes' x-y footprints (closed bounds, exact
// rotation), since tools are dragged at a different depth than the spots they touch; rays keep
// depth for front-to-back order. 2D and 3D colliders live in separate worlds that never meet.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace cw {

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
};

struct OrientedBox {
  Vec3 center;
  Quat rotation;
  Vec3 half;  // half extents in world units, never negative
};

class BoxCollider : public Component {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  static void describe(TypeBuilder<BoxCollider>& t);

  Vec3 center;
  Vec3 size{1, 1, 1};
  bool isTrigger = false;
  bool is2D = false;

  /// Fits the box to the object's sprite (depth 1) when added at run time.
  void reset() override;
  void awake() override;
  void onDestroy() override;

  /// The box in world space.
  OrientedBox worldBox() const;
  /// Takes part in contacts and ray casts: enabled, on an active object, not being removed.
  bool eligible() const;
  /// Distance along RAY to the box's front face, when the ray hits within MAX_DISTANCE.
  std::optional<float> raycast(const Ray& ray, float maxDistance) const;
  std::uint32_t serial() const { return serial_; }

  /// The box's x-y footprint: a parallelogram around CENTER with half-axes U and V.
  struct Footprint {
    Vec2 center, u, v;
    float minX, maxX, minY, maxY;
  };
  const Footprint& footprint() const;
  /// The object that bears this collider's contacts: its nearest ancestor (or itself) with a
  /// rigid body, else its own object.
  SceneObject& body() const;

 private:
  friend class Physics;
  std::uint32_t serial_ = 0;
  mutable Footprint footprint_{};
  mutable std::uint64_t footprintPose_ = ~0ull;
  mutable Vec3 footprintCenter_, footprintSize_;
  mutable SceneObject* body_ = nullptr;
  mutable std::uint64_t bodyVersion_ = 0;
};

/// Marks an object as a body: colliders below it deliver their contacts to it too, and
/// colliders of one body never touch each other. Nothing falls.
class Rigidbody : public Component {
 public:
  static constexpr const char* kTypeName = "Rigidbody";
  static void describe(TypeBuilder<Rigidbody>& t);
  bool isKinematic = true;
  bool is2D = false;
};

struct RayHit {
  BoxCollider* collider;
  float distance;
};

/// The set of colliders of the world and their trigger contacts.
class Physics {
 public:
  void add(BoxCollider& collider);
  void remove(BoxCollider& collider);
  /// One fixed step: finds the contacts and delivers enter, stay and exit after the search.
  void step();
  /// The nearest non-trigger 3D collider along RAY within MAX_DISTANCE.
  std::optional<RayHit> raycast(const Ray& ray, float maxDistance) const;
  /// The collider a press at RAY lands on: nearest along the ray, then the higher sorting
  /// order, then the later object in hierarchy order. Triggers are never pressed.
  BoxCollider* pick(const World& world, const Ray& ray) const;
  /// Ends every contact silently (a scene load).
  void clearContacts() { contacts_.clear(); }
  /// The hierarchy or the set of rigid bodies changed: colliders look up their bodies again.
  void structureChanged() { ++structureVersion_; }
  std::uint64_t structureVersion() const { return structureVersion_; }
  std::size_t contactCount() const { return contacts_.size(); }

 private:
  struct Proxy {
    float minX, maxX;
    BoxCollider* collider;
    const BoxCollider::Footprint* box;
    const SceneObject* body;
    bool trigger, is2D;
  };
  enum class EventKind : std::uint8_t { Enter, Stay, Exit };
  struct Contact {
    std::uint64_t key;  // low serial << 32 | high serial
    BoxCollider* a;
    BoxCollider* b;
    friend bool operator<(const Contact& l, const Contact& r) { return l.key < r.key; }
  };
  struct Event {
    EventKind kind;
    BoxCollider* a;
    BoxCollider* b;
  };
  void deliver(const Event& event);

  std::uint32_t nextSerial_ = 1;
  std::uint64_t structureVersion_ = 1;
  std::vector<BoxCollider*> colliders_;  // kept in the last step's sweep order
  std::vector<BoxCollider*> idle_;
  std::vector<Proxy> proxies_;
  std::vector<Contact> contacts_;  // sorted by key
  std::vector<Contact> found_;
  std::vector<Event> events_;
};

}  // namespace cw
