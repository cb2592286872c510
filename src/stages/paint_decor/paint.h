// The paint shop (scene 8): Paint, the controller on the object "Paint", and PaintBtns, one on
// each of the six paint buttons. Six bare car bodies roll in on the tyres the child chose in the
// wheels stage; then every paint button comes alive. A tap spins its button, starts its spray
// and its sound, and fades the colour layer of its car in, a little every tenth of a second,
// until the car is painted. The camera moves on to the next two cars after every second car
// painted (in the order they finish), and after the sixth "next" slides in and leads to the
// decoration stage. The buttons stand in world space beside their cars, so only the cars in
// view can be painted.
#pragma once

#include "platform/component.h"
#include "platform/timers.h"

namespace cw {

class AudioSource;

/// Cars in the paint shop, and so paint buttons and tyres (two a car).
inline constexpr int kPaintCarCount = 6;
inline constexpr int kPaintTyreCount = 2 * kPaintCarCount;

class Paint : public Component {
 public:
  static constexpr const char* kTypeName = "Paint";
  static void describe(TypeBuilder<Paint>& t);

  /// The tyres take the chosen design and spin; the cars roll in.
  void start() override;
  /// The cars have rolled in: the tyres stop and the paint buttons come alive.
  void stopCars();
  /// Slides "next" into the camera's view.
  void showNext();
  void next();
};

class PaintBtns : public Component {
 public:
  static constexpr const char* kTypeName = "PaintBtns";
  static void describe(TypeBuilder<PaintBtns>& t);

  /// Which button this is, 1 to 6: the car it paints, its spray "par" + n and sound "sound" + n.
  int buttonNumber = 0;
  /// This button has run the end of the stage.
  bool counterCheckAll = false;
  /// Cars painted so far, counted by all the buttons together.
  inline static int counter = 0;

  void start() override;
  /// Once the sixth car is painted, each button ends the stage once.
  void update() override;

  /// The tap: the button works once; it spins, then its spray starts.
  void paintBtn();
  void playPar();
  /// Fades the colour layer of car buttonNumber in by 0.03 every 0.1 s; when it is opaque the
  /// car is done.
  Sequence paintCar();
  /// After the second and the fourth car painted the camera moves on to the next two.
  void cameraMove();

 private:
  /// The spray's sound "sound" + buttonNumber; nullptr for a number that is no car's.
  AudioSource* spraySound() const;
};

}  // namespace cw
