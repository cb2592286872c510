#include "stages/wheels/tire_fix.h"

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/wheels/tire_drag.h"
#include "toolkit/looping_effects.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The design row grows in, one button after the other; the last one's arrival offers them.
constexpr Row designButtonIn(int n) {
  return {
      Motion::Scale, {1, 1, 1}, 0.7f, 0.1f + 0.2f * static_cast<float>(n - 1), Ease::OutElastic};
}
constexpr Row kDesignDims{Motion::Colour, steps::kHalfShown, 0.7f};

// The tyre drops in beside the car, and throbs while it waits to be dragged.
constexpr Row kTireIn{Motion::Move, {5.43f, 0, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Vec3 kTirePulse{0.6f, 0.6f, 1};
constexpr float kTirePulseSeconds = 0.7f;

// The close-up opens where the scene put it for the first wheel, beside the second one for it.
constexpr Vec3 kPopupAtSecondWheel{-2.27f, -1.93f, 0};
constexpr Row kPopupOpens{Motion::Scale, {1, 1, 1}, 0.7f, 0, Ease::Linear};
constexpr Row kPopupCloses{Motion::Scale, {0, 0, 1}, 0.7f, 0, Ease::Linear};

// The screwdriver button comes in once a tyre is on, throbs until tapped, and goes at the end.
constexpr Row kScrewdriverIn{Motion::Move, {-5.62f, -1.98f, 1}, 0.7f, 0.5f, Ease::OutBack};
constexpr Vec3 kScrewdriverPulse{0.8f, 0.8f, 1};
constexpr float kScrewdriverPulseSeconds = 1;
constexpr Row kScrewdriverOut{Motion::Scale, {0, 0, 1}, 0.7f, 0, Ease::InOutBack};

// The machine comes to its work spot beside the close-up for each screw, and leaves after the
// fourth.
constexpr Row kMachineIn{Motion::Move, {4.84f, 0.12f, 1}, 0.7f, 0, Ease::OutElastic};
constexpr Row kMachineOut{Motion::Move, {9, -0.85f, 1}, 0.7f, 0, Ease::InOutBack};
constexpr Vec3 kMachinePulse{0.9f, 0.9f, 1};
constexpr float kMachinePulseSeconds = 0.7f;

// The hint arrows at the design row and the screwdriver, stilled after the first wheel.
constexpr const char* kHintArrows[] = {"arrw_1", "arrw_2", "arrw_3"};

constexpr Row kNextIn{Motion::Move, {5.6f, -2.5f, 1}, 0.7f, 0, Ease::OutElastic};

}  // namespace

void TireFix::describe(TypeBuilder<TireFix>& t) {
  t.field("screws", &TireFix::screws)
      .field("carTireCount", &TireFix::carTireCount)
      .field("tireFixCount", &TireFix::tireFixCount)
      // Sent by the tap buttons, the arrivals of the tables' tweens and the screw trigger.
      .op("tapTireBtn", &TireFix::tapTireBtn)
      .op("carTiresBtn", &TireFix::carTiresBtn)
      .op("tapScrewBtn", &TireFix::tapScrewBtn)
      .op("next", &TireFix::next)
      .op("Btns", &TireFix::Btns)
      .op("dragTire", &TireFix::dragTire)
      .op("screwDriverBtn", &TireFix::screwDriverBtn)
      .op("showNext", &TireFix::showNext)
      .op("stopMachine", &TireFix::stopMachine);
}

SceneObject* TireFix::named(std::string_view name) const {
  return findObject(*this, name);
}

SceneObject* TireFix::screwGroup() const {
  return referencedObject(*this, screws, "screws");
}

void TireFix::start() {
  setStageAspect(world());
  GameManager& game = GameManager::Instance();
  game.tireBtnCheck = 0;
  // The machine's handle lights the arrow of every stage whose flag is up: only ours is.
  claimMachineArrows(&GameManager::tireArrw);
  // Class-wide, so an earlier visit in this run may have left it anywhere.
  screwCount = 0;
  for (int n = 1; n <= kTireDesignCount; ++n) {
    steps::play(*this, named(steps::numbered("btn", n)), designButtonIn(n),
                n == kTireDesignCount ? steps::Then("Btns") : steps::Then());
  }
}

// ---- Choosing the design ----------------------------------------------------------------------

void TireFix::Btns() {
  GameManager& game = GameManager::Instance();
  if (carTireCount > 1) {
    // The end of the stage, spelled so in the log.
    log().info("scene e n d");
    steps::celebrate(*this);
    steps::play(*this, named("screwdriver"), kScrewdriverOut, "showNext");
  } else if (game.tireBtnCheck <= 0) {
    for (int n = 1; n <= kTireDesignCount; ++n)
      steps::setButtonEnabled(*this, named(steps::numbered("btn", n)), true);
  } else {
    // The second wheel gets the first one's design: only its button is offered again.
    SceneObject* chosen = named(steps::numbered("btn", game.tireBtnCheck));
    steps::tint(*this, chosen, steps::kShown);
    steps::setButtonEnabled(*this, chosen, true);
  }
}

void TireFix::tapTireBtn(int num) {
  GameManager::Instance().tireBtnCheck = num;
  steps::tapFeedback(*this);
  for (int n = 1; n <= kTireDesignCount; ++n) {
    SceneObject* button = named(steps::numbered("btn", n));
    steps::play(*this, button, kDesignDims);
    steps::setButtonEnabled(*this, button, false);
  }
  const std::string design = steps::numbered("TireFix/tire", num);
  for (const char* tyre : {"cartire", "cartire_a"}) {
    if (auto* sprite = findComponent<SpriteRenderer>(*this, tyre)) sprite->setImage(design);
  }
  steps::play(*this, named("cartire"), kTireIn, [this] {
    steps::click(*this);
    showIndication();
  });
}

void TireFix::showIndication() {
  // The wheel offered is the first one not yet dressed, so a second call (two design buttons
  // let go together) marks the same wheel again and never one the car does not have.
  const int f = tireFixCount = carTireCount + 1;
  steps::setButtonEnabled(*this, named(steps::numbered("dummytire", f)), true);
  steps::tint(*this, named(steps::numbered("arrw", f)), steps::kShown);
}

// ---- Fitting the tyre -------------------------------------------------------------------------

void TireFix::carTiresBtn(int num) {
  steps::tapFeedback(*this);
  SceneObject* popup = named("popup");
  if (num >= 2 && popup) popup->setLocalPosition(kPopupAtSecondWheel);
  SceneObject* wheel = named(steps::numbered("dummytire", num));
  steps::setButtonEnabled(*this, wheel, false);
  steps::setColliderEnabled(*this, wheel, false);
  steps::tint(*this, named(steps::numbered("arrw", num)), steps::kHidden);
  steps::play(*this, popup, kPopupOpens, "dragTire");
}

void TireFix::dragTire() {
  SceneObject* tyre = named("cartire");
  if (!tyre) return;
  tyre->addComponent<tire_drag>();
  steps::pulse(*tyre, kTirePulse, kTirePulseSeconds, Ease::OutElastic);
}

void TireFix::showScrews() {
  steps::setActive(screwGroup(), true);
  showScrewDriverBtn();
}

void TireFix::showScrewDriverBtn() {
  steps::play(*this, named("screwdriver"), kScrewdriverIn, "screwDriverBtn");
}

void TireFix::screwDriverBtn() {
  SceneObject* screwdriver = named("screwdriver");
  if (!screwdriver) return;
  steps::setButtonEnabled(*this, screwdriver, true);
  screwdriver->setLocalScale({1, 1, 1});
  steps::pulse(*screwdriver, kScrewdriverPulse, kScrewdriverPulseSeconds, Ease::OutElastic);
}

// ---- Screwing ---------------------------------------------------------------------------------

void TireFix::tapScrewBtn() {
  const int s = ++screwCount;
  if (s > kScrewsPerWheel) return wheelScrewed();
  // Only the current screw can fire.
  SceneObject* screw = named(steps::numbered("screw", s));
  steps::setColliderEnabled(*this, screw, true);
  if (auto* trigger = componentOf<screw_col>(*this, screw)) trigger->setEnabled(true);
  SceneObject* screwdriver = named("screwdriver");
  steps::setButtonEnabled(*this, screwdriver, false);
  if (GameManager::Instance().tireArrw && screw) steps::tint(*this, screw->child(1), steps::kShown);
  if (screwdriver) world().tweens().killAll(*screwdriver);
  steps::play(*this, named(kMachine), kMachineIn, [this] { dragMachine(); });
}

void TireFix::wheelScrewed() {
  steps::play(*this, named(kMachine), kMachineOut, [this] {
    for (const char* name : kHintArrows) {
      SceneObject* arrow = named(name);
      if (!arrow) continue;
      world().tweens().hashPause(*arrow);
      if (auto* effect = componentOf<LeftArrowEffect>(*this, arrow)) effect->setEnabled(false);
      // A paused arrow would go on pointing at the design row and the machine button for the
      // whole second wheel and the end of the stage, where nothing waits for a tap.
      steps::tint(*this, arrow, steps::kHidden);
    }
    GameManager::Instance().tireArrw = false;
    popupOut();
  });
}

void TireFix::dragMachine() {
  SceneObject* machine = named(kMachine);
  if (!machine) return;
  handMachineOver(*this, *machine);
  steps::pulse(*machine, kMachinePulse, kMachinePulseSeconds, Ease::OutElastic);
}

void TireFix::stopMachine() {
  SoundManager::Loop(*this, &SoundManager::machineSound);
  startSequence(stopMachcine());
}

Sequence TireFix::stopMachcine() {
  co_await wait(kScrewSeconds);
  finishScrewing(*this, "screwmachine");
  tapScrewBtn();
}

// ---- Closing the wheel ------------------------------------------------------------------------

void TireFix::popupOut() {
  const int c = ++carTireCount;
  if (SceneObject* wheel = named(steps::numbered("dummytire", c))) {
    if (auto* sprite = componentOf<SpriteRenderer>(*this, wheel)) {
      sprite->setImage(steps::numbered("TireFix/tire", GameManager::Instance().tireBtnCheck));
      sprite->color = steps::kShown;
    }
  }
  steps::play(*this, named("popup"), kPopupCloses, [this] {
    steps::tint(*this, named("cartire_a"), steps::kHidden);
    steps::setActive(screwGroup(), false);
    screwCount = 0;
    Btns();
  });
}

void TireFix::showNext() {
  steps::play(*this, named("next"), kNextIn);
}

void TireFix::next() {
  world().loadScene(SceneIndex::Paint);
}

}  // namespace cw
