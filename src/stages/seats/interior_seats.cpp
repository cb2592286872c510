#include "stages/seats/interior_seats.h"

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/world.h"
#include "stages/seats/interiorseats_drag.h"
#include "toolkit/looping_effects.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The grid comes in and leaves at the end; the tool buttons come up, and shrink away at the end.
constexpr Row kGridIn{Motion::Move, {5.83f, -0.46f, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Row kGridOut{Motion::Move, {10, -0.46f, 1}, 0.7f, 0, Ease::OutBounce};
constexpr Row kHammerBtnUp{Motion::Move, {-5.25f, -2.62f, 1}, 0.7f, 0.1f, Ease::OutBack};
constexpr Row kMachineBtnUp{Motion::Move, {-5.25f, -0.54f, 1}, 0.7f, 0.3f, Ease::OutBack};
constexpr Row kHammerBtnOut{Motion::Scale, {0, 0, 1}, 0.7f, 0.1f, Ease::Linear};
constexpr Row kMachineBtnOut{Motion::Scale, {0, 0, 1}, 0.7f, 0.3f, Ease::Linear};
constexpr Row kItemDimmed{Motion::Colour, steps::kHalfShown, 0.7f};
constexpr Row kItemLit{Motion::Colour, steps::kShown, 0.7f};
constexpr steps::Glow kToolBtnGlow{{1, 1, 1}, {0.8f, 0.8f, 1}, 1, Ease::OutElastic, 0.7f};

// Every part comes to one work spot, but the tunnel, which comes to its own.
constexpr Row kPartIn{Motion::Move, {1.83f, -2.9f, 1}, 0.7f, 0.2f, Ease::OutElastic};
constexpr Row kTunnelIn{Motion::Move, {2.22f, -1.7f, 1}, 0.7f, 0.2f, Ease::OutElastic};

// The hammer comes in throbbing, knocks for a second on its rod and goes down out of sight.
constexpr Row kHammerIn{Motion::Move, {2.96f, -3.16f, 1}, 0.7f, 0, Ease::OutElastic};
constexpr Row kHammerOut{Motion::Move, {2.89f, -6.15f, 1}, 0.7f, 0, Ease::OutElastic};
constexpr float kKnockSeconds = 1;

// The machine comes to its work spot for every screw (and back there from each), screws for a
// second, and goes down after a rod's four.
constexpr Row kMachineIn{Motion::Move, {3.29f, -1.29f, 1}, 0.7f, 0, Ease::OutElastic};
constexpr Row kMachineOut{Motion::Move, {3.29f, -5, 1}, 0.7f, 0, Ease::OutElastic};
constexpr float kScrewingSeconds = 1;
constexpr Vec3 kToolPulse{0.9f, 0.9f, 1};

// Rod n's screws are kScrewsPerRod * (n - 1) + 1 .. kScrewsPerRod * n.
constexpr int lastScrewOf(int rod) {
  return kScrewsPerRod * rod;
}

}  // namespace

void InteriorSeats::describe(TypeBuilder<InteriorSeats>& t) {
  t.field("set1", &InteriorSeats::set1)
      .field("set2", &InteriorSeats::set2)
      .field("set3", &InteriorSeats::set3)
      .field("set4", &InteriorSeats::set4)
      // Sent by the tap buttons, the screws' trigger, the tweens' arrivals and the timer.
      .op("gridBtns", &InteriorSeats::gridBtns)
      .op("toolBtns", &InteriorSeats::toolBtns)
      .op("stopMachine", &InteriorSeats::stopMachine)
      .op("showBtns", &InteriorSeats::showBtns)
      .op("activeBtns", &InteriorSeats::activeBtns)
      .op("dragHammer", &InteriorSeats::dragHammer)
      .op("stophamme", &InteriorSeats::stophamme)
      .op("dragMachine", &InteriorSeats::dragMachine)
      .op("item3BtnActive", &InteriorSeats::item3BtnActive)
      .op("Btnfalse", &InteriorSeats::Btnfalse);
}

SceneObject* InteriorSeats::named(const char* name) const {
  return findObject(*this, name);
}

SceneObject* InteriorSeats::part(int k) const {
  return findObject(*this, steps::numbered("part", k));
}

void InteriorSeats::start() {
  // The counter outlives the scene: a finished stage left it at 17, and a second visit in the
  // same run would skip the first rod's screws.
  screwCheck = 0;
  GameManager::Instance().hammerCount = 0;
  claimMachineArrows(&GameManager::interiorSeatsArrw);
  steps::play(*this, named("grid"), kGridIn, "showBtns");
}

void InteriorSeats::showBtns() {
  steps::play(*this, named("btn1"), kHammerBtnUp);
  steps::play(*this, named("btn2"), kMachineBtnUp, "activeBtns");
}

// ---- The grid and the parts --------------------------------------------------------------------

void InteriorSeats::activeBtns() {
  SceneObject* item = findObject(*this, steps::numbered("item", ++gridBtnCount));
  steps::setButtonEnabled(*this, item, true);
  if (auto* wiggle = componentOf<grid_btn>(*this, item)) wiggle->setEnabled(true);
}

void InteriorSeats::gridBtns(int num) {
  SceneObject* item = findObject(*this, steps::numbered("item", num));
  steps::setButtonEnabled(*this, item, false);
  // Paused, not stopped: items 3, 4 and 5 wiggle on when they are lit again.
  if (item) world().tweens().hashPause(*item);
  steps::play(*this, item, kItemDimmed);
  steps::tapFeedback(*this);
  switch (num) {
    case 1:
    case 2:
      bringPart(part(num), true);
      break;
    case 3: {
      // The log says "no part" at the last rod, which still comes.
      const int r = ++steelRodCount;
      if (r >= kFirstRod + kRodCount - 1) log().info("no part");
      bringPart(part(r), true);
      break;
    }
    case 4: {
      // And "no screw" at the last set, which still shows.
      const int s = ++screwCount;
      if (s >= kRodCount) log().info("no screw");
      if (s <= kRodCount) showScrewSet(s);
      // What comes is the first rod, placed and hidden long since: nothing to hand over.
      bringPart(part(kFirstRod), false);
      break;
    }
    case 5:
      bringPart(part(++seatCount), true);
      break;
    default:
      break;
  }
}

void InteriorSeats::bringPart(SceneObject* p, bool handOver) {
  if (!p) return;
  const ObjectId id = handOver ? p->id() : ObjectId{};
  steps::play(*this, p, kPartIn, [this, id] { dragParts(id); });
}

void InteriorSeats::dragParts(ObjectId arrived) {
  ++toolBtnCount;
  // Only the part that has come gets its handle: a part still waiting out of sight has none,
  // so no touch (a letterbox bar's included) can place it early.
  if (SceneObject* p = world().get(arrived)) p->addComponent<interiorseats_drag>();
}

void InteriorSeats::showPart3() {
  SceneObject* tunnel = part(3);
  if (!tunnel) return;
  steps::play(*this, tunnel, kTunnelIn, [this, id = tunnel->id()] { dragParts(id); });
}

void InteriorSeats::showScrewSet(int s) {
  const ObjectId sets[kRodCount] = {set1, set2, set3, set4};
  steps::setActive(referencedObject(*this, sets[s - 1], steps::numbered("set", s)), true);
  machineBtn();
}

void InteriorSeats::machineBtn() {
  steps::lightButton(*this, named("btn2"), kToolBtnGlow);
}

void InteriorSeats::lightItem(const char* name) {
  SceneObject* item = named(name);
  if (!item) return;
  steps::play(*this, item, kItemLit);
  steps::setButtonEnabled(*this, item, true);
  if (auto* wiggle = componentOf<grid_btn>(*this, item)) wiggle->setEnabled(true);
  world().tweens().hashResume(*item);
}

void InteriorSeats::item3BtnActive() {
  lightItem("item3");
}

// ---- The tool buttons --------------------------------------------------------------------------

void InteriorSeats::toolBtns(int num) {
  steps::dimButton(*this, findObject(*this, steps::numbered("btn", num)));
  steps::tapFeedback(*this);
  if (num == 1) {
    steps::play(*this, named("hammer"), kHammerIn, "dragHammer");
  } else if (num == 2) {
    steps::play(*this, named(kMachine), kMachineIn, "dragMachine");
  }
}

// ---- The hammer --------------------------------------------------------------------------------

void InteriorSeats::activeHammerBtn() {
  steps::lightButton(*this, named("btn1"), kToolBtnGlow);
}

void InteriorSeats::dragHammer() {
  ++GameManager::Instance().hammerCount;
  SceneObject* hammer = named("hammer");
  if (!hammer) return;
  hammer->addComponent<interiorseats_drag>();
  steps::pulse(*hammer, kToolPulse, 1, Ease::OutElastic);
}

void InteriorSeats::hammering(SceneObject& hammers) {
  hammerHit = hammers.id();
  world().tweens().hashResume(hammers);
  if (auto* knock = componentOf<hammer_rotate>(*this, &hammers)) knock->setEnabled(true);
  invoke("stophamme", kKnockSeconds);
}

void InteriorSeats::stophamme() {
  if (SceneObject* hammer = referencedObject(*this, hammerHit, "hammerHit")) {
    if (auto* knock = componentOf<hammer_rotate>(*this, hammer)) knock->setEnabled(false);
    hammer->setLocalEulerAngles({0, 0, 0});
    world().tweens().hashPause(*hammer);
  }
  steps::play(*this, named("hammer"), kHammerOut, [this] {
    SoundManager::EndLoop(*this);
    steps::cheer(*this);
    steps::playParticles(*this, "task");
    lightItem("item4");
  });
}

// ---- The screw machine -------------------------------------------------------------------------

void InteriorSeats::dragMachine() {
  const int c = ++screwCheck;
  const int rod = GameManager::Instance().hammerCount;
  if (rod < 1 || rod > kRodCount) return;
  if (c <= lastScrewOf(rod)) {
    // Only the first rod's arrows show while the machine waits; later ones while it is held.
    armScrew(c, rod == 1);
    return;
  }
  if (rod < kRodCount) {
    screwCheck = lastScrewOf(rod);
    machineOut("item3BtnActive");
    return;
  }
  machineOut([this] {
    log().info("screw fixing done");
    steps::cheer(*this);
    steps::playParticles(*this, "task");
    item5Button();
  });
}

void InteriorSeats::armScrew(int c, bool arrowAtOnce) {
  SceneObject* machine = named(kMachine);
  if (!machine) return;
  handMachineOver(*this, *machine);
  steps::pulse(*machine, kToolPulse, 1, Ease::OutElastic);
  SceneObject* screw = findObject(*this, steps::numbered("screw", c));
  if (!screw) return;
  steps::setColliderEnabled(*this, screw, true);
  if (auto* trigger = componentOf<interiorseats_col>(*this, screw)) trigger->setEnabled(true);
  if (arrowAtOnce) steps::tint(*this, screw->child(1), steps::kShown);
}

void InteriorSeats::machineOut(steps::Then then) {
  steps::play(*this, named(kMachine), kMachineOut, std::move(then));
}

void InteriorSeats::stopMachine() {
  SoundManager::Loop(*this, &SoundManager::machineSound);
  startSequence(stopScrewing());
}

Sequence InteriorSeats::stopScrewing() {
  co_await wait(kScrewingSeconds);
  finishScrewing(*this, kMachine);
  steps::play(*this, named(kMachine), kMachineIn, "dragMachine");
}

// ---- The seats and the end ---------------------------------------------------------------------

void InteriorSeats::item5Button() {
  if (++finalSeatCount <= kSeatCount) {
    lightItem("item5");
    return;
  }
  log().info("scene end");
  GameManager::Instance().interiorSeatsArrw = false;
  steps::celebrate(*this);
  steps::play(*this, named("grid"), kGridOut, "Btnfalse");
}

void InteriorSeats::Btnfalse() {
  steps::play(*this, named("btn1"), kHammerBtnOut);
  steps::play(*this, named("btn2"), kMachineBtnOut);
}

}  // namespace cw
