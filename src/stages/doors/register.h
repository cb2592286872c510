// The doors stage's components (its controller, the door handle and the screw trigger),
// registered so scene files and the stage can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerDoors(ComponentRegistry& registry);

}  // namespace cw
