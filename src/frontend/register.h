// The front end's components (menu, consent panel, loading and final screens, rating prompt),
// registered so scene files can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerFrontend(ComponentRegistry& registry);

}  // namespace cw
