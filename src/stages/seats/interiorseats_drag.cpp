/*
 * Moves a grabbed seats-stage part or the hammer with the finger and tests at each drag step
 * whether it has reached its place. A landing happens during the drag: the object loses its handle
 * and collider, is fixed in place, and InteriorSeats is told so that it can start the next step. A
 * release never places anything; it only puts the object back where the press found it. Parts are
 * known by the tag "parts", the hammer by its object name.
 */
#include "stages/seats/interiorseats_drag.h"

#include <iterator>
#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/seats/interior_seats.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The place of a part swells back to full size as it shows.
constexpr Row kPlaceSwells{Motion::Scale, {1, 1, 1}, 1, 0, Ease::OutElastic};

// What placing part K tells the stage: the beams light the next grid item, or bring the tunnel.
enum class Reaction { None, NextGridItem, Tunnel, HammerButton, NextSeat };
// The ranges follow the rod and seat constants: 5 lies in 4 to 7 and lights the hammer button, 9
// lies in 8 to 11 and asks for the next seat, 0 gives None.
constexpr Reaction reactionTo(int k) {
  if (k == 1 || k == 3) return Reaction::NextGridItem;
  if (k == 2) return Reaction::Tunnel;
  if (k >= kFirstRod && k < kFirstRod + kRodCount) return Reaction::HammerButton;
  if (k >= kFirstSeat && k < kFirstSeat + kSeatCount) return Reaction::NextSeat;
  return Reaction::None;
}

// The number K of the place "part" + K + "a"; 0 for any other name.
int placeNumber(std::string_view place) {
  // Runs from 1 to 11 and compares whole names, so "part10a" gives 10 and is not taken for part 1.
  for (int k = 1; k < kFirstSeat + kSeatCount; ++k) {
    if (place == steps::numbered("part", k) + "a") return k;
  }
  return 0;
}

}  // namespace

// The count is 1-based, as dragHammer raises it before it adds the handle: the second rod picks
// index 1. Without a window the hammer only follows the finger.
const DropSpot* hammerWindowOf(int hammerCount) {
  if (hammerCount < 1 || hammerCount > static_cast<int>(std::size(kHammerWindows))) return nullptr;
  return &kHammerWindows[hammerCount - 1];
}

void interiorseats_drag::start() {
  stage.rememberStart(object());
}

bool interiorseats_drag::isPart() const {
  return object().compareTag("parts");
}

bool interiorseats_drag::isHammer() const {
  return object().name() == "hammer";
}

void interiorseats_drag::onPress() {
  grip.grab(*this);
  SceneObject& held = object();
  // Taken anew at each press, so a release undoes just this drag.
  stage.pos = held.localPosition();
  steps::click(*this);
  if (isPart()) {
    StageDrag::pickUpShowing(held, findObject(*this, held.name() + "a"));
  }
  if (isHammer()) StageDrag::pickUp(held);
  grip.ActionDownEvent.raise();
}

void interiorseats_drag::onDrag() {
  // The object moves first, so the landing tests below judge its new position.
  grip.follow(*this, 0);
  SceneObject& held = object();
  if (isPart()) place_sprites(held.name(), held.name() + "a");
  if (isHammer()) {
    const DropSpot* window = hammerWindowOf(GameManager::Instance().hammerCount);
    if (window && window->window.holds(held.position())) fixHammer(*window);
  }
  grip.ActionMoveEvent.raise();
}

void interiorseats_drag::onRelease() {
  SceneObject& held = object();
  if (isPart()) {
    StageDrag::restartOwnTweens(held);
    if (SceneObject* place = findObject(*this, held.name() + "a")) StageDrag::hideHint(*place);
    stage.restoreOrder(held);
    held.setLocalPosition(stage.pos);
  }
  if (isHammer()) {
    StageDrag::restartOwnTweens(held);
    stage.restoreOrder(held);
    // The local position taken at the press, set as a world one: the hammer is a root object.
    stage.returnToStart(held);
  }
  grip.ActionUpEvent.raise();
}

// Without its handle a landed object cannot land twice; dragHammer adds a new one each time the
// hammer comes in.
void interiorseats_drag::letGo(SceneObject& fixed) {
  fixed.removeComponent<interiorseats_drag>();
  fixed.removeComponent<BoxCollider>();
}

void interiorseats_drag::place_sprites(std::string_view first, std::string_view second) {
  SceneObject* part = findObject(*this, first);
  SceneObject* place = findObject(*this, second);
  if (!part || !place || !StageDrag::isWithin(*part, *place, kSeatsPlaceReach)) return;
  letGo(*part);
  steps::showPlaced(*this, *part, *place, kPlaceSwells);

  InteriorSeats* seats = findComponent<InteriorSeats>(*this, "InteriorSeats");
  if (!seats) return;
  switch (reactionTo(placeNumber(second))) {
    case Reaction::NextGridItem:
      seats->activeBtns();
      break;
    case Reaction::Tunnel:
      seats->showPart3();
      break;
    case Reaction::HammerButton:
      seats->activeHammerBtn();
      break;
    case Reaction::NextSeat:
      seats->item5Button();
      break;
    case Reaction::None:
      break;
  }
}

void interiorseats_drag::fixHammer(const DropSpot& window) {
  SceneObject& hammer = object();
  letGo(hammer);
  if (auto* sprite = componentOf<SpriteRenderer>(*this, &hammer)) {
    sprite->sortingOrder = kFixedHammerOrder;
  }
  // Set after the handle is gone, so the finger no longer moves the hammer off this spot.
  hammer.setLocalPosition(window.fixedAt);
  steps::click(*this);
  steps::hits(*this);
  SoundManager::Loop(*this, &SoundManager::hammerSound);
  // Comes last: hammering times the knock, and stophamme later ends the sound loop started above.
  if (auto* seats = findComponent<InteriorSeats>(*this, "InteriorSeats")) seats->hammering(hammer);
}

}  // namespace cw
