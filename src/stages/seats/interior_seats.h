// InteriorSeats, the controller of the seats stage (the scene "seats", reached only by
// `--scene seats`), on the object "InteriorSeats". The grid slides in and the hammer and machine
// buttons come up; the child places two floor beams from the grid (the tunnel follows by
// itself), then four times fetches a steel rod, knocks it in with the hammer and drives its four
// screws with the screw machine, and at last fits the four seats. After the fourth seat the grid
// leaves and the buttons shrink away: the stage has no way on. Every step starts from a tween's
// arrival, a timed call, a tap button, the handle interiorseats_drag or a screw's trigger
// (stopMachine); nothing runs per frame.
#pragma once

#include "platform/component.h"
#include "platform/timers.h"
#include "toolkit/screw_machine.h"
#include "toolkit/stage_steps.h"

namespace cw {

class SceneObject;

/// The rods are parts 4 .. 7, the seats parts 8 .. 11; each rod has a set of four screws.
inline constexpr int kFirstRod = 4;
inline constexpr int kRodCount = 4;
inline constexpr int kFirstSeat = 8;
inline constexpr int kSeatCount = 4;
inline constexpr int kScrewsPerRod = 4;

class InteriorSeats : public Component {
 public:
  static constexpr const char* kTypeName = "InteriorSeats";
  static void describe(TypeBuilder<InteriorSeats>& t);

  int gridBtnCount = 0;  // grid items lit by activeBtns (1 .. 3)
  // Set in the scene: the four screw sets, inactive until the taps on item 4.
  ObjectId set1, set2, set3, set4;
  int toolBtnCount = 0;   // parts arrived so far (the first rod again after each tap on item 4)
  int steelRodCount = 3;  // the last rod brought in (4 .. 7)
  int screwCount = 0;     // taps on item 4 (screw sets 1 .. 4)
  ObjectId hammerHit;     // the knocking hammer, until stophamme
  /// The screw being driven (1 .. 16; 17 when all are in). Class-wide: the machine's handle
  /// reads it to light that screw's arrow.
  static inline int& screwCheck = MachineScrews::screwCheck;
  int seatCount = 7;       // the last seat brought in (8 .. 11)
  int finalSeatCount = 0;  // calls of item5Button: 1 .. 4 light item 5, 5 ends the stage

  void start() override;

  // Tap buttons.
  /// Grid item NUM was tapped: it dims, and 1 and 2 bring their beams, 3 the next rod, 4 the
  /// next screw set (and lights the machine), 5 the next seat.
  void gridBtns(int num);
  /// Tool button NUM was tapped: it dims, and 1 brings the hammer, 2 the machine.
  void toolBtns(int num);

  // Called by interiorseats_drag and the screws' trigger, and along the stage's own chain.
  /// Lights the next grid item (items 1, 2 and 3).
  void activeBtns();
  /// The rear beam ("part2") is placed: the tunnel comes by itself.
  void showPart3();
  /// A rod is placed: the hammer button lights.
  void activeHammerBtn();
  /// The hammer is on the rod: it knocks for a second.
  void hammering(SceneObject& hammers);
  /// Lights item 5 for the next seat, or ends the stage after the fourth.
  void item5Button();
  /// The machine is on the screw: it screws for a second.
  void stopMachine();

  // Steps of the chain, called by name from tween arrivals and timed calls.
  void showBtns();
  void machineBtn();
  void dragHammer();
  void stophamme();
  void dragMachine();
  void item3BtnActive();
  void Btnfalse();

 private:
  SceneObject* named(const char* name) const;
  SceneObject* part(int k) const;
  /// Brings PART to the work spot; on arrival the player gets it, if HAND_OVER.
  void bringPart(SceneObject* part, bool handOver);
  void dragParts(ObjectId part);
  /// Shows screw set S (1 .. 4) and lights the machine button.
  void showScrewSet(int s);
  void armScrew(int c, bool arrowAtOnce);
  void machineOut(steps::Then then);
  void lightItem(const char* name);
  Sequence stopScrewing();
};

}  // namespace cw
