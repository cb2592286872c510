// The wheels stage's components (its controller and the tyre's handle), registered so the scene
// file and the stage can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerWheels(ComponentRegistry& registry);

}  // namespace cw
