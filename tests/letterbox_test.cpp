// Screens of another shape than the game's: the view is letterboxed, and a press on a bar
// presses nothing, not what the scene parks beyond the view there (buttons, the menu's exit
// box). The autoplay player still plays from the menu through the body shop on such screens,
// and nothing it must press in any scene lies under a bar.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "platform/camera.h"
#include "platform/test_ad_network.h"
#include "test_support.h"

namespace cw::test {
namespace {

struct Shape {
  const char* name;
  Vec2 screen;
};

void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

// Bars left and right, and bars above and below.
const Shape kWide{"wide", {2400, 1080}};
const Shape kFourThree{"fourThree", {1024, 768}};

HeadlessGameOptions shaped(std::filesystem::path content, Vec2 screen) {
  HeadlessGameOptions options = gameOptions(std::move(content));
  options.backend.screen = screen;
  return options;
}

// The middle of each bar of the main camera's view.
std::vector<Vec2> barCentres(const Camera& camera, Vec2 screen) {
  const Viewport v = camera.viewport();
  if (v.x > 0) return {{v.x * 0.5f, screen.y * 0.5f}, {screen.x - v.x * 0.5f, screen.y * 0.5f}};
  return {{screen.x * 0.5f, v.y * 0.5f}, {screen.x * 0.5f, screen.y - v.y * 0.5f}};
}

void tapScreen(HeadlessGame& game, Vec2 at, int frames = 10) {
  game.backend().pushPointer({-1, PointerPhase::Down, at});
  game.frame();
  game.backend().pushPointer({-1, PointerPhase::Up, at});
  game.frames(frames);
}

class LetterboxTest : public ::testing::TestWithParam<Shape> {};

TEST_P(LetterboxTest, ATapOnABarPressesNothingParkedBeyondTheView) {
  HeadlessGame game{shaped(fixturesDir() / "toolkit", GetParam().screen)};
  ASSERT_TRUE(game.loadFile(fixturesDir() / "toolkit" / "scenes" / "letterbox.json"));
  game.frame();
  const Camera& camera = *game.world().mainCamera();
  std::vector<Vec2> taps = barCentres(camera, GetParam().screen);
  for (const char* parked : {"east", "west", "north", "south"}) {
    const Vec2 at = game.toScreen(game.find(parked)->position());
    if (camera.onBar(at)) taps.push_back(at);
  }
  ASSERT_GE(taps.size(), 4u);
  for (const Vec2 at : taps)
    tapScreen(game, at);
  const auto& ctrl = *game.find("ctrl")->getComponent<Probe>();
  for (const char* parked : {"east", "west", "north", "south", "corner"})
    EXPECT_EQ(game.find(parked)->getComponent<Probe>()->countOf("press"), 0) << parked;
  EXPECT_EQ(std::count_if(ctrl.calls.begin(), ctrl.calls.end(),
                          [](const std::string& c) { return c.starts_with("count"); }),
            0);

  // A press inside on the button across the corner, slid onto the bar and let go there: the
  // finger left the button.
  Finger finger = game.finger();
  finger.press({6.3f, 3.3f, 0});
  game.frames(5);
  const Vec3 overBar = camera.viewport().x > 0 ? Vec3{7.0f, 3.3f, 0} : Vec3{6.3f, 4.0f, 0};
  ASSERT_TRUE(camera.onBar(game.toScreen(overBar)));
  finger.moveTo(overBar, 3);
  finger.release();
  game.frames(10);
  EXPECT_EQ(ctrl.countOf("count 5"), 0);
  // The same inside: a tap.
  finger.tap({6.3f, 3.3f, 0});
  game.frames(10);
  EXPECT_EQ(ctrl.countOf("count 5"), 1);
  EXPECT_EQ(game.find("corner")->getComponent<Probe>()->countOf("press"), 2);
}

TEST_P(LetterboxTest, TheBarsBesideTheMenuLeaveItsParkedExitBoxAlone) {
  HeadlessGame game{shaped(contentDir(), GetParam().screen)};
  game.settings().set("FirstTimeGamePlay", 1);
  int asked = -1;
  game.world().setLoadRequestListener([&](int index) {
    asked = index;
    return false;
  });
  ASSERT_TRUE(game.loadScene(SceneIndex::MainMenu));
  game.seconds(2.5);
  const Camera& camera = *game.world().mainCamera();
  std::vector<Vec2> taps = barCentres(camera, GetParam().screen);
  for (const char* parked : {"yes", "no"}) {
    const Vec2 at = game.toScreen(game.find(parked)->position());
    if (camera.onBar(at)) taps.push_back(at);
  }
  for (const Vec2 at : taps)
    tapScreen(game, at, 40);
  EXPECT_FALSE(game.backend().quitRequested());
  EXPECT_EQ(asked, -1);
  EXPECT_EQ(game.find("exitbox")->position().x, 15);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LetterboxTest,
                         ::testing::Values(kWide, kFourThree, Shape{"lowWindow", {1600, 400}}),
                         [](const auto& info) { return std::string(info.param.name); });

class LetterboxPlaythroughTest : public ::testing::TestWithParam<Shape> {};

TEST_P(LetterboxPlaythroughTest, TheAutoplayPlayerPlaysFromTheMenuThroughTheBodyShop) {
  GameManager::Instance().resetForNewCar();
  HeadlessGame game{shaped(contentDir(), GetParam().screen)};
  // As in a window: the loading screen's full-screen ad waits for its close button.
  game.world().setAdSdk(std::make_unique<TestAdNetwork>(game.backend(), game.log()));
  std::vector<int> asked;
  game.world().setLoadRequestListener([&](int index) {
    asked.push_back(index);
    return index != SceneIndex::Interior;
  });
  ASSERT_TRUE(game.loadScene(SceneIndex::MainMenu));
  Autoplay player(game.world());
  for (int frame = 0; asked.size() < 3 && frame < 600 * 60; ++frame) {
    FrameInput input;
    player.feed(input);
    for (const PointerEvent& e : input.pointer)
      game.backend().pushPointer(e);
    game.frame();
  }
  EXPECT_EQ(asked,
            (std::vector<int>{SceneIndex::Loading, SceneIndex::BodyShop, SceneIndex::Interior}));
  EXPECT_TRUE(game.log().contains("interstitial closed by its close button"));
  EXPECT_TRUE(game.log().contains("all frames fixed, scene end"));
  GameManager::Instance().resetForNewCar();
}

INSTANTIATE_TEST_SUITE_P(Shapes, LetterboxPlaythroughTest, ::testing::Values(kWide, kFourThree),
                         [](const auto& info) { return std::string(info.param.name); });

// The autoplay player's every press, once round the whole game and in the seats scene, lands in
// the view: what the player must tap never waits under a bar, where a press reaches nothing (on
// the game's own shape the same spot is off the screen, so only other shapes would show it).
// A full-screen ad's close button is the ad's, in the screen's corner, and is left out.
class LetterboxPressTest : public ::testing::TestWithParam<Shape> {};

TEST_P(LetterboxPressTest, EveryPressOfTheAutoplayPlayerInEverySceneLandsInTheView) {
  GameManager::Instance().resetForNewCar();
  const Vec2 screen = GetParam().screen;
  HeadlessGame game{shaped(contentDir(), screen)};
  game.world().setAdSdk(std::make_unique<TestAdNetwork>(game.backend(), game.log()));
  std::vector<int> asked;
  game.world().setLoadRequestListener([&](int index) {
    asked.push_back(index);
    return index != SceneIndex::MainMenu;
  });
  std::map<int, int> pressesIn;  // scene: presses
  Autoplay player(game.world());
  auto play = [&](const std::function<bool()>& done) {
    for (int frame = 0; !done() && frame < 1500 * 60; ++frame) {
      FrameInput input;
      player.feed(input);
      const bool adUp = game.world().adSdk()->overlay().fullScreen != AdOverlay::FullScreen::None;
      for (const PointerEvent& e : input.pointer) {
        if (e.phase == PointerPhase::Down && !adUp) {
          const int scene = game.world().currentScene();
          ++pressesIn[scene];
          const bool onScreen =
              e.screen.x >= 0 && e.screen.y >= 0 && e.screen.x < screen.x && e.screen.y < screen.y;
          EXPECT_TRUE(onScreen && !game.world().mainCamera()->onBar(e.screen))
              << "scene " << scene << ": a press at (" << e.screen.x << ", " << e.screen.y << ")";
        }
        game.backend().pushPointer(e);
      }
      game.frame();
    }
  };
  ASSERT_TRUE(game.loadScene(SceneIndex::MainMenu));
  play([&] { return !asked.empty() && asked.back() == SceneIndex::MainMenu; });
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.size(), 12u) << "the round ends at the final screen's home";
  EXPECT_EQ(asked.back(), SceneIndex::MainMenu);

  ASSERT_TRUE(game.loadScene(SceneIndex::Seats));
  const std::size_t seatsFrom = game.log().captured().size();
  const auto seatsEnded = [&] {
    const auto& lines = game.log().captured();
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(seatsFrom), lines.end(),
                       [](const LogLine& l) { return l.text == "scene end"; });
  };
  play(seatsEnded);
  EXPECT_TRUE(seatsEnded()) << "the seats stage";
  for (int scene = SceneIndex::MainMenu; scene <= SceneIndex::Seats; ++scene) {
    if (scene != SceneIndex::Loading) {
      EXPECT_GT(pressesIn[scene], 0) << "scene " << scene;
    }
  }
  GameManager::Instance().resetForNewCar();
}

INSTANTIATE_TEST_SUITE_P(Shapes, LetterboxPressTest, ::testing::Values(kWide, kFourThree),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cw::test
