// The browser's art as the packer makes it from a small sprites folder: identical pictures
// share one place, a sprite a scene draws larger than its art is rasterised larger, each
// picture's edge is repeated into its gutter (so a linear filter at its border reads its own
// colour), and a picture that cannot be read fails the run naming its file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>

#include "platform/sprite_atlas.h"
#include "test_support.h"

namespace cw::test {
namespace {

constexpr const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
    R"(<rect x="0" y="0" width="40" height="20" fill="#ef476f"/></svg>)";

int pack(const std::filesystem::path& dir) {
  const std::string command = std::string(CARWORKS_ATLAS) + " --out " + (dir / "out").string() +
                              " --scenes " + (dir / "scenes").string() + " " +
                              (dir / "sprites").string() + " >" + (dir / "log.txt").string() +
                              " 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(SdlAtlasTest, SharedPlacesDrawnSizesAndRepeatedEdges) {
  const auto dir = freshDir("atlas");
  std::filesystem::create_directories(dir / "sprites" / "Stage");
  std::filesystem::create_directories(dir / "scenes");
  for (const char* name : {"one", "same", "big"})
    std::ofstream(dir / "sprites" / "Stage" / (std::string(name) + ".svg")) << kSquare;
  // "Stage/big" is drawn 0.6 units wide (60 px, 1.5 times its art) on an object scaled by 1.
  std::ofstream(dir / "scenes" / "scene0.json")
      << R"({"objects": [{"name": "holder", "scale": [1, 1, 1], "children": [{"name": "b",)"
         R"( "components": [{"type": "SpriteRenderer", "image": "Stage/big",)"
         R"( "size": [0.6, 0.3]}]}]}]})";
  ASSERT_EQ(pack(dir), 0) << slurp(dir / "log.txt");

  AtlasIndex index;
  std::string error;
  ASSERT_TRUE(parseAtlasIndex(slurp(dir / "out" / "atlas.json"), index, error)) << error;
  const AtlasPlace one = index.sprites.at("Stage/one");
  const AtlasPlace same = index.sprites.at("Stage/same");
  const AtlasPlace big = index.sprites.at("Stage/big");
  EXPECT_EQ(std::tie(one.page, one.x, one.y), std::tie(same.page, same.x, same.y));
  EXPECT_EQ(std::tie(one.width, one.height), std::make_tuple(40, 20));
  EXPECT_EQ(std::tie(big.width, big.height), std::make_tuple(60, 30));

  ASSERT_EQ(index.pages.size(), 1u);
  SDL_Surface* loaded = IMG_Load((dir / "out" / index.pages[0].file).c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* page = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(page->w, index.pages[0].width);
  auto pixel = [&](int x, int y) {
    return static_cast<const std::uint32_t*>(page->pixels)[y * (page->pitch / 4) + x];
  };
  const std::uint32_t red = 0xff6f47efu;  // #ef476f, opaque, as RGBA bytes
  EXPECT_EQ(pixel(one.x, one.y), red);
  EXPECT_EQ(pixel(one.x - 1, one.y - 1), red) << "the corner repeated into the gutter";
  EXPECT_EQ(pixel(one.x + one.width, one.y + one.height / 2), red);
  EXPECT_EQ(pixel(one.x - 2, one.y) >> 24, 0u) << "and clear beyond it";
  SDL_FreeSurface(page);

  std::ofstream(dir / "sprites" / "Stage" / "broken.svg") << "<svg";
  EXPECT_EQ(pack(dir), 1);
  EXPECT_NE(slurp(dir / "log.txt").find("broken.svg"), std::string::npos) << slurp(dir / "log.txt");
}

}  // namespace
}  // namespace cw::test
