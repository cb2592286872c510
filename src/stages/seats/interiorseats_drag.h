// interiorseats_drag, the handle the seats stage attaches to each part as it arrives and to the
// hammer each time it comes in. At every press it notes where the object is (its local
// position), clicks, stops its throb and lifts it (showing a part's place half); while the
// finger is still down it fixes a part within 1 of its place N + "a" in x and in y, and the
// hammer inside the window of the rod being worked on (GameManager::hammerCount), where the
// hammer is set down on the rod to knock. Fixed, the handle and the grip go and the stage is told
// through the object "InteriorSeats". Let go elsewhere, the object jumps back to where that press
// found it and throbs from the start.
#pragma once

#include <string_view>

#include "platform/component.h"
#include "platform/math.h"
#include "toolkit/drag_grip.h"
#include "toolkit/drop_window.h"
#include "toolkit/stage_drag.h"

namespace cw {

class SceneObject;

/// How near a part must come to its place, in x and in y, to be placed.
inline constexpr float kSeatsPlaceReach = 1;

/// The hammer's window for the rod whose middle is at ROD. The hammer's origin is the middle of
/// its head's face, with the head standing 0.93 tall above it, so the head covers the rod while
/// the origin is within the rod's length and half a head's width either side, and from a head's
/// height below the rod's middle to a little above its top edge. Taken there, the hammer is set
/// down with its face on the rod's middle.
constexpr DropSpot hammerWindowOn(Vec3 rod) {
  return {{rod.x - 1.2f, rod.x + 1.2f, rod.y - 1.0f, rod.y + 0.4f}, rod};
}

/// Where the hammer is taken for rod n (GameManager::hammerCount n, 1 .. 4): its origin strictly
/// inside the window; it is then set down at `fixedAt` (a local position) on the rod.
inline constexpr DropSpot kHammerWindows[] = {
    hammerWindowOn({0.66f, -0.33f, 0}),
    hammerWindowOn({-2.5f, -0.2f, 0}),
    hammerWindowOn({0.66f, -2.04f, 0}),
    hammerWindowOn({-2.57f, -2.04f, 0}),
};
/// The window of rod HAMMER_COUNT, or nullptr when no rod is being worked on.
const DropSpot* hammerWindowOf(int hammerCount);

class interiorseats_drag : public Component {
 public:
  static constexpr const char* kTypeName = "interiorseats_drag";
  static void describe(TypeBuilder<interiorseats_drag>& t) { DragGrip::describe(t); }

  /// Drawn above the car where it knocks.
  static constexpr int kFixedHammerOrder = 30;

  DragGrip grip;
  StageDrag stage;  // pos: the local position at the last press; sort_ord: at the start

  void start() override;
  void onPress() override;
  /// Follows the finger at depth 0; a part near its place, or the hammer in its window, is
  /// fixed.
  void onDrag() override;
  void onRelease() override;

  /// Places the part FIRST on its place SECOND when it is strictly within reach of it: the part
  /// hides, the place shows and swells back to full size, and the stage goes on.
  void place_sprites(std::string_view first, std::string_view second);

 private:
  bool isPart() const;
  bool isHammer() const;
  void fixHammer(const DropSpot& window);
  /// The fix takes the handle and the grip away: no release follows.
  void letGo(SceneObject& fixed);
};

}  // namespace cw
