// Interior, the controller of the interior stage (scene 3), on the object "Interior". The part
// grid slides in and two tool buttons come up; the child taps the wiggling grid item and drags
// its part onto its place. After part 1 the screw machine drives the screw and the glue tube
// runs along 21 dots; parts 2 to 5 follow from the grid; then the wrench tightens the back seat
// and parts 6 to 11 come in one by one. Then "next" slides in and leads to the doors. Every step
// starts from a tween's arrival, a timed call, a tap button, the handle interior_drag (through
// the object "Interior") or the screw's trigger (stopMachine); nothing runs per frame.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/timers.h"
#include "toolkit/drop_window.h"

namespace cw {

class SceneObject;

/// Grid items, and the parts they bring; the later parts come in by themselves.
inline constexpr int kGridItemCount = 5;
inline constexpr int kInteriorPartCount = 11;
/// Glue dots the tube runs along, 0.2 s each.
inline constexpr int kGlueDotCount = 21;

/// Where the glue tube and the wrench are taken from the player: their origin strictly inside
/// these windows.
inline constexpr DropWindow kGlueWindow{3.84f, 4.76f, -0.28f, 0.28f};
inline constexpr DropWindow kWrenchWindow{-4.21f, -1.84f, -1.16f, 0.54f};

class Interior : public Component {
 public:
  static constexpr const char* kTypeName = "Interior";
  static void describe(TypeBuilder<Interior>& t);

  // Set in the scene: the screw of part 1, inactive until the part is placed.
  ObjectId screw_1;

  int gridBtnCount = 0;  // grid items lit so far; 6 ends the grid phase
  int dotCount = 1;      // the glue dot the tube travels to
  int btnCount = 0;      // tool buttons lit so far (1 the machine, 2 the glue)
  int toolBtnCount = 0;  // grid parts handed to the player
  ObjectId wrench_;      // the fixed wrench, while it swings
  int newParts = 5;      // the later part in play (6 .. 11); 12 ends the stage

  void start() override;

  // Tap buttons.
  /// Grid item NUM was tapped: it dims, and parts 1 .. 5 come to the work spot.
  void gridBtns(int num);
  /// Tool button NUM was tapped: it dims, and 1 brings the machine, 2 the glue tube.
  void toolBtns(int num);
  void next();

  // Called by interior_drag and the screw's trigger, and along the stage's own chain.
  /// Lights the next grid item; after the fifth, parks the grid and brings the wrench.
  void activeBtns();
  /// Lights the next tool button: the machine's after part 1, the glue's after the screwing.
  void showMachine();
  /// Brings the next later part, or ends the stage after the eleventh.
  void nextParts();
  /// Runs the tube to the glue dot dotCount, and on along the line.
  void move_glue(SceneObject& glue);
  /// The wrench is in its window: it swings for 1.5 s.
  void rotateWrench(SceneObject& wrench);
  /// The machine is on the screw: it screws for a second.
  void stopMachine();

  // Steps of the chain, called by name from tween completions and timed calls.
  void showBtns();
  void dragParts();
  void dragMachine();
  void dragGlue();
  void dragWrench();
  void stopWrench();
  void dragNewParts();
  void btnsOut();
  void shownext();

 private:
  SceneObject* named(const char* name) const;
  SceneObject* part(int k) const;
  Sequence stopScrewing();
  void endGlue(ObjectId glue);
};

}  // namespace cw
