// The interaction toolkit's components (drag and rotating handles, looping effects, the tap
// button), registered so scene files can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerToolkit(ComponentRegistry& registry);

}  // namespace cw
