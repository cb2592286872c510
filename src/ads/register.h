// The ad service's components, registered so scene files can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerAds(ComponentRegistry& registry);

}  // namespace cw
