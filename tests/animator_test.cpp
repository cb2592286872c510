/*
 * Runs clips on a headless game built around small scene files that the tests write themselves,
 * then reads back the image, rotation, scale or colour the clips left behind. A scene goes through
 * load, which writes the JSON, loads it and runs one frame, and the tests then step time by frame
 * counts, where six frames are 0.1 s. The scratch folder and the game belong to the fixture, and
 * the captured log is the one record of refused clips, so tests that count errors clear it between
 * loads. The later tests feed one list of faulty clips through both ways in: set on a running
 * animator, and read from a scene file.
 */
#include "platform/animator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sprite.h"
#include "platform/world.h"
#include "test_support.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// The robot arm's component whose stopAnim the content binds to the arm's idle clip.
class RoboticArm : public Component {
 public:
  static constexpr const char* kTypeName = "RoboticArm";
  // Clip events reach the method through this registered name, so the string has to match the
  // "call" in the scene's idle clip.
  static void describe(TypeBuilder<RoboticArm>& t) { t.op("stopAnim", &RoboticArm::stopAnim); }
  // Called from inside the animator's own clip event, it switches that same animator off. The
  // object needs an Animator and the scene an "arrow", because both lookups are dereferenced
  // unchecked.
  void stopAnim() {
    getComponent<Animator>()->setEnabled(false);
    SceneObject& arrow = *find("arrow");
    arrow.setLocalScale({1, 1, 1});
    // Setting the scale alone would not last: the endless scale tween would write its own value
    // over it on a later frame.
    world().tweens().killAll(arrow);
  }
};

// Scenes written to a scratch content folder that also holds the belt's three frames.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern is a writable string that afterwards holds
    // the real folder name.
    std::string pattern = (fs::temp_directory_path() / "carworks-animator-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    content_ = pattern;
    fs::create_directories(content_ / "sprites" / "Belt");
    for (const char* frame : {"belt1", "belt2", "belt3"}) {
      std::ofstream(content_ / "sprites" / "Belt" / (std::string(frame) + ".svg"))
          << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
    }
    HeadlessGameOptions options = test::gameOptions(content_);
    // The scene files name component types as text, so RoboticArm has to be registered before one
    // that uses it is loaded.
    options.registerComponents = [](ComponentRegistry& registry) {
      test::registerTestComponents(registry);
      registry.add<RoboticArm>();
    };
    game_ = std::make_unique<HeadlessGame>(options);
  }
  void TearDown() override {
    // The game is destroyed before the content folder it was opened on is deleted.
    game_.reset();
    fs::remove_all(content_);
  }

  // Loads a scene of these objects and runs its first frame (the start steps).
  void load(const std::string& objects) {
    const fs::path file = content_ / "scene.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadFile opens it. Later loads overwrite the same file.
    std::ofstream(file) << R"({"objects": [)" << objects << "]}";
    ASSERT_TRUE(game_->loadFile(file)) << errors().front();
    game_->frames(1);
  }
  SceneObject& find(const char* name) { return *game_->find(name); }
  Animator& animatorOf(const char* name) { return *find(name).getComponent<Animator>(); }
  // Returns copies, so the texts stay valid after the capture is cleared.
  std::vector<std::string> errors() {
    std::vector<std::string> lines;
    for (const LogLine& line : game_->log().captured()) {
      if (line.level == LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
  }
  void frames(int count) { game_->frames(count); }

  fs::path content_;
  std::unique_ptr<HeadlessGame> game_;
};

// The clip lasts 0.3 s, or 18 frames. The first enabled frame shows time 0, then steps of six
// frames reach 0.1 (belt2), 0.2 (belt3), 0.3 wrapped to 0 (belt1) and 0.1 again (belt2).
TEST_F(AnimatorTest, TheBeltFlipsItsFramesOnlyWhileEnabledAndActive) {
  load(R"({"name": "belt", "components": [
      {"type": "SpriteRenderer", "image": "Belt/belt1"},
      {"type": "Animator", "enabled": false, "clips": [
        {"name": "run", "loop": true, "length": 0.3, "tracks": [
          {"property": "image", "keys": [[0, "Belt/belt1"], [0.1, "Belt/belt2"], [0.2, "Belt/belt3"]]}]}]}]})");
  SceneObject& belt = find("belt");
  Animator& animator = *belt.getComponent<Animator>();
  const SpriteRenderer& sprite = *belt.getComponent<SpriteRenderer>();
  auto image = [&] { return sprite.image; };
  frames(30);
  EXPECT_EQ(image(), "Belt/belt1");
  EXPECT_FALSE(animator.looping());

  animator.setEnabled(true);
  frames(1);
  EXPECT_EQ(image(), "Belt/belt1");
  EXPECT_TRUE(animator.looping());
  frames(6);
  EXPECT_EQ(image(), "Belt/belt2");
  frames(6);
  EXPECT_EQ(image(), "Belt/belt3");
  frames(6);
  EXPECT_EQ(image(), "Belt/belt1") << "wrapped at 0.3 s";
  frames(6);
  EXPECT_EQ(image(), "Belt/belt2");

  animator.setEnabled(false);
  frames(60);
  EXPECT_EQ(image(), "Belt/belt2");
  // The animator is enabled again before the object goes inactive, so only the inactivity can be
  // what holds the image. The clip time stayed at 0.1 s through both pauses, and six more frames
  // bring it to belt3 at 0.2 s.
  animator.setEnabled(true);
  belt.setActive(false);
  frames(60);
  EXPECT_EQ(image(), "Belt/belt2") << "an inactive object's animator holds too";
  EXPECT_FALSE(animator.looping());
  belt.setActive(true);
  frames(6);
  EXPECT_EQ(image(), "Belt/belt3") << "it goes on from where it stopped";
  EXPECT_TRUE(errors().empty());
}

// The "when" of a clip names the bool that selects it. The first frame of "move" is time 0, 15
// more reach 0.25 s, halfway to the 30 degree key and so 15 degrees, and another 15 reach the key
// and the event at 0.5 s.
TEST_F(AnimatorTest, TheBoolsChooseTheClipAndItsEventsCallOperationsByName) {
  load(R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "arrow"},
    {"name": "robotArm1", "components": [
      {"type": "RoboticArm"}, {"type": "Probe"},
      {"type": "Animator", "clips": [
        {"name": "move", "when": "move", "loop": true, "length": 1,
         "tracks": [{"path": "arm/hand", "property": "rotation",
                     "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 30]], [1, [0, 0, 0]]]}],
         "events": [{"time": 0.5, "call": "ping"}]},
        {"name": "idle", "when": "idle",
         "tracks": [{"path": "arm/hand", "property": "rotation", "keys": [[0, [0, 0, -10]]]}],
         "events": [{"time": 0, "call": "stopAnim"}]}]}],
     "children": [{"name": "arm", "children": [{"name": "hand"}]}]})");
  Animator& animator = animatorOf("robotArm1");
  const SceneObject& hand = *find("robotArm1").findChild("arm")->findChild("hand");
  const test::Probe& probe = *find("robotArm1").getComponent<test::Probe>();
  game_->world().tweens().scale(find("arrow"), {1.2f, 1.2f, 1}, 0.3f).loops(kForever);

  frames(30);
  EXPECT_EQ(hand.localEulerRaw().z, 0) << "no parameter set: nothing plays";

  animator.setBool("move", true);
  frames(1);
  EXPECT_EQ(hand.localEulerRaw().z, 0) << "a new clip shows its first frame";
  frames(15);
  EXPECT_NEAR(hand.localEulerRaw().z, 15, 1e-3);
  EXPECT_EQ(probe.countOf("ping"), 0);
  frames(15);
  EXPECT_FLOAT_EQ(hand.localEulerRaw().z, 30);
  EXPECT_EQ(probe.countOf("ping"), 1);
  // Ninety frames take the clip from 0.5 s to 2.0 s, which passes the event's time once more, at
  // 1.5 s.
  frames(90);
  EXPECT_EQ(probe.countOf("ping"), 2) << "once per loop";
  game_->frame(3.0);
  EXPECT_EQ(probe.countOf("ping"), 3) << "a frame longer than the clip sends each event once";

  animator.setBool("move", false);
  animator.setBool("idle", true);
  // One frame is enough: the idle clip writes -10 at time 0, and its event at time 0 then disables
  // the animator without undoing that rotation.
  frames(1);
  EXPECT_EQ(hand.localEulerRaw().z, -10);
  EXPECT_FALSE(animator.enabled()) << "stopAnim ran at the idle clip's time 0";
  const SceneObject& arrow = find("arrow");
  EXPECT_EQ(arrow.localScale(), (Vec3{1, 1, 1}));
  frames(10);
  EXPECT_EQ(arrow.localScale(), (Vec3{1, 1, 1})) << "and killed the arrow's pulse";
  EXPECT_TRUE(errors().empty());
}

// The clip has no "when" and no "loop", so it starts by itself and ends at its last key, 1 s. At
// 0.5 s OutQuad gives 1 - 0.5 * 0.5 = 0.75 of the way, so y is 1.25, while the colour track, with
// no ease, is exactly halfway. A colour key of three numbers means alpha 1.
TEST_F(AnimatorTest, KeysFollowTheTrackEaseAndAOneShotClipHoldsItsEndThenLetsGo) {
  load(R"({"name": "logo", "position": [0, 5, 0], "components": [
      {"type": "SpriteRenderer"},
      {"type": "Animator", "clips": [{"name": "intro", "tracks": [
        {"property": "position", "ease": "OutQuad", "keys": [[0, [0, 5, 0]], [1, [0, 0, 0]]]},
        {"property": "scale", "keys": [[0.5, [1, 1, 1]], [1, [2, 2, 1]]]},
        {"property": "color", "keys": [[0, [1, 1, 1, 0]], [1, [1, 0.5, 1]]]}]}]}]})");
  SceneObject& logo = find("logo");
  const SpriteRenderer& sprite = *logo.getComponent<SpriteRenderer>();
  frames(30);
  EXPECT_NEAR(logo.localPosition().y, 5 - 5 * 0.75f, 1e-4);
  EXPECT_EQ(logo.localScale(), (Vec3{1, 1, 1})) << "before its first key a track holds it";
  EXPECT_NEAR(sprite.color.a, 0.5f, 1e-4);
  EXPECT_NEAR(sprite.color.g, 0.75f, 1e-4);
  frames(45);
  EXPECT_EQ(logo.localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(logo.localScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(sprite.color, (Color{1, 0.5f, 1, 1}));
  EXPECT_FALSE(logo.getComponent<Animator>()->looping()) << "a one-shot clip";

  // The tween takes 30 frames to reach x = 3. A clip still holding its end value would pull the
  // logo back to the origin.
  game_->world().tweens().move(logo, {3, 0, 0}, 0.5f);
  frames(30);
  EXPECT_EQ(logo.position(), (Vec3{3, 0, 0})) << "an ended clip writes nothing more";
}

// Each mistake, in a scene file (refused when it is read) and in clips set at run time.
const char* const kBadClips[] = {
    R"({"name": "a", "tracks": [{"property": "position", "keys": [[0.5, [1, 1, 1]], [0.5, [2, 2, 2]]]}]})",
    R"({"name": "a", "tracks": [{"property": "spin", "keys": [[0, [1, 1, 1]]]}]})",
    R"({"name": "a", "tracks": [{"path": "nowhere", "property": "position", "keys": [[0, [1, 1, 1]]]}]})",
    R"({"name": "a", "tracks": [{"property": "image", "keys": [[0, "Belt/belt2"]]}]})",
    R"({"name": "a", "tracks": [{"property": "scale", "keys": [[0, [1, 1]]]}]})",
    R"({"name": "a", "loop": true, "events": [{"time": 0, "call": "ping"}]})",
    R"({"name": "a", "speed": 2})",
    R"({"tracks": []})",
};

// Puts a valid clip in front of the faulty one. It would move the object to (9, 9, 9), so an
// animator that merely skipped the bad entry would give itself away.
std::string clipsWith(const char* clip) {
  return std::string(R"([{"name": "ok", "tracks": [
      {"property": "position", "keys": [[0, [9, 9, 9]]]}]}, )") +
         clip + "]";
}

TEST_F(AnimatorTest, AMistakeInTheClipsIsOneLineAndTheAnimatorPlaysNothing) {
  // The mistakes in order: two keys at one time, an unknown property, a path to no child, an image
  // track without a SpriteRenderer, a scale of two numbers, a loop with no length, an unknown
  // field and a clip without a name.
  for (const char* clip : kBadClips) {
    SCOPED_TRACE(clip);
    game_->log().clearCapture();
    load(R"({"name": "bare", "position": [0, 0, 0], "components": [{"type": "Probe"}]})");
    auto* animator = find("bare").addComponent<Animator>();
    animator->clips = nlohmann::json::parse(clipsWith(clip));
    // Ten frames with one error line show that the mistake is reported once and not again on each
    // frame.
    frames(10);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("'bare'"), std::string::npos) << errors()[0];
    EXPECT_EQ(find("bare").localPosition(), (Vec3{0, 0, 0})) << "not even the good clip plays";
    EXPECT_EQ(find("bare").getComponent<test::Probe>()->countOf("ping"), 0);
  }
}

TEST_F(AnimatorTest, AScenesClipsAreCheckedWhenItsFileIsRead) {
  const fs::path file = content_ / "scene.json";
  for (const char* clip : kBadClips) {
    SCOPED_TRACE(clip);
    game_->log().clearCapture();
    std::ofstream(file) << R"({"objects": [{"name": "bare", "components": [{"type": "Probe"},
        {"type": "Animator", "clips": )"
                        << clipsWith(clip) << "}]}]}";
    // No frame has run on this scene, so the error can only come from reading the file.
    EXPECT_FALSE(game_->loadFile(file));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("object 'bare': Animator.clips: "), std::string::npos)
        << errors()[0];
  }
  // An event naming an operation no component of the object has is a mistake too.
  game_->log().clearCapture();
  std::ofstream(file) << R"({"objects": [{"name": "bare", "components": [{"type": "Probe"},
      {"type": "Animator", "clips": [{"name": "a", "events": [{"time": 0, "call": "pnig"}]}]}]}]})";
  EXPECT_FALSE(game_->loadFile(file));
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("object 'bare': Animator.clips sends 'pnig', which no component of "
                             "'bare' has"),
            std::string::npos)
      << errors()[0];
}

}  // namespace
}  // namespace cw
