/*
 * Turns the press, drag and release of one part into a lift, a fix or a return. The part's tag or
 * name gives its kind, which decides whether it is tested against a target object or a fixed
 * window. Each drag call moves the part first and tests it afterwards: place_sprites handles the
 * parts with a target, fixGlue and fixHammer the two tools. All three take the handle off before
 * they call BackSide, so the stage's next step starts with the part already let go.
 */
#include "stages/backside/backside_drag.h"

#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/world.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// The parts this handle knows, tried in this order at the press, the release and the drag.
enum class Kind { Parts, Glue, Clips, Bumper, Hammer, Lights };
constexpr Kind kPressOrder[] = {Kind::Parts,  Kind::Glue,   Kind::Clips,
                                Kind::Bumper, Kind::Hammer, Kind::Lights};
// Glue and Hammer are absent because onDrag tests them against windows; they have no target object
// for place_sprites to find.
constexpr Kind kSnapOrder[] = {Kind::Clips, Kind::Parts, Kind::Bumper, Kind::Lights};

bool is(const SceneObject& part, Kind kind) {
  switch (kind) {
    case Kind::Parts:
      return part.tag() == "parts";
    case Kind::Glue:
      return part.name() == "glue";
    case Kind::Clips:
      return part.tag() == "clips";
    case Kind::Bumper:
      return part.name() == "bumper";
    case Kind::Hammer:
      return part.name() == "hammer";
    case Kind::Lights:
      break;
  }
  return part.tag() == "lights";
}

bool hasTarget(Kind kind) {
  return kind != Kind::Glue && kind != Kind::Hammer;
}

std::string targetFor(const SceneObject& part, Kind kind) {
  return kind == Kind::Bumper ? "bumper_a" : part.name() + "a";
}

void showHammerArrow(const Component& caller, bool shown) {
  steps::tint(caller, findObject(caller, "arrw_1"), shown ? steps::kShown : steps::kHidden);
}

BackSide* stageOf(const Component& caller) {
  return findComponent<BackSide>(caller, "BackSide");
}

constexpr steps::Row kTargetGrows{steps::Motion::Scale, {1, 1, 1}, 1, 0, Ease::OutElastic};

// Where PART of KIND goes, shown while it is carried; none for a kind that has no place.
SceneObject* placeOf(Component& handle, const SceneObject& part, Kind kind) {
  return hasTarget(kind) ? findObject(handle, targetFor(part, kind)) : nullptr;
}

}  // namespace

void backside_drag::start() {
  stage.rememberStart(object());
}

void backside_drag::onPress() {
  grip.grab(*this);
  steps::click(*this);
  SceneObject& part = object();
  // Tag and name are tested separately and the loop goes on after a match, so a part that fits two
  // kinds is handled for both.
  for (Kind kind : kPressOrder) {
    if (!is(part, kind)) continue;
    StageDrag::pickUpShowing(part, placeOf(*this, part, kind));
    if (kind == Kind::Hammer) showHammerArrow(*this, true);
  }
  grip.ActionDownEvent.raise();
}

void backside_drag::onDrag() {
  grip.follow(*this, 0);
  SceneObject& part = object();
  for (Kind kind : kSnapOrder) {
    if (is(part, kind)) place_sprites(part.name(), targetFor(part, kind));
  }
  if (is(part, Kind::Glue)) {
    // Read once before the loop, so at most one spot can match per drag call. With glueCount 2 and
    // the tube at (1.5, -2), the second window (x 0.9 to 2.62, y -3.35 to -1.67) holds it and
    // fixGlue(2) puts it at local (1.89, -2.25).
    const int open = GameManager::Instance().glueCount;
    for (int g = 1; g <= kGlueSpots; ++g) {
      if (open == g && kGlueSpotWindows[g - 1].window.holds(part.position())) fixGlue(g);
    }
  }
  if (is(part, Kind::Hammer) && kHammerWindow.holds(part.position())) fixHammer();
  grip.ActionMoveEvent.raise();
}

void backside_drag::onRelease() {
  SceneObject& part = object();
  for (Kind kind : kPressOrder) {
    if (!is(part, kind)) continue;
    stage.putBackHiding(part, placeOf(*this, part, kind));
    if (kind == Kind::Hammer) showHammerArrow(*this, false);
  }
  grip.ActionUpEvent.raise();
}

void backside_drag::letGo() {
  object().removeComponent<BoxCollider>();
  object().removeComponent(this);
}

void backside_drag::place_sprites(std::string_view first_object, std::string_view second_object) {
  SceneObject* first = findObject(*this, first_object);
  SceneObject* second = findObject(*this, second_object);
  if (!first || !second || !StageDrag::isWithin(*first, *second, kBackSidePlaceReach)) return;
  first->removeComponent<BoxCollider>();
  first->removeComponent<backside_drag>();
  steps::tint(*this, first, steps::kHidden);
  steps::tint(*this, second, steps::kShown);
  // The part is only hidden, not destroyed, so tweens still running on it are stopped here.
  world().tweens().killAll(*first);
  steps::play(*this, second, kTargetGrows);

  BackSide* backSide = nullptr;
  const std::string_view place = second_object;
  // "clip3a" passes: six characters with the digit 3 at index 4. "clip6a" fails on the digit and
  // "clip10a" on the length.
  const bool isClip = place.size() == 6 && place.starts_with("clip") && place.ends_with("a") &&
                      place[4] >= '1' && place[4] <= '5';
  if (isClip || place == "bumper_a" || place == "light1a" || place == "light2a") {
    steps::successFeedback(*this);
    backSide = stageOf(*this);
  }
  // A target with another name is filled in without success feedback or a call to the stage.
  if (!backSide) return;
  if (isClip) {
    backSide->showNextPart();
  } else if (place == "bumper_a") {
    backSide->showHammerBtn();
  } else {
    backSide->nextLight();
  }
}

void backside_drag::fixGlue(int spot) {
  SceneObject& glue = object();
  letGo();
  glue.setLocalEulerAngles({0, 0, kToolTilt});
  glue.setLocalPosition(kGlueSpotWindows[spot - 1].fixedAt);
  steps::successFeedback(*this);
  if (BackSide* backSide = stageOf(*this)) backSide->pasteGlue(glue);
}

void backside_drag::fixHammer() {
  SceneObject& hammer = object();
  letGo();
  hammer.setLocalEulerAngles({0, 0, kToolTilt});
  hammer.setLocalScale({1, 1, 1});
  hammer.setLocalPosition(kHammerFixedAt);
  // The arrow is otherwise hidden in onRelease, which does not follow a fix.
  showHammerArrow(*this, false);
  steps::taskHits(*this);
  SoundManager::Loop(*this, &SoundManager::hammerSound);
  steps::cheer(*this);
  if (BackSide* backSide = stageOf(*this)) backSide->hammering(hammer);
}

}  // namespace cw
