// A line (or a few lines) of text drawn in the world like a sprite: the string, the font's size
// in world units, a tint, a sorting order and which end of the text sits on the object's
// origin. The text turns, scales and tilts with its object. This is only state; the desktop
// backend draws it with the font shipped under content/fonts.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace cw {

enum class TextAlignment { Left, Center, Right };

class TextLabel : public Component {
 public:
  static constexpr const char* kTypeName = "TextLabel";
  static void describe(TypeBuilder<TextLabel>& t);

  /// UTF-8; a newline starts a new line.
  std::string text;
  /// The font's size (its em) in world units at scale 1.
  float fontSize = 0.5f;
  /// Tint and alpha; stored as written, clamped only when drawn.
  Color color;
  int sortingOrder = 0;
  /// "left", "center" or "right": the text's left end, middle or right end is on the origin.
  std::string alignment = "center";

  /// An alignment other than the three names logs one error line and falls back to "center".
  void awake() override;
  TextAlignment horizontalAlignment() const;
};

/// The size, in pixels per em, a backend renders text at to show it WANTED pixels per em:
/// rounded up to steps of about an eighth, so a pulsing label has a handful of sizes, and kept
/// within 6..256 (bigger text is drawn scaled up; labels are never that large on screen).
int steppedTextPixelSize(float wanted);

}  // namespace cw
