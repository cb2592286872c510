// The engine benchmark's scene, shared by the benchmarks: 300 sprite objects, 150 turned
// trigger boxes overlapping some of them and some of each other, and a handle with a trigger
// tip that the mouse holds and drags across them every frame.
#pragma once

#include "platform/headless/headless_game.h"

namespace cw::bench {

/// Builds the scene into GAME's world and presses the handle; call dragFrame() per frame.
void buildEngineScene(HeadlessGame& game);
/// Moves the held pointer a little and runs one frame.
void dragFrame(HeadlessGame& game, int frameIndex);

}  // namespace cw::bench
