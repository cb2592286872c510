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

  // The box's settings; a change reaches the next physics step.
  Vec3 center() const { return center_; }
  void setCenter(Vec3 center);
  Vec3 size() const { return size_; }
  void setSize(Vec3 size);
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  bool is2D() const { return is2D_; }
  void set2D(bool is2D);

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
  void changed();

  // What a physics step reads of a box it looks at lies together, in as few cache lines as
  // it can; the footprint, read only when it changed, last.
  Vec3 center_;
  Vec3 size_{1, 1, 1};
  bool isTrigger_ = false;
  bool is2D_ = false;
  std::uint32_t serial_ = 0;
  mutable std::uint32_t stamp_ = 0;  // counts the changes of the footprint and the settings
  std::uint32_t proxy_ = ~0u;        // its record in Physics while it takes part, else none
  mutable std::uint64_t footprintPose_ = ~0ull;  // the pose the footprint was worked out for
  mutable SceneObject* body_ = nullptr;
  mutable std::uint64_t bodyVersion_ = 0;
  // What the last physics step saw of it, so a box that stayed put keeps its contacts.
  std::uint32_t seenStamp_ = 0;
  std::uint32_t slot_ = ~0u;  // where Physics keeps it, while it does
  const SceneObject* seenBody_ = nullptr;
  BoxCollider* nextOnObject_ = nullptr;  // the next of its object's colliders
  mutable Footprint footprint_{};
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

/// The set of colliders of the world and their trigger contacts. The boxes taking part live in
/// a uniform grid over their x-y bounds that follows them as they move: a box that moved leaves
/// the cells it left and enters the ones it entered, and only boxes that moved look for new
/// contacts, so a step costs about the same per box however many there are. The world tells
/// it which boxes to look at again (their objects moved, were switched on or off or are going,
/// their settings changed); a step looks at those only, and at every box after a change of
/// hierarchy, components or bodies. Contacts are delivered in the order of the colliders'
/// serials.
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
  /// Ends every contact silently (a scene load); boxes that still touch enter again.
  void clearContacts();
  /// The hierarchy or the set of rigid bodies changed: colliders look up their bodies again.
  void structureChanged() { ++structureVersion_; }
  /// The pose, activity or life of OBJECT changed: the next step looks at its boxes again.
  void objectChanged(SceneObject& object);
  std::uint64_t structureVersion() const { return structureVersion_; }
  std::size_t contactCount() const;

 private:
  static constexpr std::uint32_t kNone = ~0u;
  static constexpr std::uint64_t kFree = ~0ull;  // the moved step of a free record
  struct CellRange {
    std::uint32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  };
  // A box taking part, in three records: what the search reads of every box it passes, of
  // every box whose bounds meet a moved one's, and of the box itself. The first two are kept
  // small, dense and two to a cache line.
  struct alignas(32) Bounds {
    float minX, maxX, minY, maxY;
    std::uint32_t firstColumn, firstRow;  // its first cell, while placed
    bool trigger, is2D;
  };
  struct alignas(32) Shape {
    Vec2 center, u, v;  // its footprint
    std::uint32_t serial;
    std::uint32_t body;  // its body object's slot in the world, shared by the boxes of one body
  };
  struct Proxy {
    BoxCollider* collider;  // null while the record is free
    CellRange cells;        // where it lies in the grid, while placed
    std::uint32_t bigSlot;  // its place in big_ when too big for cells, else kNone
    float extent;           // its larger side, for the grid's cell size
    bool placed, offGrid;   // in the grid; partly beyond the grid's edges
  };
  enum class EventKind : std::uint8_t { Enter, Stay, Exit };
  struct Contact {
    std::uint64_t key;  // low serial << 32 | high serial
    BoxCollider* a;
    BoxCollider* b;
    std::uint32_t proxyA, proxyB;
    friend bool operator<(const Contact& l, const Contact& r) { return l.key < r.key; }
  };
  struct Event {
    EventKind kind;
    BoxCollider* a;
    BoxCollider* b;
    std::uint32_t proxyA, proxyB;
  };
  /// Brings the records of the boxes to look at up to date and lists those that changed.
  void gatherProxies();
  void gather(BoxCollider& collider);
  bool holds(const BoxCollider& collider) const;
  void release(BoxCollider& collider);
  /// The grid follows the boxes that moved, or is laid out afresh when it no longer fits them.
  void updateGrid();
  bool gridFits() const;
  void rebuildGrid();
  /// Where the box lies in the grid, into bounds_; true when it is too big for cells.
  bool locate(std::uint32_t proxy);
  void place(std::uint32_t proxy);
  void unplace(std::uint32_t proxy);
  /// The pairs with a box that moved, in key order, into fresh_.
  void findPairs();
  /// The contacts now, into found_, and their events: new pairs enter, lasting ones stay
  /// (those nobody hears are passed over), lost ones exit; a contact whose collider stopped
  /// taking part (disabled, deactivated, removed) ends without an exit.
  void compareContacts();
  void testPair(std::uint32_t a, std::uint32_t b);
  void sortFresh();
  void dropRemovedContacts();
  bool removed(const Contact& contact) const;
  void deliver(const Event& event);
  /// Puts the lasting contacts whose stays were passed over among the events from FROM on.
  void addPassedOverStays(std::size_t from);

  std::uint32_t nextSerial_ = 1;
  std::uint64_t structureVersion_ = 1;
  std::uint64_t steps_ = 0;
  // In the order they came; a removed collider leaves a null until the next step.
  std::vector<BoxCollider*> colliders_;
  std::size_t emptySlots_ = 0;
  // The objects whose boxes the next step looks at, unless it looks at all (an object whose
  // last box went leaves a null). Listing an object reads nothing but the object, which the
  // change that lists it has just touched.
  std::vector<SceneObject*> changed_;
  std::uint64_t changedList_ = 1;  // counts the lists, so a step need not clear each object
  bool everyBox_ = false;
  std::uint64_t gatheredStructure_ = 0;  // the structure version the last step saw
  std::vector<Proxy> proxies_;
  std::vector<Bounds> bounds_;            // per proxy
  std::vector<Shape> shapes_;             // per proxy
  std::vector<std::uint64_t> movedStep_;  // per proxy: the step it last changed
  // Per proxy: its object or body had a component with a stay hook at this step's start.
  std::vector<std::uint8_t> hearsStay_;
  std::vector<std::uint32_t> freeProxies_;
  std::uint32_t liveProxies_ = 0;
  std::vector<std::uint32_t> moved_;  // proxies that changed this step
  double extentSum_ = 0;              // of the live proxies
  // The grid: each cell's boxes lie in one run of cellItems_, laid out row by row when the grid
  // is, with room to grow; a cell that outgrows its room moves to the end, leaving a gap until
  // the next layout. Boxes too big for it are in big_ and met by every box.
  struct GridFrame {
    float loX = 0, loY = 0, hiX = 0, hiY = 0, scale = 1, lastColumn = 0, lastRow = 0;
    std::uint32_t columns = 0;
    std::uint32_t builtFor = 0;  // boxes when it was laid out
    double meanExtent = 0;       // their mean size then
  } grid_;
  struct Cell {
    std::uint32_t start = 0, count = 0, room = 0;
  };
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> cellItems_;  // proxies
  std::size_t cellGaps_ = 0;              // items left behind by cells that moved
  std::vector<std::uint32_t> big_;
  std::uint32_t offGrid_ = 0;                  // placed boxes that reach beyond the grid's edges
  std::vector<Contact> fresh_, sorted_;        // pairs with a box that moved, this step
  std::vector<Contact> contacts_;              // sorted by key
  std::vector<std::uint32_t> removedSerials_;  // of colliders gone since the last step
  std::vector<Contact> found_;
  std::vector<Event> events_;
  std::vector<Event> restaged_;
};

}  // namespace cw
