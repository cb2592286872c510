// TireFix, the controller of the wheels stage (scene 7), on the object "TireFix". The child
// picks one of five tyre designs from the row "btn1" .. "btn5"; the tyre drops in beside the car
// and the first wheel is marked; a tap on the wheel opens its close-up ("popup"), the tyre is
// dragged onto its place there (tire_drag), and the screw machine drives the wheel's four screws
// one after the other. The popup closes on a wheel dressed in the chosen design, and the second
// wheel follows with the same design only. Then the screwdriver shrinks away and "next" leads to
// the paint stage, which reads the design from GameManager::tireBtnCheck. Every step is started
// by a tween's arrival, the timed screwing, a tap button, the tyre's handle or a screw trigger.
#pragma once

#include <string_view>

#include "platform/component.h"
#include "platform/timers.h"
#include "toolkit/screw_machine.h"

namespace cw {

class SceneObject;

/// The designs on offer, "TireFix/tire1" .. "TireFix/tire5"; the screws of a wheel.
inline constexpr int kTireDesignCount = 5;
inline constexpr int kScrewsPerWheel = 4;
/// Seconds the machine drives each screw.
inline constexpr float kScrewSeconds = 2;

class TireFix : public Component {
 public:
  static constexpr const char* kTypeName = "TireFix";
  static void describe(TypeBuilder<TireFix>& t);

  /// The group of "screw1" .. "screw4", shown while a tyre is being screwed on.
  ObjectId screws;
  /// The screw being driven, 1 .. 4; 5 ends a wheel. Shared with the screw machine's handle.
  static inline int& screwCount = MachineScrews::screwCount;
  /// Wheels dressed so far; above 1 ends the stage.
  int carTireCount = 0;
  /// The wheel offered for fitting, 1 or 2.
  int tireFixCount = 0;

  void start() override;

  // Tap buttons.
  /// Design NUM chosen: the tyre comes in, in that design, and the wheel is marked.
  void tapTireBtn(int num);
  /// Wheel NUM tapped: its close-up opens and the tyre may be dragged onto it.
  void carTiresBtn(int num);
  /// Arms the next screw and brings the machine; after the fourth, the wheel is done.
  void tapScrewBtn();
  void next();

  /// The tyre is on its place in the close-up (from tire_drag).
  void showScrews();
  /// The machine reached the armed screw (from the screw trigger): it drives it for a while.
  void stopMachine();

  // Steps the tweens' arrivals run.
  void Btns();
  void showIndication();
  void dragTire();
  void showScrewDriverBtn();
  void screwDriverBtn();
  void dragMachine();
  void popupOut();
  void showNext();

 private:
  SceneObject* named(std::string_view name) const;
  SceneObject* screwGroup() const;
  Sequence stopMachcine();
  void wheelScrewed();
};

}  // namespace cw
