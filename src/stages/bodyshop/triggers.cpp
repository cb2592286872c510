#include "stages/bodyshop/triggers.h"

#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/bodyshop/cutting.h"
#include "stages/bodyshop/steps.h"
#include "stages/bodyshop/tool_drags.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

constexpr Color kDotCut{0.24f, 1, 0.01f, 1};
constexpr float kDotCutSeconds = 0.3f;

// Where lower part k hangs on the first arm's magnet: parts 7 to 10 set upright 0.358 above its
// origin, 5 and 6 as high with their tilt, 1 to 4 at the origin itself.
void hangUnderMagnet(SceneObject& part, int k) {
  if (k >= 7 && k <= kLowerPartCount) {
    part.setLocalEulerAngles({0, 0, 0});
    part.setLocalPosition({0, 0.358f, 0});
  } else if (k == 5 || k == 6) {
    part.setLocalPosition({0, 0.358f, 0});
  } else if (k >= 1 && k <= 4) {
    part.setLocalPosition({0, 0, 0});
  }
}

// An item's place may carry the item's picture, shown faintly while the item is carried; a place
// without one is only a point.
void tintPlace(SceneObject* place, Color color) {
  if (!place) return;
  if (auto* picture = place->getComponent<SpriteRenderer>()) picture->color = color;
}

// Where the second arm's carriage waits for the next item.
constexpr Vec3 kSecondArmHome{8.04f, 2.03f, 0};

}  // namespace

// ---- dots_col ---------------------------------------------------------------------------------

void dots_col::onTriggerEnter(BoxCollider& other) {
  if (other.object().name() != "col") return;
  if (object().compareTag("dots")) {
    sheetDotCut();
  } else if (object().compareTag("cardots")) {
    weldDotWelded();
  }
}

void dots_col::onTriggerExit(BoxCollider&) {
  steps::stopParticles(*this, "flare");
}

void dots_col::lightDot(int n) {
  if (SceneObject* set = object().parent()) {
    steps::setColliderEnabled(*this, dotOf(*this, *set, n), true);
  }
}

void dots_col::retire() {
  object().removeComponent(this);
  object().removeComponent<BoxCollider>();
  object().removeComponent<Rigidbody>();
}

void dots_col::sheetDotCut() {
  steps::playParticles(*this, "flare");
  retire();
  GameManager& game = GameManager::Instance();
  const int d = ++game.dotCount;
  if (d <= kDotsPerSheet) {
    // The hint arrow goes once the first dot is cut.
    if (d == 2) steps::tint(*this, findObject(*this, "arrw"), steps::kHidden);
    lightDot(d);
    world().tweens().color(object(), kDotCut, kDotCutSeconds);
    return;
  }
  log().info("cutting done");
  if (SceneObject* gun = findObject(*this, "welding")) {
    gun->removeComponent<gun_drag>();
    gun->removeComponent<BoxCollider>();
    steps::stopParticles(*this, "flare");
    world().tweens().pauseAll(*gun);
  }
  SoundManager::EndLoop(*this);
  if (Cutting* cutting = findComponent<Cutting>(*this, "Cutting")) cutting->gunPos();
  steps::tint(*this, findObject(*this, "arrw"), steps::kHidden);
}

void dots_col::weldDotWelded() {
  GameManager& game = GameManager::Instance();
  for (int j = 1; j <= kWeldJobCount; ++j) {
    if (!Cutting::check(j)) continue;
    const int n = ++game.dotsCounter;
    log().info(std::to_string(n));
    // Every welded dot vanishes and goes, the job's last one too: left live it would count for
    // the next job on the same frame when the tip passed over it.
    steps::tint(*this, &object(), steps::kHidden);
    retire();
    if (n < kWeldJobs[j - 1].bound) {
      lightDot(n);
      continue;
    }
    if (SceneObject* tool = findObject(*this, "welding")) {
      world().tweens().killAll(*tool);
      tool->removeComponent<welding_drag>();
      tool->removeComponent<BoxCollider>();
    }
    SoundManager::EndLoop(*this);
    steps::stopParticles(*this, "flare");
    if (Cutting* cutting = findComponent<Cutting>(*this, "Cutting")) cutting->welderOut();
    Cutting::check(j) = false;
  }
}

// ---- robotarm_col -----------------------------------------------------------------------------

void robotarm_col::onTriggerEnter(BoxCollider& other) {
  SceneObject& touched = other.object();
  if (object().name() == "magnetCol") {
    if (touched.compareTag("parts")) {
      pickUpPart(touched);
    } else if (touched.compareTag("partsfixed")) {
      setDownPart(touched);
    }
  } else if (object().name() == "magCol") {
    if (touched.compareTag("carparts")) {
      pickUpItem(touched);
    } else if (touched.compareTag("othercols")) {
      setDownItem(touched);
    }
  }
}

void robotarm_col::pickUpPart(SceneObject& part) {
  const int k = GameManager::Instance().lowerPartCount;
  steps::setColliderEnabled(*this, &part, false);
  part.setParent(&object());
  hangUnderMagnet(part, k);
  SceneObject* outline = findObject(*this, steps::numbered("part", k) + "a");
  steps::tint(*this, outline, steps::kHalfShown);
  steps::click(*this);
  steps::setColliderEnabled(*this, outline, true);
}

void robotarm_col::setDownPart(SceneObject& outline) {
  const int k = GameManager::Instance().lowerPartCount;
  outline.removeComponent<BoxCollider>();
  steps::click(*this);
  SceneObject* place = findObject(*this, steps::numbered("part", k) + "a");
  if (!place) return;
  const Vec3 at = place->position();
  steps::play(*this, findObject(*this, steps::numbered("part", k)),
              {Motion::Move, {at.x, at.y, 1}, 0.7f, 0, Ease::OutBounce}, [this] {
                steps::cheer(*this);
                steps::playParticles(*this, "task");
                if (Cutting* cutting = findComponent<Cutting>(*this, "Cutting"))
                  cutting->stopMachine();
              });
}

void robotarm_col::pickUpItem(SceneObject& item) {
  const int n = GameManager::Instance().lowerPartCount;
  steps::click(*this);
  steps::setColliderEnabled(*this, findObject(*this, steps::numbered("col_", n)), true);
  item.setParent(&object());
  item.setLocalPosition({0, 0, 0});
  tintPlace(findObject(*this, steps::numbered("caritem", n) + "a"), steps::kHalfShown);
  // The items of frames 2 and 3 come up turned; they straighten as they are lifted.
  if (Cutting::carFrameCount == 2 || Cutting::carFrameCount == 3) {
    steps::play(*this, findObject(*this, steps::numbered("caritem", n)),
                {Motion::Rotate, {0, 0, 0}, 0.3f, 0, Ease::Linear});
  }
}

void robotarm_col::setDownItem(SceneObject& zone) {
  const int n = GameManager::Instance().lowerPartCount;
  SceneObject* item = findObject(*this, steps::numbered("caritem", n));
  // The magnet and the item it carries may both reach the zone, one after the other, and the
  // zone stays live until the item is in place: set an item down once, while it is carried.
  if (!item || item->parent() != &object()) return;
  steps::click(*this);
  item->removeComponent<BoxCollider>();
  const int c = Cutting::carFrameCount;
  if (c >= 1 && c <= 3) {
    if (SceneObject* frame = findObject(*this, steps::numbered("carframe", c)))
      item->setParent(frame);
  }
  SceneObject* place = findObject(*this, steps::numbered("caritem", n) + "a");
  if (!place) return;
  const Vec3 at = place->position();
  steps::play(*this, item, {Motion::Rotate, {0, 0, 0}, 0.5f, 0, Ease::Linear});
  steps::play(*this, item, {Motion::Move, {at.x, at.y, 1}, 0.7f, 0, Ease::Linear},
              [this, zoneId = zone.id(), placeId = place->id()] {
                // The item covers its place now; the place must not stay behind when the frame
                // leaves.
                tintPlace(world().get(placeId), steps::kHidden);
                if (SceneObject* done = world().get(zoneId)) {
                  done->removeComponent<robotarm_col>();
                  done->removeComponent<BoxCollider>();
                  done->removeComponent<Rigidbody>();
                }
                steps::click(*this);
                if (SceneObject* panel = findObject(*this, "controller2")) {
                  switchOffArmPanel(*this, *panel);
                }
                if (SceneObject* hook = findObject(*this, "hook"))
                  hook->setPosition(kSecondArmHome);
                if (Cutting* cutting = findComponent<Cutting>(*this, "Cutting")) {
                  cutting->showweldingMachine();
                }
              });
}

}  // namespace cw
