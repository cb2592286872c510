// What the fuzz targets share: one headless game on the game's own content, made once per
// process, and a scratch file of the process's own for readers that take a path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/program.h"
#include "game/register.h"
#include "platform/headless/headless_game.h"

namespace cw::fuzz {

inline HeadlessGame& game() {
  static HeadlessGame* made = [] {
    HeadlessGameOptions options;
    options.contentDir = std::filesystem::path(CARWORKS_SOURCE_DIR) / "content";
    options.builtContentDir = CARWORKS_BUILT_CONTENT_DIR;
    options.registerComponents = registerGameComponents;
    options.scenes = gameSceneFiles();
    return new HeadlessGame(std::move(options));  // lives as long as the process
  }();
  return *made;
}

/// A file NAME in a folder of this process's own (the settings reader looks through the folder
/// of its file, which should hold nothing else).
inline std::filesystem::path scratchFile(const std::string& name) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("carworks-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

inline void write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace cw::fuzz
