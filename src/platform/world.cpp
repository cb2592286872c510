#include "platform/world.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/sprite.h"

namespace cw {

World::World(Backend& backend, Log& log, StoredSettings& settings)
    : backend_(backend), log_(log), settings_(settings), resources_("content", log) {
  slots_.emplace_back();  // slot 0 is the null handle
  slots_.reserve(1024);
  updaters_.reserve(256);
  fixedUpdaters_.reserve(64);
  startQueue_.reserve(256);
}

World::~World() {
  // Everything goes, kept objects too; components hear onDestroy as at a scene load.
  for (ObjectId id : std::vector<ObjectId>(roots_)) {
    if (SceneObject* o = get(id)) destroy(*o);
  }
  flushDestructions();
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  const ObjectId id{index, slot.generation};
  slot.object = std::make_unique<SceneObject>(*this, id, std::move(name));
  SceneObject& object = *slot.object;
  if (parent) {
    object.parent_ = parent->id_;
    parent->children_.push_back(id);
    object.activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(id);
  }
  indexName(object);
  return object;
}

bool World::isValid(ObjectId id) const {
  return get(id) != nullptr;
}

void World::indexName(SceneObject& object) {
  byName_[object.name_].push_back(object.id_);
}

void World::unindexName(SceneObject& object) {
  auto it = byName_.find(object.name_);
  if (it == byName_.end()) return;
  std::erase(it->second, object.id_);
  if (it->second.empty()) byName_.erase(it);
}

SceneObject* World::find(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  SceneObject* best = nullptr;
  for (ObjectId id : it->second) {
    SceneObject* o = get(id);
    if (!o || !o->activeInHierarchy_) continue;
    if (!best || precedesInHierarchy(*o, *best)) best = o;
  }
  return best;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy_ && o.tag_ == tag) found = &o;
  });
  return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  forEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy_ && o.tag_ == tag) found.push_back(&o);
  });
  return found;
}

bool World::precedesInHierarchy(const SceneObject& a, const SceneObject& b) const {
  // Compare the paths from the roots: the first place they part decides.
  auto path = [](const SceneObject& o) {
    std::vector<const SceneObject*> p;
    for (const SceneObject* q = &o; q; q = q->parent())
      p.push_back(q);
    std::reverse(p.begin(), p.end());
    return p;
  };
  const auto pa = path(a), pb = path(b);
  std::size_t i = 0;
  while (i < pa.size() && i < pb.size() && pa[i] == pb[i])
    ++i;
  if (i == pa.size() || i == pb.size()) return pa.size() < pb.size();  // an ancestor comes first
  const std::vector<ObjectId>& siblings = i == 0 ? roots_ : pa[i - 1]->children_;
  for (ObjectId s : siblings) {
    if (s == pa[i]->id_) return true;
    if (s == pb[i]->id_) return false;
  }
  return false;
}

void World::destroy(SceneObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  if (object.colliders_) physics_.objectChanged(object);
  destructions_.push_back(object.id_);
  for (ObjectId c : object.children_) {
    const Slot& slot = slots_[c.index];
    if (slot.generation == c.generation && slot.object) destroy(*slot.object);
  }
}

void World::keepAcrossLoads(SceneObject& object) {
  if (object.parent()) {
    log_.error("'" + object.name() + "': only a root object can be kept across scene loads");
    return;
  }
  auto keep = [](auto& self, SceneObject& o) -> void {
    o.kept_ = true;
    for (ObjectId c : o.children_) {
      if (SceneObject* child = o.world_->get(c)) self(self, *child);
    }
  };
  keep(keep, object);
}

void World::detachFromParent(SceneObject& object) {
  if (SceneObject* p = object.parent()) {
    std::erase(p->children_, object.id_);
  } else {
    std::erase(roots_, object.id_);
  }
}

// ---------------------------------------------------------------------------------------------
// Components

void World::registerComponent(Component& component) {
  component.serial_ = nextComponentSerial_++;
  awakeQueue_.push_back(&component);
  startQueue_.push_back(&component);
  if (component.type_->hooks.update) updaters_.push_back(&component);
  if (component.type_->hooks.fixedUpdate) fixedUpdaters_.push_back(&component);
}

void World::awakePending() {
  // A creation step may create more objects; they are awoken in the same pass.
  for (std::size_t i = 0; i < awakeQueue_.size(); ++i) {
    Component* c = awakeQueue_[i];
    if (c->removed_ || c->awoken_ || c->object_->destroyed_) continue;
    c->awoken_ = true;
    c->awake();
  }
  awakeQueue_.clear();
}

void World::requestRemoval(Component& component) {
  component.removed_ = true;
  physics_.structureChanged();
  removals_.push_back(&component);
}

bool World::canReceive(const Component& c) const {
  return c.enabled_ && c.started_ && !c.removed_ && !c.object_->destroyed_ &&
         c.object_->activeInHierarchy_;
}

bool World::send(SceneObject& target, std::string_view name, std::optional<int> argument) {
  bool received = false;
  const std::size_t count = target.components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *target.components_[i];
    if (c.removed_) continue;
    const OperationInfo* op = c.type_->operation(name);
    if (!op) continue;
    received = true;
    if (op->takesInt && !argument) {
      log_.error("message '" + std::string(name) + "' to '" + target.name() + "' (" +
                 c.type_->name + "): needs a number, none given");
      continue;
    }
    op->call(c, argument.value_or(0));
  }
  if (!received) {
    log_.error("message '" + std::string(name) + "' to '" + target.name() + "': no receiver");
  }
  return received;
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::runFrame(FrameInput& frame) {
  time_.deltaTime = frame.dt;
  time_.realDeltaTime = frame.realDt;
  time_.time += frame.dt;
  time_.realTime += frame.realDt;
  ++time_.frame;
  scheduler_.beginFrame(time_.time, time_.realTime, time_.frame);

  if (pendingScene_) {
    // The old scene takes no more input once a load is asked for; drop it.
    frame.pointer.clear();
  }
  if (adSdk_ && adSdk_->takeInput(frame)) {
    frame.pointer.clear();
    frame.keys.clear();
  }
  pointerQueue_.insert(pointerQueue_.end(), frame.pointer.begin(), frame.pointer.end());
  frame.pointer.clear();
  input_.beginFrame(pointerQueue_, frame.keys, frame.mousePosition);

  if (adSdk_) adSdk_->update(frame.dt);
  awakePending();
  runStartSteps();
  runPhysics(frame.dt);
  dispatchPointer();
  runUpdates();
  scheduler_.run();
  tweens_.advance(*this, frame.dt);
  endFrame();
}

void World::runStartSteps() {
  // Components that cannot start yet (disabled, inactive) stay queued for a later frame.
  const std::size_t count = startQueue_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = startQueue_[i];
    if (c->removed_ || c->object_->destroyed_ || c->started_) continue;
    if (!c->enabled_ || !c->object_->activeInHierarchy_) {
      startQueue_[kept++] = c;
      continue;
    }
    c->started_ = true;
    c->start();
  }
  // Starts may have queued new components behind the snapshot; keep them for the next frame.
  for (std::size_t i = count; i < startQueue_.size(); ++i)
    startQueue_[kept++] = startQueue_[i];
  startQueue_.resize(kept);
}

void World::runPhysics(double dt) {
  physicsAccumulator_ += dt;
  // A little slack so 0.02 steps are not lost to rounding at 50 Hz.
  while (physicsAccumulator_ >= Time::kFixedDeltaTime - 1e-9) {
    physicsAccumulator_ -= Time::kFixedDeltaTime;
    const std::size_t count = fixedUpdaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = fixedUpdaters_[i];
      if (canReceive(*c)) c->fixedUpdate();
    }
    physics_.step();
  }
}

void World::runUpdates() {
  const std::size_t count = updaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (canReceive(*c)) c->update();
  }
}

void World::dispatchPointer() {
  // One primary pointer drives the handles: it presses, drags each frame while held and
  // releases; other fingers are left to the tap buttons, which read the touches themselves.
  for (const PointerEvent& e : input_.frameEvents()) {
    if (e.phase == PointerPhase::Down) {
      if (!captureFinger_) {
        captureFinger_ = e.finger;
        captureDragging_ = false;
        pointerPosition_ = e.screen;
        pressAt(e.screen);
      }
      continue;
    }
    if (e.finger != captureFinger_) continue;
    pointerPosition_ = e.screen;
    if (e.phase == PointerPhase::Move) continue;
    captureFinger_.reset();
    backend_.setCursorVisible(true);
    const ObjectId held = std::exchange(capture_, {});
    if (SceneObject* target = get(held)) deliverPointer(*target, &Component::onRelease);
    return;  // the frame's drag belongs to the press that just ended
  }
  if (!capture_) return;
  if (!captureDragging_) {
    captureDragging_ = true;  // no drag in the frame of the press
    return;
  }
  if (SceneObject* target = get(capture_)) {
    deliverPointer(*target, &Component::onDrag);
  } else {
    capture_ = {};
  }
}

void World::pressAt(Vec2 screen) {
  Camera* camera = mainCamera();
  // A bar maps to points outside the view, where scenes park live objects: it presses nothing.
  if (!camera || camera->onBar(screen)) return;
  BoxCollider* hit = physics_.pick(*this, camera->screenPointToRay(screen));
  if (!hit) return;
  capture_ = hit->object().id();
  deliverPointer(hit->object(), &Component::onPress);
}

void World::deliverPointer(SceneObject& target, void (Component::*hook)()) {
  const std::size_t count = target.components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *target.components_[i];
    if (c.type_->hooks.pointer && canReceive(c)) (c.*hook)();
  }
}

Camera* World::mainCamera() const {
  Camera* first = nullptr;
  for (ObjectId r : roots_) {
    SceneObject* o = get(r);
    if (!o || !o->activeInHierarchy_) continue;
    if (auto* cam = o->getComponent<Camera>()) {
      if (o->name() == "Main Camera") return cam;
      if (!first) first = cam;
    }
  }
  return first;
}

void World::setFullScreen(bool on) {
  fullScreen_ = on;
  backend_.setFullScreen(on);
}

// ---------------------------------------------------------------------------------------------
// End of frame: removals, destruction, scene load

void World::endFrame() {
  for (std::size_t i = 0; i < removals_.size(); ++i) {
    Component* c = removals_[i];
    SceneObject& owner = *c->object_;
    if (owner.destroyed_) continue;  // goes with its object below
    c->onDestroy();
    scheduler_.cancelAll(*c);
    std::erase(updaters_, c);
    std::erase(fixedUpdaters_, c);
    std::erase(startQueue_, c);
    std::erase(awakeQueue_, c);
    if (c->type_->hooks.triggers) --owner.triggerReceivers_;
    if (c->type_->hooks.triggerStay) --owner.stayReceivers_;
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [c](const auto& p) { return p.get() == c; });
    owner.components_.erase(it);
  }
  removals_.clear();

  flushDestructions();

  if (pendingScene_) {
    const int index = *pendingScene_;
    pendingScene_.reset();
    loadSceneNow(index);
  }
}

void World::freeObject(SceneObject& object) {
  // Children are freed by their own destruction entries; a parent freed first just lets go.
  // The lists of components and of children were cleared of the batch before.
  unindexName(object);
  const ObjectId id = object.id_;
  Slot& slot = slots_[id.index];
  slot.object.reset();
  ++slot.generation;
  freeSlots_.push_back(id.index);
}

void World::forgetDestroyed(const std::vector<ObjectId>& batch) {
  // One pass over each list for the whole batch, so tearing down a scene of any size costs
  // time in proportion to it.
  const auto gone = [](const Component* c) { return c->object_->destroyed_; };
  std::erase_if(updaters_, gone);
  std::erase_if(fixedUpdaters_, gone);
  std::erase_if(startQueue_, gone);
  std::erase_if(awakeQueue_, gone);
  std::erase_if(removals_, gone);
  const auto destroyedId = [this](ObjectId id) {
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation && slot.object && slot.object->destroyed_;
  };
  std::erase_if(roots_, destroyedId);
  std::vector<SceneObject*> parents;
  for (ObjectId id : batch) {
    const Slot& slot = slots_[id.index];
    if (slot.generation != id.generation || !slot.object) continue;
    if (SceneObject* parent = slot.object->parent()) parents.push_back(parent);
  }
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (SceneObject* parent : parents)
    std::erase_if(parent->children_, destroyedId);
}

void World::loadScene(int index) {
  if (pendingScene_) {
    log_.info("scene " + std::to_string(index) + " requested while scene " +
              std::to_string(*pendingScene_) + " is loading: ignored");
    return;
  }
  if (loadListener_ && !loadListener_(index)) return;
  pendingScene_ = index;
}

void World::unloadScene() {
  for (ObjectId id : std::vector<ObjectId>(roots_)) {
    SceneObject* o = get(id);
    if (o && !o->kept_) destroy(*o);
  }
  capture_ = {};
  captureFinger_.reset();
  pointerQueue_.clear();
  input_.clear();
  physics_.clearContacts();
  // Destroy now, so the new scene's creation steps see only what was kept.
  flushDestructions();
}

void World::flushDestructions() {
  // Destroying may destroy more (an onDestroy that destroys); take the queue until it is empty.
  std::vector<ObjectId> batch;
  while (!destructions_.empty()) {
    batch.clear();
    batch.swap(destructions_);
    for (ObjectId id : batch) {
      Slot& slot = slots_[id.index];
      if (slot.generation != id.generation || !slot.object) continue;
      for (const auto& c : slot.object->components_) {
        c->onDestroy();
        scheduler_.cancelAll(*c);
      }
    }
    forgetDestroyed(batch);
    for (ObjectId id : batch) {
      Slot& slot = slots_[id.index];
      if (slot.generation == id.generation && slot.object) freeObject(*slot.object);
    }
  }
}

bool World::loadSceneNow(int index) {
  if (!loader_) {
    log_.error("scene " + std::to_string(index) + ": no scene loader set");
    return false;
  }
  // Read and check the new scene before the current one goes, so a bad file leaves it running.
  SceneBuilder build = loader_(index);
  if (!build) return false;
  unloadScene();
  build(*this);
  currentScene_ = index;
  log_.info("scene " + std::to_string(index) + " loaded");
  awakePending();
  return true;
}

}  // namespace cw
