/*
 * Runs the decoration stage as chains of tweens, in which the arrival of one step starts the next
 * by its registered name or through a callback. The car choice comes first and opens the
 * decoration buttons. From then on the sticker and light rows go round in a loop: a tap locks the
 * row, the design flies in and gets a drag handle, the handle reports the landing, and the row
 * opens again after the drop. The fire sticker goes through its chain once. GameManager holds the
 * chosen numbers between steps, and update watches the landing flags to bring in "next".
 */
#include "stages/paint_decor/decor.h"

#include <iterator>
#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/paint_decor/decor_drags.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

constexpr Vec3 kGrown{1, 1, 1};
constexpr Vec3 kShrunk{0, 0, 1};

// The car choice: the panel pops up, the six cars grow in turn, and once a car is chosen the
// panel closes after a second.
constexpr Row kPopupIn{Motion::Scale, kGrown, 1, 0, Ease::InOutElastic};
// Cars 1 to 5 start at 0.1, 0.3, 0.5, 0.7 and 0.9 s. The sixth starts at 1 s instead of 1.1 and is
// still the last to finish, at 2 s, so its arrival can stand for the whole row.
constexpr Row carGrows(int i) {
  return {Motion::Scale, kGrown, 1, i == kDecorCarCount ? 1 : 0.1f + 0.2f * (i - 1),
          Ease::InOutSine};
}
constexpr Row kChosenShows{Motion::Colour, steps::kShown, 1};
constexpr Row kOthersDim{Motion::Colour, steps::kHalfShown, 1};
constexpr Row kPopupOut{Motion::Scale, kShrunk, 1, 1, Ease::Linear};

// The decoration buttons grow one after another, 0.2 s apart: the stickers, the fire sticker,
// the lights.
constexpr Vec3 kButtonSize{0.9f, 0.9f, 1};
// K counts from 0, so the first button starts at 0.1 s; the tenth, K = 9, starts at 1.9 s and is
// full size at 2.6 s.
constexpr Row buttonGrows(int k) {
  return {Motion::Scale, kButtonSize, 0.7f, 0.1f + 0.2f * k, Ease::OutElastic};
}
// The order here is the order of growing, and the last entry carries the call to Btns. The
// numbered names must agree with the prefixes that enableRow is given.
constexpr const char* kDecorButtons[] = {
    "stickerBtn1", "stickerBtn2", "stickerBtn3", "stickerBtn4", "fireStickerBtn",
    "light1",      "light2",      "light3",      "light4",      "light5"};

// A chosen design flies in to where the child takes it, as the one on the car fades.
constexpr Row kPlacedFades{Motion::Colour, steps::kHidden, 0.7f};
constexpr Row kFireButtonDims{Motion::Colour, steps::kHalfShown, 0.7f};
constexpr Row kStickerIn{Motion::Move, {0, 0.94f, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Row kFireStickerIn{Motion::Move, {0, 0.94f, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Row kLightIn{Motion::Move, {-2.14f, 1.14f, 1}, 0.7f, 0, Ease::OutBounce};

// A landed decoration drops from its landing point onto its spot on the car.
constexpr Row kStickerDrop{Motion::LocalMove, {-2.65f, -2, 0}, 1, 0, Ease::OutBounce};
// Like the slide in the drag handles, the drops use local positions, so each drop carries on from
// the point where the slide left the place.
constexpr Row kFireStickerDrop{Motion::LocalMove, {0.17f, -2.68f, 0}, 1, 0, Ease::OutBounce};
constexpr Row kLightDrop{Motion::LocalMove, {-0.28f, -0.78f, 0}, 1, 0, Ease::OutBounce};

constexpr Row kNextIn{Motion::Move, {4.48f, -3.03f, 1}, 0.7f, 0, Ease::OutElastic};

const char* flag(bool value) {
  return value ? "true" : "false";
}

}  // namespace

// A step that steps::play is given by name, such as "popBtns", needs its entry here under exactly
// that name.
void Decor::describe(TypeBuilder<Decor>& t) {
  // Sent by the tap buttons and by the tweens' arrivals.
  t.op("tapToSelect", &Decor::tapToSelect)
      .op("stickerBtn", &Decor::stickerBtn)
      .op("stickerFireBtn", &Decor::stickerFireBtn)
      .op("lightBtn", &Decor::lightBtn)
      .op("showCars", &Decor::showCars)
      .op("popBtns", &Decor::popBtns)
      .op("showAllBtns", &Decor::showAllBtns)
      .op("Btns", &Decor::Btns)
      .op("dragSticker", &Decor::dragSticker)
      .op("stickerBtns", &Decor::stickerBtns)
      .op("dragLight", &Decor::dragLight)
      .op("lightBtns", &Decor::lightBtns)
      .op("next", &Decor::next);
}

void Decor::start() {
  setStageAspect(world());
  check1 = check2 = check3 = checkAll = false;
  // The cars wait for the panel: showCars runs only when it has popped up.
  steps::play(*this, findObject(*this, "popup"), kPopupIn, "showCars");
}

// The flags are set as a decoration lands, before its one-second drop, so the last drop may still
// be running when "next" starts to come in. checkAll keeps this to a single time. Replacing a
// sticker or light later does not clear its flag.
void Decor::update() {
  if (!check1 || !check2 || !check3 || checkAll) return;
  steps::endOfStage(*this, kNextIn);
  log().info("scene end");
  checkAll = true;
}

// Numbers run from 1: "light" with a count of 5 reaches the buttons light1 to light5. The object
// named plain "light", the design that flies in, is not touched.
void Decor::enableRow(const char* prefix, int count, bool enabled) {
  for (int i = 1; i <= count; ++i)
    steps::setButtonEnabled(*this, findObject(*this, steps::numbered(prefix, i)), enabled);
}

// ---- The car choice ----------------------------------------------------------------------------

void Decor::showCars() {
  for (int i = 1; i <= kDecorCarCount; ++i) {
    steps::play(*this, findObject(*this, steps::numbered("car", i)), carGrows(i),
                i == kDecorCarCount ? "popBtns" : steps::Then{});
  }
}

void Decor::popBtns() {
  // Until this point the cars are still growing; the choice opens only after the sixth has
  // arrived.
  enableRow("car", kDecorCarCount, true);
}

// All six cars are switched off at the first tap, so the choice cannot change while the panel
// closes. The colours take 1 s, the panel waits that second and then shrinks for another, so the
// decoration buttons start about 2 s after the tap.
void Decor::tapToSelect(int num) {
  GameManager::Instance().carSelect = num;
  steps::tapFeedback(*this);
  for (int i = 1; i <= kDecorCarCount; ++i) {
    SceneObject* car = findObject(*this, steps::numbered("car", i));
    if (!car) continue;
    steps::play(*this, car, i == num ? kChosenShows : kOthersDim);
    steps::setButtonEnabled(*this, car, false);
  }
  if (auto* car = findComponent<SpriteRenderer>(*this, "car"))
    car->setImage(steps::numbered("PaintScene/car", num));
  steps::play(*this, findObject(*this, "popup"), kPopupOut, "showAllBtns");
}

void Decor::showAllBtns() {
  // Taken from the table's size, so the call to Btns stays with the last button when entries are
  // added.
  const int last = static_cast<int>(std::size(kDecorButtons)) - 1;
  for (int k = 0; k <= last; ++k) {
    steps::play(*this, findObject(*this, kDecorButtons[k]), buttonGrows(k),
                k == last ? "Btns" : steps::Then{});
  }
}

void Decor::Btns() {
  enableRow("stickerBtn", kStickerDesigns, true);
  enableRow("light", kLightDesigns, true);
}

// ---- The sticker row ----------------------------------------------------------------------------

void Decor::stickerBtn(int num) {
  // Kept in GameManager because dragSticker, called by name when the flight ends, takes no
  // argument and reads the design from there.
  GameManager::Instance().stickerBtnPress = num;
  steps::tapFeedback(*this);
  // The row stays off through flight, drag and drop until stickerBtns, so only one sticker design
  // is under way at a time.
  enableRow("stickerBtn", kStickerDesigns, false);
  if (num < 1 || num > kStickerDesigns) return;
  if (auto* sticker = findComponent<SpriteRenderer>(*this, "sticker"))
    sticker->setImage(steps::numbered("CarDecor/sticker/sticker", num));
  // Fade and flight both take 0.7 s. The sticker on the car has therefore faded out when
  // dragSticker gives it the new picture, and the child does not see the old one change.
  steps::play(*this, findObject(*this, "sticker_a"), kPlacedFades);
  steps::play(*this, findObject(*this, "sticker"), kStickerIn, "dragSticker");
}

void Decor::dragSticker() {
  const int design = GameManager::Instance().stickerBtnPress;
  if (auto* placed = findComponent<SpriteRenderer>(*this, "sticker_a"))
    placed->setImage(steps::numbered("CarDecor/sticker/sticker", design));
  // Each round needs a new handle, since the landing removes the one before it.
  if (SceneObject* sticker = findObject(*this, "sticker")) sticker->addComponent<drag_decor>();
}

// Called when the slide to the landing point is over. The flag is set at once, while the buttons
// wait for the end of the drop, so a new choice cannot start a fade or flight during it.
void Decor::dropDownSticker(std::string_view stickerName) {
  check1 = true;
  log().info(flag(check1));
  steps::play(*this, findObject(*this, stickerName), kStickerDrop, "stickerBtns");
}

void Decor::stickerBtns() {
  // The sticker waits above the view for the next design, drawn again.
  steps::tint(*this, findObject(*this, "sticker"), steps::kShown);
  steps::tapFeedback(*this);
  enableRow("stickerBtn", kStickerDesigns, true);
}

// ---- The fire sticker ---------------------------------------------------------------------------

void Decor::stickerFireBtn() {
  steps::tapFeedback(*this);
  // For good: nothing switches it on again.
  SceneObject* button = findObject(*this, "fireStickerBtn");
  steps::setButtonEnabled(*this, button, false);
  steps::play(*this, button, kFireButtonDims);
  // A callback is used here, unlike in the rows: the whistle has to sound as well, and
  // dragFireSticker is not among the names registered in describe.
  steps::play(*this, findObject(*this, "firesticker"), kFireStickerIn, [this] {
    SoundManager::Effect(*this, &SoundManager::whistleSound);
    dragFireSticker();
  });
}

void Decor::dragFireSticker() {
  SceneObject* fire = findObject(*this, "firesticker");
  // The fire sticker already carries its handle, which is only switched on here, together with the
  // collider. It flies in once, so no new handle is needed.
  if (auto* handle = componentOf<firesticker_drag>(*this, fire)) handle->setEnabled(true);
  steps::setColliderEnabled(*this, fire, true);
}

void Decor::fireSticker(std::string_view fireStickerName) {
  check2 = true;
  log().info(flag(check1));
  steps::play(*this, findObject(*this, fireStickerName), kFireStickerDrop);
}

// ---- The light row ------------------------------------------------------------------------------

void Decor::lightBtn(int num) {
  GameManager::Instance().lightBtnPress = num;
  steps::tapFeedback(*this);
  // As in the sticker row, the lock lasts until the drop has ended, here in lightBtns.
  enableRow("light", kLightDesigns, false);
  if (num < 1 || num > kLightDesigns) return;
  if (auto* light = findComponent<SpriteRenderer>(*this, "light"))
    light->setImage(steps::numbered("CarDecor/lights/light", num));
  steps::play(*this, findObject(*this, "light_a"), kPlacedFades);
  steps::play(*this, findObject(*this, "light"), kLightIn, "dragLight");
}

void Decor::dragLight() {
  const int design = GameManager::Instance().lightBtnPress;
  if (auto* placed = findComponent<SpriteRenderer>(*this, "light_a"))
    placed->setImage(steps::numbered("CarDecor/lights/light", design));
  if (SceneObject* light = findObject(*this, "light")) light->addComponent<lights_drag>();
}

void Decor::lightDrop(std::string_view lightPlacement) {
  check3 = true;
  log().info(flag(check3));
  steps::play(*this, findObject(*this, lightPlacement), kLightDrop, "lightBtns");
}

void Decor::lightBtns() {
  steps::tapFeedback(*this);
  // The landing hid this light and parked it; without the tint the next design would fly in
  // unseen.
  steps::tint(*this, findObject(*this, "light"), steps::kShown);
  enableRow("light", kLightDesigns, true);
}

void Decor::next() {
  world().loadScene(SceneIndex::TestDrive);
}

}  // namespace cw
