// What a headless run costs the machine: it loads no display, audio or font library (the
// desktop backend is a module opened only for a window or screenshots), in the program and in
// this test program alike; and the frame statistics a run prints with --stats.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/frame_stats.h"
#include "test_support.h"

namespace cw::test {
namespace {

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

TEST(FrameStatsTest, QuantilesAreTheNearestRankOfTheFrameTimes) {
  FrameStats stats;
  EXPECT_EQ(stats.quantile(0.5), 0);
  for (int ms = 100; ms >= 1; --ms)
    stats.add(ms / 1000.0);
  EXPECT_FLOAT_EQ(stats.quantile(0.5), 0.050f);
  EXPECT_FLOAT_EQ(stats.quantile(0.99), 0.099f);
  EXPECT_FLOAT_EQ(stats.quantile(0), 0.001f);
  EXPECT_FLOAT_EQ(stats.longest(), 0.100f);
  stats.add(0.5);
  EXPECT_FLOAT_EQ(stats.quantile(0.99), 0.100f);
  EXPECT_FLOAT_EQ(stats.longest(), 0.5f);
}

TEST(HeadlessRunTest, StatsPrintOneLineAtExit) {
  const auto dir = freshDir("stats");
  const std::string command =
      std::string(CARWORKS_BINARY) + " --headless --content " + contentDir().string() +
      " --settings " + (dir / "settings.json").string() + " --log " + (dir / "out.log").string() +
      " --seconds 1 --stats >" + (dir / "stdout.txt").string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  const std::string out = slurp(dir / "stdout.txt");
  unsigned frames = 0;
  double simulated = 0, wall = 0, median = 0, p99 = 0, longest = 0;
  ASSERT_EQ(std::sscanf(out.c_str(),
                        "stats: %u frames, %lf s simulated, %lf s wall, frame median %lf ms, p99 "
                        "%lf ms, max %lf ms",
                        &frames, &simulated, &wall, &median, &p99, &longest),
            6)
      << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(frames, 60u);
  EXPECT_DOUBLE_EQ(simulated, 1.0);
  EXPECT_GT(wall, 0);
  EXPECT_LE(median, p99);
  EXPECT_LE(p99, longest);
  EXPECT_LE(longest, wall * 1e3 + 0.002);  // no frame outlasts the run
}

}  // namespace
}  // namespace cw::test
