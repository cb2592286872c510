// The game core's components (sound services), registered so scene files can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerCore(ComponentRegistry& registry);

}  // namespace cw
