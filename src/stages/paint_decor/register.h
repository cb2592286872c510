// The paint shop's and the decoration stage's components (their controllers, the paint buttons
// and the decoration handles), registered so scene files and the stages can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerPaintDecor(ComponentRegistry& registry);

}  // namespace cw
