/*
 * Builds a fixed scene and drives a synthetic drag through it, so that repeated sweeps do the same
 * work. buildEngineScene lays out the objects, runs two frames and then presses the finger at the
 * origin. After that, dragFrame queues one pointer move and runs one frame, in which FollowPointer
 * puts the handle under the pointer and the resulting contacts reach ContactCounter. The build has
 * to come first, since the moves rely on its press and its camera.
 */
#include "engine_scene.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/sprite.h"

namespace cw::bench {

namespace {

// Follows the held pointer, as a stage's drag handle does.
class FollowPointer : public Component {
 public:
  static constexpr const char* kTypeName = "FollowPointer";
  static void describe(TypeBuilder<FollowPointer>&) {}
  void onDrag() override {
    // The camera is used unchecked, so the world needs a main camera before a drag starts.
    const Camera* camera = world().mainCamera();
    Vec3 p = camera->screenToWorld(world().input().mousePosition());
    p.z = 0;
    object().setPosition(p);
  }
};

// Counts its contacts, so the trigger work cannot be skipped.
class ContactCounter : public Component {
 public:
  static constexpr const char* kTypeName = "ContactCounter";
  static void describe(TypeBuilder<ContactCounter>&) {}
  int contacts = 0;
  void onTriggerEnter(BoxCollider&) override { ++contacts; }
  void onTriggerExit(BoxCollider&) override { --contacts; }
};

}  // namespace

void buildEngineScene(HeadlessGame& game) {
  World& world = game.world();
  SceneObject& camera = world.createObject("Main Camera");
  camera.setPosition({0, 0, -10});
  camera.addComponent<Camera>()->orthographicSize = 3.84f;

  for (int i = 0; i < 300; ++i) {
    SceneObject& o = world.createObject("sprite" + std::to_string(i));
    o.setPosition(
        {-6.5f + 0.043f * static_cast<float>(i), -3.5f + 0.023f * static_cast<float>(i % 300), 1});
    auto* sprite = o.addComponent<SpriteRenderer>();
    sprite->size = {0.4f, 0.4f};
    sprite->sortingOrder = i % 10;
  }
  for (int i = 0; i < 150; ++i) {
    SceneObject& o = world.createObject("spot" + std::to_string(i));
    // A 15 x 10 grid with every fourth spot pushed onto its neighbour, so some pairs overlap.
    const float shift = i % 4 == 0 ? 0.45f : 0.0f;
    // Spot 0 lands at x = -6.3 + 0.45 = -5.85, only 0.45 from spot 1 at -5.4.
    o.setPosition({-6.3f + 0.9f * static_cast<float>(i % 15) + shift,
                   -3.4f + 0.75f * static_cast<float>(i / 15), 1});
    o.setLocalEulerAngles({0, 0, static_cast<float>(i * 7 % 90)});
    o.addComponent<SpriteRenderer>()->size = {0.5f, 0.5f};
    auto* box = o.addComponent<BoxCollider>();
    box->setTrigger(true);
    o.addComponent<ContactCounter>();
  }
  SceneObject& handle = world.createObject("handle");
  handle.addComponent<SpriteRenderer>()->sortingOrder = 60;
  handle.addComponent<BoxCollider>();
  auto* tip = world.createObject("col", &handle).addComponent<BoxCollider>();
  tip->setSize({0.1f, 0.1f, 1});
  tip->setTrigger(true);
  handle.addComponent<Rigidbody>();
  handle.addComponent<FollowPointer>();
  world.awakePending();
  game.frames(2);
  game.finger().press({0, 0, 0});
}

void dragFrame(HeadlessGame& game, int frameIndex) {
  // Frame 300 gives t = 0.5 and x = 0; frame 600 wraps to t = 0, so the pointer jumps from the
  // right end back to x = -6.
  const float t = static_cast<float>(frameIndex % 600) / 600.0f;
  const Vec3 at{-6 + 12 * t, 2.5f * std::sin(t * 12.0f), 0};
  game.backend().pushPointer({-1, PointerPhase::Move, game.toScreen(at)});
  game.frame();
}

}  // namespace cw::bench
