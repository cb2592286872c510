/*
 * Follows one held object from press to release and decides during the drag, not at the release,
 * whether it has arrived. Parts and clips are measured against their place and the wrench against
 * the window of its turn, while the gun is only moved. On arrival the handle and collider come
 * off, the effects play and the controller's next step is called. The spot and turn numbers come
 * from GameManager, and the controller sets them before it gives out the handle.
 */
#include "stages/frontside/parts_drag.h"

#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/frontside/front_side.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// A part is fixed strictly within this distance of its place, in x and in y.
constexpr float kReach = 1;
constexpr float kHeldDepth = 0;
constexpr Vec3 kPlaceSettles{1, 1, 1};

// enginePart is already 1 or 2 here, since dragWelder raises it before the gun gets its handle.
std::string spotArrow() {
  return steps::numbered("arrw_", GameManager::Instance().enginePart);
}

const char* wrenchArrow() {
  return GameManager::Instance().wrenchCount == 1 ? "arrw_3" : "arrw_4";
}

FrontSide* controller(const Component& caller) {
  return findComponent<FrontSide>(caller, "FrontSide");
}

}  // namespace

// Records the resting place that putBack returns to, which is why the controller adds the handle
// only after the arrival tween.
void frontside_drag::start() {
  stage.rememberStart(object());
}

// The tag decides, not the name: a tagged "clip2" gives "clip2a". An empty result stands for a
// tool, and the callers then go by its name.
std::string frontside_drag::placeName() const {
  if (object().compareTag("parts") || object().compareTag("clips")) return object().name() + "a";
  if (object().name() == "bumper") return "bumper_a";
  return "";
}

void frontside_drag::onPress() {
  grip.grab(*this);
  steps::click(*this);
  SceneObject& part = object();
  StageDrag::pickUp(part);
  if (const std::string place = placeName(); !place.empty()) {
    if (SceneObject* hint = findObject(*this, place)) StageDrag::showHint(*hint);
  } else if (part.name() == "welding") {
    steps::tint(*this, findObject(*this, spotArrow()), steps::kShown);
  } else if (part.name() == "wrench") {
    steps::tint(*this, findObject(*this, wrenchArrow()), steps::kShown);
  }
  grip.ActionDownEvent.raise();
}

void frontside_drag::onDrag() {
  grip.follow(*this, kHeldDepth);
  if (const std::string place = placeName(); !place.empty()) {
    place_sprites(object().name(), place);
  } else if (object().name() == "wrench") {
    const int w = GameManager::Instance().wrenchCount;
    // The range check comes first because w - 1 is the index: turn 2 reads kWrenchWindows[1].
    if (w >= 1 && w <= 2 && kWrenchWindows[w - 1].window.holds(object().position())) {
      wrenchOnBolt(kWrenchWindows[w - 1]);
    }
  }
  grip.ActionMoveEvent.raise();
}

void frontside_drag::wrenchOnBolt(const WrenchWindow& window) {
  SceneObject& wrench = object();
  // The drag ends here: with the handle and the grip gone no release follows.
  wrench.removeComponent(this);
  wrench.removeComponent<BoxCollider>();
  wrench.setLocalPosition(window.onBolt);
  // A negative order means no change: turn 1 has -1, while turn 2 sets 9.
  if (window.sortingOrder >= 0) {
    if (auto* sprite = componentOf<SpriteRenderer>(*this, &wrench))
      sprite->sortingOrder = window.sortingOrder;
  }
  steps::click(*this);
  steps::playParticles(*this, "task");
  // Loops until the controller's stopWrench ends it.
  SoundManager::Loop(*this, &SoundManager::wrenchSound);
  steps::tint(*this, findObject(*this, window.arrow), steps::kHidden);
  if (FrontSide* stageController = controller(*this)) stageController->rotateWrench(wrench);
}

void frontside_drag::place_sprites(std::string_view first_object, std::string_view second_object) {
  SceneObject* part = findObject(*this, first_object);
  SceneObject* place = findObject(*this, second_object);
  // Tried at every drag step, so being out of reach is the ordinary case and changes nothing.
  if (!part || !place || !StageDrag::isWithin(*part, *place, kReach)) return;
  part->removeComponent<frontside_drag>();
  part->removeComponent<BoxCollider>();
  // The part is not moved onto its place. It is hidden, and the place's own sprite, half shown as
  // a hint until now, takes full colour instead.
  steps::tint(*this, part, steps::kHidden);
  steps::tint(*this, place, steps::kShown);
  world().tweens().killAll(*part);
  steps::cheer(*this);
  steps::playParticles(*this, "task");

  FrontSide* stageController = controller(*this);
  if (!stageController) return;
  const std::string_view p = second_object;
  if (p.starts_with("enginepart")) {
    world().tweens().scale(*place, kPlaceSettles, 1).ease(Ease::OutElastic);
    if (p == "enginepart1a") {
      stageController->showNextPart();
    } else if (p == "enginepart2a" || p == "enginepart3a") {
      stageController->showGun();
    } else if (p == "enginepart4a") {
      stageController->showNextBtn();
    }
  } else if (p == "part1a" || p == "part2a" || p == "part3a" || p == "bumper_a") {
    // Places 1 to 3 light items 2 to 4; the bumper lights item 5.
    stageController->gridItems();
  } else if (p == "part4a") {
    stageController->wireBtnActive();
  } else if (p == "part5a") {
    stageController->showMotor();
  } else if (p == "part6a") {
    stageController->showWrench();
  } else if (p == "part7a" || p == "part8a") {
    stageController->item5btn();
  } else if (p.starts_with("clip")) {
    // wrenchCount is 2 by now, so this brings the next clip or the bumper.
    stageController->popupOut();
  }
}

void frontside_drag::onRelease() {
  SceneObject& part = object();
  stage.putBack(part);
  if (const std::string place = placeName(); !place.empty()) {
    if (SceneObject* hint = findObject(*this, place)) StageDrag::hideHint(*hint);
  } else if (part.name() == "welding") {
    // A spot's onTriggerExit stops only the sparks, so the looping sound has to be ended here.
    steps::stopParticles(*this, "flare");
    steps::tint(*this, findObject(*this, spotArrow()), steps::kHidden);
    SoundManager::EndLoop(*this);
  } else if (part.name() == "wrench") {
    steps::tint(*this, findObject(*this, "arrw_3"), steps::kHidden);
    steps::tint(*this, findObject(*this, "arrw_4"), steps::kHidden);
  }
  grip.ActionUpEvent.raise();
}

}  // namespace cw
