/*
 * Adds the six component types of the paint shop and the decoration stage to the caller's
 * registry, which it neither keeps nor owns.
 */
#include "stages/paint_decor/register.h"

#include "platform/scene_loader.h"
#include "stages/paint_decor/decor.h"
#include "stages/paint_decor/decor_drags.h"
#include "stages/paint_decor/paint.h"

namespace cw {

void registerPaintDecor(ComponentRegistry& registry) {
  registry.add<Paint>();
  registry.add<PaintBtns>();
  registry.add<Decor>();
  registry.add<drag_decor>();
  registry.add<firesticker_drag>();
  registry.add<lights_drag>();
}

}  // namespace cw
