#include "platform/colliders.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace cw {

namespace {

Vec3 absVec(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vec2 xy(Vec3 v) {
  return {v.x, v.y};
}

float dot2(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

// Separating-axis test of two parallelograms, on the normals of their four edges. Bounds are
// closed: boxes that only touch overlap. A zero half-axis gives no axis of its own.
template <class Shape>
bool footprintsOverlap(const Shape& a, const Shape& b) {
  const Vec2 d = b.center - a.center;
  const Vec2 axes[4] = {{-a.u.y, a.u.x}, {-a.v.y, a.v.x}, {-b.u.y, b.u.x}, {-b.v.y, b.v.x}};
  for (const Vec2& n : axes) {
    if (n.x == 0 && n.y == 0) continue;
    const float ra = std::fabs(dot2(a.u, n)) + std::fabs(dot2(a.v, n));
    const float rb = std::fabs(dot2(b.u, n)) + std::fabs(dot2(b.v, n));
    const float slack = 1e-5f * (std::fabs(n.x) + std::fabs(n.y));
    if (std::fabs(dot2(d, n)) > ra + rb + slack) return false;
  }
  return true;
}

// A ray straight along z that passes outside the box's x-y shadow (with room to spare for
// the ray test's own slack) cannot hit it: the cheap test before the exact one.
bool missesShadow(const BoxCollider& c, const Ray& ray) {
  if (ray.direction.x != 0 || ray.direction.y != 0) return false;
  const BoxCollider::Footprint& f = c.footprint();
  const float dx = std::fabs(ray.origin.x - f.center.x), dy = std::fabs(ray.origin.y - f.center.y);
  return dx > f.reach.x * 1.001f + 1e-3f || dy > f.reach.y * 1.001f + 1e-3f;
}

int sortingOrderOf(const SceneObject& o) {
  const auto* sprite = o.getComponent<SpriteRenderer>();
  return sprite ? sprite->sortingOrder : 0;
}

}  // namespace

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.field("center", &BoxCollider::center_)
      .field("size", &BoxCollider::size_)
      .field("isTrigger", &BoxCollider::isTrigger_)
      .field("is2D", &BoxCollider::is2D_);
}

void BoxCollider::setCenter(Vec3 center) {
  if (center == center_) return;
  center_ = center;
  changed();
}

void BoxCollider::setSize(Vec3 size) {
  if (size == size_) return;
  size_ = size;
  changed();
}

void BoxCollider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  changed();
}

void BoxCollider::set2D(bool is2D) {
  if (is2D == is2D_) return;
  is2D_ = is2D;
  changed();
}

void BoxCollider::changed() {
  footprintPose_ = ~0ull;  // worked out again at the next look
  ++stamp_;
  world().physics().objectChanged(object());
}

void BoxCollider::reset() {
  if (const auto* sprite = getComponent<SpriteRenderer>()) {
    setCenter(
        {(0.5f - sprite->pivot.x) * sprite->size.x, (0.5f - sprite->pivot.y) * sprite->size.y, 0});
    setSize({sprite->size.x, sprite->size.y, 1});
  }
}

void BoxCollider::awake() {
  world().physics().add(*this);
}

void BoxCollider::onDestroy() {
  world().physics().remove(*this);
}

bool BoxCollider::eligible() const {
  return enabled() && !removalRequested() && object().activeInHierarchy() && !object().destroyed();
}

OrientedBox BoxCollider::worldBox() const {
  const WorldPose& pose = object().worldPose();
  return {object().transformPoint(center_), pose.rotation,
          absVec(scaled(size_, pose.scale)) * 0.5f};
}

const BoxCollider::Footprint& BoxCollider::footprint() const {
  const std::uint64_t pose = object().poseVersion();
  if (pose == footprintPose_) {
    return footprint_;
  }
  const OrientedBox box = worldBox();
  Footprint& f = footprint_;
  f.center = xy(box.center);
  f.u = xy(box.rotation.rotate({box.half.x, 0, 0}));
  f.v = xy(box.rotation.rotate({0, box.half.y, 0}));
  const float ex = std::fabs(f.u.x) + std::fabs(f.v.x);
  const float ey = std::fabs(f.u.y) + std::fabs(f.v.y);
  f.minX = f.center.x - ex;
  f.maxX = f.center.x + ex;
  f.minY = f.center.y - ey;
  f.maxY = f.center.y + ey;
  const Vec2 w = xy(box.rotation.rotate({0, 0, box.half.z}));
  f.reach = {ex + std::fabs(w.x), ey + std::fabs(w.y)};
  footprintPose_ = pose;
  ++stamp_;
  return f;
}

SceneObject& BoxCollider::body() const {
  return bodyAt(world().physics().structureVersion());
}

SceneObject& BoxCollider::bodyAt(std::uint64_t version) const {
  if (bodyVersion_ == version) return *body_;
  body_ = &object();
  for (SceneObject* o = &object(); o; o = o->parent()) {
    const auto* rb = o->getComponent<Rigidbody>();
    if (rb && !rb->removalRequested()) {
      body_ = o;
      break;
    }
  }
  bodyVersion_ = version;
  return *body_;
}

std::optional<float> BoxCollider::raycast(const Ray& ray, float maxDistance) const {
  const OrientedBox box = worldBox();
  const Quat inv = box.rotation.inverse();
  const Vec3 o = inv.rotate(ray.origin - box.center);
  const Vec3 d = inv.rotate(ray.direction);
  const float origin[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
  const float half[3] = {box.half.x, box.half.y, box.half.z};
  float tNear = -1e30f, tFar = 1e30f;
  for (int axis = 0; axis < 3; ++axis) {
    const float slack = 1e-5f * (1 + half[axis]);
    if (std::fabs(dir[axis]) < 1e-8f) {
      if (std::fabs(origin[axis]) > half[axis] + slack) return std::nullopt;
      continue;
    }
    float t1 = (-half[axis] - origin[axis]) / dir[axis];
    float t2 = (half[axis] - origin[axis]) / dir[axis];
    if (t1 > t2) std::swap(t1, t2);
    tNear = std::max(tNear, t1);
    tFar = std::min(tFar, t2);
  }
  if (tNear > tFar + 1e-6f || tFar < 0) return std::nullopt;
  const float distance = std::max(tNear, 0.0f);
  if (distance > maxDistance) return std::nullopt;
  return distance;
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("isKinematic", &Rigidbody::isKinematic).field("is2D", &Rigidbody::is2D);
}

// ---------------------------------------------------------------------------------------------

void Physics::add(BoxCollider& collider) {
  collider.serial_ = nextSerial_++;
  collider.slot_ = static_cast<std::uint32_t>(colliders_.size());
  colliders_.push_back(&collider);
  SceneObject& object = collider.object();
  collider.nextOnObject_ = std::exchange(object.colliders_, &collider);
  objectChanged(object);
}

bool Physics::holds(const BoxCollider& collider) const {
  return collider.slot_ < colliders_.size() && colliders_[collider.slot_] == &collider;
}

void Physics::objectChanged(SceneObject& object) {
  if (!object.colliders_ || object.changedList_ == changedList_) return;
  object.changedList_ = changedList_;
  object.changedAt_ = static_cast<std::uint32_t>(changed_.size());
  changed_.push_back(&object);
}

void Physics::remove(BoxCollider& collider) {
  // Constant time, so a scene of any size goes in one pass: its slot empties until the next
  // step, and its contacts are dropped there, found by serial.
  if (holds(collider)) {
    colliders_[collider.slot_] = nullptr;
    ++emptySlots_;
    SceneObject& object = collider.object();
    BoxCollider** link = &object.colliders_;
    while (*link != &collider)
      link = &(*link)->nextOnObject_;
    *link = collider.nextOnObject_;
    if (!object.colliders_ && object.changedList_ == changedList_) {
      changed_[object.changedAt_] = nullptr;
      object.changedList_ = 0;
    }
  }
  release(collider);
  if (!contacts_.empty()) removedSerials_.push_back(collider.serial_);
  if (!events_.empty()) {
    std::erase_if(events_, [&](const Event& e) { return e.a == &collider || e.b == &collider; });
  }
}

void Physics::clearContacts() {
  contacts_.clear();
  removedSerials_.clear();
  // With no contacts to keep, every box looks for its own afresh.
  for (BoxCollider* c : colliders_) {
    if (c) release(*c);
  }
  everyBox_ = true;
}

bool Physics::removed(const Contact& contact) const {
  const auto gone = [&](std::uint32_t serial) {
    return std::binary_search(removedSerials_.begin(), removedSerials_.end(), serial);
  };
  return gone(static_cast<std::uint32_t>(contact.key >> 32)) ||
         gone(static_cast<std::uint32_t>(contact.key));
}

void Physics::dropRemovedContacts() {
  if (removedSerials_.empty()) return;
  std::sort(removedSerials_.begin(), removedSerials_.end());
  std::erase_if(contacts_, [&](const Contact& c) { return removed(c); });
  removedSerials_.clear();
}

std::size_t Physics::contactCount() const {
  std::vector<std::uint32_t> gone = removedSerials_;
  std::sort(gone.begin(), gone.end());
  return static_cast<std::size_t>(std::count_if(contacts_.begin(), contacts_.end(), [&](auto& c) {
    return !std::binary_search(gone.begin(), gone.end(), static_cast<std::uint32_t>(c.key >> 32)) &&
           !std::binary_search(gone.begin(), gone.end(), static_cast<std::uint32_t>(c.key));
  }));
}

// A collider that stops taking part leaves the grid, and its record is free for the next.
void Physics::release(BoxCollider& collider) {
  const std::uint32_t index = std::exchange(collider.proxy_, kNone);
  if (index == kNone) return;
  unplace(index);
  Proxy& p = proxies_[index];
  extentSum_ -= p.extent;
  p.collider = nullptr;
  movedStep_[index] = kFree;
  freeProxies_.push_back(index);
  --liveProxies_;
}

void Physics::gatherProxies() {
  ++steps_;
  moved_.clear();
  // The boxes and their objects lie all over the heap; ask for what a step reads of them a few
  // boxes ahead.
  const auto ask = [](const void* at) {
    const char* line = static_cast<const char*>(at);
    __builtin_prefetch(line);
    __builtin_prefetch(line + 64);
    __builtin_prefetch(line + 128);
  };
  if (everyBox_ || gatheredStructure_ != structureVersion_) {
    const std::size_t count = colliders_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + 32 < count && colliders_[i + 32]) ask(colliders_[i + 32]);
      if (i + 16 < count && colliders_[i + 16]) ask(&colliders_[i + 16]->object());
      if (BoxCollider* c = colliders_[i]) gather(*c);
    }
  } else {
    const std::size_t count = changed_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + 32 < count && changed_[i + 32]) ask(changed_[i + 32]);
      if (i + 16 < count && changed_[i + 16]) ask(changed_[i + 16]->colliders_);
      if (!changed_[i]) continue;
      for (BoxCollider* c = changed_[i]->colliders_; c; c = c->nextOnObject_)
        gather(*c);
    }
  }
  changed_.clear();
  ++changedList_;
  everyBox_ = false;
  gatheredStructure_ = structureVersion_;
  // The slots of removed colliders close up; the others keep the order they came in, which
  // ray casts and presses walk in.
  if (std::exchange(emptySlots_, 0) == 0) return;
  std::erase(colliders_, nullptr);
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    colliders_[i]->slot_ = static_cast<std::uint32_t>(i);
}

void Physics::gather(BoxCollider& c) {
  // A box with no finite place touches nothing.
  const BoxCollider::Footprint* box = c.eligible() ? &c.footprint() : nullptr;
  if (!box || !std::isfinite(box->minX) || !std::isfinite(box->maxX) || !std::isfinite(box->minY) ||
      !std::isfinite(box->maxY)) {
    release(c);
    return;
  }
  const SceneObject* body = &c.bodyAt(structureVersion_);
  const bool hearsStay = c.object().hasStayReceivers() || body->hasStayReceivers();
  if (c.proxy_ != kNone && c.seenStamp_ == c.stamp_ && c.seenBody_ == body) {
    hearsStay_[c.proxy_] = hearsStay;
    return;
  }
  c.seenStamp_ = c.stamp_;
  c.seenBody_ = body;
  if (c.proxy_ == kNone) {
    if (freeProxies_.empty()) {
      c.proxy_ = static_cast<std::uint32_t>(proxies_.size());
      proxies_.emplace_back();
      bounds_.emplace_back();
      shapes_.emplace_back();
      movedStep_.push_back(kFree);
      hearsStay_.push_back(0);
    } else {
      c.proxy_ = freeProxies_.back();
      freeProxies_.pop_back();
    }
    proxies_[c.proxy_] = {};
    proxies_[c.proxy_].bigSlot = kNone;
    ++liveProxies_;
  }
  const std::uint32_t index = c.proxy_;
  Proxy& p = proxies_[index];
  const float extent = std::max(box->maxX - box->minX, box->maxY - box->minY);
  extentSum_ += extent - p.extent;
  p.collider = &c;
  p.extent = extent;
  Bounds& bounds = bounds_[index];
  bounds.minX = box->minX;
  bounds.maxX = box->maxX;
  bounds.minY = box->minY;
  bounds.maxY = box->maxY;
  bounds.trigger = c.isTrigger_;
  bounds.is2D = c.is2D_;
  shapes_[index] = {box->center, box->u, box->v, c.serial_, body->id().index};
  movedStep_[index] = steps_;
  hearsStay_[index] = hearsStay;
  moved_.push_back(index);
}

namespace {

constexpr float kMostCells = 64;  // a box covering more cells is met by every box

template <class A, class B>
bool boundsMeet(const A& a, const B& b) {
  return !(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY);
}

}  // namespace

// The grid was laid out for boxes about this many and this big, over this ground; when they
// have doubled or halved, many have wandered off it or its cells have moved about a lot, a new
// layout pays for itself.
bool Physics::gridFits() const {
  const std::uint32_t n = liveProxies_, then = grid_.builtFor;
  if (then == 0 || n > 2 * then + 16 || 4 * n + 16 < then) return false;
  const double mean = extentSum_ / std::max(n, 1u);
  if (mean > 2 * grid_.meanExtent + 1e-6 || 2 * mean + 1e-6 < grid_.meanExtent) return false;
  return offGrid_ <= n / 8 + 8 && cellGaps_ <= cellItems_.size() / 2 + 64;
}

void Physics::updateGrid() {
  if (liveProxies_ == 0) return;
  if (!gridFits()) {
    rebuildGrid();
    return;
  }
  for (const std::uint32_t index : moved_) {
    // Most moves stay within the cells the box already covers.
    Proxy& p = proxies_[index];
    if (p.placed && p.bigSlot == kNone) {
      const CellRange was = p.cells;
      offGrid_ -= p.offGrid;
      const bool big = locate(index);
      offGrid_ += p.offGrid;
      const CellRange& now = p.cells;
      if (!big && now.x0 == was.x0 && now.x1 == was.x1 && now.y0 == was.y0 && now.y1 == was.y1)
        continue;
      p.cells = was;
    }
    unplace(index);
    place(index);
  }
}

void Physics::rebuildGrid() {
  // Cells half as wide again as a typical box, a few per box at most however the boxes spread:
  // against cells a box wide, each box covers fewer, so a step walks less of the grid's memory
  // for a few more boxes per cell.
  float loX = 0, loY = 0, hiX = 0, hiY = 0;
  bool first = true;
  extentSum_ = 0;
  for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
    const Proxy& p = proxies_[i];
    if (!p.collider) continue;
    const Bounds& b = bounds_[i];
    loX = first || b.minX < loX ? b.minX : loX;
    loY = first || b.minY < loY ? b.minY : loY;
    hiX = first || b.maxX > hiX ? b.maxX : hiX;
    hiY = first || b.maxY > hiY ? b.maxY : hiY;
    first = false;
    extentSum_ += p.extent;
  }
  const std::uint32_t n = liveProxies_;
  const double mean = extentSum_ / n;
  const double spanX = double{hiX} - loX, spanY = double{hiY} - loY;
  const double maxCells = 4.0 * static_cast<double>(n);
  constexpr double kCellInBoxes = 1.5;
  double cell = std::max({kCellInBoxes * mean, std::sqrt(spanX * spanY / maxCells),
                          std::max(spanX, spanY) / maxCells});
  if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
  const double perUnit = 1 / cell;
  auto cellsAcross = [perUnit, maxCells](double span) {
    return static_cast<std::uint32_t>(std::clamp(std::floor(span * perUnit) + 1, 1.0, maxCells));
  };
  const std::uint32_t columns = cellsAcross(spanX), rows = cellsAcross(spanY);
  grid_ = {loX,
           loY,
           hiX,
           hiY,
           static_cast<float>(perUnit),
           static_cast<float>(columns - 1),
           static_cast<float>(rows - 1),
           columns,
           n,
           mean};
  // Count each cell's boxes, give each cell its run with a little room to spare, then fill.
  cells_.assign(std::size_t{columns} * rows, {});
  big_.clear();
  offGrid_ = 0;
  for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
    Proxy& p = proxies_[i];
    p.placed = false;
    p.bigSlot = kNone;
    if (!p.collider) continue;
    p.placed = true;
    const bool big = locate(i);
    offGrid_ += p.offGrid;
    if (big) {
      p.bigSlot = static_cast<std::uint32_t>(big_.size());
      big_.push_back(i);
      continue;
    }
    const CellRange& r = p.cells;
    for (std::uint32_t y = r.y0; y <= r.y1; ++y) {
      for (std::uint32_t x = r.x0; x <= r.x1; ++x)
        ++cells_[std::size_t{y} * columns + x].room;
    }
  }
  constexpr std::uint32_t kSpare = 2;
  std::uint32_t items = 0;
  for (Cell& c : cells_) {
    c.start = items;
    c.room += c.room ? kSpare : 0;
    items += c.room;
  }
  cellItems_.resize(items);
  cellGaps_ = 0;
  for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
    const Proxy& p = proxies_[i];
    if (!p.collider || p.bigSlot != kNone) continue;
    const CellRange& r = p.cells;
    for (std::uint32_t y = r.y0; y <= r.y1; ++y) {
      for (std::uint32_t x = r.x0; x <= r.x1; ++x) {
        Cell& c = cells_[std::size_t{y} * columns + x];
        cellItems_[c.start + c.count++] = i;
      }
    }
  }
}

bool Physics::locate(std::uint32_t index) {
  Bounds& b = bounds_[index];
  Proxy& p = proxies_[index];
  const GridFrame& g = grid_;
  p.offGrid = b.minX < g.loX || b.minY < g.loY || b.maxX > g.hiX || b.maxY > g.hiY;
  // A box off the grid lies on its border cells. Monotonic, so the cell of the larger of two
  // edges is the larger of their cells, and boxes that meet share a cell.
  auto cellOf = [](float at, float lo, float scale, float last) {
    return static_cast<std::uint32_t>(std::clamp((at - lo) * scale, 0.0f, last));
  };
  CellRange& r = p.cells;
  r = {cellOf(b.minX, g.loX, g.scale, g.lastColumn), cellOf(b.maxX, g.loX, g.scale, g.lastColumn),
       cellOf(b.minY, g.loY, g.scale, g.lastRow), cellOf(b.maxY, g.loY, g.scale, g.lastRow)};
  b.firstColumn = r.x0;
  b.firstRow = r.y0;
  return (b.maxX - b.minX) * g.scale > kMostCells || (b.maxY - b.minY) * g.scale > kMostCells ||
         (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > kMostCells;
}

void Physics::place(std::uint32_t index) {
  Proxy& p = proxies_[index];
  p.placed = true;
  const bool big = locate(index);
  offGrid_ += p.offGrid;
  if (big) {
    p.bigSlot = static_cast<std::uint32_t>(big_.size());
    big_.push_back(index);
    return;
  }
  const CellRange& r = p.cells;
  for (std::uint32_t y = r.y0; y <= r.y1; ++y) {
    for (std::uint32_t x = r.x0; x <= r.x1; ++x) {
      Cell& c = cells_[std::size_t{y} * grid_.columns + x];
      if (c.count == c.room) {
        // Full: the cell moves to the end with twice the room.
        const std::uint32_t start = static_cast<std::uint32_t>(cellItems_.size());
        const std::uint32_t room = std::max(4u, 2 * c.room);
        cellItems_.resize(start + room);
        std::copy_n(cellItems_.begin() + c.start, c.count, cellItems_.begin() + start);
        cellGaps_ += c.room;
        c.start = start;
        c.room = room;
      }
      cellItems_[c.start + c.count++] = index;
    }
  }
}

void Physics::unplace(std::uint32_t index) {
  Proxy& p = proxies_[index];
  if (!p.placed) return;
  p.placed = false;
  offGrid_ -= p.offGrid;
  if (p.bigSlot != kNone) {
    const std::uint32_t last = big_.back();
    big_[p.bigSlot] = last;
    proxies_[last].bigSlot = p.bigSlot;
    big_.pop_back();
    p.bigSlot = kNone;
    return;
  }
  const CellRange r = p.cells;
  for (std::uint32_t y = r.y0; y <= r.y1; ++y) {
    for (std::uint32_t x = r.x0; x <= r.x1; ++x) {
      Cell& c = cells_[std::size_t{y} * grid_.columns + x];
      std::uint32_t* items = cellItems_.data() + c.start;
      std::uint32_t k = 0;
      while (items[k] != index)
        ++k;
      items[k] = items[--c.count];
    }
  }
}

// Pairs need a trigger, one world (2D or 3D) and two different bodies.
void Physics::testPair(std::uint32_t ia, std::uint32_t ib) {
  if (!(bounds_[ia].trigger || bounds_[ib].trigger) || bounds_[ia].is2D != bounds_[ib].is2D) return;
  const Shape& a = shapes_[ia];
  const Shape& b = shapes_[ib];
  if (a.body == b.body || !footprintsOverlap(a, b)) return;
  if (a.serial > b.serial) std::swap(ia, ib);
  const std::uint64_t key = (std::uint64_t{shapes_[ia].serial} << 32) | shapes_[ib].serial;
  fresh_.push_back({key, proxies_[ia].collider, proxies_[ib].collider, ia, ib});
}

void Physics::findPairs() {
  // A box that moved meets the boxes in the cells it covers, each pair in the cell holding the
  // low corner of where their cells meet, and the big boxes; a big one meets every box. A pair
  // of two moved boxes is tested from the later record.
  fresh_.clear();
  const auto skip = [&](std::uint32_t m, std::uint32_t j) {
    return j == m || (movedStep_[j] == steps_ && j > m);
  };
  // What the boxes a few ahead will read first: their records, then the boxes in their first
  // cell.
  const std::size_t count = moved_.size();
  for (std::size_t k = 0; k < count; ++k) {
    if (k + 8 < count) {
      __builtin_prefetch(&proxies_[moved_[k + 8]]);
      __builtin_prefetch(&bounds_[moved_[k + 8]]);
    }
    if (k + 4 < count) {
      const CellRange& ahead = proxies_[moved_[k + 4]].cells;
      const Cell& first = cells_[std::size_t{ahead.y0} * grid_.columns + ahead.x0];
      __builtin_prefetch(cellItems_.data() + first.start);
    }
    const std::uint32_t im = moved_[k];
    const Bounds& m = bounds_[im];
    if (proxies_[im].bigSlot != kNone) {
      for (std::uint32_t j = 0; j < proxies_.size(); ++j) {
        if (proxies_[j].collider && !skip(im, j) && boundsMeet(m, bounds_[j])) testPair(im, j);
      }
      continue;
    }
    const CellRange& r = proxies_[im].cells;
    for (std::uint32_t y = r.y0; y <= r.y1; ++y) {
      for (std::uint32_t x = r.x0; x <= r.x1; ++x) {
        const Cell& c = cells_[std::size_t{y} * grid_.columns + x];
        for (std::uint32_t k = c.start; k < c.start + c.count; ++k) {
          const std::uint32_t j = cellItems_[k];
          const Bounds& o = bounds_[j];
          // Most boxes passed here fail the cell test or the bounds test, in no pattern a
          // branch predictor could learn in a big field: every comparison is made, unbranched.
          // (The first operand is an int so that no compiler reads `&` as a mistaken `&&`.)
          const bool here =
              int{std::max(r.x0, o.firstColumn) == x} & (std::max(r.y0, o.firstRow) == y);
          const bool meet =
              int{m.maxX >= o.minX} & (o.maxX >= m.minX) & (m.maxY >= o.minY) & (o.maxY >= m.minY);
          if (int{here} & meet && !skip(im, j)) testPair(im, j);
        }
      }
    }
    for (const std::uint32_t j : big_) {
      if (!skip(im, j) && boundsMeet(m, bounds_[j])) testPair(im, j);
    }
  }
  sortFresh();
}

void Physics::compareContacts() {
  // The contacts now are last step's between two boxes that both stayed put, and the pairs with
  // a box that moved; one walk of both lists in key order finds them and their events. A box
  // that left has a free record, and one that came since has moved.
  found_.clear();
  events_.clear();
  const auto stay = [&](const Contact& c) {
    if (hearsStay_[c.proxyA] || hearsStay_[c.proxyB])
      events_.push_back({EventKind::Stay, c.a, c.b, c.proxyA, c.proxyB});
  };
  const auto enter = [&](const Contact& c) {
    found_.push_back(c);
    events_.push_back({EventKind::Enter, c.a, c.b, c.proxyA, c.proxyB});
  };
  auto fresh = fresh_.begin();
  for (const Contact& old : contacts_) {
    for (; fresh != fresh_.end() && fresh->key < old.key; ++fresh)
      enter(*fresh);
    if (fresh != fresh_.end() && fresh->key == old.key) {
      found_.push_back(*fresh);
      stay(*fresh++);
    } else if (movedStep_[old.proxyA] < steps_ && movedStep_[old.proxyB] < steps_) {
      found_.push_back(old);
      stay(old);
    } else if (old.a->eligible() && old.b->eligible()) {
      events_.push_back({EventKind::Exit, old.a, old.b, old.proxyA, old.proxyB});
    }
  }
  for (; fresh != fresh_.end(); ++fresh)
    enter(*fresh);
}

void Physics::sortFresh() {
  // A comparison sort of a few thousand pairs mispredicts about every other comparison; a radix
  // sort on the bytes of the key, skipping the bytes no key uses, does not branch on the keys.
  const std::size_t n = fresh_.size();
  if (n < 256) {
    std::sort(fresh_.begin(), fresh_.end());
    return;
  }
  std::uint64_t used = 0;
  for (const Contact& c : fresh_)
    used |= c.key;
  sorted_.resize(n);
  for (int shift = 0; shift < 64; shift += 8) {
    if (((used >> shift) & 0xff) == 0) continue;
    std::uint32_t start[256] = {};
    for (const Contact& c : fresh_)
      ++start[(c.key >> shift) & 0xff];
    std::uint32_t at = 0;
    for (std::uint32_t& s : start)
      at += std::exchange(s, at);
    for (const Contact& c : fresh_)
      sorted_[start[(c.key >> shift) & 0xff]++] = c;
    fresh_.swap(sorted_);
  }
}

void Physics::step() {
  dropRemovedContacts();
  gatherProxies();
  updateGrid();
  findPairs();
  compareContacts();
  contacts_.swap(found_);
  // The two lists trade places each step: both keep the larger room, so no later step grows.
  found_.reserve(contacts_.capacity());

  // Delivered after the search. A handler may end a later event's contact: check again. Once a
  // handler changes the hierarchy, and so perhaps a box's body, the stays passed over join the
  // rest. Components added meanwhile have not started and hear nothing yet.
  const std::uint64_t structure = structureVersion_;
  bool everyStay = false;
  for (std::size_t e = 0; e < events_.size(); ++e) {
    if (!everyStay && structureVersion_ != structure) {
      everyStay = true;
      addPassedOverStays(e);
    }
    deliver(events_[e]);
  }
  events_.clear();
}

void Physics::addPassedOverStays(std::size_t from) {
  const auto keyOf = [](const Event& e) {
    return (std::uint64_t{e.a->serial_} << 32) | e.b->serial_;
  };
  const std::uint64_t after = from == 0 ? 0 : keyOf(events_[from - 1]);
  auto contact = std::upper_bound(contacts_.begin(), contacts_.end(), after,
                                  [](std::uint64_t key, const Contact& c) { return key < c.key; });
  // Both lists are in key order; a contact with no event of its key was a stay passed over.
  restaged_.clear();
  for (std::size_t e = from; e < events_.size() || contact != contacts_.end();) {
    if (contact == contacts_.end() || (e < events_.size() && keyOf(events_[e]) <= contact->key)) {
      if (contact != contacts_.end() && keyOf(events_[e]) == contact->key) ++contact;
      restaged_.push_back(events_[e++]);
    } else {
      restaged_.push_back(
          {EventKind::Stay, contact->a, contact->b, contact->proxyA, contact->proxyB});
      ++contact;
    }
  }
  events_.resize(from);
  events_.insert(events_.end(), restaged_.begin(), restaged_.end());
}

void Physics::deliver(const Event& event) {
  auto callOn = [&](SceneObject& target, BoxCollider& other, bool is2D) {
    if (event.kind == EventKind::Stay ? !target.hasStayReceivers() : !target.hasTriggerReceivers())
      return;
    const std::size_t count = target.components().size();
    for (std::size_t k = 0; k < count; ++k) {
      Component& c = *target.components()[k];
      const HookMask& hooks = c.type().hooks;
      if (!hooks.triggers || (event.kind == EventKind::Stay && !hooks.triggerStay) ||
          !c.enabled() || !c.started() || c.removalRequested() || !target.activeInHierarchy() ||
          target.destroyed()) {
        continue;
      }
      switch (event.kind) {
        case EventKind::Enter:
          is2D ? c.onTriggerEnter2D(other) : c.onTriggerEnter(other);
          break;
        case EventKind::Stay:
          is2D ? c.onTriggerStay2D(other) : c.onTriggerStay(other);
          break;
        case EventKind::Exit:
          is2D ? c.onTriggerExit2D(other) : c.onTriggerExit(other);
          break;
      }
    }
  };
  auto live = [&] {
    return event.kind == EventKind::Exit || (event.a->eligible() && event.b->eligible());
  };
  const bool is2D = event.a->is2D_;
  for (int side = 0; side < 2; ++side) {
    BoxCollider& self = side == 0 ? *event.a : *event.b;
    BoxCollider& other = side == 0 ? *event.b : *event.a;
    if (!live()) return;
    callOn(self.object(), other, is2D);
    SceneObject& body = self.bodyAt(structureVersion_);
    if (&body != &self.object() && live()) callOn(body, other, is2D);
  }
}

std::optional<RayHit> Physics::raycast(const Ray& ray, float maxDistance) const {
  std::optional<RayHit> best;
  for (BoxCollider* c : colliders_) {
    if (!c || c->isTrigger_ || c->is2D_ || !c->eligible() || missesShadow(*c, ray)) continue;
    if (auto d = c->raycast(ray, maxDistance); d && (!best || *d < best->distance))
      best = RayHit{c, *d};
  }
  return best;
}

BoxCollider* Physics::pick(const World& world, const Ray& ray) const {
  BoxCollider* best = nullptr;
  float bestDistance = 0;
  for (BoxCollider* c : colliders_) {
    if (!c || c->isTrigger_ || !c->eligible() || missesShadow(*c, ray)) continue;
    const auto d = c->raycast(ray, 1e8f);
    if (!d) continue;
    bool better = !best || *d < bestDistance - 1e-6f;
    if (best && !better && std::fabs(*d - bestDistance) <= 1e-6f) {
      const int order = sortingOrderOf(c->object()), bestOrder = sortingOrderOf(best->object());
      better = order > bestOrder ||
               (order == bestOrder && world.precedesInHierarchy(best->object(), c->object()));
    }
    if (better) {
      best = c;
      bestDistance = *d;
    }
  }
  return best;
}

}  // namespace cw
