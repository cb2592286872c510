// The real window on a virtual X display (Xvfb), driven by xdotool as a player would: a click at
// a button's screen position reaches the engine as a press on its collider, Escape arrives as
// the back key, F11 is the player's full screen; touches keep small finger ids. These skip
// themselves when Xvfb or xdotool is missing. Without any display the program says so in one
// plain line; with --headless --screenshot it needs none.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/settings.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "test_support.h"
#include "virtual_display.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

fs::path fixtureContent() {
  return test::fixturesDir() / "sdl";
}

bool installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The output and exit status of a shell command.
std::pair<std::string, int> run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {"", -1};
  std::array<char, 256> chunk;
  while (std::fgets(chunk.data(), chunk.size(), pipe))
    output += chunk.data();
  const int status = pclose(pipe);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!installed("Xvfb") || !installed("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display_->name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    log_.setCapture(true);
    log_.setEcho(false, false);
    std::string error;
    backend_ = createSdlBackend({fixtureContent(), false, false, true}, log_, &error);
    ASSERT_TRUE(backend_) << error;
    settingsFile_ = fs::temp_directory_path() / ("carworks-window-" + std::to_string(getpid()));
    settings_ = std::make_unique<StoredSettings>(settingsFile_, log_);
    world_ = std::make_unique<World>(*backend_, log_, *settings_);
    world_->resources().setContentDir(fixtureContent());

    SceneObject& eye = world_->createObject("Main Camera");
    eye.setLocalPosition({0, 0, -10});
    camera_ = eye.addComponent<Camera>();
    camera_->orthographicSize = 3.84f;
    camera_->aspect = 1.7708334f;
    SceneObject& button = world_->createObject("btn1");
    button.setLocalPosition({2.5f, -1.2f, 0});
    button.addComponent<SpriteRenderer>()->image = "fixture/white";
    button.addComponent<BoxCollider>();
    probe_ = button.addComponent<test::Probe>();
  }
  void TearDown() override {
    world_.reset();
    backend_.reset();
    settings_.reset();
    if (!settingsFile_.empty()) fs::remove(settingsFile_);
    unsetenv("SDL_AUDIODRIVER");
  }

  // Runs frames until DONE says so or COUNT frames have gone by; the keys of each frame go to
  // KEYS_SEEN.
  template <class Done>
  void runUntil(Done done, int count = 240) {
    for (int i = 0; i < count && !done(); ++i) {
      ASSERT_TRUE(backend_->nextFrame(frame_));
      keysSeen_.insert(keysSeen_.end(), frame_.keys.begin(), frame_.keys.end());
      world_->runFrame(frame_);
      backend_->present(*world_);
    }
  }

  std::string xdotool(const std::string& actions) {
    return "xdotool search --sync --name '^Carworks$' " + actions + " 2>&1";
  }

  std::unique_ptr<VirtualDisplay> display_;
  Log log_;
  std::unique_ptr<Backend> backend_;
  fs::path settingsFile_;
  std::unique_ptr<StoredSettings> settings_;
  std::unique_ptr<World> world_;
  Camera* camera_ = nullptr;
  test::Probe* probe_ = nullptr;
  FrameInput frame_;
  std::vector<Key> keysSeen_;
};

TEST_F(SdlWindowTest, ClickFromXdotoolPressesTheButtonUnderIt) {
  runUntil([] { return false; }, 5);
  EXPECT_EQ(backend_->screenSize(), (Vec2{1360, 768}));
  const Vec2 screen = camera_->worldToScreen({2.5f, -1.2f, 0});
  const int x = static_cast<int>(screen.x);
  const int y = static_cast<int>(backend_->screenSize().y - screen.y);
  const auto [output, status] = run(
      xdotool("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
  ASSERT_EQ(status, 0) << output;
  runUntil([&] { return probe_->countOf("release") > 0; });
  EXPECT_EQ(probe_->countOf("press"), 1);
  EXPECT_EQ(probe_->countOf("release"), 1);

  // A click beside the button presses nothing.
  const auto [beside, besideStatus] = run(xdotool(
      "mousemove --window %1 " + std::to_string(x + 150) + " " + std::to_string(y) + " click 1"));
  ASSERT_EQ(besideStatus, 0) << beside;
  runUntil([] { return false; }, 30);
  EXPECT_EQ(probe_->countOf("press"), 1);
}

TEST_F(SdlWindowTest, EscapeIsTheBackKeyAndQuitEndsTheRun) {
  runUntil([] { return false; }, 5);
  const auto [output, status] = run(xdotool("key --window %1 Escape"));
  ASSERT_EQ(status, 0) << output;
  runUntil([&] { return !keysSeen_.empty(); });
  ASSERT_EQ(keysSeen_.size(), 1u);
  EXPECT_EQ(keysSeen_[0], Key::Back);

  backend_->quit();
  EXPECT_FALSE(backend_->nextFrame(frame_));
}

TEST_F(SdlWindowTest, TouchesGetSmallFingerIdsAndTheMouseIsFingerMinusOne) {
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  auto mouse = [](Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  };
  runUntil([] { return false; }, 2);
  finger(SDL_FINGERDOWN, 7001, 0.25f, 0.75f);
  finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
  finger(SDL_FINGERUP, 7001, 0.25f, 0.75f);
  finger(SDL_FINGERDOWN, 9000, 0.75f, 0.25f);  // takes the id the first finger left
  finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f);     // a finger never seen going down
  mouse(SDL_MOUSEBUTTONDOWN, 0, 99, 667);
  mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 10, 10);  // SDL's mouse posing as a touch
  ASSERT_TRUE(backend_->nextFrame(frame_));

  struct Want {
    int finger;
    PointerPhase phase;
    Vec2 screen;
  };
  const Want want[] = {{0, PointerPhase::Down, {340, 192}},
                       {1, PointerPhase::Down, {680, 384}},
                       {0, PointerPhase::Up, {340, 192}},
                       {0, PointerPhase::Down, {1020, 576}},
                       {-1, PointerPhase::Down, {99.5f, 100.5f}}};
  ASSERT_EQ(frame_.pointer.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(frame_.pointer[i].finger, want[i].finger) << i;
    EXPECT_EQ(frame_.pointer[i].phase, want[i].phase) << i;
    EXPECT_EQ(frame_.pointer[i].screen, want[i].screen) << i;
  }
}

TEST_F(SdlWindowTest, F11IsThePlayersFullScreenWhichTheGameDoesNotUndo) {
  runUntil([] { return false; }, 5);
  const Vec2 windowed = backend_->screenSize();
  const Vec2 desktop{1600, 900};  // the virtual display's size
  const auto [output, status] = run(xdotool("key --window %1 F11"));
  ASSERT_EQ(status, 0) << output;
  runUntil([&] { return backend_->screenSize() == desktop; }, 120);
  ASSERT_EQ(backend_->screenSize(), desktop);

  // The menu switches full screen off whenever it opens; the player's choice stands.
  world_->setFullScreen(false);
  runUntil([] { return false; }, 10);
  EXPECT_EQ(backend_->screenSize(), desktop);

  run(xdotool("key --window %1 F11"));
  runUntil([&] { return backend_->screenSize() == windowed; }, 120);
  EXPECT_EQ(backend_->screenSize(), windowed);
  world_->setFullScreen(true);  // the game's own full screen, which it may undo
  runUntil([&] { return backend_->screenSize() == desktop; }, 120);
  EXPECT_EQ(backend_->screenSize(), desktop);
  world_->setFullScreen(false);
  runUntil([&] { return backend_->screenSize() == windowed; }, 120);
  EXPECT_EQ(backend_->screenSize(), windowed);
}

TEST(SdlProgramTest, WithoutADisplayTheGameSaysHowToRunHeadless) {
  const auto [output, status] =
      run("env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(CARWORKS_BINARY) + "' --content '" +
          fixtureContent().string() + "' --mute --seconds 1 2>&1");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output, "carworks: no display: set DISPLAY, or run with --headless\n");
}

TEST(SdlProgramTest, InAWindowTheAutoplayPlayerClosesTheLoadingScreensAdWithItsCloseButton) {
  if (!installed("Xvfb")) GTEST_SKIP() << "needs Xvfb";
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  std::string pattern = (fs::temp_directory_path() / "carworks-window-autoplay-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // No full-screen ad closes by itself in a window: without the player's tap the body shop
  // would sit under the ad. In a sanitizer build the run checks for leaks too and must exit 0.
  // Its recording, each frame's length in it, replays headless to the same tap on the ad.
  const auto [output, status] = run(
      "env DISPLAY=" + display.name() + " SDL_AUDIODRIVER=dummy '" + std::string(CARWORKS_BINARY) +
      "' --autoplay --mute --content '" + test::contentDir().string() + "' --settings '" +
      (dir / "settings.json").string() + "' --log '" + (dir / "out.log").string() + "' --record '" +
      (dir / "recording.txt").string() + "' --seconds 10 2>&1");
  EXPECT_EQ(status, 0) << output;
  auto slurp = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto closesTheAd = [](const std::string& log) {
    const std::size_t shown = log.find("test ads: interstitial shown");
    return shown != std::string::npos &&
           log.find("test ads: interstitial closed by its close button", shown) !=
               std::string::npos;
  };
  EXPECT_TRUE(closesTheAd(slurp(dir / "out.log"))) << slurp(dir / "out.log");

  const std::string recording = slurp(dir / "recording.txt");
  EXPECT_NE(recording.find(" frame "), std::string::npos) << recording.substr(0, 400);
  fs::remove(dir / "settings.json");
  const auto [replayOutput, replayStatus] =
      run("'" + std::string(CARWORKS_BINARY) + "' --headless --content '" +
          test::contentDir().string() + "' --settings '" + (dir / "settings.json").string() +
          "' --log '" + (dir / "replay.log").string() + "' --input '" +
          (dir / "recording.txt").string() + "' --seconds 10 2>&1");
  EXPECT_EQ(replayStatus, 0) << replayOutput;
  EXPECT_TRUE(closesTheAd(slurp(dir / "replay.log"))) << slurp(dir / "replay.log");
  fs::remove_all(dir);
}

TEST(SdlProgramTest, HeadlessScreenshotsNeedNoDisplay) {
  std::string pattern = (fs::temp_directory_path() / "carworks-cli-shots-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const auto [output, status] =
      run("env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(CARWORKS_BINARY) +
          "' --headless --content '" + fixtureContent().string() + "' --settings '" +
          (dir / "settings.json").string() + "' --screenshot '" + (dir / "shots").string() +
          "' --every 0.5 --seconds 1 --log /dev/null 2>&1");
  EXPECT_EQ(status, 0) << output;
  std::vector<std::string> files;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(dir / "shots", missing)) {
    files.push_back(entry.path().filename());
  }
  std::sort(files.begin(), files.end());
  // The first frame, then every half second of game time.
  EXPECT_EQ(files, (std::vector<std::string>{"frame-1-scene-0.png", "frame-30-scene-0.png",
                                             "frame-60-scene-0.png"}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cw
