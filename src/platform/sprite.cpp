/*
 * Checks a sprite's image path against the world's resources, at awake and in setImage, so that a
 * missing image ends as an empty path, and turns frame names into indices whose images are shown
 * through setImage.
 */
#include "platform/sprite.h"

#include "platform/resources.h"
#include "platform/world.h"

namespace cw {

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
  t.field("image", &SpriteRenderer::image)
      .image()
      .field("color", &SpriteRenderer::color)
      .field("size", &SpriteRenderer::size)
      .field("pivot", &SpriteRenderer::pivot)
      .field("sortingOrder", &SpriteRenderer::sortingOrder)
      .field("flipX", &SpriteRenderer::flipX)
      .field("bleed", &SpriteRenderer::bleed)
      .field("frames", &SpriteRenderer::frames)
      .image()
      .field("material", &SpriteRenderer::material);
}

void SpriteRenderer::awake() {
  if (!image.empty() && !world().resources().hasSprite(image, object().name())) image.clear();
}

void SpriteRenderer::setImage(std::string_view path) {
  if (!path.empty() && !world().resources().hasSprite(path, object().name())) {
    image.clear();
    return;
  }
  image = path;
}

// The name is what follows the last slash: "TestDriver/car3" answers to "car3", and a path without
// a slash to itself. The first of two equal names wins.
int SpriteRenderer::frameIndex(std::string_view name) const {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string& f = frames[i];
    const std::size_t slash = f.rfind('/');
    const std::string_view frameName =
        slash == std::string::npos ? std::string_view(f) : std::string_view(f).substr(slash + 1);
    if (frameName == name) return static_cast<int>(i);
  }
  return -1;
}

// The -1 of frameIndex ends here too, so an unknown name leaves the current image up.
void SpriteRenderer::showFrame(int index) {
  if (index < 0 || index >= static_cast<int>(frames.size())) return;
  setImage(frames[static_cast<std::size_t>(index)]);
}

}  // namespace cw
