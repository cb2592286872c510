// The program itself, run as a player or CI would: a headless run of a fixture scene that writes
// the state dump and the log, the stop at a requested scene, and the exit status of bad input.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace cw::test {
namespace {

// Builds shell commands around the program's binary, runs them with std::system and judges each
// run by its exit status and by the files it leaves. Runs with the usual headless options go
// through runGame, which returns a GameRun; the other tests compose their own command because they
// need other options or redirections. The log is searched as text, with find positions standing
// for order in time, and the state dump is parsed as JSON. The tests expect status 0 for success,
// 1 for a requested scene not reached, and 2 for bad options, content or input.
struct GameRun {
  int status;
  std::filesystem::path dir;
};

// std::system returns after the command has ended, so the dump, the log and stderr.txt can be read
// as soon as this returns. ARGUMENTS goes in as plain shell text, so one string can carry several
// options. An empty script leaves --input out altogether.
GameRun runGame(const std::string& name, const std::string& arguments,
                const std::string& script = "",
                const std::filesystem::path& content = fixturesDir() / "cli") {
  const auto dir = freshDir(name);
  std::string input;
  if (!script.empty()) {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program opens it.
    std::ofstream(dir / "input.txt") << script;
    input = " --input " + (dir / "input.txt").string();
  }
  const std::string command =
      std::string(CARWORKS_BINARY) + " --headless --content " + content.string() + " --settings " +
      (dir / "settings.json").string() + " --log " + (dir / "out.log").string() + " --dump-state " +
      (dir / "out.json").string() + input + " " + arguments + " 2>" + (dir / "stderr.txt").string();
  const int raw = std::system(command.c_str());
  // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
  // and WEXITSTATUS turns it back into 2. If the shell did not exit normally the result is -1,
  // which no test expects.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir};
}

TEST(CliTest, AHeadlessRunWritesTheStateDumpAndTheLog) {
  const GameRun run = runGame("dump", "--scene 0 --seconds 2");
  // Stops the test on failure, with the program's own message, because everything below reads the
  // dump of a successful run.
  ASSERT_EQ(run.status, 0) << slurp(run.dir / "stderr.txt");
  const auto state = nlohmann::json::parse(slurp(run.dir / "out.json"));
  EXPECT_EQ(state["scene"], 0);
  EXPECT_NEAR(state["time"].get<double>(), 2.0, 1e-6);
  EXPECT_TRUE(state["game"]["doorCheck"].get<bool>());
  // Without this flag a dump that lacks btn1 would pass, since the checks inside the loop would
  // not run at all.
  bool sawButton = false;
  for (const auto& o : state["objects"]) {
    if (o["name"] != "btn1") continue;
    sawButton = true;
    EXPECT_EQ(o["sprite"]["sortingOrder"], 3);
    // Read back as float because 0.2f and the double 0.2 are different numbers; in float both
    // spellings in the JSON give the same value.
    EXPECT_EQ(o["collider"]["size"][2].get<float>(), 0.2f);
    // Index 1 also pins the order of the components in the dump: the collider comes second.
    EXPECT_EQ(o["components"][1]["type"], "BoxCollider");
  }
  EXPECT_TRUE(sawButton);
  EXPECT_TRUE(std::filesystem::exists(run.dir / "out.log"));
}

TEST(CliTest, UntilSceneFailsWhenTheTimeRunsOutFirst) {
  // Half a second passes with scene 0 still current, so the goal is missed. The dump must be
  // written on this failing path too, as the last check reads it.
  const GameRun run = runGame("until", "--scene 0 --seconds 0.5 --until-scene 1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(nlohmann::json::parse(slurp(run.dir / "out.json"))["scene"], 0);
}

TEST(CliTest, UntilSceneFailsWhenTheGameQuitsFirst) {
  // The menu's "yes" of the exit box, sent by an animation event.
  const GameRun run = runGame("until-quit", "--until-scene 1 --seconds 5", "",
                              fixturesDir() / "bugs" / "until-scene-passed-when-the-game-quit");
  EXPECT_EQ(run.status, 1);
  // Running out of time would give status 1 as well. A time below 1 of the 5 seconds allowed shows
  // that the quit ended the run.
  EXPECT_LT(nlohmann::json::parse(slurp(run.dir / "out.json"))["time"].get<double>(), 1);
}

// A file that cannot be opened gives an empty list. A newline at the end of the file adds no empty
// last line, so the size is the number of lines printed.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Lines of standard error that contain TEXT.
int linesWith(const GameRun& run, const std::string& text) {
  // A line counts once however often it holds TEXT, since the result of find is reduced to true or
  // false before it is added.
  int count = 0;
  for (const std::string& line : linesOf(run.dir / "stderr.txt"))
    count += line.find(text) != std::string::npos;
  return count;
}

TEST(CliTest, ASceneFileWithAnErrorMetDuringPlayEndsWithStatusTwoAndItsLine) {
  // The loading screen's bar fills and asks for the body shop, whose file is broken.
  const GameRun run = runGame("bad-in-play", "--scene 1 --seconds 5", "",
                              fixturesDir() / "cli_scene_error_in_play");
  EXPECT_EQ(run.status, 2);
  // Exactly one such line: the error has to be reported, and reported once, though it is met in
  // the middle of a run.
  EXPECT_EQ(linesWith(run, "scenes/scene2.json: object 'sheet': SpriteRenderer: unknown field"), 1)
      << slurp(run.dir / "stderr.txt");
}

TEST(CliTest, ABadOptionOrInputFileIsOneLineAndStatusTwo) {
  const auto folder = freshDir("input-folder");
  // Each row pairs an option text with what its error line must contain. The bare --seconds lacks
  // a value because runGame puts ARGUMENTS last, with nothing but the shell's redirection after
  // it. The size 2400 has no second number, unlike the accepted form 2400x1080.
  const struct {
    const char* arguments;
    const char* line;
  } cases[] = {
      {"--seconds", "carworks: --seconds needs a value"},
      {"--seconds soon", "carworks: bad value 'soon' for --seconds"},
      {"--screen 2400", "carworks: bad value '2400' for --screen"},
      {"--scene 99", "carworks: bad value '99' for --scene"},
      {"--frobnicate", "carworks: unknown option '--frobnicate'"},
      {"--seconds 1 --input /nowhere/script.txt",
       "input script /nowhere/script.txt: cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // All rows share one name. The redirection empties stderr.txt at each run, so a row's lines
    // are read before the next run replaces them.
    const GameRun run = runGame("bad-option", c.arguments);
    EXPECT_EQ(run.status, 2);
    // Together with the next check this means that the expected message is the whole output, with
    // no usage text or second error around it.
    EXPECT_EQ(linesOf(run.dir / "stderr.txt").size(), 1u) << slurp(run.dir / "stderr.txt");
    EXPECT_EQ(linesWith(run, c.line), 1);
  }
  // Unlike the missing file in the table, a directory does exist, so a test for existence alone
  // would let it through. It must end in the same message.
  const GameRun run = runGame("input-folder", "--seconds 1 --input " + folder.string());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(linesOf(run.dir / "stderr.txt").size(), 1u) << slurp(run.dir / "stderr.txt");
  EXPECT_EQ(linesWith(run, "input script " + folder.string() + ": cannot be read"), 1);
}

TEST(CliTest, TheSeatsStageIsAskedForByName) {
  const GameRun run = runGame("seats", "--scene seats --seconds 0.1");
  ASSERT_EQ(run.status, 0) << slurp(run.dir / "stderr.txt");
  const auto state = nlohmann::json::parse(slurp(run.dir / "out.json"));
  // The name given to --scene stands for number 12, and the dump reports the number.
  EXPECT_EQ(state["scene"], 12);
  EXPECT_EQ(state["objects"][1]["name"], "seat");
}

TEST(CliTest, AStageStartedThroughTheMenuFindsTheMenuStartedAndItsMusicKept) {
  const GameRun run = runGame("via-menu", "--scene 8 --via-menu --seconds 0.2", "", contentDir());
  ASSERT_EQ(run.status, 0) << slurp(run.dir / "stderr.txt");
  const std::string log = slurp(run.dir / "out.log");
  ASSERT_NE(log.find("1st Time Play"), std::string::npos) << log;
  // A smaller offset in the log means earlier, so the menu's line has to be written before the
  // stage is loaded.
  EXPECT_LT(log.find("1st Time Play"), log.find("scene 8 loaded"));
  const auto state = nlohmann::json::parse(slurp(run.dir / "out.json"));
  EXPECT_EQ(state["scene"], 8);
  bool music = false;
  for (const auto& o : state["objects"])
    music = music || o["name"] == "BgSound";
  EXPECT_TRUE(music);
}

// The usage is made from the option table; the README's list must keep up with it.
TEST(CliTest, TheHelpListsEveryOptionAndTheReadmeDoesToo) {
  const auto dir = freshDir("help");
  const std::string command =
      std::string(CARWORKS_BINARY) + " --help >" + (dir / "help.txt").string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  const std::string readme = slurp(sourceDir() / "README.md");
  int options = 0;
  for (const std::string& line : linesOf(dir / "help.txt")) {
    // Option lines are told by their indent of exactly two spaces before the dashes; other lines
    // of the help are passed over.
    if (!line.starts_with("  --")) continue;
    ++options;
    // Takes the option with its value name, up to the next double space. For "  --seed N  text"
    // find gives 10, so 8 characters from position 2 are kept: "--seed N". Without a second double
    // space the length is huge and substr runs to the end of the line.
    const std::string head = line.substr(2, line.find("  ", 2) - 2);
    // The space after the head keeps an option from being found as the mere beginning of a longer
    // one.
    EXPECT_NE(readme.find("  " + head + " "), std::string::npos) << head;
  }
  // If the layout of the help changed so that no line matched, the loop would check nothing; this
  // makes that a failure.
  EXPECT_GT(options, 0);
}

TEST(CliTest, TheScreenOptionSetsTheHeadlessScreen) {
  const GameRun run = runGame("screen", "--scene 0 --seconds 0.1 --screen 2400x1080");
  ASSERT_EQ(run.status, 0) << slurp(run.dir / "stderr.txt");
  // The braces make a JSON array of two numbers, so both values and their order are compared at
  // once.
  EXPECT_EQ(nlohmann::json::parse(slurp(run.dir / "out.json"))["screen"],
            nlohmann::json({2400, 1080}));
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

TEST(CliTest, TheMenuCanBeLookedAtWithoutADisplay) {
  const auto dir = freshDir("menu-shots");
  // env -u takes both display variables away from the program, so the test means the same on a
  // desktop as on a machine with no screen.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(CARWORKS_BINARY) +
                              " --headless --content " + contentDir().string() + " --settings " +
                              (dir / "settings.json").string() + " --log " +
                              (dir / "out.log").string() + " --seconds 1 --screenshot " +
                              dir.string() + " --every 0.5 2>/dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "frame-1-scene-0.png"));
  // Frame 60 closes the one-second run, at 60 frames to the second, so a shot is wanted at both
  // ends.
  EXPECT_TRUE(std::filesystem::exists(dir / "frame-60-scene-0.png"));
}

TEST(CliTest, TheAutoplayPlayerGetsFromTheMenuToTheBodyShopAndTheSecondRunIsALaterRun) {
  const auto dir = freshDir("autoplay");
  // Both calls share fresh.json but write separate logs. The order of the calls matters: the
  // second finds the settings left by the first and so counts as a later run.
  auto run = [&](const std::string& log) {
    const std::string command =
        std::string(CARWORKS_BINARY) + " --headless --autoplay --content " + contentDir().string() +
        " --until-scene 2 --seconds 30 --settings " + (dir / "fresh.json").string() + " --log " +
        (dir / log).string() + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  ASSERT_EQ(run("first.log"), 0);
  const std::string first = slurp(dir / "first.log");
  const auto at = [&](const char* line) { return first.find(line); };
  EXPECT_NE(at("1st Time Play"), std::string::npos);
  EXPECT_NE(at("HandleInterstitialLoaded event received"), std::string::npos);
  // An ad line that is absent gives npos, the largest value, which is never less than another
  // position; so this also demands that the ad was shown.
  EXPECT_LT(at("test ads: interstitial shown"), at("scene 2 requested"));
  EXPECT_NE(at("scene 2 requested"), std::string::npos);
  ASSERT_EQ(run("second.log"), 0);
  EXPECT_NE(slurp(dir / "second.log").find("2nd Time Play"), std::string::npos);
}

TEST(CliTest, TheAutoplayPlayerPlaysFromTheMenuThroughTheBodyShop) {
  const auto dir = freshDir("playthrough");
  const std::string command = std::string(CARWORKS_BINARY) + " --headless --autoplay --content " +
                              contentDir().string() + " --until-scene 3 --seconds 600 --settings " +
                              (dir / "settings.json").string() + " --log " +
                              (dir / "out.log").string() + " 2>/dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  const std::string log = slurp(dir / "out.log");
  std::size_t at = 0;
  for (const char* step :
       {"1st Time Play", "test ads: interstitial shown", "lower parts done", "cutting end",
        "first frame out", "all frames fixed, scene end", "scene 3 requested"}) {
    // Each search starts at the previous hit, so a step that appears only before it is not found.
    // The list therefore checks order as well as presence.
    const std::size_t found = log.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step;
    at = found;
  }
  EXPECT_EQ(log.find("error"), std::string::npos);
}

TEST(CliTest, TheAutoplayPlayerFitsTheWheelsInTheDesignItsSeedDraws) {
  const auto dir = freshDir("wheels");
  // The fixed seed makes the draw repeatable, yet the drawn design is not written into the test:
  // it is read from the log and compared with the final state.
  const std::string command =
      std::string(CARWORKS_BINARY) + " --headless --autoplay --content " + contentDir().string() +
      " --scene 7 --until-scene 8 --seconds 600 --seed 3 --settings " +
      (dir / "settings.json").string() + " --log " + (dir / "out.log").string() + " --dump-state " +
      (dir / "out.json").string() + " 2>/dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  const std::string log = slurp(dir / "out.log");
  const std::string chosen = "autoplay chose tyre design ";
  const std::size_t at = log.find(chosen);
  ASSERT_NE(at, std::string::npos) << log;
  // stoi reads the digits right after the marker and stops at the first character that is not one;
  // it throws if there are none.
  const int design = std::stoi(log.substr(at + chosen.size()));
  // Spelled so by the stage.
  EXPECT_NE(log.find("scene e n d", at), std::string::npos) << log;
  EXPECT_NE(log.find("scene 8 requested"), std::string::npos) << log;
  std::istringstream lines(log);
  // rfind with position 0 can match only at the start of the line, so the word inside a longer
  // message is allowed.
  for (std::string line; std::getline(lines, line);)
    EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
  const auto state = nlohmann::json::parse(slurp(dir / "out.json"));
  EXPECT_EQ(state["game"]["tireBtnCheck"], design);
}

TEST(CliTest, TheAutoplayPlayerAnswersTheExitBoxWithNoAndPlaysOn) {
  const auto dir = freshDir("autoplay-exit-box");
  // The line holds a time, an event and a remark after the hash sign. Both runs below read this
  // same script.
  std::ofstream(dir / "input.txt") << "1.5 back   # before the play button is in place\n";
  // A first run (the privacy panel, then the box) and a later one (the box over the menu).
  for (const char* log : {"first.log", "later.log"}) {
    const std::string command =
        std::string(CARWORKS_BINARY) + " --headless --autoplay --content " + contentDir().string() +
        " --input " + (dir / "input.txt").string() + " --until-scene 2 --seconds 30 --settings " +
        (dir / "settings.json").string() + " --log " + (dir / log).string() + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    // EXPECT and not ASSERT, so the later run is still tried when the first one fails.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << log;
    EXPECT_NE(slurp(dir / log).find("scene 2 requested"), std::string::npos) << log;
  }
}

TEST(CliTest, AButtonSendingAnOperationItsTargetLacksFailsTheContentCheck) {
  const auto dir = freshDir("bad-button");
  const std::string command = std::string(CARWORKS_BINARY) + " --check-content --content " +
                              (fixturesDir() / "cli_button_sends_unknown_operation").string() +
                              " 2>" + (dir / "stderr.txt").string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  const std::vector<std::string> lines = linesOf(dir / "stderr.txt");
  // Must hold before the two lines are indexed: one error and the closing summary.
  ASSERT_EQ(lines.size(), 2u) << slurp(dir / "stderr.txt");
  EXPECT_NE(
      lines[0].find("cli_button_sends_unknown_operation/scenes/scene0.json: object 'menu/play': "
                    "VorlButton.TouchUp sends 'plya', which no component of 'menu' has"),
      std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1], "content check: 1 scene files, 1 with errors");
}

TEST(CliTest, VersionPrintsTheGamesVersionAndExitsAtOnce) {
  const auto dir = freshDir("version");
  const std::string command =
      std::string(CARWORKS_BINARY) + " --version >" + (dir / "out.txt").string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  // Only the start is pinned, so the digits after "0." can change without touching the test.
  EXPECT_TRUE(slurp(dir / "out.txt").starts_with("carworks 0.")) << slurp(dir / "out.txt");
}

// The first object named NAME anywhere in OBJECTS, taken out; false when there is none.
bool removeObject(nlohmann::json& objects, const std::string& name) {
  // Goes depth first: an object is compared before its children, and all of its children before
  // its next sibling.
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if ((*it)["name"] == name) {
      // Erasing invalidates the iterator, so the function returns at once and does not go on with
      // the loop.
      objects.erase(it);
      return true;
    }
    if (it->contains("children") && removeObject((*it)["children"], name)) return true;
  }
  return false;
}

// Sets the first field KEY found anywhere in VALUE; false when there is none.
bool setFirst(nlohmann::json& value, const std::string& key, const nlohmann::json& to) {
  // A key at this level wins over deeper ones. Below it, the fields of an object are visited in
  // key order and arrays in list order, which decides what counts as first.
  if (value.is_object() && value.contains(key)) {
    value[key] = to;
    return true;
  }
  // Needed to end the recursion: iterating over a JSON number or string yields that same value, so
  // the loop below would call this function on it forever.
  if (!value.is_structured()) return false;
  for (auto& item : value) {
    if (setFirst(item, key, to)) return true;
  }
  return false;
}

TEST(CliTest, TheContentCheckFindsWhatTheGameLooksUpAndEveryImageAndClip) {
  // A copy of the game's content with four faults: the body shop's welding gun gone (the stage
  // looks it up), one of its images and one of its clips gone, and a final-screen button
  // sending an operation no one has.
  const auto dir = freshDir("check-lookups");
  const auto content = dir / "content";
  // The faults are put into the copy, so the game's own content stays whole for the other tests.
  std::filesystem::copy(contentDir(), content, std::filesystem::copy_options::recursive);
  const auto bodyshop = content / "scenes" / "scene2.json";
  auto scene = nlohmann::json::parse(slurp(bodyshop));
  ASSERT_TRUE(removeObject(scene["objects"], "welding"));
  ASSERT_TRUE(setFirst(scene, "clip", "endtask-gone"));
  std::ofstream(bodyshop) << scene.dump(1);
  // remove returns false for a file that is not there, so a renamed image fails here and not later
  // as a missing message.
  ASSERT_TRUE(std::filesystem::remove(content / "sprites" / "CarAssembling/bg/shelf.svg"));
  const auto final = content / "scenes" / "scene11.json";
  auto finalScene = nlohmann::json::parse(slurp(final));
  ASSERT_TRUE(setFirst(finalScene, "TouchUp", "nowhere"));
  std::ofstream(final) << finalScene.dump(1);

  const std::string command = std::string(CARWORKS_BINARY) + " --check-content --content " +
                              content.string() + " 2>" + (dir / "stderr.txt").string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  const std::vector<std::string> lines = linesOf(dir / "stderr.txt");
  // Four faults and the summary: nothing else may be reported, and no fault may hide another.
  ASSERT_EQ(lines.size(), 5u) << slurp(dir / "stderr.txt");
  const std::string all = slurp(dir / "stderr.txt");
  for (const char* expected : {
           "scene2.json: object 'Main Camera/endtask': AudioSource.clip: no clip 'endtask-gone' "
           "in the content",
           "scene2.json: object 'bg_shelf': SpriteRenderer.image: no image "
           "'CarAssembling/bg/shelf' in the content",
           "scene2.json: in play: Cutting on 'Cutting': no active object 'welding' in the scene",
           "scene11.json: object 'home': VorlButton.TouchUp sends 'nowhere', which no component "
           "of 'Final' has",
       }) {
    // Searched in the whole text, so the order in which the faults are reported is left open.
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  }
  // Three of the faults are in scene2.json and one in scene11.json, hence 2 files with errors for
  // 4 messages.
  EXPECT_EQ(lines.back(), "content check: 13 scene files, 2 with errors");
}

TEST(CliTest, TheGamesOwnContentPassesTheContentCheck) {
  const std::string command = std::string(CARWORKS_BINARY) + " --check-content --content " +
                              contentDir().string() + " 2>/dev/null";
  const int raw = std::system(command.c_str());
  // The counterpart of the test above: the unaltered content gives status 0, so the errors there
  // come from the planted faults.
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
}

}  // namespace
}  // namespace cw::test
