// Fuzz target: the scene-file reader, then the build of what it accepts. Any bytes as a scene
// file must give either one error line or a scene that builds and runs a frame, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static cw::HeadlessGame& game = cw::fuzz::game();
  static const std::filesystem::path file = cw::fuzz::scratchFile("scene.json");
  cw::fuzz::write(file, data, size);
  if (game.loadFile(file)) game.frame();
  game.log().clearCapture();
  return 0;
}
