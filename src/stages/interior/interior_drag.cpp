/*
 * Turns press, drag and release into placing a part or fixing a tool. The held object is told
 * apart by its tag (parts) or its name (glue, wrench). Every drag step moves it and tests its
 * position at once, so a hit is dealt with in onDrag and not in onRelease. A hit first takes the
 * handle off the object, then sets the object in place, and calls the Interior controller last,
 * which carries the stage on. A release therefore means a miss: it undoes what the press did, with
 * the help of the start that was remembered when the handle came on.
 */
#include "stages/interior/interior_drag.h"

#include <string>

#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/interior/interior.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The place of a part swells back to full size as it shows; the machine button throbs.
constexpr Row kPlaceSwells{Motion::Scale, {1, 1, 1}, 1, 0, Ease::OutElastic};
constexpr Row kMachineBtnLit{Motion::Colour, steps::kShown, 0.5f};
// With Restart each round begins again at the starting size and shrinks to 0.8 within 0.5 s; it
// does not swing back up.
constexpr Row kMachineBtnThrob{
    .motion = Motion::Scale,
    .to = {0.8f, 0.8f, 1},
    .time = 0.5f,
    .ease = Ease::OutSine,
    .loops = kForever,
    .loopType = LoopType::Restart,
};

// The tube lies tilted on the glue line, its nozzle down; the wrench sits on the back seat
// under what the content draws above order 6.
constexpr Vec3 kGlueTilt{0, 0, -142};
// The wrench jumps here from wherever it entered kWrenchWindow. The spot lies inside that window
// itself: -3.12 is between -4.21 and -1.84, and -0.19 is between -1.16 and 0.54.
constexpr Vec3 kWrenchFixed{-3.12f, -0.19f, 0};
constexpr int kFixedWrenchOrder = 6;

// What placing part K tells the stage.
enum class Reaction { ScrewAndMachine, NextGridItem, NextLaterPart };
// Expects K from 1 to 11: 1 gives the screw, 2 to 5 the next grid item, 6 to 11 the next later
// part. A 0 would come out as NextGridItem, which is why place_sprites returns before asking.
constexpr Reaction reactionTo(int k) {
  return k == 1                ? Reaction::ScrewAndMachine
         : k <= kGridItemCount ? Reaction::NextGridItem
                               : Reaction::NextLaterPart;
}

// The number K of the place "part" + K + "a"; 0 for any other name.
int placeNumber(std::string_view place) {
  for (int k = 1; k <= kInteriorPartCount; ++k) {
    // Whole names are compared, so "part1a" and "part11a" cannot be mixed up; "part12a" matches
    // nothing and gives 0.
    if (place == steps::numbered("part", k) + "a") return k;
  }
  return 0;
}

}  // namespace

void interior_drag::start() {
  stage.rememberStart(object());
}

bool interior_drag::isPart() const {
  return object().compareTag("parts");
}

void interior_drag::onPress() {
  grip.grab(*this);
  steps::click(*this);
  SceneObject& held = object();
  if (isPart()) {
    StageDrag::pauseOwnTweens(held);
    if (SceneObject* place = findObject(*this, held.name() + "a")) StageDrag::showHint(*place);
    StageDrag::lift(held);
  }
  if (held.name() == "glue") {
    StageDrag::pickUp(held);
    steps::tint(*this, findObject(*this, "arrw_1"), steps::kShown);
  }
  if (held.name() == "wrench") {
    StageDrag::pickUp(held);
    steps::tint(*this, findObject(*this, "arrw_3"), steps::kShown);
  }
  grip.ActionDownEvent.raise();
}

void interior_drag::onDrag() {
  grip.follow(*this, 0);
  SceneObject& held = object();
  // A missing place was named once, at the press; not again every frame of the drag.
  if (isPart() && find(held.name() + "a")) place_sprites(held.name(), held.name() + "a");
  if (held.name() == "glue" && kGlueWindow.holds(held.position())) fixGlue();
  if (held.name() == "wrench" && kWrenchWindow.holds(held.position())) fixWrench();
  grip.ActionMoveEvent.raise();
}

void interior_drag::onRelease() {
  SceneObject& held = object();
  if (isPart()) {
    StageDrag::restartOwnTweens(held);
    if (SceneObject* place = findObject(*this, held.name() + "a")) StageDrag::hideHint(*place);
    stage.restoreOrder(held);
    stage.returnToStart(held);
  }
  if (held.name() == "glue") {
    stage.putBack(held);
    steps::tint(*this, findObject(*this, "arrw_1"), steps::kHidden);
  }
  if (held.name() == "wrench") {
    stage.putBack(held);
    steps::tint(*this, findObject(*this, "arrw_3"), steps::kHidden);
  }
  grip.ActionUpEvent.raise();
}

void interior_drag::letGo(SceneObject& fixed) {
  fixed.removeComponent<interior_drag>();
  fixed.removeComponent<BoxCollider>();
}

void interior_drag::place_sprites(std::string_view first, std::string_view second) {
  SceneObject* part = findObject(*this, first);
  SceneObject* place = findObject(*this, second);
  // The reach is tested per axis, not as a distance: a part 0.9 off in x and 0.9 off in y is
  // placed, although it is about 1.27 away.
  if (!part || !place || !StageDrag::isWithin(*part, *place, kInteriorPlaceReach)) return;
  // The handle goes before the stage is told. If it stayed, the next drag step would place the
  // same part again and move the stage on twice.
  letGo(*part);
  steps::tint(*this, part, steps::kHidden);
  steps::tint(*this, place, steps::kShown);
  steps::play(*this, place, kPlaceSwells);
  steps::cheer(*this);
  steps::playParticles(*this, "task");

  const int k = placeNumber(second);
  // A place with any other name has been filled and cheered by now, but the stage does not
  // advance.
  if (k == 0) return;
  Interior* interior = findComponent<Interior>(*this, "Interior");
  if (!interior) return;
  switch (reactionTo(k)) {
    case Reaction::ScrewAndMachine:
      steps::setActive(referencedObject(*this, interior->screw_1, "screw_1"), true);
      if (SceneObject* button = findObject(*this, "btn1")) {
        steps::play(*this, button, kMachineBtnLit);
        steps::play(*this, button, kMachineBtnThrob);
      }
      interior->showMachine();
      break;
    case Reaction::NextGridItem:
      interior->activeBtns();
      break;
    case Reaction::NextLaterPart:
      interior->nextParts();
      break;
  }
}

void interior_drag::fixGlue() {
  SceneObject& glue = object();
  letGo(glue);
  glue.setLocalEulerAngles(kGlueTilt);
  if (SceneObject* first = findObject(*this, "dot1")) {
    const Vec3 at = first->position();
    // The tube has to stand on the first dot before move_glue starts its run from there.
    glue.setLocalPosition({at.x, at.y, 0});
  }
  steps::click(*this);
  steps::hits(*this);
  steps::tint(*this, findObject(*this, "arrw_1"), steps::kHidden);
  if (Interior* interior = findComponent<Interior>(*this, "Interior")) interior->move_glue(glue);
}

void interior_drag::fixWrench() {
  SceneObject& wrench = object();
  letGo(wrench);
  if (auto* sprite = componentOf<SpriteRenderer>(*this, &wrench)) {
    // With no release to come, nothing else in this handle would undo the order the wrench had
    // while held, so it is set outright.
    sprite->sortingOrder = kFixedWrenchOrder;
  }
  wrench.setLocalPosition(kWrenchFixed);
  steps::click(*this);
  steps::playParticles(*this, "task");
  SoundManager::Loop(*this, &SoundManager::wrenchSound);
  steps::tint(*this, findObject(*this, "arrw_3"), steps::kHidden);
  if (Interior* interior = findComponent<Interior>(*this, "Interior"))
    interior->rotateWrench(wrench);
}

}  // namespace cw
