// The program's command-line options (README, "Running the game"): what one run is set up
// with, and the one table of options that both reads a command line and writes the usage text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/math.h"
#include "platform/scene_loader.h"

namespace cw {

struct ProgramOptions {
  /// The program's own path (argv[0]), where /proc cannot tell it.
  std::string programPath;
  bool headless = false;
  /// Empty: the content beside the program.
  std::filesystem::path contentDir;
  /// The built content (the generated sounds); empty: beside the program.
  std::filesystem::path builtContentDir;
  /// The first scene; nullopt loads none (a test loads its own).
  std::optional<int> scene = 0;
  std::optional<double> seconds;
  std::optional<int> untilScene;
  /// Which request of untilScene stops the run: the first, or a later one.
  int untilCount = 1;
  std::filesystem::path logFile, settingsFile, inputFile, dumpFile, screenshotDir;
  std::uint64_t seed = 1;
  bool offline = false, urlFails = false, fullscreen = false, mute = false;
  bool checkContent = false, autoplay = false;
  /// At exit, one line of frame statistics on standard output.
  bool stats = false;
  double every = 1;
  /// --monkey: seconds of random input before the autoplay player must finish the scene.
  std::optional<double> monkey;
  /// --via-menu: the first scene is built before --scene's, as in play (--monkey does so).
  bool viaMenu = false;
  /// --record: where the run's input is written as a replayable input script.
  std::filesystem::path recordFile;
  /// The headless backend's screen, in pixels.
  Vec2 screen = kDefaultScreen;

  // Set by the test harness, never by the command line.
  /// Keeps the log in memory and echoes nothing.
  bool captureLog = false;
  /// A scene file with an error met during play ends the run (exit 2).
  bool endOnBadScene = true;
};

/// Reads ARGV into OPTIONS (SCENES says which scenes --scene may name). nullopt: run;
/// otherwise the program's exit status, after printing the usage (0) or one line naming
/// what is wrong (2).
std::optional<int> parseProgramOptions(int argc, const char* const* argv, const SceneFiles& scenes,
                                       ProgramOptions& options);

/// The usage text, one line per option (with continuation lines), made from the table.
std::string programUsage();

}  // namespace cw
