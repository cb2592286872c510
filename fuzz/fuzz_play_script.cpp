// Fuzz target: a fuzzed input script played into a real scene, the body shop, for up to four
// seconds of game time: whatever a script's taps, drags and back keys do, the game goes on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/game_manager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static cw::HeadlessGame& game = []() -> cw::HeadlessGame& {
    // The body shop stays: a script that finishes it or goes home is not let out of it.
    cw::fuzz::game().world().setLoadRequestListener([](int) { return false; });
    return cw::fuzz::game();
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto script = cw::parseInputScript(text, game.log(), "fuzzed.txt");
  if (script) {
    cw::GameManager::Instance().resetForNewCar();
    if (!game.loadScene(cw::SceneIndex::BodyShop)) __builtin_trap();
    game.backend().setScript(std::move(*script));
    for (int frame = 0; frame < 240 && !game.backend().quitRequested(); ++frame)
      game.frame();
    game.backend().setScript({});
    game.backend().clearRecords();
  }
  game.log().clearCapture();
  return 0;
}
