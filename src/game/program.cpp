#include "game/program.h"

#include <nlohmann/json.hpp>

#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "game/register.h"

namespace cw {

namespace {

// The autoplay player's finger joins each frame's input before the world runs it.
class AutoplayFinger : public FrameHook {
 public:
  explicit AutoplayFinger(World& world) : player_(world) {}
  void beforeFrame(FrameInput& frame) override { player_.feed(frame); }

 private:
  Autoplay player_;
};

}  // namespace

SceneFiles gameSceneFiles() {
  SceneFiles scenes;
  for (int index = SceneIndex::MainMenu; index <= SceneIndex::Final; ++index)
    scenes.add(index, "scene" + std::to_string(index) + ".json");
  scenes.add(SceneIndex::Seats, "seats.json", "seats");
  return scenes;
}

GameSetup gameSetup() {
  GameSetup game;
  game.scenes = gameSceneFiles();
  game.registerComponents = registerGameComponents;
  game.makePlayer = [](World& world) { return std::make_unique<AutoplayFinger>(world); };
  game.dumpState = [](nlohmann::json& state) { state["game"] = GameManager::Instance().toJson(); };
  // The seats scene is played on its own and asks for no next scene.
  game.endLines[SceneIndex::Seats] = "scene end";
  return game;
}

}  // namespace cw
