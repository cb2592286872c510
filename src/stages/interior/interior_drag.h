// interior_drag, the handle the interior attaches to each part, the glue tube and the wrench as
// it hands them over. It remembers where the object waited, stops its throb and lifts it while
// held (showing a part's place half, the tube's and the wrench's hint arrows), and fixes it the
// moment it comes within reach while the finger is still down: a part within 1 of its place N +
// "a" in x and in y, the tube or the wrench inside its window. Fixed, the handle and the
// object's grip go, and the stage is told through the object "Interior". Let go elsewhere, the
// object jumps back and throbs from the start.
#pragma once

#include <string_view>

#include "platform/component.h"
#include "toolkit/drag_grip.h"
#include "toolkit/stage_drag.h"

namespace cw {

class SceneObject;

/// How near a part must come to its place, in x and in y, to be placed.
inline constexpr float kInteriorPlaceReach = 1;

class interior_drag : public Component {
 public:
  static constexpr const char* kTypeName = "interior_drag";
  static void describe(TypeBuilder<interior_drag>& t) { DragGrip::describe(t); }

  DragGrip grip;
  StageDrag stage;  // pos and sort_ord

  void start() override;
  void onPress() override;
  /// Follows the finger at depth 0; a part near its place, or a tool in its window, is fixed.
  void onDrag() override;
  void onRelease() override;

  /// Places the part FIRST on its place SECOND when it is strictly within reach of it: the part
  /// hides, the place shows and swells back to full size, and the stage goes on.
  void place_sprites(std::string_view first, std::string_view second);

 private:
  bool isPart() const;
  void fixGlue();
  void fixWrench();
  /// The fix takes the handle and the grip away: no release follows.
  void letGo(SceneObject& fixed);
};

}  // namespace cw
