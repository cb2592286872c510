// The seats stage's components (its controller and its drag handle), registered so scene files
// and the stage can place them. The screw machine's handle and trigger are the toolkit's.
#pragma once

namespace cw {

class ComponentRegistry;

void registerSeats(ComponentRegistry& registry);

}  // namespace cw
