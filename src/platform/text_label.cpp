#include "platform/text_label.h"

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

}  // namespace cw
