// The game's part of the program runner: its scene files (the scene indices of
// core/game_manager.h), its component classes, the autoplay player of --autoplay and the shared
// game state in the state dump. main.cpp, the test harness and a browser entry point all run
// the game through this.
#pragma once

#include "platform/program.h"

namespace cw {

/// Scene N is scenes/sceneN.json; the seats stage is scenes/seats.json, asked for as "seats".
SceneFiles gameSceneFiles();

/// Everything the game adds to a Program.
GameSetup gameSetup();

}  // namespace cw
