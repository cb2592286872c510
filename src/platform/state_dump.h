// The state dump: the current scene as JSON (every object's name, flags, tag, transform, sprite,
// collider and components), with the screen size and the stored settings, for `--dump-state` and
// for tests that compare whole runs.
#pragma once

#include <nlohmann/json.hpp>

namespace cw {

class World;

nlohmann::json dumpWorld(World& world);

}  // namespace cw
