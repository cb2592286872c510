// The autoplay player in the paint shop (scene 8) and the decoration studio (scene 9).
// In the paint shop it taps the live paint buttons in view, one at a time in an order drawn
// from the seed, once the camera has come to rest, and then "next". In the studio it draws its
// choices from the seed when the studio opens and writes them to the log: a car, one sticker
// design or two, and a light design. It taps the car, then brings each decoration in with its
// button and drags it onto its place on the car (the sticker or stickers, the fire sticker, the
// light), and taps "next" when it comes. Nothing but the pointer touches the game.
#include <cmath>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/planners.h"
#include "core/game_manager.h"
#include "platform/random.h"
#include "platform/world.h"
#include "stages/paint_decor/decor.h"
#include "stages/paint_decor/decor_drags.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

// Frames a decoration takes on its way to the car: a child's unhurried drag.
constexpr int kFramesPerDrag = 24;
// A button that grows by an elastic ease has come to its size once this close to it.
constexpr float kGrownWithin = 0.01f;

bool live(const SceneObject* button) {
  const auto* tap = button ? button->getComponent<VorlButton>() : nullptr;
  return tap && tap->enabled() && button->activeInHierarchy();
}

bool grownTo(const SceneObject& o, float size) {
  return std::fabs(o.lossyScale().x - size) < kGrownWithin;
}

// Whether the decoration PART is waiting with a handle of type H that has started.
template <class H>
bool waiting(const SceneObject* part) {
  const auto* handle = part ? part->getComponent<H>() : nullptr;
  return handle && handle->enabled() && handle->started() && !handle->removalRequested();
}

// One drag that takes PART by the middle of its grip onto its place on the car.
void dragHome(Autoplay& player, const SceneObject& part, const DecorLanding& row) {
  const SceneObject* place = player.world().find(row.target);
  if (!place) return player.pause(0.5);
  const Vec3 grip = Autoplay::aimAt(part);
  const Vec3 way = place->position() - part.position();
  player.drag({grip, grip + Vec3{way.x, way.y, 0}}, kFramesPerDrag);
}

// Taps BUTTON once it is live and has grown to SIZE; true when it was (or it is on its way).
bool tapWhenGrown(Autoplay& player, const SceneObject* button, float size) {
  if (!live(button)) return false;
  if (!grownTo(*button, size) || !player.settled(*button)) {
    player.pause(0.2);
    return true;
  }
  player.tap(Autoplay::aimAt(*button));
  return true;
}

// The studio's choices, drawn once for each studio the player enters.
struct DecorPlan {
  const World* world = nullptr;
  std::uint32_t studio = 0;  // the serial number of the studio's Decor
  int car = 0;
  std::vector<int> stickers;  // one design, or two different ones in turn
  int light = 0;
};

DecorPlan& planFor(World& world, const Decor& decor) {
  static DecorPlan plan;
  if (plan.world == &world && plan.studio == decor.serialNumber()) return plan;
  Random& random = world.random();
  plan = {&world, decor.serialNumber(), random.range(1, kDecorCarCount + 1), {}, 0};
  plan.stickers.push_back(random.range(1, kStickerDesigns + 1));
  if (random.range(0, 3) == 0) {
    plan.stickers.push_back(1 + (plan.stickers.front() + random.range(0, kStickerDesigns - 1)) %
                                    kStickerDesigns);
  }
  plan.light = random.range(1, kLightDesigns + 1);
  std::string line = "autoplay chose car ";
  line += std::to_string(plan.car);
  line += ", sticker design";
  for (int s : plan.stickers) {
    line += ' ';
    line += std::to_string(s);
  }
  line += ", light design ";
  line += std::to_string(plan.light);
  world.log().info(line);
  return plan;
}

// The next sticker design to bring in; 0 when the planned ones are on the car.
int nextSticker(const Decor& decor, const DecorPlan& plan) {
  if (!decor.check1) return plan.stickers.front();
  const bool secondToCome =
      plan.stickers.size() > 1 && GameManager::Instance().stickerBtnPress != plan.stickers.back();
  return secondToCome ? plan.stickers.back() : 0;
}

}  // namespace

void planPaint(Autoplay& player) {
  World& world = player.world();
  if (player.tapWhenSettled("next")) return;
  const SceneObject* camera = world.find("Main Camera");
  if (!camera || !player.settled(*camera)) return player.pause(0.2);
  const std::vector<SceneObject*> buttons = player.buttonsSending("paintBtn");
  if (buttons.empty()) return player.pause(0.3);
  const SceneObject& button = *buttons[world.random().range(0, static_cast<int>(buttons.size()))];
  player.tap(Autoplay::aimAt(button));
}

void planDecor(Autoplay& player) {
  World& world = player.world();
  const SceneObject* controller = world.find("Decor");
  const Decor* decor = controller ? controller->getComponent<Decor>() : nullptr;
  if (!decor) return player.pause(0.5);
  const DecorPlan& plan = planFor(world, *decor);
  if (player.tapWhenSettled("next")) return;

  // The car choice, while the cars can be tapped.
  if (tapWhenGrown(player, world.find(steps::numbered("car", plan.car)), 1)) return;
  // Waits for the tap to land; a car someone else chose before the player came is kept.
  if (GameManager::Instance().carSelect == 0) return player.pause(0.3);

  const SceneObject* sticker = world.find(kStickerLanding.part);
  const SceneObject* fire = world.find(kFireStickerLanding.part);
  const SceneObject* light = world.find(kLightLanding.part);
  // A fire sticker brought in early waits on top of the sticker: it goes first.
  if (waiting<firesticker_drag>(fire)) {
    return dragHome(player, *fire, kFireStickerLanding);
  }
  if (waiting<drag_decor>(sticker)) {
    return dragHome(player, *sticker, kStickerLanding);
  }
  if (const int design = nextSticker(*decor, plan); design != 0) {
    if (tapWhenGrown(player, world.find(steps::numbered("stickerBtn", design)), 0.9f)) return;
    return player.pause(0.3);  // on its way in, or landing
  }
  if (!decor->check2) {
    if (tapWhenGrown(player, world.find("fireStickerBtn"), 0.9f)) return;
    return player.pause(0.3);
  }
  if (waiting<lights_drag>(light)) {
    return dragHome(player, *light, kLightLanding);
  }
  if (!decor->check3 &&
      tapWhenGrown(player, world.find(steps::numbered("light", plan.light)), 0.9f)) {
    return;
  }
  player.pause(0.3);
}

}  // namespace cw
