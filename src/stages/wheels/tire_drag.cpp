#include "stages/wheels/tire_drag.h"

#include <string>

#include "core/lookup.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "stages/wheels/tire_fix.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The dragged tyre waits above the view for the next wheel, at full colour.
constexpr Vec3 kTireParked{4.9f, 4.6f, 0};
// The fitted tyre pops up on its place, flat in depth.
constexpr Row kPlacePops{Motion::Scale, {1, 1, 0}, 0.7f, 0, Ease::OutElastic};

constexpr const char* kTyre = "cartire";

}  // namespace

void tire_drag::describe(TypeBuilder<tire_drag>& t) {
  DragGrip::describe(t);
  t.field("pos", &tire_drag::stage, &StageDrag::pos)
      .field("sort_ord", &tire_drag::stage, &StageDrag::sort_ord);
}

void tire_drag::start() {
  stage.rememberStart(object());
}

void tire_drag::onPress() {
  grip.grab(*this);
  steps::click(*this);
  if (object().name() == kTyre) StageDrag::pickUp(object());
  grip.ActionDownEvent.raise();
}

void tire_drag::onDrag() {
  grip.follow(*this, 0);
  if (object().name() == kTyre) place_sprites(kTyre, std::string(kTyre) + "_a");
  grip.ActionMoveEvent.raise();
}

void tire_drag::onRelease() {
  if (object().name() == kTyre) stage.putBack(object());
  grip.ActionUpEvent.raise();
}

void tire_drag::place_sprites(std::string_view first_object, std::string_view second_object) {
  SceneObject* first = findObject(*this, first_object);
  SceneObject* second = findObject(*this, second_object);
  if (!first || !second || !StageDrag::isWithin(*first, *second, kTireReach)) return;
  // The drag ends here: with the handle and the collider gone no release follows.
  first->removeComponent(this);
  first->removeComponent<BoxCollider>();
  steps::tint(*this, second, steps::kShown);
  first->setLocalPosition(kTireParked);
  steps::tint(*this, first, steps::kShown);
  // The place's pop calls nothing back: this handle is on its way out.
  steps::play(*this, second, kPlacePops);
  world().tweens().killAll(*first);
  steps::cheer(*this);
  steps::playParticles(*this, "task");
  if (TireFix* stageController = findComponent<TireFix>(*this, "TireFix")) {
    stageController->showScrews();
  }
}

}  // namespace cw
