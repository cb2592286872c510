// Pictures of the fixture scene (tests/fixtures/sdl/scenes/scene0.json) taken offscreen, as
// `carworks --headless --screenshot` takes them, and read back pixel by pixel: tint and alpha,
// turns, non-uniform scale, 3D tilts, flips, sorting order against depth against hierarchy,
// a scrolled shared material, a drawn size with a pivot, a particle burst, text labels, a
// missing image, and the letterbox on a screen of another shape.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/camera.h"
#include "platform/headless/headless_game.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "test_support.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// Each test follows one path: start() loads the fixture scene into a headless game and runs some
// frames, shoot() draws the world to a PNG in a temporary folder and reads it back, and at() finds
// the pixel under a world point. start() must come first, because shoot() and at() work through
// game_. A test can change the world between start() and shoot() to picture something the scene
// file does not hold. Pixels may be read only once loaded() has been checked, and near() then
// compares them channel by channel.
struct Rgb {
  int r, g, b;
};

// Each channel is scaled by 255 and rounded: 0.2 gives 51, 0.3 gives 76.5 and so 77, 0.4 gives
// 102.
constexpr Rgb kBackground{51, 77, 102};  // the fixture camera's (0.2, 0.3, 0.4)

fs::path fixtureContent() {
  return test::fixturesDir() / "sdl";
}

class Picture {
 public:
  explicit Picture(const fs::path& file) {
    // A file that cannot be read leaves surface_ null, which loaded() reports; width(), height()
    // and at() need a surface.
    if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
      // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which at() relies on
      // when it takes p[0] to p[2].
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  // The destructor frees the surface, so a copy would free it a second time.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool loaded() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  // Row 0 is the top of the picture, and the caller keeps column and row inside it. The pitch is
  // in bytes: with a pitch of 5440, column 2 of row 3 starts at byte 3 * 5440 + 2 * 4 = 16328.
  Rgb at(int column, int row) const {
    const auto* p =
        static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + column * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance) {
  if (std::abs(actual.r - expected.r) <= tolerance &&
      std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), want (" << expected.r
         << ", " << expected.g << ", " << expected.b << ")";
}

class SdlDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "carworks-shots-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer,
    // and pattern then holds the real path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Loads the fixture in a headless game of SCREEN size and runs FRAMES frames.
  void start(Vec2 screen = {1360, 768}, int frames = 12) {
    HeadlessGameOptions options;
    options.contentDir = fixtureContent();
    options.backend.screen = screen;
    options.registerComponents = [](ComponentRegistry& r) { r.add<TextLabel>(); };
    // The options are moved into the game, so everything has to be set on them before this line.
    game_ = std::make_unique<HeadlessGame>(std::move(options));
    ASSERT_TRUE(game_->loadFile(fixtureContent() / "scenes" / "scene0.json"));
    game_->frames(frames);
  }

  // Takes the picture at the backend's screen size and reads it back.
  std::unique_ptr<Picture> shoot() {
    const Vec2 screen = game_->backend().screenSize();
    // The picture gets the backend's own screen size, so the camera's screen coordinates in at()
    // are also pixels of the picture.
    Screenshots shots(dir_, fixtureContent(), game_->log(), static_cast<int>(screen.x),
                      static_cast<int>(screen.y));
    const std::uint64_t frame = game_->world().time().frame;
    shots.capture(game_->world(), frame, 0);
    const fs::path file = dir_ / ("frame-" + std::to_string(frame) + "-scene-0.png");
    // An EXPECT, since a fatal assertion cannot be used in a function that returns a value. If the
    // file is missing, the Picture comes back unloaded and the test stops at its own check.
    EXPECT_TRUE(fs::exists(file)) << file;
    return std::make_unique<Picture>(file);
  }

  // The picture's pixel at world point (x, y), through the main camera.
  Rgb at(const Picture& picture, float x, float y) const {
    // Screen y counts up from the bottom while picture rows count down from the top, hence the
    // flip. At 100 pixels a unit on the default screen, (-5.8, 2.6) is about (100, 644) on the
    // screen, so column 100, row 767 - 644 = 123.
    const Vec2 s = game_->world().mainCamera()->worldToScreen({x, y, 0});
    return picture.at(static_cast<int>(s.x), picture.height() - 1 - static_cast<int>(s.y));
  }

  fs::path dir_;
  std::unique_ptr<HeadlessGame> game_;
};

TEST_F(SdlDrawingTest, FixtureSceneShowsEveryKindOfSprite) {
  start();
  // Set after the frames have run, as shoot() draws the world as it stands.
  game_->world().setMaterialOffset("belt", {0.5f, 0});
  const auto picture = shoot();
  ASSERT_TRUE(picture->loaded());
  ASSERT_EQ(picture->width(), 1360);
  ASSERT_EQ(picture->height(), 768);

  const Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, yellow{255, 255, 0};
  struct Case {
    const char* what;
    float x, y;
    Rgb want;
  };
  // Most edges are probed by a pair of points, one on each side. The blended colour is half of
  // each: blue is (255 + 102) / 2 = 178.5, red 51 / 2 = 25.5. A tilt of 60 degrees halves the
  // extent, since its cosine is 0.5.
  const Case cases[] = {
      {"tinted red", -5.8f, 2.6f, red},
      {"half-transparent blue over the background", -4.4f, 2.6f, {25, 38, 178}},
      {"turned 90 degrees: the bar's right end is up", -3.0f, 3.3f, blue},
      {"turned 90 degrees: its left end is down", -3.0f, 1.9f, red},
      {"turned 90 degrees: it is narrow now", -3.4f, 2.6f, kBackground},
      {"scaled 3 x 0.5: wide", 0.8f, 2.6f, green},
      {"scaled 3 x 0.5: low", -0.5f, 2.95f, kBackground},
      {"tilted 60 degrees about y: inside half the width", 2.2f, 2.6f, yellow},
      {"tilted 60 degrees about y: outside it", 2.4f, 2.6f, kBackground},
      {"tilted 60 degrees about x: inside half the height", 3.4f, 2.75f, {255, 128, 0}},
      {"tilted 60 degrees about x: outside it", 3.4f, 2.95f, kBackground},
      {"flipped: the red end is on the right", 6.0f, 2.6f, red},
      {"flipped: the blue end is on the left", 4.6f, 2.6f, blue},
      {"higher sorting order on top, though earlier", -5.3f, 0.6f, red},
      {"the lower-ordered square shows beside it", -4.7f, 0.6f, blue},
      {"same order: the nearer square on top, though earlier", -3.1f, 0.6f, {255, 0, 255}},
      {"the farther square shows beside it", -2.5f, 0.6f, {0, 255, 255}},
      {"material offset 0.5: first sprite's left quarter", -1.45f, 0.6f, yellow},
      {"material offset 0.5: first sprite's right quarter", -0.95f, 0.6f, green},
      {"the same offset on the second sprite of the material", -0.05f, 0.6f, yellow},
      {"and its right quarter", 0.45f, 0.6f, green},
      {"drawn size 4.25 from a left pivot: near its end", 5.6f, 0.6f, {247, 140, 107}},
      {"drawn size: past its end", 5.9f, 0.6f, kBackground},
      {"drawn size: nothing left of the pivot", 1.4f, 0.6f, kBackground},
      {"a missing image draws nothing", 5.8f, -2.0f, kBackground},
      {"empty space shows the camera's background", 0, -3.5f, kBackground},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(at(*picture, c.x, c.y), c.want, 3)) << c.what;
  }
  // Exactly one line is wanted: none would hide the missing image, and more would mean it is
  // reported again and again.
  int missingLines = 0;
  for (const LogLine& line : game_->log().captured()) {
    if (line.level == LogLevel::Error && line.text.find("fixture/nope") != std::string::npos) {
      ++missingLines;
    }
  }
  EXPECT_EQ(missingLines, 1);
}

TEST_F(SdlDrawingTest, ParticleBurstSpreadsRoundItsEmitter) {
  start();  // 0.2 s after the burst: the particles are 0.15 to 0.3 units out
  const auto picture = shoot();
  ASSERT_TRUE(picture->loaded());
  auto orange = [](Rgb p) { return p.r > 200 && p.g > 90 && p.g < 200 && p.b < 80; };
  int inRing = 0, outside = 0, quadrants[4] = {};
  // The scan covers 2 by 2 units round the emitter at (-4.5, -2). A step of 0.01 is one pixel at
  // 100 pixels a unit, so the counts below are roughly pixels.
  for (float y = -3.0f; y <= -1.0f; y += 0.01f) {
    for (float x = -5.5f; x <= -3.5f; x += 0.01f) {
      if (!orange(at(*picture, x, y))) continue;
      const float dx = x + 4.5f, dy = y + 2.0f;
      if (std::hypot(dx, dy) <= 0.55f) {
        ++inRing;
        // Right adds 1 and up adds 2, so a pixel up and to the left counts in quadrants[2].
        ++quadrants[(dx > 0 ? 1 : 0) + (dy > 0 ? 2 : 0)];
      } else {
        ++outside;
      }
    }
  }
  // A full disc of radius 0.55 would hold about 9500 steps of the scan, so this asks for a little
  // over a fifth of it.
  EXPECT_GT(inRing, 2000);
  EXPECT_EQ(outside, 0);
  for (int q : quadrants)
    EXPECT_GT(q, 200) << "the burst goes every way";
}

TEST_F(SdlDrawingTest, TextLabelsSitOnTheirObjectsByAlignment) {
  start();
  const auto picture = shoot();
  ASSERT_TRUE(picture->loaded());
  // Columns (world x) where a row band around Y holds a pixel that passes IS_TEXT.
  auto extent = [&](float y, float fromX, float toX, auto isText) {
    // If no pixel matches, left stays huge and right hugely negative, so the checks on width and
    // on the left edge fail instead of passing on an empty band.
    float left = 1e9f, right = -1e9f;
    for (float x = fromX; x <= toX; x += 0.01f) {
      for (float dy = -0.3f; dy <= 0.3f; dy += 0.02f) {
        if (isText(at(*picture, x, y + dy))) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return std::pair{left, right};
  };
  const auto [left, right] =
      extent(-2.0f, -3.0f, 4.0f, [](Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; });
  EXPECT_GT(right - left, 2.5f) << "twelve characters at 0.5 units";
  EXPECT_LT(right - left, 5.0f);
  EXPECT_NEAR((left + right) / 2, 0.5f, 0.06f) << "centred on its object";

  // The scan begins a full unit left of the label's start, so text centred or right-aligned by
  // mistake would be caught.
  const auto [goLeft, goRight] = extent(-2.9f, 2.5f, 6.5f, [](Rgb p) {
    return p.r > 220 && p.g > 160 && p.g < 230 && p.b > 60 && p.b < 140;
  });
  EXPECT_GE(goLeft, 3.49f) << "left-aligned text starts at its object";
  EXPECT_LT(goLeft, 3.6f);
  EXPECT_LT(goRight, 4.5f);
}

TEST_F(SdlDrawingTest, ScreenOfAnotherShapeIsLetterboxed) {
  start({1360, 1000});
  const auto picture = shoot();
  ASSERT_TRUE(picture->loaded());
  // 85:48 at 1360 wide is 768 high: bars of 116 rows above and below.
  EXPECT_TRUE(near(picture->at(680, 50), {0, 0, 0}, 0));
  EXPECT_TRUE(near(picture->at(680, 949), {0, 0, 0}, 0));
  // The view covers rows 116 to 883, so row 120 is just inside it and row 949 above lies in the
  // lower bar.
  EXPECT_TRUE(near(picture->at(680, 120), kBackground, 0));
  EXPECT_TRUE(near(at(*picture, -5.8f, 2.6f), {255, 0, 0}, 3));
  // The same point as the line before, worked out by hand: 680 - 580 = 100 across and 260 rows
  // above the centre. It does not go through worldToScreen, so an error shared by camera and
  // drawing would still show.
  EXPECT_TRUE(near(picture->at(100, 500 - 260), {255, 0, 0}, 3)) << "view centre at (680, 500)";
}

// A backdrop marked to bleed runs on over the bars to the screen's edge, so a wider or taller
// screen shows art there; everything else stays inside the view, also what is parked beyond it.
TEST_F(SdlDrawingTest, OnlyABackdropMarkedToBleedRunsOnOverTheBars) {
  start({1360, 1000});
  auto add = [&](const char* name, Vec3 at, Vec2 size, Color color, bool bleed) {
    SceneObject& object = game_->world().createObject(name);
    object.setPosition(at);
    auto& sprite = *object.addComponent<SpriteRenderer>();
    sprite.image = "fixture/white";
    sprite.size = size;
    sprite.color = color;
    sprite.sortingOrder = -10;
    sprite.bleed = bleed;
  };
  // 18 by 10.5 units is 1800 by 1050 pixels, enough to cover the whole 1360 by 1000 screen, bars
  // included.
  add("backdrop", {0, 0, 5}, {18, 10.5f}, {0, 1, 0, 1}, true);
  // The view ends 3.84 units above its centre and this square starts at 4.1, so it lies wholly in
  // the top bar. It is white, so any of it that was drawn would stand out against the green.
  add("parked", {0, 4.6f, 0}, {1, 1}, {1, 1, 1, 1}, false);
  game_->frames(2);
  const auto picture = shoot();
  ASSERT_TRUE(picture->loaded());
  const Rgb green{0, 255, 0};
  EXPECT_TRUE(near(picture->at(680, 10), green, 0)) << "the top bar";
  EXPECT_TRUE(near(picture->at(5, 990), green, 0)) << "the bottom bar's corner";
  EXPECT_TRUE(near(at(*picture, 0, 4.6f), green, 0)) << "the parked picture stays unseen";
  EXPECT_TRUE(near(at(*picture, 0, -3.2f), green, 0)) << "inside the view";
  EXPECT_TRUE(near(at(*picture, -5.8f, 2.6f), {255, 0, 0}, 3)) << "the view's pictures over it";
}

}  // namespace
}  // namespace cw
