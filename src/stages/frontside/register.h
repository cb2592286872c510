// The front side's components (its controller, parts handle and welding spots), registered so
// scene files and the stage can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerFrontSide(ComponentRegistry& registry);

}  // namespace cw
