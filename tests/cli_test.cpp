// The program itself, run as a player or CI would: a headless run of a fixture scene that writes
// the state dump and the log, the stop at a requested scene, and the exit status of bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "test_support.h"

namespace cw::test {
namespace {

struct GameRun {
  int status;
  std::filesystem::path dir;
};

GameRun runGame(const std::string& name, const std::string& arguments,
                const std::string& script = "") {
  const auto dir = std::filesystem::temp_directory_path() / ("carworks-cli-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string input;
  if (!script.empty()) {
    std::ofstream(dir / "input.txt") << script;
    input = " --input " + (dir / "input.txt").string();
  }
  const std::string command =
      std::string(CARWORKS_BINARY) + " --headless --content " + (fixturesDir() / "cli").string() +
      " --settings " + (dir / "settings.json").string() + " --log " + (dir / "out.log").string() +
      " --dump-state " + (dir / "out.json").string() + input + " " + arguments + " 2>" +
      (dir / "stderr.txt").string();
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir};
}

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CliTest, AHeadlessRunWritesTheStateDumpAndTheLog) {
  const GameRun run = runGame("dump", "--scene 0 --seconds 2");
  ASSERT_EQ(run.status, 0) << slurp(run.dir / "stderr.txt");
  const auto state = nlohmann::json::parse(slurp(run.dir / "out.json"));
  EXPECT_EQ(state["scene"], 0);
  EXPECT_NEAR(state["time"].get<double>(), 2.0, 1e-6);
  EXPECT_TRUE(state["game"]["doorCheck"].get<bool>());
  bool sawButton = false;
  for (const auto& o : state["objects"]) {
    if (o["name"] != "btn1") continue;
    sawButton = true;
    EXPECT_EQ(o["sprite"]["sortingOrder"], 3);
    EXPECT_EQ(o["collider"]["size"][2].get<float>(), 0.2f);
    EXPECT_EQ(o["components"][1]["type"], "BoxCollider");
  }
  EXPECT_TRUE(sawButton);
  EXPECT_TRUE(std::filesystem::exists(run.dir / "out.log"));
}

TEST(CliTest, UntilSceneFailsWhenTheTimeRunsOutFirst) {
  const GameRun run = runGame("until", "--scene 0 --seconds 0.5 --until-scene 1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(nlohmann::json::parse(slurp(run.dir / "out.json"))["scene"], 0);
}

TEST(CliTest, BadContentOrInputEndsWithStatusTwoAndOneClearLine) {
  const GameRun bad = runGame("bad-scene", "--scene 3 --seconds 1");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(slurp(bad.dir / "stderr.txt").find("object 'broken'"), std::string::npos);
  const GameRun script = runGame("bad-script", "--scene 0 --seconds 1", "0.5 wiggle 1 2\n");
  EXPECT_EQ(script.status, 2);
  EXPECT_NE(slurp(script.dir / "stderr.txt").find("input.txt:1: unknown event 'wiggle'"),
            std::string::npos);
  EXPECT_EQ(runGame("bad-option", "--frobnicate").status, 2);
}

TEST(CliTest, TheGamesOwnContentPassesTheContentCheck) {
  const std::string command = std::string(CARWORKS_BINARY) + " --check-content --content " +
                              contentDir().string() + " 2>/dev/null";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
}

}  // namespace
}  // namespace cw::test
