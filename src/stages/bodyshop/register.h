// The body shop's components (its controller, tool handles and triggers), registered so scene files
// and the stage can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerBodyShop(ComponentRegistry& registry);

}  // namespace cw
