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
  footprintPose_ = pose;
  footprintCenter_ = center;
  footprintSize_ = size;
  return f;
}

SceneObject& BoxCollider::body() const {
  const std::uint64_t version = world().physics().structureVersion();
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
  colliders_.push_back(&collider);
}

void Physics::remove(BoxCollider& collider) {
  std::erase(colliders_, &collider);
  std::erase_if(contacts_, [&](const Contact& c) { return c.a == &collider || c.b == &collider; });
  std::erase_if(events_, [&](const Event& e) { return e.a == &collider || e.b == &collider; });
}

void Physics::step() {
  // Eligible boxes, in the order of the last sweep: nearly sorted, so insertion sort is cheap.
  proxies_.clear();
  idle_.clear();
  for (BoxCollider* c : colliders_) {
    if (!c->eligible()) {
      idle_.push_back(c);
      continue;
    }
    const BoxCollider::Footprint& box = c->footprint();
    proxies_.push_back({box.minX, box.maxX, c, &box, &c->body(), c->isTrigger, c->is2D});
  }
  for (std::size_t i = 1; i < proxies_.size(); ++i) {
    const Proxy p = proxies_[i];
    std::size_t j = i;
    for (; j > 0 && proxies_[j - 1].minX > p.minX; --j)
      proxies_[j] = proxies_[j - 1];
    proxies_[j] = p;
  }
  colliders_.clear();
  for (const Proxy& p : proxies_)
    colliders_.push_back(p.collider);
  colliders_.insert(colliders_.end(), idle_.begin(), idle_.end());

  // Sweep along x; pairs need a trigger, one world (2D or 3D) and two different bodies.
  found_.clear();
  for (std::size_t i = 0; i < proxies_.size(); ++i) {
    const Proxy& a = proxies_[i];
    for (std::size_t j = i + 1; j < proxies_.size(); ++j) {
      const Proxy& b = proxies_[j];
      if (b.minX > a.maxX) break;
      if (!(a.trigger || b.trigger) || a.is2D != b.is2D || a.body == b.body) continue;
      if (b.box->minY > a.box->maxY || a.box->minY > b.box->maxY) continue;
      if (!footprintsOverlap(*a.box, *b.box)) continue;
      BoxCollider* lo = a.collider;
      BoxCollider* hi = b.collider;
      if (lo->serial_ > hi->serial_) std::swap(lo, hi);
      found_.push_back({(std::uint64_t{lo->serial_} << 32) | hi->serial_, lo, hi});
    }
  }
  std::sort(found_.begin(), found_.end());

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

  // Delivered after the search. A handler may end a later event's contact: check again.
  for (std::size_t e = 0; e < events_.size(); ++e)
    deliver(events_[e]);
  events_.clear();
}

void Physics::deliver(const Event& event) {
  auto callOn = [&](SceneObject& target, BoxCollider& other, bool is2D) {
    if (!target.hasTriggerReceivers()) return;
    const std::size_t count = target.components().size();
    for (std::size_t k = 0; k < count; ++k) {
      Component& c = *target.components()[k];
      if (!c.type().hooks.triggers || !c.enabled() || !c.started() || c.removalRequested() ||
          !target.activeInHierarchy() || target.destroyed()) {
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
    if (c->isTrigger || c->is2D || !c->eligible()) continue;
    if (auto d = c->raycast(ray, maxDistance); d && (!best || *d < best->distance))
      best = RayHit{c, *d};
  }
  return best;
}

BoxCollider* Physics::pick(const World& world, const Ray& ray) const {
  BoxCollider* best = nullptr;
  float bestDistance = 0;
  for (BoxCollider* c : colliders_) {
    if (c->isTrigger || !c->eligible()) continue;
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
