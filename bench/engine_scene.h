// The engine benchmark's scene, shared by the benchmarks: 300 sprite objects with boxes,
// 150 turned trigger boxes overlapping some of them, and a handle the mouse holds and drags
// every frame.
#pragma once

#include "platform/headless/headless_game.h"

namespace cw::bench {

/// Builds the scene into GAME's world and presses the handle; call dragFrame() per frame.
void buildEngineScene(HeadlessGame& game);
/// Moves the held pointer a little and runs one frame.
void dragFrame(HeadlessGame& game, int frameIndex);

}  // namespace cw::bench
