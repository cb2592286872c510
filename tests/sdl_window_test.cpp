// The real window on a virtual X display (Xvfb), driven by xdotool as a player would: a click at
// a button's screen position reaches the engine as a press on its collider, Escape arrives as
// the back key. These skip themselves when Xvfb or xdotool is missing. Without any display the
// program says so in one plain line; with --headless --screenshot it needs none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

extern char** environ;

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

// An Xvfb server on a display number it picks itself, for the life of the object.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1600x900x24", "-nolisten",  "tcp",      nullptr};
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // Xvfb writes the display number once it accepts connections.
    pollfd ready{fds[0], POLLIN, 0};
    char number[16] = {};
    if (pid_ > 0 && poll(&ready, 1, 10000) == 1 && read(fds[0], number, sizeof number - 1) > 0) {
      name_ = ":" + std::string(number, std::strcspn(number, "\n"));
    }
    close(fds[0]);
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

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

TEST(SdlProgramTest, WithoutADisplayTheGameSaysHowToRunHeadless) {
  const auto [output, status] =
      run("env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(CARWORKS_BINARY) + "' --content '" +
          fixtureContent().string() + "' --mute --seconds 1 2>&1");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output, "carworks: no display: set DISPLAY, or run with --headless\n");
}

TEST(SdlProgramTest, HeadlessScreenshotsNeedNoDisplay) {
  std::string pattern = (fs::temp_directory_path() / "carworks-cli-shots-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const auto [output, status] =
      run("env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(CARWORKS_BINARY) +
          "' --headless --content '" + fixtureContent().string() + "' --screenshot '" +
          dir.string() + "' --every 0.5 --seconds 1 --log /dev/null 2>&1");
  EXPECT_EQ(status, 0) << output;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  // The first frame, then every half second of game time.
  EXPECT_EQ(files, (std::vector<std::string>{"frame-1-scene-0.png", "frame-30-scene-0.png",
                                             "frame-60-scene-0.png"}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cw
