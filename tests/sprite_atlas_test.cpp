// Packing the browser's art onto atlas pages and reading the index back: images never overlap
// (their gutters included) and stay inside their pages, an image larger than a page gets one
// of its own, and an index that is malformed or points outside its page is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sprite_atlas.h"

namespace cw {
namespace {

TEST(SpriteAtlasTest, ImagesAreSpreadOverPagesWithoutOverlapping) {
  std::vector<AtlasSize> sizes;
  for (int i = 0; i < 40; ++i)
    sizes.push_back({30 + (i * 37) % 200, 20 + (i * 53) % 150});
  sizes.push_back({1360, 768});  // a backdrop
  sizes.push_back({3000, 100});  // wider than a page
  std::vector<AtlasSize> pages;
  const std::vector<AtlasPlace> places = packAtlas(sizes, 1024, 3, pages);
  ASSERT_EQ(places.size(), sizes.size());
  ASSERT_GE(pages.size(), 3u);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const AtlasPlace& a = places[i];
    ASSERT_GE(a.page, 3);
    const AtlasSize& page = pages[static_cast<std::size_t>(a.page - 3)];
    EXPECT_EQ(a.width, sizes[i].width);
    EXPECT_GE(a.x, kAtlasGutter);
    EXPECT_GE(a.y, kAtlasGutter);
    EXPECT_LE(a.x + a.width + kAtlasGutter, page.width) << i;
    EXPECT_LE(a.y + a.height + kAtlasGutter, page.height) << i;
    for (std::size_t j = i + 1; j < places.size(); ++j) {
      const AtlasPlace& b = places[j];
      const bool apart = a.page != b.page || a.x + a.width + 2 * kAtlasGutter <= b.x ||
                         b.x + b.width + 2 * kAtlasGutter <= a.x ||
                         a.y + a.height + 2 * kAtlasGutter <= b.y ||
                         b.y + b.height + 2 * kAtlasGutter <= a.y;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  EXPECT_EQ(pages[static_cast<std::size_t>(places.back().page - 3)].width, 3000 + 2 * kAtlasGutter);
}

TEST(SpriteAtlasTest, TheIndexReadsBackAndBadOnesAreRefused) {
  AtlasIndex index;
  index.scale = 1.5f;
  index.pages = {{"Menu-0.png", 100, 50}};
  index.sprites["Menu/play"] = {0, 2, 2, 40, 30};
  AtlasIndex back;
  std::string error;
  ASSERT_TRUE(parseAtlasIndex(atlasIndexJson(index), back, error)) << error;
  EXPECT_EQ(back.scale, 1.5f);
  ASSERT_EQ(back.pages.size(), 1u);
  EXPECT_EQ(back.pages[0].file, "Menu-0.png");
  EXPECT_EQ(back.sprites.at("Menu/play").width, 40);

  const char* bad[] = {
      "",
      "[1, 2]",
      R"({"pages": [], "sprites": {}, "scale": "big"})",
      R"({"pages": [{"file": "a.png", "width": 10, "height": 10}], "sprites": {"x": [0, 5, 5, 6, 1]}})",
      R"({"pages": [{"file": "a.png", "width": 10, "height": 10}], "sprites": {"x": [1, 0, 0, 1, 1]}})",
      R"({"pages": [{"file": "a.png", "width": 10, "height": 10}], "sprites": {"x": [0, 0]}})",
  };
  for (const char* text : bad) {
    error.clear();
    EXPECT_FALSE(parseAtlasIndex(text, back, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace cw
