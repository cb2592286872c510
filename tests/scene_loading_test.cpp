// Scene files: what a good file builds, the one error line of a bad one, and how loads
// requested during play take effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/colliders.h"
#include "platform/sprite.h"
#include "test_support.h"

namespace cw::test {
namespace {

TEST(SceneFileTest, BuildsObjectsComponentsFieldsAndReferences) {
  HeadlessGame game(gameOptions());
  ASSERT_TRUE(game.loadScene(0));
  SceneObject* button = game.find("btn1");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->tag(), "parts");
  EXPECT_EQ(button->position(), (Vec3{-2, 1, 1}));
  const auto* sprite = button->getComponent<SpriteRenderer>();
  EXPECT_EQ(sprite->image, "btn");
  EXPECT_EQ(sprite->sortingOrder, 3);
  EXPECT_EQ(button->getComponent<BoxCollider>()->size(), (Vec3{1, 1, 0.2f}));
  // The buddy is kept as a handle that the world resolves, not as a pointer. It must resolve even
  // though its object is inactive.
  const auto* probe = button->getComponent<Probe>();
  EXPECT_EQ(probe->label, "first");
  SceneObject* hidden = game.world().get(probe->buddy);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->name(), "hidden");
  EXPECT_FALSE(hidden->activeInHierarchy());
  // Loading calls awake at once, while start waits for the first frame. Code run between the two
  // sees objects that are awake but not started.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"awake"}));
  game.frame();
  EXPECT_EQ(probe->calls[1], "start");
}

TEST(SceneFileTest, SiblingsOfOneNameEachKeepTheirOwnComponentsAndFlags) {
  HeadlessGame game(
      gameOptions(fixturesDir() / "bugs" / "siblings-of-one-name-shared-their-components"));
  ASSERT_TRUE(game.loadScene(0));
  // The children are reached by index because their shared name cannot tell them apart.
  SceneObject& lane = *game.find("lane");
  ASSERT_EQ(lane.childCount(), 2);
  SceneObject& first = *lane.child(0);
  SceneObject& second = *lane.child(1);
  EXPECT_EQ(first.components().size(), 1u);
  EXPECT_NE(first.getComponent<BoxCollider>(), nullptr);
  EXPECT_TRUE(first.activeSelf());
  EXPECT_NE(second.getComponent<SpriteRenderer>(), nullptr);
  EXPECT_EQ(second.getComponent<BoxCollider>(), nullptr);
  EXPECT_FALSE(second.activeSelf());
  // Uses the child's own flag, since activeInHierarchy would be false anyway under an inactive
  // parent.
  EXPECT_FALSE(second.child(0)->activeSelf());
}

// One faulty scene: the text is written to a file as it stands, and error is a part of the message
// expected back, not the whole line.
struct BadScene {
  const char* text;
  const char* error;
};

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneTest, FailsWithOneLineNamingTheFileAndTheObject) {
  // One file per case: the cases run in parallel.
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // The name of a parameterised test contains a slash, which would be read as a folder that does
  // not exist.
  std::replace(name.begin(), name.end(), '/', '-');
  const auto file =
      std::filesystem::temp_directory_path() / ("carworks-bad-scene-" + name + ".json");
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // prepareScene opens the file.
  std::ofstream(file) << GetParam().text;
  ComponentRegistry registry;
  registerPlatformComponents(registry);
  // The Probe case needs this: without the test components it would fail as an unknown type before
  // its reference is looked at.
  registerTestComponents(registry);
  const auto result = prepareScene(file, registry);
  // Must be an ASSERT, because std::get below throws if the scene was accepted.
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  const std::string& error = std::get<std::string>(result);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  std::filesystem::remove(file);
}

// The cases go from unreadable text through a wrong top level to faults inside one object. Nested
// objects are named by their path, as in 'a/b', so an error can be found in a deep scene.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadScene{"{ \"objects\": [ { \"name\": \"a\" } ", "not valid JSON"},
        BadScene{"[1, 2]", "must hold a JSON object"},
        BadScene{
            R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Glue"}]}]}]})",
            "object 'a/b': unknown component 'Glue'"},
        BadScene{
            R"({"objects": [{"name": "a", "components": [{"type": "SpriteRenderer", "colour": [1, 1, 1]}]}]})",
            "object 'a': SpriteRenderer: unknown field 'colour'"},
        BadScene{
            R"({"objects": [{"name": "a", "components": [{"type": "SpriteRenderer", "size": 3}]}]})",
            "object 'a': SpriteRenderer.size must be [x, y]"},
        BadScene{
            R"({"objects": [{"name": "a", "components": [{"type": "Probe", "buddy": "a/nope"}]}]})",
            "object 'a': Probe.buddy refers to 'a/nope', which is not in the scene"},
        BadScene{R"({"objects": [{"name": "a", "position": [1, 2]}]})",
                 "object 'a': \"position\" must be [x, y, z]"},
        BadScene{R"({"objects": [{"tag": "x"}]})", "every object needs a \"name\""}),
    [](const ::testing::TestParamInfo<BadScene>& info) {
      // Test names may hold only letters, digits and underscores and must be unique, so the index
      // is used and not the scene text.
      return "case" + std::to_string(info.index);
    });

TEST(SceneLoadTest, ALoadRequestedMidOperationWaitsForTheFrameEndAndTheFirstWins) {
  HeadlessGame game(gameOptions());
  ASSERT_TRUE(game.loadScene(0));
  game.frame();
  World& world = game.world();
  world.loadScene(1);
  // The second request comes while scene 1 is pending. It is logged and dropped, not queued, so
  // the frame below still ends in scene 1.
  world.loadScene(0);
  EXPECT_TRUE(game.log().contains("scene 0 requested while scene 1 is loading: ignored"));
  EXPECT_NE(game.find("btn1"), nullptr);  // the old scene is still there for the caller
  EXPECT_EQ(world.currentScene(), 0);
  game.frame();
  EXPECT_EQ(world.currentScene(), 1);
}

TEST(SceneLoadTest, AListenerCanStopTheRunBeforeTheRequestedSceneLoads) {
  HeadlessGame game(gameOptions());
  ASSERT_TRUE(game.loadScene(0));
  game.frame();
  int heard = -1;
  // Called with the requested index before anything is loaded. Returning false cancels the
  // request, and it must also clear the pending scene, or a later frame would load it after all.
  game.world().setLoadRequestListener([&](int index) {
    heard = index;
    return false;
  });
  game.finger().tap({-2, 1, 0});  // the button's probe asks for scene 1 when pressed
  game.frame();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(game.world().currentScene(), 0);
  EXPECT_FALSE(game.world().pendingScene());
}

TEST(SceneLoadTest, AMissingOrBadFileLeavesTheCurrentSceneRunning) {
  HeadlessGame game(gameOptions());
  ASSERT_TRUE(game.loadScene(0));
  game.frame();
  // The request is accepted here and fails only when the frame carries it out, so the log is
  // checked after that frame.
  game.world().loadScene(7);
  game.frame();
  EXPECT_TRUE(game.log().contains("scene 7: no scene file"));
  EXPECT_EQ(game.world().currentScene(), 0);
  EXPECT_NE(game.find("btn1"), nullptr);
  game.world().loadScene(3);
  game.frame();
  EXPECT_TRUE(game.log().contains("object 'broken': SpriteRenderer.size must be [x, y]"));
  EXPECT_EQ(game.world().currentScene(), 0);
  // One more frame shows that the old scene can still be run after two failed loads.
  game.frame();
}

TEST(SceneLoadTest, LoadingDropsTheOldScenesTimersButKeptObjectsStay) {
  HeadlessGame game(gameOptions());
  ASSERT_TRUE(game.loadScene(0));
  game.frame();
  auto* probe = game.find("btn1")->getComponent<Probe>();
  // Due in half a second, so it is still waiting when the new scene replaces the old one. If it
  // survived, it would aim at an object that is gone.
  probe->invoke("ping", 0.5f);
  // The id is noted before the load so that the check can tell the kept object from a new one with
  // the same name.
  const ObjectId music = game.find("BgSound")->id();
  game.world().loadScene(1);
  game.frame();
  EXPECT_EQ(game.world().scheduler().pending(), 0u);
  EXPECT_TRUE(game.world().isValid(music));
  EXPECT_EQ(game.find("BgSound")->id(), music);
}

}  // namespace
}  // namespace cw::test
