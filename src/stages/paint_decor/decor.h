// Decor, the controller of the decoration stage (scene 9), on the object "Decor". The child
// picks one of six painted cars in a pop-up panel (the test drive and the final screen show the
// same car), then decorates it from three rows of buttons: a sticker (four designs), the fire
// sticker (once) and a light (five designs). A chosen design flies in and is dragged onto the
// car (drag_decor, firesticker_drag, lights_drag); a sticker or light can be replaced as often
// as the child likes. Once a sticker, the fire sticker and a light are on the car, "next" comes
// in, once, and leads to the test drive; decorating can go on.
#pragma once

#include <string_view>

#include "platform/component.h"

namespace cw {

/// The designs of each decoration row, and the cars to choose from.
inline constexpr int kStickerDesigns = 4;
inline constexpr int kLightDesigns = 5;
inline constexpr int kDecorCarCount = 6;

class Decor : public Component {
 public:
  static constexpr const char* kTypeName = "Decor";
  static void describe(TypeBuilder<Decor>& t);

  bool check1 = false;    // a sticker has landed on the car
  bool check2 = false;    // the fire sticker has landed
  bool check3 = false;    // a light has landed
  bool checkAll = false;  // "next" has been brought in

  /// The flags are cleared and the car choice pops up.
  void start() override;
  /// The end test: the frame all three kinds have landed, "next" comes in.
  void update() override;

  // The car choice.
  void showCars();
  void popBtns();
  /// Car NUM (1 .. 6) is the child's car: the choice closes and the decoration buttons grow.
  void tapToSelect(int num);
  void showAllBtns();
  void Btns();

  // The sticker row.
  /// Design NUM (1 .. 4) flies in; the sticker before it fades from the car.
  void stickerBtn(int num);
  void dragSticker();
  /// Called by drag_decor when the sticker has landed on STICKER_NAME ("sticker_a").
  void dropDownSticker(std::string_view stickerName);
  void stickerBtns();

  // The fire sticker, once.
  void stickerFireBtn();
  void dragFireSticker();
  /// Called by firesticker_drag when the fire sticker has landed on FIRE_STICKER_NAME.
  void fireSticker(std::string_view fireStickerName);

  // The light row.
  /// Design NUM (1 .. 5) flies in; the light before it fades from the car.
  void lightBtn(int num);
  void dragLight();
  /// Called by lights_drag when the light has landed on LIGHT_PLACEMENT ("light_a").
  void lightDrop(std::string_view lightPlacement);
  void lightBtns();

  void next();

 private:
  void enableRow(const char* prefix, int count, bool enabled);
};

}  // namespace cw
