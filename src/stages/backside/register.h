// The back side's components (its controller and the parts' handle), registered so scene files
// and the stage can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerBackSide(ComponentRegistry& registry);

}  // namespace cw
