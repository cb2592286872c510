// A child tapping everywhere at once, then the autoplay player: `carworks --monkey` on every
// scene with fixed seeds must end with the scene done. And a bug report that replays: the input
// a run records (`--record`, and the monkey's own file when it fails) replays headless to the
// same state dump.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "core/game_manager.h"
#include "test_support.h"

namespace cw::test {
namespace {

// Runs the game headless on its own content with ARGUMENTS; the exit status (-1: it crashed).
int runGame(const std::filesystem::path& dir, const std::string& arguments) {
  const std::string command =
      std::string(CARWORKS_BINARY) + " --headless --content " + contentDir().string() +
      " --settings " + (dir / "settings.json").string() + " --log " + (dir / "out.log").string() +
      " " + arguments + " 2>" + (dir / "stderr.txt").string();
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The replay command a recording's first line names, without its leading program name.
std::string replayArguments(const std::filesystem::path& recording) {
  std::ifstream in(recording);
  std::string header;
  std::getline(in, header);
  const std::string marker = "replay: carworks --headless ";
  const std::size_t at = header.find(marker);
  return at == std::string::npos ? "" : header.substr(at + marker.size());
}

using MonkeyCase = std::tuple<int, int>;  // scene, seed

class MonkeyTest : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyTest, AMinuteOfRandomInputThenTheAutoplayPlayerFinishesTheScene) {
  const auto [scene, seed] = GetParam();
  const auto dir = freshDir(std::to_string(scene) + "-" + std::to_string(seed));
  const int status = runGame(
      dir, "--monkey 60 --seed " + std::to_string(seed) + " --scene " + std::to_string(scene));
  EXPECT_EQ(status, 0) << slurp(dir / "stderr.txt");
  const std::string log = slurp(dir / "out.log");
  const bool done = log.find("requested: the scene is done") != std::string::npos ||
                    log.find("the game was quit") != std::string::npos ||
                    (scene == SceneIndex::Seats && log.find("\nscene end\n") != std::string::npos);
  EXPECT_TRUE(done) << log;
  std::filesystem::remove_all(dir);
}

std::string caseName(const ::testing::TestParamInfo<MonkeyCase>& info) {
  const int scene = std::get<0>(info.param);
  return (scene == SceneIndex::Seats ? std::string("Seats") : "Scene" + std::to_string(scene)) +
         "Seed" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryScene, MonkeyTest,
                         ::testing::Combine(::testing::Range(0, SceneIndex::Seats + 1),
                                            ::testing::Values(11, 22, 33)),
                         caseName);

TEST(MonkeyFailureTest, ARunThatEndsBeforeThePlayerIsDoneNamesTheSeedAndItsInputReplays) {
  const auto dir = freshDir("failure");
  // The time limit ends the run while the player is still at work: a failure, as a stuck one.
  ASSERT_EQ(runGame(dir, "--monkey 5 --seed 7 --scene 5 --seconds 8 --dump-state " +
                             (dir / "monkey.json").string()),
            1);
  const std::string stderrText = slurp(dir / "stderr.txt");
  EXPECT_NE(stderrText.find("monkey with seed 7 failed in scene 5: the run ended before the "
                            "autoplay player was done"),
            std::string::npos)
      << stderrText;
  const std::string marker = "its input is in ";
  const std::size_t at = stderrText.find(marker);
  ASSERT_NE(at, std::string::npos) << stderrText;
  const std::filesystem::path recording = stderrText.substr(
      at + marker.size(), stderrText.find(' ', at + marker.size()) - at - marker.size());
  ASSERT_TRUE(std::filesystem::exists(recording)) << recording;
  const std::string replay = replayArguments(recording);
  EXPECT_NE(replay.find("--seed 7"), std::string::npos) << replay;
  std::filesystem::remove(dir / "settings.json");

  ASSERT_EQ(runGame(dir, replay + " --seconds 8 --dump-state " + (dir / "replay.json").string()), 0)
      << slurp(dir / "stderr.txt");
  EXPECT_EQ(slurp(dir / "replay.json"), slurp(dir / "monkey.json"));
  std::filesystem::remove(recording);
  std::filesystem::remove_all(dir);
}

TEST(RecordTest, AScriptedSessionReplaysFromItsRecordingToTheSameStateDump) {
  const auto dir = freshDir("record");
  // A player's own taps and drags in the body shop, then the autoplay player's on top.
  std::ofstream(dir / "input.txt") << "0.5 down 3 -2\n0.6 move 1 0 0\n0.7 down -4 2 1\n"
                                      "0.9 up 1 0 0\n1.0 up -4 2 1\n1.5 back\n";
  ASSERT_EQ(runGame(dir, "--scene 2 --seed 5 --autoplay --seconds 25 --input " +
                             (dir / "input.txt").string() + " --record " +
                             (dir / "recording.txt").string() + " --dump-state " +
                             (dir / "played.json").string()),
            0)
      << slurp(dir / "stderr.txt");
  const std::string replay = replayArguments(dir / "recording.txt");
  ASSERT_NE(replay.find("--seed 5 --screen 1360x768 --scene 2"), std::string::npos) << replay;
  std::filesystem::remove(dir / "settings.json");
  ASSERT_EQ(runGame(dir, replay + " --seconds 25 --dump-state " + (dir / "replayed.json").string()),
            0)
      << slurp(dir / "stderr.txt");
  EXPECT_EQ(slurp(dir / "replayed.json"), slurp(dir / "played.json"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cw::test
