#include "platform/colliders.h"

#include <algorithm>
#include <cmath>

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
bool footprintsOverlap(const BoxCollider::Footprint& a, const BoxCollider::Footprint& b) {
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
  t.field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size)
      .field("isTrigger", &BoxCollider::isTrigger)
      .field("is2D", &BoxCollider::is2D);
}

void BoxCollider::reset() {
  if (const auto* sprite = getComponent<SpriteRenderer>()) {
    center = {(0.5f - sprite->pivot.x) * sprite->size.x, (0.5f - sprite->pivot.y) * sprite->size.y,
              0};
    size = {sprite->size.x, sprite->size.y, 1};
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
  return {object().transformPoint(center), pose.rotation, absVec(scaled(size, pose.scale)) * 0.5f};
}

const BoxCollider::Footprint& BoxCollider::footprint() const {
  const std::uint64_t pose = object().poseVersion();
  if (pose == footprintPose_ && center == footprintCenter_ && size == footprintSize_) {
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
  footprintCenter_ = center;
  footprintSize_ = size;
  ++footprintStamp_;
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
}

void Physics::remove(BoxCollider& collider) {
  // Constant time, so a scene of any size goes in one pass: its slot empties until the next
  // step, and its contacts are dropped there, found by serial.
  if (collider.slot_ < colliders_.size() && colliders_[collider.slot_] == &collider)
    colliders_[collider.slot_] = nullptr;
  if (!contacts_.empty()) removedSerials_.push_back(collider.serial_);
  if (!events_.empty()) {
    std::erase_if(events_, [&](const Event& e) { return e.a == &collider || e.b == &collider; });
  }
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

void Physics::gatherProxies() {
  // The boxes taking part; one with no finite place touches nothing.
  proxies_.clear();
  const std::size_t count = colliders_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The boxes' objects lie all over the heap; ask for them a few boxes ahead.
    if (i + 16 < count && colliders_[i + 16]) __builtin_prefetch(colliders_[i + 16]);
    if (i + 8 < count && colliders_[i + 8]) __builtin_prefetch(&colliders_[i + 8]->object());
    BoxCollider* c = colliders_[i];
    if (!c || !c->eligible()) continue;
    const BoxCollider::Footprint& box = c->footprint();
    if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) ||
        !std::isfinite(box.maxY)) {
      continue;
    }
    proxies_.push_back({box, c, &c->bodyAt(structureVersion_), c->serial_, c->isTrigger, c->is2D});
  }
  // What changed since the last step, and where each grid entry's box is now.
  ++steps_;
  moved_.clear();
  stale_.clear();
  movedFlag_.assign(proxies_.size(), 0);
  gridToProxy_.assign(cells_.size(), -1);
  for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
    const Proxy& p = proxies_[i];
    BoxCollider& c = *p.collider;
    BoxCollider::Seen& seen = c.seen_;
    const bool moved = seen.step + 1 != steps_ || seen.stamp != c.footprintStamp_ ||
                       seen.body != p.body || seen.trigger != p.trigger || seen.is2D != p.is2D;
    seen = {steps_, c.footprintStamp_, p.body, p.trigger, p.is2D};
    c.proxy_ = i;
    if (moved) {
      moved_.push_back(i);
      movedFlag_[i] = 1;
      c.gridBuild_ = 0;  // its grid entry is out of date
    }
    if (c.gridBuild_ == builds_ && builds_ != 0)
      gridToProxy_[c.gridIndex_] = static_cast<std::int32_t>(i);
    else
      stale_.push_back(i);
  }
  // The slots of removed colliders close up; the others keep the order they came in, which
  // ray casts and presses walk in.
  if (std::erase(colliders_, nullptr) == 0) return;
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    colliders_[i]->slot_ = static_cast<std::uint32_t>(i);
}

// Pairs need a trigger, one world (2D or 3D) and two different bodies.
void Physics::testPair(const Proxy& a, const Proxy& b) {
  if (!(a.trigger || b.trigger) || a.is2D != b.is2D || a.body == b.body) return;
  if (!footprintsOverlap(a.box, b.box)) return;
  const Proxy* lo = &a;
  const Proxy* hi = &b;
  if (lo->serial > hi->serial) std::swap(lo, hi);
  found_.push_back({(std::uint64_t{lo->serial} << 32) | hi->serial, lo->collider, hi->collider});
}

void Physics::findPairs() {
  // A new grid, empty until the boxes go in.
  ++builds_;
  grid_ = {};
  cellStart_.assign(2, 0);
  cellItems_.clear();
  cells_.clear();
  big_.clear();
  found_.clear();
  const std::size_t n = proxies_.size();
  if (n < 2) return;
  auto boundsMeet = [](const Proxy& a, const Proxy& b) {
    return !(a.box.maxX < b.box.minX || b.box.maxX < a.box.minX || a.box.maxY < b.box.minY ||
             b.box.maxY < a.box.minY);
  };

  // Cells about the size of a typical box, a few per box at most however the boxes spread.
  float loX = proxies_[0].box.minX, loY = proxies_[0].box.minY, hiX = loX, hiY = loY;
  float sizes = 0;
  for (const Proxy& p : proxies_) {
    const BoxCollider::Footprint& b = p.box;
    loX = b.minX < loX ? b.minX : loX;
    loY = b.minY < loY ? b.minY : loY;
    hiX = b.maxX > hiX ? b.maxX : hiX;
    hiY = b.maxY > hiY ? b.maxY : hiY;
    sizes += std::max(b.maxX - b.minX, b.maxY - b.minY);
  }
  const double spanX = double{hiX} - loX, spanY = double{hiY} - loY;
  const double maxCells = 4.0 * static_cast<double>(n);
  double cell = std::max({double{sizes} / static_cast<double>(n),
                          std::sqrt(spanX * spanY / maxCells), std::max(spanX, spanY) / maxCells});
  if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
  const double perUnit = 1 / cell;
  auto cellsAcross = [perUnit, maxCells](double span) {
    return static_cast<std::uint32_t>(std::clamp(std::floor(span * perUnit) + 1, 1.0, maxCells));
  };
  const std::uint32_t columns = cellsAcross(spanX), rows = cellsAcross(spanY);
  // Monotonic, so the cell of the larger of two edges is the larger of their cells. Every
  // edge lies at or above the low corner, so truncation is the floor.
  const float scale = static_cast<float>(perUnit);
  const float lastColumn = static_cast<float>(columns - 1), lastRow = static_cast<float>(rows - 1);
  grid_ = {loX, loY, scale, lastColumn, lastRow, columns};
  for (std::uint32_t i = 0; i < n; ++i) {
    proxies_[i].collider->gridIndex_ = i;
    proxies_[i].collider->gridBuild_ = builds_;
  }
  constexpr std::uint32_t kMostCells = 64;  // a box covering more is tested against every box

  // Bucket the boxes into the cells they cover: a counting sort, leaving each cell's boxes in
  // index order.
  cells_.resize(n);
  cellStart_.assign(std::size_t{columns} * rows + 1, 0);
  std::uint32_t* const counts = cellStart_.data() + 1;
  std::size_t entries = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const BoxCollider::Footprint& b = proxies_[i].box;
    const CellRange r{
        static_cast<std::uint32_t>(std::min((b.minX - loX) * scale, lastColumn)),
        static_cast<std::uint32_t>(std::min((b.maxX - loX) * scale, lastColumn)),
        static_cast<std::uint32_t>(std::min((b.minY - loY) * scale, lastRow)),
        static_cast<std::uint32_t>(std::min((b.maxY - loY) * scale, lastRow)),
        (b.maxX - b.minX) * scale > kMostCells || (b.maxY - b.minY) * scale > kMostCells};
    const std::uint32_t count = (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
    cells_[i] = r;
    cells_[i].big = r.big || count > kMostCells;
    if (cells_[i].big) {
      big_.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    entries += count;
    for (std::uint32_t y = r.y0; y <= r.y1; ++y) {
      for (std::uint32_t x = r.x0; x <= r.x1; ++x)
        ++counts[std::size_t{y} * columns + x];
    }
  }
  for (std::size_t c = 1; c < cellStart_.size(); ++c)
    cellStart_[c] += cellStart_[c - 1];
  cellItems_.resize(entries);
  for (std::size_t i = n; i-- > 0;) {
    const CellRange r = cells_[i];
    if (r.big) continue;
    for (std::uint32_t y = r.y0; y <= r.y1; ++y) {
      for (std::uint32_t x = r.x0; x <= r.x1; ++x)
        cellItems_[--cellStart_[std::size_t{y} * columns + x + 1]] = static_cast<std::uint32_t>(i);
    }
  }
  // Filling took each cell's end back to its start, one place on: move the starts back.
  for (std::size_t c = 0; c + 1 < cellStart_.size(); ++c)
    cellStart_[c] = cellStart_[c + 1];
  cellStart_.back() = static_cast<std::uint32_t>(entries);

  // A pair that meets is tested once: in the cell holding the low corner of where they meet.
  for (std::uint32_t y = 0; y < rows; ++y) {
    for (std::uint32_t x = 0; x < columns; ++x) {
      const std::size_t c = std::size_t{y} * columns + x;
      const std::uint32_t first = cellStart_[c], last = cellStart_[c + 1];
      for (std::uint32_t i = first; i < last; ++i) {
        const std::uint32_t ia = cellItems_[i];
        const Proxy& a = proxies_[ia];
        const CellRange& ra = cells_[ia];
        for (std::uint32_t j = i + 1; j < last; ++j) {
          const std::uint32_t ib = cellItems_[j];
          const Proxy& b = proxies_[ib];
          if (!(a.trigger || b.trigger)) continue;
          const CellRange& rb = cells_[ib];
          if (std::max(ra.x0, rb.x0) != x || std::max(ra.y0, rb.y0) != y) continue;
          if (boundsMeet(a, b)) testPair(a, b);
        }
      }
    }
  }
  for (const std::uint32_t ia : big_) {
    const Proxy& a = proxies_[ia];
    for (std::uint32_t ib = 0; ib < n; ++ib) {
      if (ib == ia || (cells_[ib].big && ib < ia)) continue;
      if (boundsMeet(a, proxies_[ib])) testPair(a, proxies_[ib]);
    }
  }
  std::sort(found_.begin(), found_.end());
}

bool Physics::updatePairs() {
  if (builds_ == 0 || stale_.size() > proxies_.size() / 8 + 8) return false;
  auto boundsMeet = [](const Proxy& a, const Proxy& b) {
    return !(a.box.maxX < b.box.minX || b.box.maxX < a.box.minX || a.box.maxY < b.box.minY ||
             b.box.maxY < a.box.minY);
  };
  const GridFrame& g = grid_;
  constexpr float kMostCells = 64;
  auto isBig = [&](const BoxCollider::Footprint& b) {
    return (b.maxX - b.minX) * g.scale > kMostCells || (b.maxY - b.minY) * g.scale > kMostCells;
  };
  // Two boxes that both stayed put touch as they did.
  kept_.clear();
  for (const Contact& c : contacts_) {
    const BoxCollider& a = *c.a;
    const BoxCollider& b = *c.b;
    if (a.seen_.step == steps_ && b.seen_.step == steps_ && !movedFlag_[a.proxy_] &&
        !movedFlag_[b.proxy_]) {
      kept_.push_back(c);
    }
  }
  // A box that moved meets the grid's boxes in the cells it covers now (the grid's edges
  // clamp both alike), the boxes the grid holds nowhere, and the other boxes that moved (each
  // such pair from the later of the two); a big one meets every box.
  found_.clear();
  for (const std::uint32_t im : moved_) {
    const Proxy& m = proxies_[im];
    const BoxCollider::Footprint& b = m.box;
    if (isBig(b)) {
      for (std::uint32_t j = 0; j < proxies_.size(); ++j) {
        if (j == im || (movedFlag_[j] && j > im)) continue;
        if (boundsMeet(m, proxies_[j])) testPair(m, proxies_[j]);
      }
      continue;
    }
    // It may lie off the grid, now: its edges clamp onto the grid's border cells.
    auto place = [](float at, float lo, float scale, float last) {
      return static_cast<std::uint32_t>(std::clamp((at - lo) * scale, 0.0f, last));
    };
    const std::uint32_t x0 = place(b.minX, g.loX, g.scale, g.lastColumn);
    const std::uint32_t x1 = place(b.maxX, g.loX, g.scale, g.lastColumn);
    const std::uint32_t y0 = place(b.minY, g.loY, g.scale, g.lastRow);
    const std::uint32_t y1 = place(b.maxY, g.loY, g.scale, g.lastRow);
    for (std::uint32_t y = y0; y <= y1; ++y) {
      for (std::uint32_t x = x0; x <= x1; ++x) {
        const std::size_t cell = std::size_t{y} * g.columns + x;
        for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
          const std::uint32_t entry = cellItems_[k];
          const std::int32_t j = gridToProxy_[entry];
          if (j < 0) continue;
          const CellRange& r = cells_[entry];
          if (std::max(x0, r.x0) != x || std::max(y0, r.y0) != y) continue;
          if (boundsMeet(m, proxies_[j])) testPair(m, proxies_[j]);
        }
      }
    }
    for (const std::uint32_t entry : big_) {
      const std::int32_t j = gridToProxy_[entry];
      if (j >= 0 && boundsMeet(m, proxies_[j])) testPair(m, proxies_[j]);
    }
    for (const std::uint32_t j : stale_) {
      // A pair of two moved boxes is tested from the later one.
      if (j == im || (movedFlag_[j] && j > im)) continue;
      if (boundsMeet(m, proxies_[j])) testPair(m, proxies_[j]);
    }
  }
  // Copied rather than swapped, so each list keeps the room it has grown to.
  std::sort(found_.begin(), found_.end());
  fresh_.assign(found_.begin(), found_.end());
  found_.resize(kept_.size() + fresh_.size());
  std::merge(kept_.begin(), kept_.end(), fresh_.begin(), fresh_.end(), found_.begin());
  return true;
}

void Physics::step() {
  dropRemovedContacts();
  gatherProxies();
  if (!updatePairs()) findPairs();

  // New pairs enter, lasting ones stay, lost ones exit; a contact whose collider stopped taking
  // part (disabled, deactivated, removed) ends without an exit.
  events_.clear();
  std::size_t i = 0, j = 0;
  while (i < found_.size() || j < contacts_.size()) {
    if (j == contacts_.size() || (i < found_.size() && found_[i].key < contacts_[j].key)) {
      events_.push_back({EventKind::Enter, found_[i].a, found_[i].b});
      ++i;
    } else if (i == found_.size() || contacts_[j].key < found_[i].key) {
      const Contact& gone = contacts_[j];
      if (gone.a->eligible() && gone.b->eligible())
        events_.push_back({EventKind::Exit, gone.a, gone.b});
      ++j;
    } else {
      events_.push_back({EventKind::Stay, found_[i].a, found_[i].b});
      ++i;
      ++j;
    }
  }
  contacts_.swap(found_);
  // The two lists trade places each step: both keep the larger room, so no later step grows.
  found_.reserve(contacts_.capacity());

  // Delivered after the search. A handler may end a later event's contact: check again.
  for (std::size_t e = 0; e < events_.size(); ++e)
    deliver(events_[e]);
  events_.clear();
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
  const bool is2D = event.a->is2D;
  for (int side = 0; side < 2; ++side) {
    BoxCollider& self = side == 0 ? *event.a : *event.b;
    BoxCollider& other = side == 0 ? *event.b : *event.a;
    if (!live()) return;
    callOn(self.object(), other, is2D);
    SceneObject& body = self.body();
    if (&body != &self.object() && live()) callOn(body, other, is2D);
  }
}

std::optional<RayHit> Physics::raycast(const Ray& ray, float maxDistance) const {
  std::optional<RayHit> best;
  for (BoxCollider* c : colliders_) {
    if (!c || c->isTrigger || c->is2D || !c->eligible() || missesShadow(*c, ray)) continue;
    if (auto d = c->raycast(ray, maxDistance); d && (!best || *d < best->distance))
      best = RayHit{c, *d};
  }
  return best;
}

BoxCollider* Physics::pick(const World& world, const Ray& ray) const {
  BoxCollider* best = nullptr;
  float bestDistance = 0;
  for (BoxCollider* c : colliders_) {
    if (!c || c->isTrigger || !c->eligible() || missesShadow(*c, ray)) continue;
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
