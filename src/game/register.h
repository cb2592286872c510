// The game's component classes, registered so scene files can place them by name.
#pragma once

namespace cw {

class ComponentRegistry;

/// Adds every component class of the game (core, front end, toolkit, stages, ads).
void registerGameComponents(ComponentRegistry& registry);

}  // namespace cw
