// Sprite art packed into a few big images (atlas pages), for a backend that draws from textures
// made ahead of time instead of rasterising SVG itself (the browser build). The index says for
// each sprite's resource path which page holds it and where; the packer places images on pages
// with a gutter of one copied edge pixel and one clear pixel around each, so a linear filter at
// a sprite's border reads its own edge and never a neighbour. The index is JSON:
//   {"scale": 1, "pages": [{"file": "Menu-0.png", "width": 2048, "height": 1200}, ...],
//    "sprites": {"Menu/backdrop": [page, x, y, width, height], ...}}
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cw {

struct AtlasPage {
  std::string file;  // beside the index
  int width = 0, height = 0;
};

/// Where one sprite lies on its page, in pixels from the page's top left.
struct AtlasPlace {
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

struct AtlasIndex {
  /// Page pixels per art pixel (more for a sprite that some scene draws larger than its art).
  float scale = 1;
  std::vector<AtlasPage> pages;
  std::map<std::string, AtlasPlace, std::less<>> sprites;
};

/// The index in TEXT; on malformed text or a place outside its page, false with ERROR set.
bool parseAtlasIndex(const std::string& text, AtlasIndex& index, std::string& error);
std::string atlasIndexJson(const AtlasIndex& index);

/// The room an image takes on a page beyond its own pixels, on each side.
constexpr int kAtlasGutter = 2;

struct AtlasSize {
  int width = 0, height = 0;
};

/// Places images of SIZES (in order) on pages at most PAGE_SIDE square, tallest first in
/// shelves; an image too large for a page gets a page of its own size. Pages are numbered from
/// FIRST_PAGE; PAGES receives their sizes, trimmed to what they hold.
std::vector<AtlasPlace> packAtlas(const std::vector<AtlasSize>& sizes, int pageSide, int firstPage,
                                  std::vector<AtlasSize>& pages);

}  // namespace cw
