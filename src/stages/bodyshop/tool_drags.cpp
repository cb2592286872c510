#include "stages/bodyshop/tool_drags.h"

#include <iterator>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "stages/bodyshop/cutting.h"
#include "stages/bodyshop/steps.h"
#include "toolkit/drag_handles.h"

namespace cw {

namespace {

// The hammer knocks here on its first three drops; later it knocks where it was let go.
constexpr Vec3 kHammerPlaces[] = {{16, -1.62f, 0}, {12.66f, -1.92f, 0}, {15.23f, -1.72f, 0}};

// Follows the finger with the grip kept, at depth Z.
void follow(const Component& handle, Vec3 screenPoint, Vec3 offset, float z) {
  const Vec3 t = grippedPoint(handle, screenPoint, offset);
  handle.object().setPosition({t.x, t.y, z});
}

void showHintArrow(const Component& caller, bool shown) {
  tint(caller, findObject(caller, "arrw"), shown ? kShown : kHidden);
}

}  // namespace

// ---- gun_drag ---------------------------------------------------------------------------------

void gun_drag::describe(TypeBuilder<gun_drag>& t) {
  t.field("screenPoint", &gun_drag::screenPoint)
      .field("offset", &gun_drag::offset)
      .require<BoxCollider>();
}

void gun_drag::start() {
  stage.rememberStart(object());
}

void gun_drag::onPress() {
  offset = gripOffset(*this, screenPoint);
  StageDrag::pickUp(object());
  SoundManager::Loop(*this, &SoundManager::sparkSound);
  if (GameManager::Instance().dotCount == 1) showHintArrow(*this, true);
  ActionDownEvent.raise();
}

void gun_drag::onDrag() {
  follow(*this, screenPoint, offset, 0);
  ActionMoveEvent.raise();
}

void gun_drag::onRelease() {
  stage.putBack(object());
  showHintArrow(*this, false);
  stopParticles(*this, "flare");
  SoundManager::EndLoop(*this);
  ActionUpEvent.raise();
}

// ---- welding_drag -----------------------------------------------------------------------------

void welding_drag::describe(TypeBuilder<welding_drag>& t) {
  t.field("screenPoint", &welding_drag::screenPoint)
      .field("offset", &welding_drag::offset)
      .require<BoxCollider>();
}

void welding_drag::start() {
  stage.rememberStart(object());
}

void welding_drag::onPress() {
  offset = gripOffset(*this, screenPoint);
  StageDrag::pickUp(object());
  playParticles(*this, "flare");
  SoundManager::Loop(*this, &SoundManager::sparkSound);
  ActionDownEvent.raise();
}

void welding_drag::onDrag() {
  follow(*this, screenPoint, offset, -1);
  ActionMoveEvent.raise();
}

void welding_drag::onRelease() {
  stage.putBack(object());
  stopParticles(*this, "flare");
  SoundManager::EndLoop(*this);
  ActionUpEvent.raise();
}

// ---- hammer_drag ------------------------------------------------------------------------------

void hammer_drag::describe(TypeBuilder<hammer_drag>& t) {
  t.field("screenPoint", &hammer_drag::screenPoint)
      .field("offset", &hammer_drag::offset)
      .require<BoxCollider>();
}

void hammer_drag::start() {
  stage.rememberStart(object());
}

void hammer_drag::onPress() {
  offset = gripOffset(*this, screenPoint);
  StageDrag::pickUp(object());
  ActionDownEvent.raise();
}

void hammer_drag::onDrag() {
  follow(*this, screenPoint, offset, -1);
  if (kHammerArea.holds(object().position())) drop();
  ActionMoveEvent.raise();
}

void hammer_drag::drop() {
  SceneObject& hammer = object();
  // The drag ends here: with the handle and the grip gone no release follows.
  hammer.removeComponent(this);
  hammer.removeComponent<BoxCollider>();
  hammer.setLocalScale({1, 1, 1});
  const int h = ++GameManager::Instance().hammerCount;
  // The knock of an earlier job was paused where it stopped; it goes on from there.
  world().tweens().hashResume(hammer);
  SoundManager::Loop(*this, &SoundManager::hammerSound);
  if (h >= 1 && h <= static_cast<int>(std::size(kHammerPlaces))) {
    hammer.setLocalPosition(kHammerPlaces[h - 1]);
  }
  if (Cutting* cutting = findComponent<Cutting>(*this, "Cutting")) cutting->rotateHammer(hammer);
}

void hammer_drag::onRelease() {
  stage.putBack(object());
  ActionUpEvent.raise();
}

}  // namespace cw
