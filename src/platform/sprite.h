// The sprite of an object: an image by resource path (under content/sprites, without the
// extension), a tint, a drawn size in world units (before the object's scale), a pivot, a
// sorting order, whether it bleeds into the letterbox bars, optional named frames, and an optional
// shared material whose texture offset several sprites scroll together. The backend draws it; this
// is only state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace cw {

class SpriteRenderer : public Component {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  static void describe(TypeBuilder<SpriteRenderer>& t);

  /// Resource path of the image ("TestDriver/car3"); "" draws nothing.
  std::string image;
  /// Tint and alpha; stored as written, clamped only when drawn.
  Color color;
  /// Drawn width and height in world units at scale 1.
  Vec2 size{1, 1};
  /// Which point of the image sits on the object's origin: (0, 0) bottom left, (1, 1) top right.
  Vec2 pivot{0.5f, 0.5f};
  int sortingOrder = 0;
  bool flipX = false;
  /// A backdrop drawn on past the view's edge into the letterbox bars of a screen of another
  /// shape, so the scene's art reaches the screen's edge; only the view takes input.
  bool bleed = false;
  /// Named frames: each is a resource path; a frame's name is its last path component.
  std::vector<std::string> frames;
  /// A shared material name; all sprites of one material scroll by its texture offset.
  std::string material;

  /// A missing image logs one error line naming the path and clears the image.
  void awake() override;
  /// Shows the image at PATH; a missing one logs an error and shows nothing.
  void setImage(std::string_view path);
  /// Index of the frame named NAME, -1 when there is none.
  int frameIndex(std::string_view name) const;
  /// Shows frame INDEX; out of range does nothing.
  void showFrame(int index);
};

}  // namespace cw
