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

  /// The box's x-y footprint: a parallelogram around CENTER with half-axes U and V. REACH is
  /// the half-size of the x-y rectangle that the whole box, depth included, covers.
  struct Footprint {
    Vec2 center, u, v;
    float minX, maxX, minY, maxY;
    Vec2 reach;
  };
  const Footprint& footprint() const;
  /// The object that bears this collider's contacts: its nearest ancestor (or itself) with a
  /// rigid body, else its own object.
  SceneObject& body() const;

 private:
  friend class Physics;
  SceneObject& bodyAt(std::uint64_t structureVersion) const;
  std::uint32_t serial_ = 0;
  std::uint32_t slot_ = 0;  // where Physics keeps it
  mutable Footprint footprint_{};
  mutable std::uint64_t footprintPose_ = ~0ull;
  mutable Vec3 footprintCenter_, footprintSize_;
  mutable SceneObject* body_ = nullptr;
  mutable std::uint64_t bodyVersion_ = 0;
  mutable std::uint32_t footprintStamp_ = 0;  // counts the footprint's changes
  // What the last physics step saw of it, so a box that stayed put keeps its contacts.
  struct Seen {
    std::uint64_t step = 0;
    std::uint32_t stamp = 0;
    const SceneObject* body = nullptr;
    bool trigger = false, is2D = false;
  } seen_;
  std::uint32_t proxy_ = 0;      // its place among this step's boxes
  std::uint32_t gridIndex_ = 0;  // its place in the grid, valid while gridBuild_ is current
  std::uint64_t gridBuild_ = 0;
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

/// The set of colliders of the world and their trigger contacts. The contacts of a step are
/// found through a uniform grid over the boxes' x-y bounds, so a step costs about the same per
/// box however many there are; they are delivered in the order of the colliders' serials.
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
  void clearContacts() {
    contacts_.clear();
    removedSerials_.clear();
  }
  /// The hierarchy or the set of rigid bodies changed: colliders look up their bodies again.
  void structureChanged() { ++structureVersion_; }
  std::uint64_t structureVersion() const { return structureVersion_; }
  std::size_t contactCount() const;

 private:
  struct Proxy {
    BoxCollider::Footprint box;  // a copy, read close by in the search
    BoxCollider* collider;
    const SceneObject* body;
    std::uint32_t serial;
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
  void gatherProxies();
  /// Every pair, through a grid built afresh.
  void findPairs();
  /// Last step's pairs of boxes that stayed put, and the pairs of those that moved, through
  /// the grid of an earlier step; false when too many moved for that to pay.
  bool updatePairs();
  void testPair(const Proxy& a, const Proxy& b);
  void dropRemovedContacts();
  bool removed(const Contact& contact) const;
  void deliver(const Event& event);

  std::uint32_t nextSerial_ = 1;
  std::uint64_t structureVersion_ = 1;
  // In the order they came; a removed collider leaves a null until the next step.
  std::vector<BoxCollider*> colliders_;
  std::vector<Proxy> proxies_;
  // The grid: cell c holds cellItems_[cellStart_[c] .. cellStart_[c + 1]) (proxy indices);
  // boxes too big for it are tested against every box.
  struct CellRange {
    std::uint32_t x0, x1, y0, y1;
    bool big;
  };
  std::vector<CellRange> cells_;  // per box of the grid
  std::vector<std::uint32_t> cellStart_, cellItems_, big_;
  struct GridFrame {
    float loX = 0, loY = 0, scale = 1, lastColumn = 0, lastRow = 0;
    std::uint32_t columns = 1;
  } grid_;
  std::uint64_t steps_ = 0, builds_ = 0;
  std::vector<std::int32_t> gridToProxy_;  // this step's box of each grid entry, or -1
  std::vector<std::uint32_t> moved_;       // boxes that changed this step
  std::vector<std::uint32_t> stale_;       // boxes the grid holds in the wrong place, or not
  std::vector<std::uint8_t> movedFlag_;    // per box: 1 moved this step
  std::vector<Contact> kept_, fresh_;
  std::vector<Contact> contacts_;              // sorted by key
  std::vector<std::uint32_t> removedSerials_;  // of colliders gone since the last step
  std::vector<Contact> found_;
  std::vector<Event> events_;
};

}  // namespace cw
