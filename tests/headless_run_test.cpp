// What a headless run costs the machine: it loads no display, audio or font library (the
// desktop backend is a module opened only for a window or screenshots), in the program and in
// this test program alike.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace cw::test {
namespace {

std::filesystem::path freshDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("carworks-headless-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The libraries the dynamic loader opened for a menu run with ARGUMENTS, as its LD_DEBUG
// report lists them (one "file=NAME" line each, dlopen included).
std::string librariesOfRun(const std::string& name, const std::string& arguments) {
  const auto dir = freshDir(name);
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files LD_DEBUG_OUTPUT=" + (dir / "ld").string() +
      " " + std::string(CARWORKS_BINARY) + " --headless --content " + contentDir().string() +
      " --settings " + (dir / "settings.json").string() + " --log " + (dir / "out.log").string() +
      " --seconds 0.5 " + arguments + " 2>/dev/null";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
  std::string report;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("ld.")) report += slurp(entry.path());
  }
  return report;
}

constexpr const char* kDisplayLibraries[] = {"libSDL2",  "libX11",      "libGL", "libasound",
                                             "libpulse", "libfreetype", "libpng"};

TEST(HeadlessRunTest, AHeadlessRunLoadsNoDisplayAudioOrFontLibrary) {
  const std::string report = librariesOfRun("plain", "");
  ASSERT_NE(report.find("file=libstdc++"), std::string::npos) << "no loader report";
  for (const char* library : kDisplayLibraries)
    EXPECT_EQ(report.find(std::string("file=") + library), std::string::npos) << library;
}

TEST(HeadlessRunTest, ScreenshotsOpenTheDesktopModuleAndWhatItNeeds) {
  if (!CARWORKS_HAS_DESKTOP) GTEST_SKIP() << "built without the desktop backend";
  const auto shots = freshDir("shots-out");
  const std::string report = librariesOfRun("shots", "--screenshot " + shots.string());
  EXPECT_NE(report.find("carworks-desktop.so"), std::string::npos);
  EXPECT_NE(report.find("file=libSDL2"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(shots / "frame-1-scene-0.png"));
}

TEST(HeadlessRunTest, TheTestProgramMapsNoDisplayLibraryEither) {
  HeadlessGame game(gameOptions(contentDir()));
  ASSERT_TRUE(game.loadScene(0));
  game.frames(30);
  const std::string maps = slurp("/proc/self/maps");
  ASSERT_FALSE(maps.empty());
  for (const char* library : kDisplayLibraries)
    EXPECT_EQ(maps.find(library), std::string::npos) << library;
}

}  // namespace
}  // namespace cw::test
