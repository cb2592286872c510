// The autoplay player through the body shop: from the first lower part to "next", by pointer
// input alone, on the fixture stage and on the game's own scene 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "platform/scene_loader.h"
#include "test_support.h"

namespace cw::test {
namespace {

// The parameter picks the content: false plays the fixture stage, true the game's own scene 2.
class BodyShopAutoplayTest : public ::testing::TestWithParam<bool> {};

TEST_P(BodyShopAutoplayTest, ThePlayerSteersTheArmsCutsWeldsHammersAndTapsNext) {
  const std::filesystem::path content = GetParam() ? contentDir() : fixturesDir() / "bodyshop";
  if (!std::filesystem::exists(sceneFile(content, SceneIndex::BodyShop))) {
    GTEST_SKIP() << "no scene 2 in " << content;
  }
  // GameManager is one instance shared by the whole process, so counts left by an earlier case
  // would otherwise carry into this one.
  GameManager::Instance().resetForNewCar();
  HeadlessGame game(gameOptions(content));
  std::vector<int> requested;
  // The listener only notes the scene index; the first entry in requested also ends the play loop
  // below.
  game.world().setLoadRequestListener([&](int index) {
    requested.push_back(index);
    return false;
  });
  ASSERT_TRUE(game.loadScene(SceneIndex::BodyShop));
  Autoplay player(game.world());
  // At 60 frames a second this allows 36000 frames, ten minutes of play; a player that gets stuck
  // leaves requested empty and fails the check below instead of hanging.
  for (int frame = 0; requested.empty() && frame < 600 * 60; ++frame) {
    FrameInput input;
    player.feed(input);
    // The player's events must be queued before the frame runs, so that this frame can act on
    // them.
    for (const PointerEvent& e : input.pointer)
      game.backend().pushPointer(e);
    game.frame();
  }
  EXPECT_EQ(requested, (std::vector<int>{SceneIndex::Interior}));

  // Other log lines are passed over, but a milestone that is missing, repeated or out of order
  // breaks the comparison.
  std::vector<std::string> milestones;
  for (const LogLine& line : game.log().captured()) {
    if (line.text == "lower parts done" || line.text == "cutting end" ||
        line.text == "first frame out" || line.text == "all frames fixed, scene end") {
      milestones.push_back(line.text);
    }
    EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
  EXPECT_EQ(milestones,
            (std::vector<std::string>{"lower parts done", "cutting end", "first frame out",
                                      "all frames fixed, scene end"}));
  GameManager::Instance().resetForNewCar();
}

INSTANTIATE_TEST_SUITE_P(FixtureAndGameContent, BodyShopAutoplayTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Game" : "Fixture"; });

}  // namespace
}  // namespace cw::test
