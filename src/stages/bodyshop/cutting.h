// Cutting, the controller of the body shop (scene 2), on the object "Cutting". The stage runs
// through three work areas the camera pans between: ten lower parts come along the belt and the
// first robot arm sets each on its outline; five sheets come down on the crane hook and the
// cutting gun traces 25 dots on each; three frames come in, the second robot arm lifts four car
// items onto them, and each item is welded along its dots and hammered. Then "next" slides in
// and leads to the interior. Every step is started by a tween's arrival, a timed call, a tap
// button or a trigger; nothing runs per frame. The gun and weld dots (dots_col), the magnets
// (robotarm_col) and the tool handles (gun_drag, welding_drag, hammer_drag) call in through the
// object "Cutting". The arm's travel and the weld jobs are tables the autoplay player reads too.
#pragma once

#include <optional>
#include <string_view>

#include "platform/component.h"
#include "platform/math.h"

namespace cw {

class SceneObject;

/// Where an arrow button drives the arm in use, and in how long the whole way takes from
/// wherever the arm is (so it slows down near the end).
struct ArmTravel {
  const char* part;                 // "hook" (the carriage) or "rod"
  Vec2 firstArm;                    // end of travel, local x and y, in the lower-parts phase
  float secondArmX;                 // local x in the frame phase
  std::optional<float> secondArmY;  // local y in the frame phase; none: the height it has
  float time;
  const char* endOfTravel;  // the operation the arrival sends to "Cutting"
};

inline constexpr ArmTravel kArmLeft{"hook", {-19.3f, 2.03f}, 8.04f, std::nullopt,
                                    2.5f,   "leftPause"};
inline constexpr ArmTravel kArmRight{"hook", {-7.8f, 2.03f}, 17.3f, std::nullopt, 3, "rightPause"};
inline constexpr ArmTravel kArmDown{"rod", {0, -2.09f}, 0, -2.7f, 1, "downPause"};
inline constexpr ArmTravel kArmUp{"rod", {0, 0.84f}, 0, 0.84f, 1, "upPause"};

/// One weld job: its first dot, and the dotsCounter value that ends it.
struct WeldJob {
  int firstDot;
  int bound;
};

inline constexpr WeldJob kWeldJobs[] = {{1, 5}, {5, 9}, {9, 18}, {18, 22}};
inline constexpr int kWeldJobCount = 4;

/// Dots on each sheet; the gun must touch them in order.
inline constexpr int kDotsPerSheet = 25;
inline constexpr int kSheetCount = 5;
inline constexpr int kLowerPartCount = 10;

class Cutting : public Component {
 public:
  static constexpr const char* kTypeName = "Cutting";
  static void describe(TypeBuilder<Cutting>& t);

  // Set in the scene.
  ObjectId set1, set2, set3, set4, set5;  // dot set of each sheet: "dot1" .. "dot25"
  ObjectId sheet1, sheet2, sheet3;        // the frames of the frame phase
  ObjectId caritemSet1, caritemSet2, caritemSet3;
  ObjectId hook1;
  ObjectId controller1, controller2;  // arrow-button panels of the first and second arm
  ObjectId rodhook1, rodhook2;
  ObjectId dotset1, dotset2, dotset3, dotset4;  // weld dots of each job

  int hammeringCount = 0;    // hammer jobs finished
  int counterCheckBool = 0;  // weld jobs started

  // Shared with the dots and the magnets.
  inline static int sheetCount = 0;     // the sheet being cut, 1 .. 5; 6 ends the cutting
  inline static int carFrameCount = 0;  // the frame in the frame phase, 1 .. 3
  inline static bool check1 = false, check2 = false, check3 = false, check4 = false;
  /// check1 .. check4: weld job J (1 .. 4) is running.
  static bool& check(int j);

  void start() override;

  // Lower parts.
  /// Brings lower part k = lowerPartCount + 1 along the belt; after the tenth, ends the phase.
  void lowerPartIn();
  void stopBelt();
  /// Lower part k is on its outline: the outline turns solid, the part fades, the next comes.
  void stopMachine();

  // Cutting.
  /// Lowers sheet sheetCount + 1 on the hook; after the fifth, pans on to the frames.
  void sheetIn();
  void gunIn();
  /// Hands the gun to the player and lights the sheet's first dot.
  void dragGun();
  /// The 25th dot is cut: the dots fade and the gun goes back to rest.
  void gunPos();
  void sheetOut();
  void nextSheet();

  // The arrow buttons (touch down, touch up) and the arm's end of travel.
  void btnLeft();
  void btnRight();
  void btnUp();
  void btnDown();
  void btnLeftUp();
  void btnRightUp();
  void btnUpUp();
  void btnDownUp();
  void leftPause();
  void rightPause();
  void upPause();
  void downPause();

  // Frames and car items.
  /// Slides frame carFrameCount + 1 in.
  void carFrameIn();
  /// Raises the next car item into the second arm's reach and switches its buttons on.
  void carRobotArm();

  // Welding and hammering.
  /// The next weld job: the welding tool comes and the job's first dot lights.
  void showweldingMachine();
  void dragWelding();
  void welderOut();
  void showHammer();
  void dragHammer();
  /// The hammer was dropped on the work: it knocks for a second.
  void rotateHammer(SceneObject& hammer);
  void stopHammer();
  /// After a hammer job: the next item, the next frame, or the end of the stage.
  void nextDoor();
  void next();

  /// The dot set of sheet S and the weld-dot set of job J; nullptr outside 1 .. 5 and 1 .. 4,
  /// or after an error line when the scene left the reference unset.
  SceneObject* sheetDots(int s) const;
  SceneObject* weldDots(int j) const;

 private:
  SceneObject* named(std::string_view name) const;
  SceneObject* frame(int c) const;
  SceneObject* itemSet(int c) const;
  void moveArm(const ArmTravel& travel);
  void pauseArm(const char* part);
  void bringLowerPart(int k);
  void endLowerParts();
  void prepareSheet(int s);
  void endCutting();
  void beginFramePhase();
  void frameLeaves(int c);
  void endStage();
  /// What ends the lower-parts phase and the stage alike: PANEL off, the hint arrows still, a
  /// cheer and "endtask" with its sound.
  void endPhase(SceneObject* panel);
};

}  // namespace cw
