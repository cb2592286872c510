// The decoration handles of scene 9, one family told by one table: drag_decor carries the
// sticker, firesticker_drag the fire sticker and lights_drag the light onto the car. Each keeps
// its grip under the finger, remembers where its part waited, half-shows the part's place on the
// car while it is held and puts the part back when it is let go elsewhere. Strictly within 1.4
// of its place (a wider window than the other stages give) the part lands during the drag: the
// handle and the part's collider go, the part hides above the view for the next design, and the
// place on the car shows the design, spinning three times while it slides to its landing point;
// then the controller "Decor" is told. A handle on an object of another name only follows the
// finger. drag_decor and lights_drag are attached for each design; firesticker_drag sits on the
// fire sticker in the scene, switched off until the fire sticker has flown in.
#pragma once

#include <optional>
#include <string_view>

#include "platform/component.h"
#include "platform/math.h"
#include "stages/paint_decor/decor.h"
#include "toolkit/drag_grip.h"
#include "toolkit/stage_drag.h"

namespace cw {

/// A row of the family: the part a handle serves, its place on the car, where the place slides
/// to while it spins (local; no x: the place's own x) and what Decor is told then.
struct DecorLanding {
  const char* part;
  const char* target;
  std::optional<float> x;
  float y;
  void (Decor::*landed)(std::string_view);
};

inline constexpr DecorLanding kStickerLanding{"sticker", "sticker_a", -2.65f, -0.88f,
                                              &Decor::dropDownSticker};
inline constexpr DecorLanding kFireStickerLanding{"firesticker", "firesticker_a", std::nullopt,
                                                  -2.07f, &Decor::fireSticker};
inline constexpr DecorLanding kLightLanding{"light", "light_a", std::nullopt, 0, &Decor::lightDrop};

/// How near its place a decoration lands, in x and in y (strictly).
inline constexpr float kDecorReach = 1.4f;
/// Where a landed part waits for the next design, above the view.
inline constexpr Vec3 kDecorParked{0, 5.67f, 0};

class drag_decor : public Component {
 public:
  static constexpr const char* kTypeName = "drag_decor";
  static void describe(TypeBuilder<drag_decor>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;  // pos and sort_ord

  void start() override;
  void onPress() override;
  void onDrag() override;
  void onRelease() override;
  /// Lands FIRST_OBJECT on SECOND_OBJECT when it is within reach.
  void place_sprites(std::string_view first_object, std::string_view second_object);
};

class firesticker_drag : public Component {
 public:
  static constexpr const char* kTypeName = "firesticker_drag";
  static void describe(TypeBuilder<firesticker_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;

  /// At its first enable, when the fire sticker has flown in.
  void start() override;
  void onPress() override;
  void onDrag() override;
  void onRelease() override;
  void place_sprites(std::string_view first_object, std::string_view second_object);
};

class lights_drag : public Component {
 public:
  static constexpr const char* kTypeName = "lights_drag";
  static void describe(TypeBuilder<lights_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;

  void start() override;
  void onPress() override;
  void onDrag() override;
  void onRelease() override;
  void place_sprites(std::string_view first_object, std::string_view second_object);
};

}  // namespace cw
