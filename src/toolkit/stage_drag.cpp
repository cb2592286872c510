/*
 * Carries out the steps of a held part on its tweens, sprite and position. rememberStart must run
 * before restoreOrder, returnToStart or either putBack form, which write back the pos and sort_ord
 * it saved. A missing sprite costs an error line and that one step, while the rest of a combined
 * step still runs.
 */
#include "toolkit/stage_drag.h"

#include "platform/sprite.h"
#include "platform/world.h"

namespace cw {

namespace {

SpriteRenderer* spriteOf(SceneObject& o, const char* why) {
  auto* sprite = o.getComponent<SpriteRenderer>();
  if (!sprite) o.world().log().error("'" + o.name() + "' has no sprite to " + why);
  return sprite;
}

// Replaces the whole colour, not just the alpha, so a place with a tint of its own loses it.
void tint(SceneObject& place, float alpha) {
  if (SpriteRenderer* sprite = spriteOf(place, "show its part's place")) {
    sprite->color = {1, 1, 1, alpha};
  }
}

}  // namespace

void StageDrag::rememberStart(const SceneObject& part) {
  pos = part.position();
  // No sprite is no error yet: the order is kept as 0.
  const auto* sprite = part.getComponent<SpriteRenderer>();
  sort_ord = sprite ? sprite->sortingOrder : 0;
}

void StageDrag::pauseOwnTweens(SceneObject& part) {
  part.world().tweens().pauseAll(part);
}

void StageDrag::lift(SceneObject& part) {
  if (SpriteRenderer* sprite = spriteOf(part, "lift while held")) {
    sprite->sortingOrder = kLiftedOrder;
  }
}

void StageDrag::pickUp(SceneObject& part) {
  pauseOwnTweens(part);
  lift(part);
}

void StageDrag::pickUpShowing(SceneObject& part, SceneObject* place) {
  pauseOwnTweens(part);
  if (place) showHint(*place);
  lift(part);
}

void StageDrag::restartOwnTweens(SceneObject& part) {
  part.world().tweens().restartAll(part);
}

void StageDrag::restoreOrder(SceneObject& part) const {
  if (SpriteRenderer* sprite = spriteOf(part, "put back in its order")) {
    sprite->sortingOrder = sort_ord;
  }
}

void StageDrag::returnToStart(SceneObject& part) const {
  part.setPosition(pos);
}

void StageDrag::putBack(SceneObject& part) const {
  restartOwnTweens(part);
  restoreOrder(part);
  returnToStart(part);
}

void StageDrag::putBackHiding(SceneObject& part, SceneObject* place) const {
  restartOwnTweens(part);
  if (place) hideHint(*place);
  restoreOrder(part);
  returnToStart(part);
}

void StageDrag::showHint(SceneObject& place) {
  tint(place, 0.5f);
}

void StageDrag::hideHint(SceneObject& place) {
  tint(place, 0);
}

// Depth is ignored. With REACH 0.5 and PLACE at (2, 1), a part at (2.4, 1.4) is within although it
// is about 0.57 away, while one at x 2.5 is not.
bool StageDrag::isWithin(const SceneObject& part, const SceneObject& place, float reach) {
  const Vec3 a = part.position();
  const Vec3 b = place.position();
  return a.x > b.x - reach && a.y > b.y - reach && a.x < b.x + reach && a.y < b.y + reach;
}

}  // namespace cw
