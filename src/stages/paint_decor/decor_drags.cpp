/*
 * Gives the three decoration handles one shared behaviour. Each handle only forwards its events to
 * the templates, together with its own DecorLanding row, which names the part, its place on the
 * car, the landing point and the Decor method to call. A drag step goes through the handle's
 * place_sprites into land, which does nothing until the part is near its place. Then land removes
 * the handle, swaps part for place and starts the landing show, and the end of the slide hands
 * control to Decor.
 */
#include "stages/paint_decor/decor_drags.h"

#include <string>

#include "core/lookup.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The landing show: three full turns while the place slides to its landing point; the
// controller's drop begins as the slide ends, with the spin's last 0.2 s still to run.
constexpr Row kLandingSpin{Motion::LocalRotate, {0, 0, -1080},        0.7f, 0, Ease::Linear, 1,
                           std::nullopt,        RotateMode::Beyond360};
// Shorter than the 0.7 s spin on purpose of the overlap: Decor is called at 0.5 s and starts the
// drop while the place is still turning.
constexpr float kLandingSlideSeconds = 0.5f;

// The steps of the family, written once over the handle's own grip and start.

template <class Handle>
void pressDecoration(Handle& handle, const DecorLanding& row) {
  handle.grip.grab(handle);
  steps::click(handle);
  // On an object with another name the handle still drags, but shows no place, lands nothing and
  // puts nothing back.
  if (handle.object().name() == row.part) {
    StageDrag::pickUpShowing(handle.object(), findObject(handle, row.target));
  }
  handle.grip.ActionDownEvent.raise();
}

template <class Handle>
void dragDecoration(Handle& handle, const DecorLanding& row) {
  handle.grip.follow(handle, 0);
  // Tested at every drag step, so the part lands while the finger is still down.
  if (handle.object().name() == row.part) handle.place_sprites(row.part, row.target);
  handle.grip.ActionMoveEvent.raise();
}

template <class Handle>
void releaseDecoration(Handle& handle, const DecorLanding& row) {
  if (handle.object().name() == row.part) {
    // Reached only when the part has not landed; it undoes the press, the shown place included.
    handle.stage.putBackHiding(handle.object(), findObject(handle, row.target));
  }
  handle.grip.ActionUpEvent.raise();
}

template <class Handle>
void land(Handle& handle, const DecorLanding& row, std::string_view first_object,
          std::string_view second_object) {
  SceneObject* part = findObject(handle, first_object);
  SceneObject* place = findObject(handle, second_object);
  if (!part || !place || !StageDrag::isWithin(*part, *place, kDecorReach)) return;

  // The drag ends here: with the handle and the grip gone no release follows.
  part->removeComponent(part->getComponent<Handle>());
  part->removeComponent<BoxCollider>();
  steps::tint(handle, part, steps::kHidden);
  steps::tint(handle, place, steps::kShown);
  // Moved after it is hidden, so the jump is not seen. The next sticker or light design starts its
  // flight from here.
  part->setLocalPosition(kDecorParked);

  const Vec3 at = place->localPosition();
  // A row without an x keeps the place's present x, and the slide then runs straight up or down.
  const Row slide{
      Motion::LocalMove, {row.x.value_or(at.x), row.y, 0}, kLandingSlideSeconds, 0, Ease::Linear};
  steps::play(handle, place, kLandingSpin);
  // The show outlives the handle, so the controller receives its end.
  Decor* decor = findComponent<Decor>(handle, "Decor");
  // With no controller the place still spins and slides, but there is no cheer, no flag is set and
  // no drop follows.
  if (!decor) return steps::play(handle, place, slide);
  // The name is copied into a string because the callback runs half a second later, when the text
  // behind the view may be gone.
  steps::play(*decor, place, slide,
              [decor, landed = row.landed, name = std::string(second_object)] {
                steps::cheer(*decor);
                steps::playParticles(*decor, "task");
                (decor->*landed)(name);
              });
}

}  // namespace

// ---- drag_decor ---------------------------------------------------------------------------------

void drag_decor::start() {
  // Decor adds this handle after the flight, so the start remembered is the point of arrival, (0,
  // 0.94), and a missed sticker returns there.
  stage.rememberStart(object());
}
void drag_decor::onPress() {
  pressDecoration(*this, kStickerLanding);
}
void drag_decor::onDrag() {
  dragDecoration(*this, kStickerLanding);
}
void drag_decor::onRelease() {
  releaseDecoration(*this, kStickerLanding);
}
void drag_decor::place_sprites(std::string_view first_object, std::string_view second_object) {
  // The template takes its handle type from *this, so land removes a drag_decor here and the
  // matching type in the other two classes.
  land(*this, kStickerLanding, first_object, second_object);
}

// ---- firesticker_drag ---------------------------------------------------------------------------

void firesticker_drag::start() {
  stage.rememberStart(object());
}
void firesticker_drag::onPress() {
  pressDecoration(*this, kFireStickerLanding);
}
void firesticker_drag::onDrag() {
  dragDecoration(*this, kFireStickerLanding);
}
void firesticker_drag::onRelease() {
  releaseDecoration(*this, kFireStickerLanding);
}
void firesticker_drag::place_sprites(std::string_view first_object,
                                     std::string_view second_object) {
  land(*this, kFireStickerLanding, first_object, second_object);
}

// ---- lights_drag --------------------------------------------------------------------------------

void lights_drag::start() {
  // This handle too is added on arrival, so a missed light goes back to (-2.14, 1.14).
  stage.rememberStart(object());
}
void lights_drag::onPress() {
  pressDecoration(*this, kLightLanding);
}
void lights_drag::onDrag() {
  dragDecoration(*this, kLightLanding);
}
void lights_drag::onRelease() {
  releaseDecoration(*this, kLightLanding);
}
void lights_drag::place_sprites(std::string_view first_object, std::string_view second_object) {
  land(*this, kLightLanding, first_object, second_object);
}

}  // namespace cw
