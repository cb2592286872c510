// The test drive's components (its controller, the steering knob, the hurdles and the crack
// trigger), registered so scene files can place them.
#pragma once

namespace cw {

class ComponentRegistry;

void registerTestDrive(ComponentRegistry& registry);

}  // namespace cw
