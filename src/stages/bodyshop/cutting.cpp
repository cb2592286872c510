/*
 * Runs the body shop stage as one long chain in which a tween's arrival callback starts the next
 * step. lowerPartIn brings the lower parts one by one, sheetIn repeats the cutting table for five
 * sheets, and carFrameIn leads through three frames with four rounds of lifting, welding and
 * hammering. Between these links the chain rests until stopMachine, gunPos, showweldingMachine,
 * welderOut or rotateHammer is called. Progress lives in counters advanced on entry, some here and
 * some in GameManager, where lowerPartCount counts first the lower parts and later the car items.
 * The arrow buttons work beside the chain and move whichever arm rodHookCheck selects.
 */
#include "stages/bodyshop/cutting.h"

#include <string>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/bodyshop/steps.h"
#include "stages/bodyshop/tool_drags.h"
#include "toolkit/drag_handles.h"
#include "toolkit/looping_effects.h"
#include "toolkit/rotating_handles.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The camera's pans between the three work areas.
constexpr Row kCameraToTable{Motion::Move, {0.2f, 0, -10}, 1, 0.5f, Ease::Linear};
constexpr Row kCameraToFrames{Motion::Move, {13.6f, 0, -10}, 1, 0.5f, Ease::Linear};

// Lower part k comes along the belt to x -19.04; parts 7 to 10 sit lower on it.
constexpr Row partArrival(int k) {
  return {Motion::Move, {-19.04f, k >= 7 ? -1.1f : -0.84f, 0}, 1, 0.2f, Ease::Linear};
}

// The cutting table: the hook goes down with a sheet and up without it, the gun comes to rest
// beside the sheet (and springs back there when a sheet is cut), the cut piece drops away.
constexpr Vec3 kGunRest{4.57f, 0.07f, 1};
constexpr Row kHookDown{Motion::LocalMove, {3.92f, 2.97f, 1}, 1, 0, Ease::Linear};
constexpr Row kHookUp{Motion::LocalMove, {3.92f, 10, 1}, 1, 0, Ease::Linear};
constexpr Row kGunIn{Motion::Move, kGunRest, 0.7f, 0, Ease::OutElastic};
// Ends at the same point as kGunIn, so on the next sheet gunIn moves the gun nowhere and serves
// only to reach dragGun.
constexpr Row kGunBack{Motion::Move, kGunRest, 0.5f, 0, Ease::OutBack};
constexpr Row kCutPieceDrops{Motion::Move, {0, -7, 1}, 0.7f, 0.2f, Ease::Linear};
// Below the table, out of sight, once the cutting is over.
constexpr Vec3 kGunPutAway{4.57f, -6.83f, 0};
// Where the gun's grip is, in the gun's own space.
constexpr Vec3 kGunGripCenter{1.26f, -0.89f, 0};
constexpr Vec3 kGunGripSize{0.79f, 1.5f, 0.2f};
constexpr Vec3 kGunPulse{0.9f, 0.9f, 0.9f};

// Sheet s (1 .. 5): where the outline and the cut piece sit on it; none leaves them where the
// last sheet had them.
struct SheetLayout {
  std::optional<Vec3> sketch, cutPiece;
};
constexpr SheetLayout kSheetLayouts[kSheetCount] = {{},
                                                    {},
                                                    {Vec3{0, 0.03f, 0}, Vec3{0, 0.04f, 0}},
                                                    {Vec3{0, 0.12f, 0}, Vec3{0, 0.11f, 0}},
                                                    {Vec3{0, 0, 0}, Vec3{0, 0, 0}}};
// The hook's three pictures and their resources, the sheet number appended.
constexpr std::pair<const char*, const char*> kSheetPictures[] = {
    {"sheet1", "CarAssembling/sheet/sheet"},
    {"sketch1", "CarAssembling/sheet/sketch"},
    {"part_1", "CarAssembling/sheet/cutsheet"}};
// Sheet dots: red until cut, green when cut, fading out green when the sheet is done.
constexpr Color kDotRed{1, 0.13f, 0.2f, 1};
// Alpha 0 makes the dots vanish as they turn green; nextSheet has to tint them back to the opaque
// red.
constexpr Color kDotFaded{0.24f, 1, 0.01f, 0};

// The frame phase: frame c slides in, a car item rises into the arm's reach, a finished frame
// leaves upwards.
constexpr int kFrameCount = 3;
constexpr Row kFrameIn[kFrameCount] = {{Motion::Move, {17.44f, 2.05f, -1}, 1, 0, Ease::Linear},
                                       {Motion::Move, {17.44f, 0.71f, -1}, 1, 0, Ease::Linear},
                                       {Motion::Move, {17.44f, 0.71f, -1}, 1, 0, Ease::Linear}};
constexpr Row kItemRises{Motion::LocalMove, {0, 3.27f, 0}, 1, 0, Ease::Linear};
constexpr Row kFrameOut{Motion::Move, {17.44f, 8.21f, 1}, 0.7f, 0, Ease::Linear};

// Welding and hammering.
constexpr Row kWelderIn{Motion::Move, {7.88f, -1.59f, 1}, 0.7f, 0, Ease::OutElastic};
constexpr Row kWelderOut{Motion::Move, {15.74f, -7, 1}, 0.7f, 0, Ease::OutBack};
constexpr Vec3 kWelderGripCenter{1.12f, -0.63f, -1};
constexpr Vec3 kWelderGripSize{0.74f, 0.98f, 0};
constexpr Row kHammerIn{Motion::Move, {18.78f, 0.18f, 1}, 0.7f, 0, Ease::OutElastic};
constexpr Row kHammerOut{Motion::Move, {23, 2, 1}, 0.7f, 0, Ease::InOutBack};
constexpr Vec3 kToolPulse{0.9f, 0.9f, 1};
constexpr float kKnockSeconds = 1;
constexpr Row kNextIn{Motion::Move, {19.09f, 0, 1}, 0.7f, 0, Ease::OutElastic};

constexpr const char* kHintArrows[] = {"left", "right", "top", "bottom"};

// Does nothing for a tool without a BoxCollider, so it must run after the drag handle that brings
// the collider has been added.
void placeGrip(const Component& caller, SceneObject& tool, Vec3 center, Vec3 size) {
  if (auto* grip = componentOf<BoxCollider>(caller, &tool)) {
    grip->setCenter(center);
    grip->setSize(size);
  }
}

}  // namespace

// The op strings are what timed calls and hash moves send. "stopHammer" in rotateHammer and the
// endOfTravel names in moveArm must match an entry here, so a rename has to be made on both sides.
void Cutting::describe(TypeBuilder<Cutting>& t) {
  t.field("set1", &Cutting::set1)
      .field("set2", &Cutting::set2)
      .field("set3", &Cutting::set3)
      .field("set4", &Cutting::set4)
      .field("set5", &Cutting::set5)
      .field("sheet1", &Cutting::sheet1)
      .field("sheet2", &Cutting::sheet2)
      .field("sheet3", &Cutting::sheet3)
      .field("caritemSet1", &Cutting::caritemSet1)
      .field("caritemSet2", &Cutting::caritemSet2)
      .field("caritemSet3", &Cutting::caritemSet3)
      .field("hook1", &Cutting::hook1)
      .field("controller1", &Cutting::controller1)
      .field("controller2", &Cutting::controller2)
      .field("rodhook1", &Cutting::rodhook1)
      .field("rodhook2", &Cutting::rodhook2)
      .field("dotset1", &Cutting::dotset1)
      .field("dotset2", &Cutting::dotset2)
      .field("dotset3", &Cutting::dotset3)
      .field("dotset4", &Cutting::dotset4)
      // Sent by the arrow buttons, the arm's hash moves, the hammer's timer and "next".
      .op("btnLeft", &Cutting::btnLeft)
      .op("btnRight", &Cutting::btnRight)
      .op("btnUp", &Cutting::btnUp)
      .op("btnDown", &Cutting::btnDown)
      .op("btnLeftUp", &Cutting::btnLeftUp)
      .op("btnRightUp", &Cutting::btnRightUp)
      .op("btnUpUp", &Cutting::btnUpUp)
      .op("btnDownUp", &Cutting::btnDownUp)
      .op("leftPause", &Cutting::leftPause)
      .op("rightPause", &Cutting::rightPause)
      .op("upPause", &Cutting::upPause)
      .op("downPause", &Cutting::downPause)
      .op("stopHammer", &Cutting::stopHammer)
      .op("next", &Cutting::next);
}

// J runs from 1 to kWeldJobCount and is not checked. A constexpr table of addresses needs flags
// with static storage, so their values outlive a single Cutting and lowerPartIn has to clear them.
bool& Cutting::check(int j) {
  static constexpr bool* kChecks[kWeldJobCount] = {&check1, &check2, &check3, &check4};
  return *kChecks[j - 1];
}

void Cutting::start() {
  lowerPartIn();
}

SceneObject* Cutting::named(std::string_view name) const {
  return findObject(*this, name);
}

SceneObject* Cutting::sheetDots(int s) const {
  static constexpr ObjectId Cutting::*kSets[kSheetCount] = {
      &Cutting::set1, &Cutting::set2, &Cutting::set3, &Cutting::set4, &Cutting::set5};
  // Callers may pass a count that has run past the last sheet: after the fifth, sheetCount becomes
  // 6 and this returns null, which they test for.
  if (s < 1 || s > kSheetCount) return nullptr;
  return referencedObject(*this, this->*kSets[s - 1], steps::numbered("set", s));
}

SceneObject* Cutting::weldDots(int j) const {
  static constexpr ObjectId Cutting::*kSets[kWeldJobCount] = {&Cutting::dotset1, &Cutting::dotset2,
                                                              &Cutting::dotset3, &Cutting::dotset4};
  if (j < 1 || j > kWeldJobCount) return nullptr;
  return referencedObject(*this, this->*kSets[j - 1], steps::numbered("dotset", j));
}

// C must be 1 to 3, since the table is indexed without a check; itemSet has the same precondition.
// carFrameIn returns early on other values, and frameLeaves, which asks for c + 1, is called with
// 1 and 2 only.
SceneObject* Cutting::frame(int c) const {
  static constexpr ObjectId Cutting::*kFrames[kFrameCount] = {&Cutting::sheet1, &Cutting::sheet2,
                                                              &Cutting::sheet3};
  return referencedObject(*this, this->*kFrames[c - 1], steps::numbered("sheet", c));
}

SceneObject* Cutting::itemSet(int c) const {
  static constexpr ObjectId Cutting::*kSets[kFrameCount] = {
      &Cutting::caritemSet1, &Cutting::caritemSet2, &Cutting::caritemSet3};
  return referencedObject(*this, this->*kSets[c - 1], steps::numbered("caritemSet", c));
}

// ---- Lower parts ----------------------------------------------------------------------------

void Cutting::lowerPartIn() {
  setStageAspect(world());
  GameManager& game = GameManager::Instance();
  game.hammerCount = 0;
  // These resets run again for every lower part. That does not disturb the later phases, because
  // they begin only after the last part has gone through endLowerParts.
  sheetCount = 0;
  carFrameCount = 0;
  hammeringCount = 0;
  game.rodHookCheck = true;
  for (int j = 1; j <= kWeldJobCount; ++j)
    check(j) = false;

  // Counted on entry: from 0 the first call brings "part1", the return from stopMachine brings
  // "part2", and the call after the last part finds k above kLowerPartCount and closes the phase.
  const int k = ++game.lowerPartCount;
  if (k <= kLowerPartCount) {
    bringLowerPart(k);
  } else {
    endLowerParts();
  }
}

void Cutting::bringLowerPart(int k) {
  if (auto* belt = findComponent<Animator>(*this, "belt")) belt->setEnabled(true);
  steps::play(*this, named(steps::numbered("part", k)), partArrival(k), [this, k] {
    steps::hits(*this);
    // The collider comes on only at arrival, so the part cannot be touched while the belt still
    // carries it.
    steps::setColliderEnabled(*this, named(steps::numbered("part", k)), true);
    stopBelt();
  });
}

void Cutting::stopBelt() {
  if (auto* belt = findComponent<Animator>(*this, "belt")) belt->setEnabled(false);
}

// Swaps the current part for its outline: with lowerPartCount 3, "part3a" fades in while "part3"
// fades out. The count is only read here; the end of the part's own fade calls lowerPartIn, which
// advances it. The outline's fade drives nothing.
void Cutting::stopMachine() {
  const int k = GameManager::Instance().lowerPartCount;
  if (SceneObject* outline = named(steps::numbered("part", k) + "a")) {
    world().tweens().color(*outline, steps::kShown, 0.5f).delay(0.2f);
  }
  if (SceneObject* part = named(steps::numbered("part", k))) {
    world().tweens().color(*part, steps::kHidden, 0.5f).onComplete(*this, [this] {
      lowerPartIn();
    });
  }
}

// Takes the drag and rotation handles and their colliders off the cabin and the lever, so neither
// answers to touch any more, then pans to the table. Cutting starts only when the camera has
// arrived.
void Cutting::endLowerParts() {
  log().info("lower parts done");
  endPhase(referencedObject(*this, controller1, "controller1"));
  stopBelt();
  if (SceneObject* cabin = named("box")) {
    cabin->removeComponent<box_move>();
    cabin->removeComponent<BoxCollider>();
  }
  if (SceneObject* lever = named("arrow")) {
    lever->removeComponent<screwdriveRotation>();
    lever->removeComponent<BoxCollider>();
  }
  steps::play(*this, named("Main Camera"), kCameraToTable, [this] { sheetIn(); });
}

// Shared by the end of the lower parts and the end of the stage. A null panel skips only the
// panel; the hint arrows are still stopped and the celebration still plays.
void Cutting::endPhase(SceneObject* panel) {
  if (panel) switchOffArmPanel(*this, *panel);
  for (const char* name : kHintArrows) {
    SceneObject* arrow = named(name);
    if (!arrow) continue;
    if (auto* effect = componentOf<ArrowEffect>(*this, arrow)) effect->setEnabled(false);
    world().tweens().hashStop(*arrow);
  }
  steps::celebrate(*this);
}

// ---- Cutting ---------------------------------------------------------------------------------

void Cutting::sheetIn() {
  const int s = ++sheetCount;
  if (s <= kSheetCount) {
    prepareSheet(s);
  } else {
    endCutting();
  }
}

// Dresses the one hook for sheet s before it comes down, so the pictures change while it is up.
// For sheet 3 the outline moves to y 0.03, the cut piece to y 0.04, and the pictures become
// "sheet3", "sketch3" and "cutsheet3". Sheet 2 has no layout, so its piece stays at the origin
// where sheetOut put it.
void Cutting::prepareSheet(int s) {
  // Only the dots of this sheet may be live.
  for (int before = 1; before < s; ++before)
    steps::setActive(sheetDots(before), false);
  steps::setActive(sheetDots(s), true);

  const SheetLayout& layout = kSheetLayouts[s - 1];
  if (SceneObject* sketch = layout.sketch ? named("sketch1") : nullptr) {
    sketch->setLocalPosition(*layout.sketch);
  }
  if (SceneObject* piece = layout.cutPiece ? named("part_1") : nullptr) {
    piece->setLocalPosition(*layout.cutPiece);
  }
  for (const auto& [picture, resource] : kSheetPictures) {
    if (auto* sprite = findComponent<SpriteRenderer>(*this, picture)) {
      sprite->setImage(steps::numbered(resource, s));
    }
  }
  steps::play(*this, named("hook1"), kHookDown, [this] {
    steps::taskHits(*this);
    gunIn();
  });
}

void Cutting::gunIn() {
  steps::play(*this, named("welding"), kGunIn, [this] { dragGun(); });
}

void Cutting::dragGun() {
  // nextSheet sets dotCount back to 0 before the next sheet, so this yields dot 1 there. Only that
  // dot's collider is switched on below.
  const int dot = ++GameManager::Instance().dotCount;
  SceneObject* gun = named("welding");
  if (!gun) return;
  // The gun lost its collider with the last sheet; the handle brings a new one.
  gun->addComponent<gun_drag>();
  placeGrip(*this, *gun, kGunGripCenter, kGunGripSize);
  steps::pulse(*gun, kGunPulse, 0.5f);
  if (SceneObject* set = sheetDots(sheetCount))
    steps::setColliderEnabled(*this, dotOf(*this, *set, dot), true);
}

// Called when the sheet is cut. The dots fade on their own with no callback; it is the gun's
// return to rest that leads on to sheetOut.
void Cutting::gunPos() {
  if (SceneObject* set = sheetDots(sheetCount)) {
    for (int i = 0; i < set->childCount(); ++i)
      world().tweens().color(*set->child(i), kDotFaded, 0.7f);
  }
  steps::play(*this, named("welding"), kGunBack, [this] {
    steps::taskHits(*this);
    steps::cheer(*this);
    sheetOut();
  });
}

void Cutting::sheetOut() {
  log().info("d");
  steps::play(*this, named("part_1"), kCutPieceDrops, [this] {
    if (SceneObject* piece = named("part_1")) {
      // Hidden before it is moved, so the piece is not seen jumping from below the table back onto
      // the sheet. nextSheet shows it again once the hook is up.
      steps::tint(*this, piece, steps::kHidden);
      piece->setLocalPosition({0, 0, 0});
    }
    nextSheet();
  });
}

void Cutting::nextSheet() {
  steps::play(*this, named("hook1"), kHookUp, [this] {
    steps::tint(*this, named("part_1"), steps::kShown);
    steps::taskHits(*this);
    steps::cheer(*this);
    // Must come before sheetIn, which advances sheetCount: until then the count still names the
    // sheet just cut, whose dots are to turn red again.
    if (SceneObject* set = sheetDots(sheetCount)) {
      for (int i = 0; i < set->childCount(); ++i)
        steps::tint(*this, set->child(i), kDotRed);
    }
    GameManager::Instance().dotCount = 0;
    sheetIn();
  });
}

void Cutting::endCutting() {
  log().info("cutting end");
  // The object "welding" serves twice, as the cutting gun here and as the welder in the frame
  // phase, where showweldingMachine brings it back into view.
  if (SceneObject* gun = named("welding")) gun->setLocalPosition(kGunPutAway);
  steps::cheer(*this);
  steps::playParticles(*this, "endtask");
  steps::play(*this, named("Main Camera"), kCameraToFrames, [this] { beginFramePhase(); });
}

void Cutting::beginFramePhase() {
  GameManager& game = GameManager::Instance();
  // The counter starts afresh for the car items, so the first carRobotArm raises "caritem1".
  // Without this it would go on from the number of lower parts.
  game.lowerPartCount = 0;
  // From here on moveArm uses the second arm's end points. The first arm's objects are switched
  // off and the second's on to match, while the buttons keep addressing "hook" and "rod" by name.
  game.rodHookCheck = false;
  steps::setActive(referencedObject(*this, hook1, "hook1"), false);
  steps::setActive(referencedObject(*this, rodhook1, "rodhook1"), false);
  steps::setActive(referencedObject(*this, controller1, "controller1"), false);
  steps::setActive(referencedObject(*this, rodhook2, "rodhook2"), true);
  steps::setActive(referencedObject(*this, controller2, "controller2"), true);
  carFrameIn();
}

// ---- The arrow buttons -------------------------------------------------------------------------

void Cutting::moveArm(const ArmTravel& travel) {
  SceneObject* part = named(travel.part);
  if (!part) return;
  const Vec2 end =
      GameManager::Instance().rodHookCheck
          ? travel.firstArm
          : Vec2{travel.secondArmX, travel.secondArmY.value_or(part->localPosition().y)};
  Tweens& tweens = world().tweens();
  // pauseArm leaves the part's hash moves paused after the last release, so they are resumed
  // before a new move is given.
  tweens.hashResume(*part);
  tweens.moveTo(*part, {{"x", end.x},
                        {"y", end.y},
                        {"time", travel.time},
                        {"islocal", true},
                        {"easeType", "linear"},
                        {"oncomplete", travel.endOfTravel},
                        {"oncompletetarget", object()}});
}

void Cutting::pauseArm(const char* part) {
  if (SceneObject* o = named(part)) world().tweens().hashPause(*o);
}

void Cutting::btnLeft() {
  moveArm(kArmLeft);
}
void Cutting::btnRight() {
  moveArm(kArmRight);
}
void Cutting::btnUp() {
  moveArm(kArmUp);
}
void Cutting::btnDown() {
  moveArm(kArmDown);
}
// A button's release and the matching end of travel do the same thing: left and right pause
// "hook", up and down pause "rod".
void Cutting::btnLeftUp() {
  pauseArm("hook");
}
void Cutting::btnRightUp() {
  pauseArm("hook");
}
void Cutting::btnUpUp() {
  pauseArm("rod");
}
void Cutting::btnDownUp() {
  pauseArm("rod");
}
void Cutting::leftPause() {
  pauseArm("hook");
}
void Cutting::rightPause() {
  pauseArm("hook");
}
void Cutting::upPause() {
  pauseArm("rod");
}
void Cutting::downPause() {
  pauseArm("rod");
}

// ---- Frames and car items --------------------------------------------------------------------

void Cutting::carFrameIn() {
  const int c = ++carFrameCount;
  log().info("inside1");
  GameManager::Instance().checkRoboticArms = false;
  // The count is 1 to 3 for real frames; beyond that nothing is shown or moved, which also keeps
  // the kFrameIn index in range.
  if (c < 1 || c > kFrameCount) return;
  for (int other = 1; other <= kFrameCount; ++other) {
    steps::setActive(frame(other), other == c);
    steps::setActive(itemSet(other), other == c);
  }
  steps::play(*this, frame(c), kFrameIn[c - 1], [this] {
    steps::taskHits(*this);
    steps::cheer(*this);
    carRobotArm();
  });
}

// Raises the next car item for the arm. The callback reads lowerPartCount again instead of using
// n, so the count must not change while the item is rising or another item's collider would be
// switched on.
void Cutting::carRobotArm() {
  log().info("inside2");
  const int n = ++GameManager::Instance().lowerPartCount;
  if (SceneObject* panel = named("controller2")) switchOnPanel(*this, *panel);
  steps::play(*this, named(steps::numbered("caritem", n)), kItemRises, [this] {
    steps::setColliderEnabled(
        *this, named(steps::numbered("caritem", GameManager::Instance().lowerPartCount)), true);
  });
}

// ---- Welding and hammering -------------------------------------------------------------------

void Cutting::showweldingMachine() {
  log().info("welder");
  const int j = ++counterCheckBool;
  steps::play(*this, named("welding"), kWelderIn, [this] { dragWelding(); });
  // The welder has already been sent in at this point; a job number outside the table only leaves
  // out the flag and the dots.
  if (j < 1 || j > kWeldJobCount) return;
  const WeldJob& job = kWeldJobs[j - 1];
  check(j) = true;
  // Every job counts from its own first dot, the first one too, whatever an earlier visit left.
  GameManager::Instance().dotsCounter = job.firstDot;
  SceneObject* set = weldDots(j);
  steps::setActive(set, true);
  if (set) steps::setColliderEnabled(*this, dotOf(*this, *set, job.firstDot), true);
}

void Cutting::dragWelding() {
  SceneObject* tool = named("welding");
  if (!tool) return;
  tool->addComponent<welding_drag>();
  // The welder shares its object with the pulsing gun, so its scale is put back to full size
  // before the new pulse begins.
  tool->setLocalScale({1, 1, 1});
  steps::pulse(*tool, kToolPulse, 0.5f);
  placeGrip(*this, *tool, kWelderGripCenter, kWelderGripSize);
}

void Cutting::welderOut() {
  steps::play(*this, named("welding"), kWelderOut, [this] { showHammer(); });
}

void Cutting::showHammer() {
  steps::play(*this, named("hammer"), kHammerIn, [this] { dragHammer(); });
}

void Cutting::dragHammer() {
  SceneObject* hammer = named("hammer");
  if (!hammer) return;
  // From the second job on the hammer lost its collider at the last drop; the handle brings one.
  hammer->addComponent<hammer_drag>();
  steps::pulse(*hammer, kToolPulse, 0.5f);
}

// The knocking has no end of its own: the timed call to stopHammer, one second later, switches it
// off and moves the stage on.
void Cutting::rotateHammer(SceneObject& hammer) {
  if (auto* knock = componentOf<ham_rotate>(*this, &hammer)) knock->setEnabled(true);
  invoke("stopHammer", kKnockSeconds);
}

void Cutting::stopHammer() {
  SceneObject* hammer = named("hammer");
  if (!hammer) return;
  // Paused before the angle is reset, so that a running hash move cannot turn the hammer again
  // after it has been straightened.
  world().tweens().hashPause(*hammer);
  SoundManager::EndLoop(*this);
  hammer->setLocalEulerAngles({0, 0, 0});
  if (auto* knock = componentOf<ham_rotate>(*this, hammer)) knock->setEnabled(false);
  steps::play(*this, hammer, kHammerOut, [this] { nextDoor(); });
  steps::taskHits(*this);
  steps::cheer(*this);
}

// Four hammerings cover three frames. Frame 1 takes two: the first leads to "caritem2" on the same
// frame, the second sends the frame out. The third sends out frame 2, and the fourth, on frame 3,
// ends the stage.
void Cutting::nextDoor() {
  const int h = ++hammeringCount;
  if (h == 1) {
    carRobotArm();
  } else if (h == 2) {
    log().info("first frame out");
    frameLeaves(1);
  } else if (h == 3) {
    frameLeaves(2);
  } else {
    endStage();
  }
}

// C must match carFrameCount, because carFrameIn picks the next frame by advancing that count:
// after frameLeaves(1) it goes from 1 to 2 and slides in frame 2. The frames up to c are switched
// off only once frame c has left the view.
void Cutting::frameLeaves(int c) {
  steps::play(*this, named(steps::numbered("carframe", c)), kFrameOut, [this, c] {
    for (int done = 1; done <= c; ++done) {
      steps::setActive(frame(done), false);
      steps::setActive(itemSet(done), false);
    }
    steps::setActive(frame(c + 1), true);
    steps::setActive(itemSet(c + 1), true);
    carFrameIn();
  });
}

// Frame 3 stays in place. The arm's panel and hint arrows are switched off before "next" slides
// in, and the scene changes only when that button sends the op next.
void Cutting::endStage() {
  log().info("all frames fixed, scene end");
  endPhase(named("controller2"));
  steps::play(*this, named("next"), kNextIn);
}

void Cutting::next() {
  world().loadScene(SceneIndex::Interior);
}

}  // namespace cw
