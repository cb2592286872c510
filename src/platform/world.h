// The world: every live scene object (the current scene's and those kept across loads), the
// frame loop and the services components reach through it (time, input, physics, timers,
// random numbers, stored settings, log, messages, scene loading, device services).
//
// One frame, in this order: sample input (a full-screen ad takes it all while it is up); the ad
// SDK's events; pending start steps; physics steps (0..n of 0.02 s) with their trigger
// contacts; the primary pointer's press, drag and release; per-frame updates; due timed calls
// and sequences; tweens and their completions; end of frame (component removals, object
// destruction, then a requested scene load). Every phase walks its receivers in creation
// order and takes a snapshot first, so what a callback adds waits for the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ads.h"
#include "platform/backend.h"
#include "platform/colliders.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/settings.h"
#include "platform/timers.h"
#include "platform/tweens.h"

namespace cw {

class Camera;

struct Time {
  double deltaTime = 0;  // this frame's game time, never clamped
  double time = 0;       // game time since the start
  double realTime = 0;   // real (unscaled) time since the start
  double realDeltaTime = 0;
  std::uint64_t frame = 0;
  static constexpr double kFixedDeltaTime = 0.02;
};

/// Builds a prepared scene into the world.
using SceneBuilder = std::function<void(World&)>;
/// Reads and checks scene INDEX and returns what builds it; empty (after logging why) when it
/// cannot be loaded.
using SceneLoader = std::function<SceneBuilder(int index)>;

class World {
 public:
  World(Backend& backend, Log& log, StoredSettings& settings);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // Objects.
  /// Creates an active root object (or a child of PARENT) with an identity transform.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  bool isValid(ObjectId id) const;
  /// The object, or nullptr when the handle is stale, null or marked for destruction.
  SceneObject* get(ObjectId id) const {
    if (!id || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    if (slot.generation != id.generation || !slot.object || slot.object->destroyed())
      return nullptr;
    return slot.object.get();
  }
  /// The first active object of this name, in hierarchy order; nullptr when none.
  SceneObject* find(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// Marks OBJECT and its children for destruction at the end of the frame; they leave every
  /// look-up at once. Destroying twice is harmless.
  void destroy(SceneObject& object);
  /// Keeps OBJECT (a root) and its children through scene loads.
  void keepAcrossLoads(SceneObject& object);
  const std::vector<ObjectId>& roots() const { return roots_; }
  /// Calls VISIT for every live object in hierarchy order (parents before children).
  template <class Visit>
  void forEachObject(Visit&& visit) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
      visitTree(roots_[i], visit);
  }
  /// True when A comes before B in hierarchy order.
  bool precedesInHierarchy(const SceneObject& a, const SceneObject& b) const;

  // Messages.
  /// Calls operation NAME, with ARGUMENT when given, on every component of TARGET that has it.
  /// No receiver: one error line, and the caller goes on. Returns whether anyone received it.
  bool send(SceneObject& target, std::string_view name, std::optional<int> argument = {});

  // Frame loop.
  /// Runs one frame with the clock and input FRAME brings.
  void runFrame(FrameInput& frame);
  const Time& time() const { return time_; }
  /// Fires every creation step of objects created since the last call (a loaded scene).
  void awakePending();

  // Scene loading.
  void setSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
  /// Asks for scene INDEX after this frame; the first request of a frame wins.
  void loadScene(int index);
  /// Loads scene INDEX at once (start-up and tests); false when it could not be loaded.
  bool loadSceneNow(int index);
  int currentScene() const { return currentScene_; }
  std::optional<int> pendingScene() const { return pendingScene_; }
  /// Hears every load request that wins its frame, before it takes effect; answering false
  /// drops the request (a run that stops at a given scene).
  void setLoadRequestListener(std::function<bool(int)> listener) {
    loadListener_ = std::move(listener);
  }

  // Services.
  Camera* mainCamera() const;
  Input& input() { return input_; }
  Physics& physics() { return physics_; }
  Scheduler& scheduler() { return scheduler_; }
  Tweens& tweens() { return tweens_; }
  Random& random() { return random_; }
  Resources& resources() { return resources_; }
  Log& log() const { return log_; }
  StoredSettings& settings() { return settings_; }
  Backend& backend() { return backend_; }
  /// The ad SDK, nullptr until the program sets it (once, before the first scene loads).
  AdSdk* adSdk() const { return adSdk_.get(); }
  void setAdSdk(std::unique_ptr<AdSdk> sdk) { adSdk_ = std::move(sdk); }
  /// Whether the game is in full-screen mode (a flag the menu switches).
  bool fullScreen() const { return fullScreen_; }
  void setFullScreen(bool on);
  /// The texture offset of shared material NAME, (0, 0) until set: every sprite of that
  /// material shows its image shifted by it (texture widths and heights), wrapping around.
  Vec2 materialOffset(std::string_view name) const {
    const auto it = materialOffsets_.find(name);
    return it == materialOffsets_.end() ? Vec2{} : it->second;
  }
  void setMaterialOffset(std::string_view name, Vec2 offset) {
    materialOffsets_.insert_or_assign(std::string(name), offset);
  }
  /// The object that holds the primary pointer's press, if any.
  ObjectId pointerCapture() const { return capture_; }
  /// Where the primary pointer (the one that drives the handles) was last seen, in pixels.
  Vec2 pointerPosition() const { return pointerPosition_; }

 private:
  friend class SceneObject;
  friend class Component;

  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<SceneObject> object;
  };

  void registerComponent(Component& component);
  void requestRemoval(Component& component);
  void indexName(SceneObject& object);
  void unindexName(SceneObject& object);
  void detachFromParent(SceneObject& object);
  void runStartSteps();
  void runPhysics(double dt);
  void dispatchPointer();
  void pressAt(Vec2 screen);
  void deliverPointer(SceneObject& target, void (Component::*hook)());
  void runUpdates();
  void endFrame();
  template <class Visit>
  void visitTree(ObjectId id, Visit& visit) const {
    SceneObject* o = get(id);
    if (!o) return;
    visit(*o);
    // By index: a visit may re-parent or create children.
    for (std::size_t i = 0; i < o->children().size(); ++i)
      visitTree(o->children()[i], visit);
  }
  void flushDestructions();
  /// Takes the objects marked for destruction out of every list, before BATCH is freed.
  void forgetDestroyed(const std::vector<ObjectId>& batch);
  void freeObject(SceneObject& object);
  void unloadScene();
  bool canReceive(const Component& c) const;

  Backend& backend_;
  Log& log_;
  StoredSettings& settings_;
  Time time_;
  Input input_;
  Physics physics_;
  Scheduler scheduler_;
  Tweens tweens_;
  Random random_;
  Resources resources_;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<ObjectId> roots_;
  // Looked up by string_view, so a find by name allocates nothing.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_map<std::string, std::vector<ObjectId>, NameHash, std::equal_to<>> byName_;

  std::uint32_t nextComponentSerial_ = 1;
  std::vector<Component*> awakeQueue_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> updaters_;
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> removals_;
  std::vector<ObjectId> destructions_;
  std::vector<PointerEvent> pointerQueue_;

  ObjectId capture_;
  std::optional<int> captureFinger_;
  Vec2 pointerPosition_;
  bool captureDragging_ = false;
  double physicsAccumulator_ = 0;

  SceneLoader loader_;
  std::function<bool(int)> loadListener_;
  std::optional<int> pendingScene_;
  int currentScene_ = -1;
  bool fullScreen_ = false;
  std::map<std::string, Vec2, std::less<>> materialOffsets_;
  std::unique_ptr<AdSdk> adSdk_;
};

}  // namespace cw
