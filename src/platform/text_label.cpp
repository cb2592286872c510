/*
 * Registers a label's fields, checks its alignment name in awake and rounds pixel sizes to coarse
 * steps. A name written after awake gets no new check; horizontalAlignment reads an unknown one as
 * Center.
 */
#include "platform/text_label.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/scene_object.h"

namespace cw {

void TextLabel::describe(TypeBuilder<TextLabel>& t) {
  t.field("text", &TextLabel::text)
      .field("fontSize", &TextLabel::fontSize)
      .field("color", &TextLabel::color)
      .field("sortingOrder", &TextLabel::sortingOrder)
      .field("alignment", &TextLabel::alignment);
}

void TextLabel::awake() {
  if (alignment == "left" || alignment == "center" || alignment == "right") return;
  log().error("text label on '" + object().name() + "': alignment '" + alignment +
              "' is not left, center or right; using center");
  alignment = "center";
}

TextAlignment TextLabel::horizontalAlignment() const {
  if (alignment == "left") return TextAlignment::Left;
  if (alignment == "right") return TextAlignment::Right;
  return TextAlignment::Center;
}

int steppedTextPixelSize(float wanted) {
  constexpr int kMinPixelSize = 6, kMaxPixelSize = 256;
  const int size = std::clamp(static_cast<int>(std::ceil(wanted)), kMinPixelSize, kMaxPixelSize);
  // A wanted 100 gives step 12 and rounds up to 108; sizes below 16 have step 1. 250 would round
  // to 279, hence the second cap at 256.
  const int step = std::max(1, size / 8);
  return std::min(kMaxPixelSize, (size + step - 1) / step * step);
}

}  // namespace cw
