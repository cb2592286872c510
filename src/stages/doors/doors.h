// Doors, the controller of the doors stage (scene 4), on the object "Doors". Two doors are built
// on the bench with the same steps, the front door and then the back door: the door body slides
// in, and from the grid the child calls the parts one by one and drags each onto its place;
// part 1 gets four screws and part 6 a fifth, driven with the screw machine; the glue tube runs
// along 29 glue dots, the rubber seal goes on the glue, and the last part finishes the door.
// After the back door "next" leads to the back side. Every step is started by a tween's arrival,
// a timed sequence, a tap button, the door handle door_drag (a part or the tube in place) or a
// screw's trigger doorscrew_col; nothing runs per frame. GameManager::doorCheck tells the two
// passes apart, and DoorPass holds the names each pass uses.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/timers.h"
#include "toolkit/drop_window.h"
#include "toolkit/stage_steps.h"

namespace cw {

class SceneObject;
class Doors;

/// What differs between the front door pass and the back door pass: the prefixes of the parts'
/// and glue dots' names ("part" + n, "part" + n + "a", "dot" + d), the glue paste, and which of
/// the controller's references are this door's screw set, fifth screw, body and group.
struct DoorPass {
  const char* part;
  const char* dot;
  const char* paste;
  ObjectId Doors::*screwSet;
  ObjectId Doors::*fifthScrew;
  ObjectId Doors::*body;
  ObjectId Doors::*otherBody;
  ObjectId Doors::*group;
  /// Screws 1 .. 4 of this door show the hint arrows "arrw1" .. "arrw4" when they are armed.
  bool screwArrows;
};

/// Glue dots on each door; the tube visits them in order.
inline constexpr int kDoorGlueDots = 29;
/// Parts of each door.
inline constexpr int kDoorParts = 8;
/// Where a called part waits to be taken, and the rubber seal (part 7).
inline constexpr Vec3 kDoorPartSpot{-2, -3.04f, 1};
inline constexpr Vec3 kDoorSealSpot{-1.01f, -2.35f, 1};
/// Where the screw machine and the glue tube wait to be taken.
inline constexpr Vec3 kDoorMachineSpot{3.06f, -1.58f, 1};
inline constexpr Vec3 kDoorGlueSpot{3.92f, -1.58f, 1};
/// Where the glue tube takes hold of the glue line: its origin strictly inside this window.
inline constexpr DropWindow kDoorGlueWindow{1.6f, 3.09f, -0.5f, 0.32f};

/// How "btn1" lights for the screw machine: its scale set to 1, a throb to 0.9, full colour.
inline constexpr steps::Glow kDoorMachineButtonGlow{
    {1, 1, 1}, {0.9f, 0.9f, 1}, 0.5f, std::nullopt, 0.7f};

class Doors : public Component {
 public:
  static constexpr const char* kTypeName = "Doors";
  static void describe(TypeBuilder<Doors>& t);

  // Set in the scene.
  ObjectId front_Door, back_Door;              // the door groups
  ObjectId steel_front_door, steel_back_door;  // the door bodies
  ObjectId sset1, sset_2;                      // screws 1 .. 4 of each door
  ObjectId secrew5, secrew_5;                  // the fifth screw of each door

  int gridBtnCount = 0;       // grid items lit so far in the pass
  int machineScrewCount = 0;  // screws handed to the machine so far in the pass
  int otherPieces = 3;        // the extra part being brought: 4, 5; 6 lights grid item 4
  int dotCount = 1;           // the glue dot the tube travels to; 30 ends the run

  /// The grid item last tapped, 1 .. 5.
  inline static int partCount = 0;

  /// The pass being played, by GameManager::doorCheck.
  static const DoorPass& pass();

  void start() override;

  // Tap buttons.
  void gridBtns(int num);
  void toolBtns(int num);
  void next();

  // Called by door_drag and doorscrew_col.
  /// Part 2 placed: the tool buttons' slide-ins play again, then grid item 3 lights.
  void showParts();
  /// Part 3, 4 or 5 placed: the next extra part comes, or after part 5 grid item 4 lights.
  void other_Pieces();
  /// Part 6 placed: the fifth screw shows and "btn1" lights.
  void machine_again();
  /// Part 7 placed: grid item 5 lights.
  void showGridBtn();
  /// Part 8 placed: the grid leaves and the door is done.
  void front_Door_Out();
  /// The tube GLUE is on the glue line: it hops to the next glue dot.
  void move_glue(SceneObject& glue);
  /// The machine is on screw 1 .. 4 and drilling.
  void stopMachine();
  /// The machine is on the fifth screw and drilling.
  void stop_mach();

  // The chain of steps.
  void showFrontItems();
  void activeBtns();
  void dragParts();
  void dragPart6();
  void dragPart8();
  void drag_pieces();
  void showMachine();
  void dragMachine();
  void glueToolBtn();
  void dragGlue();
  void showRubber();
  void dragpart7();
  void door_front();
  void showBackDoorAssemble();
  void grid_out();
  void shownext();

  /// What the reference field FIELD of this controller names; nullptr after an error line.
  SceneObject* referenced(ObjectId Doors::*field) const;

 private:
  /// This pass's part N and glue dot D, by name; nullptr after an error line.
  SceneObject* part(int n) const;
  SceneObject* glueDot(int d) const;
  Sequence stopScrewing();
  Sequence stopMachAgain();
  /// What ends a screw's drilling: the wobble and the loop stop, a cheer and "task".
  void stopDrilling();
  /// Hands part N of this pass to the player.
  SceneObject* handOver(int n);
};

inline constexpr DoorPass kFrontPass{"part",
                                     "dot",
                                     "glue1",
                                     &Doors::sset1,
                                     &Doors::secrew5,
                                     &Doors::steel_front_door,
                                     &Doors::steel_back_door,
                                     &Doors::front_Door,
                                     true};
inline constexpr DoorPass kBackPass{"part_",
                                    "dot_",
                                    "glue2",
                                    &Doors::sset_2,
                                    &Doors::secrew_5,
                                    &Doors::steel_back_door,
                                    &Doors::steel_front_door,
                                    &Doors::back_Door,
                                    false};

}  // namespace cw
