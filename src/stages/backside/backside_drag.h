// backside_drag, the handle the back side controller puts on each part the child places: the
// glue tube, the clips, the bumper, the rubber hammer and the two lights. It keeps the grip under
// the finger, lifts the part and half-shows its place while it is held, fixes it as soon as it is
// close enough during the drag (not at the release), and otherwise puts it back where it arrived.
// A clip, a light or the bumper goes onto its target (the part's name plus "a", or "bumper_a"),
// within 1 in x and in y; the tube goes onto the glue spot that is open (GameManager.glueCount)
// and the hammer onto the bumper, each inside a fixed window. A fixed part loses the handle and
// its collider, and BackSide hears of it.
#pragma once

#include <string_view>

#include "platform/component.h"
#include "platform/math.h"
#include "stages/backside/back_side.h"
#include "toolkit/drag_grip.h"
#include "toolkit/stage_drag.h"

namespace cw {

/// A drop window: the part's world position strictly inside it.
struct DropWindow {
  float minX, maxX, minY, maxY;
  bool holds(Vec3 p) const { return p.x > minX && p.x < maxX && p.y > minY && p.y < maxY; }
  Vec3 middle() const { return {(minX + maxX) / 2, (minY + maxY) / 2, 0}; }
};

/// Glue spot G: where the tube's nozzle opens it, and where the tube is put to sweep from.
struct GlueSpot {
  DropWindow window;
  Vec3 fixedAt;  // local
};
inline constexpr GlueSpot kGlueSpotWindows[kGlueSpots] = {
    {{3.25f, 4.69f, -2.49f, -0.98f}, {4.2f, -1.69f, 0}},
    {{0.9f, 2.62f, -3.35f, -1.67f}, {1.89f, -2.25f, 0}},
    {{-2.69f, -1.07f, -3.29f, -1.74f}, {-1.67f, -2.25f, 0}},
    {{-4.73f, -3.28f, -2.55f, -1.08f}, {-3.79f, -1.53f, 0}},
    {{-0.94f, 0.79f, -1.94f, -0.47f}, {0.2f, -1, 0}}};

/// Where the hammer starts knocking on the bumper, and how it lies there.
inline constexpr DropWindow kHammerWindow{-2.45f, 1.52f, -2.5f, 0.57f};
inline constexpr Vec3 kHammerFixedAt{-0.12f, -1.3f, 0};
/// The tilt of a fixed tube or hammer, degrees about z.
inline constexpr float kToolTilt = -142;
/// How near a part must come to its target in x and in y.
inline constexpr float kBackSidePlaceReach = 1;

class backside_drag : public Component {
 public:
  static constexpr const char* kTypeName = "backside_drag";
  static void describe(TypeBuilder<backside_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;  // pos and sort_ord

  void start() override;
  void onPress() override;
  /// Follows the finger at depth 0 and fixes the part once it is in its place.
  void onDrag() override;
  /// Not fixed: back where it arrived, throbbing again from the start.
  void onRelease() override;

  /// Fixes FIRST_OBJECT (the part held) on SECOND_OBJECT (its target) when it lies strictly
  /// within reach: the target shows the part from then on.
  void place_sprites(std::string_view first_object, std::string_view second_object);

 private:
  void fixGlue(int spot);
  void fixHammer();
  /// Ends the drag here: with the handle and the grip gone no release follows.
  void letGo();
};

}  // namespace cw
