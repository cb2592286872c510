// The whole game as a child plays it, through the pointer only: the autoplay player from a fresh
// settings file through the menu, the loading screen, every stage in order and the final screen,
// home to the menu and on until scene 1 is asked for the second time. The log must show every
// scene loaded in order with each stage's own lines, and no error; the state dump must show a
// fresh car with the rating counter kept. Run online and offline (no ads, the rating box's
// network test fails). It runs once every stage's scene is in the content.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "game/program.h"
#include "test_support.h"

namespace cw::test {
namespace {

std::vector<std::string> linesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// One step of the run as the log must show it: a whole line, or the start of one.
struct Step {
  std::string text;
  bool prefix = false;
};

std::vector<Step> expectedRun(bool online) {
  const Step interstitial{"test ads: interstitial shown", true};
  std::vector<Step> steps = {{"scene 0 loaded"}, {"1st Time Play"}, {"scene 1 loaded"}};
  auto add = [&](std::initializer_list<Step> more) { steps.insert(steps.end(), more); };
  if (online) add({interstitial});
  add({{"scene 2 loaded"}, {"all frames fixed, scene end"}});
  add({{"scene 3 loaded"}, {"end"}, {"scene end"}});
  add({{"scene 4 loaded"}});
  if (online) add({interstitial});
  add({{"end2"}, {"scene end"}});
  add({{"scene 5 loaded"}, {"glue paste done"}, {"clips fixed"}, {"scene end"}});
  // The rating box: counted, shown and answered "no"; offline it is counted and never shown.
  if (online) {
    add({{"1"}, {"Network is ok!"}, {"n"}});
  } else {
    add({{"Error. Check internet connection!"}});
  }
  add({{"scene 6 loaded"}, {"spot done"}, {"spot done"}, {"end scene"}});
  add({{"scene 7 loaded"}, {"scene e n d"}});
  add({{"scene 8 loaded"}});
  for (int i = 0; i < 6; ++i)
    add({{"paint done1"}});
  for (int i = 0; i < 6; ++i)
    add({{"scene done"}});
  add({{"scene 9 loaded"}, {"scene end"}});
  add({{"scene 10 loaded"}, {"scecne end"}});
  add({{"scene 11 loaded"}});
  if (online) add({interstitial});
  add({{"scene 0 loaded"}, {"2nd Time Play"}, {"scene 1 requested: stopping before it loads"}});
  return steps;
}

class WholeGameTest : public ::testing::TestWithParam<bool> {};

TEST_P(WholeGameTest, TheAutoplayPlayerPlaysEveryStageInOrderAndComesHome) {
  const bool online = GetParam();
  const SceneFiles scenes = gameSceneFiles();
  for (int scene = SceneIndex::MainMenu; scene <= SceneIndex::Final; ++scene) {
    if (!std::filesystem::exists(scenes.file(contentDir(), scene)))
      GTEST_SKIP() << "the game has no scene " << scene << " yet";
  }
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("carworks-whole-game-" + std::to_string(online) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string command =
      std::string(CARWORKS_BINARY) + " --headless --autoplay --content " + contentDir().string() +
      " --settings " + (dir / "fresh.json").string() + " --until-scene 1 --until-count 2" +
      " --seconds 3600 --log " + (dir / "out.log").string() + " --dump-state " +
      (dir / "end.json").string() + (online ? "" : " --offline") + " 2>/dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);

  const std::vector<std::string> log = linesOf(dir / "out.log");
  std::size_t at = 0;
  for (const Step& step : expectedRun(online)) {
    while (at < log.size() &&
           !(step.prefix ? log[at].starts_with(step.text) : log[at] == step.text)) {
      ++at;
    }
    ASSERT_LT(at, log.size()) << "missing or out of order: " << step.text;
    ++at;
  }
  // Offline, failed ad loads wait longer and longer before the next try: a few dozen lines in a
  // whole game, not a flood.
  int adFailures = 0;
  for (const std::string& line : log) {
    adFailures += line.find("FailedToLoad event") != std::string::npos ||
                  line.find("FailedToReceiveAd event") != std::string::npos;
  }
  EXPECT_LT(adFailures, 100);
  for (const std::string& line : log) {
    EXPECT_FALSE(line.starts_with("error")) << line;
    if (!online) {
      EXPECT_FALSE(line.starts_with("test ads: interstitial shown")) << line;
    }
  }

  std::ifstream dumpFile(dir / "end.json");
  const auto dump = nlohmann::json::parse(dumpFile);
  EXPECT_EQ(dump["game"]["currentaddnumber"], 1);
  EXPECT_EQ(dump["game"]["carSelect"], 0) << "home starts a new car";
  EXPECT_EQ(dump["game"]["tireBtnCheck"], 0);
  EXPECT_EQ(dump["settings"]["rateUsCheck"], 1);
  EXPECT_FALSE(dump["settings"].contains("rated"));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(OnlineAndOffline, WholeGameTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Online" : "Offline"; });

}  // namespace
}  // namespace cw::test
