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
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// The hammer's origin on each job's drop: swung down level, its head's face strikes the item's
// seam. A drop beyond the jobs knocks where it was let go.
constexpr Vec3 kHammerPlaces[] = {
    {16, -1.62f, 0}, {12.66f, -1.92f, 0}, {15.23f, -1.72f, 0}, {16.2f, -1.62f, 0}};

void showHintArrow(const Component& caller, bool shown) {
  steps::tint(caller, findObject(caller, "arrw"), shown ? steps::kShown : steps::kHidden);
}

}  // namespace

// ---- gun_drag -----------------------------------------------------------------------------------

void gun_drag::start() {
  stage.rememberStart(object());
}

void gun_drag::onPress() {
  grip.grab(*this);
  StageDrag::pickUp(object());
  SoundManager::Loop(*this, &SoundManager::sparkSound);
  if (GameManager::Instance().dotCount == 1) showHintArrow(*this, true);
  grip.ActionDownEvent.raise();
}

void gun_drag::onDrag() {
  grip.follow(*this, 0);
  grip.ActionMoveEvent.raise();
}

void gun_drag::onRelease() {
  stage.putBack(object());
  showHintArrow(*this, false);
  steps::stopParticles(*this, "flare");
  SoundManager::EndLoop(*this);
  grip.ActionUpEvent.raise();
}

// ---- welding_drag -------------------------------------------------------------------------------

void welding_drag::start() {
  stage.rememberStart(object());
}

void welding_drag::onPress() {
  grip.grab(*this);
  StageDrag::pickUp(object());
  steps::playParticles(*this, "flare");
  SoundManager::Loop(*this, &SoundManager::sparkSound);
  grip.ActionDownEvent.raise();
}

void welding_drag::onDrag() {
  grip.follow(*this, -1);
  grip.ActionMoveEvent.raise();
}

void welding_drag::onRelease() {
  stage.putBack(object());
  steps::stopParticles(*this, "flare");
  SoundManager::EndLoop(*this);
  grip.ActionUpEvent.raise();
}

// ---- hammer_drag --------------------------------------------------------------------------------

void hammer_drag::start() {
  stage.rememberStart(object());
}

void hammer_drag::onPress() {
  grip.grab(*this);
  StageDrag::pickUp(object());
  grip.ActionDownEvent.raise();
}

void hammer_drag::onDrag() {
  grip.follow(*this, -1);
  if (kHammerArea.holds(object().transformPoint(kHammerHead))) drop();
  grip.ActionMoveEvent.raise();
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
  grip.ActionUpEvent.raise();
}

}  // namespace cw
