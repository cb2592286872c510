/*
 * Packs image sizes onto atlas pages and carries the resulting index to and from JSON. packAtlas
 * works on sizes alone and returns places in the order of its input, whatever order it packed them
 * in; atlasIndexJson writes the form that parseAtlasIndex reads. The parser takes the pages before
 * the sprites, because each sprite's rectangle is checked against its page.
 */
#include "platform/sprite_atlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>

namespace cw {

bool parseAtlasIndex(const std::string& text, AtlasIndex& index, std::string& error) {
  index = {};
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // A missing key, a wrong type or a short sprite array throws in here and becomes ERROR; only a
  // missing scale has a default. INDEX then keeps what was read so far, so use it only on true.
  try {
    index.scale = json.value("scale", 1.0f);
    for (const auto& page : json.at("pages")) {
      index.pages.push_back({page.at("file").get<std::string>(), page.at("width").get<int>(),
                             page.at("height").get<int>()});
    }
    for (const auto& [path, place] : json.at("sprites").items()) {
      const AtlasPlace p{place.at(0).get<int>(), place.at(1).get<int>(), place.at(2).get<int>(),
                         place.at(3).get<int>(), place.at(4).get<int>()};
      // The page number is tested first because the later terms index pages with it. Touching the
      // edge still fits: on a page 100 wide, x 60 with width 40 passes and width 41 does not.
      const bool fits = p.page >= 0 && p.page < static_cast<int>(index.pages.size()) && p.x >= 0 &&
                        p.y >= 0 && p.width > 0 && p.height > 0 &&
                        p.x + p.width <= index.pages[static_cast<std::size_t>(p.page)].width &&
                        p.y + p.height <= index.pages[static_cast<std::size_t>(p.page)].height;
      if (!fits) {
        error = "sprite '" + path + "' lies outside its page";
        return false;
      }
      index.sprites.emplace(path, p);
    }
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

std::string atlasIndexJson(const AtlasIndex& index) {
  nlohmann::json json;
  json["scale"] = index.scale;
  json["pages"] = nlohmann::json::array();
  for (const AtlasPage& page : index.pages)
    json["pages"].push_back({{"file", page.file}, {"width", page.width}, {"height", page.height}});
  json["sprites"] = nlohmann::json::object();
  for (const auto& [path, p] : index.sprites)
    json["sprites"][path] = {p.page, p.x, p.y, p.width, p.height};
  return json.dump(1);
}

std::vector<AtlasPlace> packAtlas(const std::vector<AtlasSize>& sizes, int pageSide, int firstPage,
                                  std::vector<AtlasSize>& pages) {
  std::vector<AtlasPlace> places(sizes.size());
  std::vector<std::size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  // Tallest first, so the first image on a shelf sets its height; stable, so equal heights keep
  // their input order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return sizes[a].height > sizes[b].height; });
  pages.clear();
  // The open page's shelves: where the current shelf starts and how far it is filled.
  int shelfY = 0, shelfHeight = 0, shelfX = 0;
  int open = -1;
  for (const std::size_t i : order) {
    const int w = sizes[i].width + 2 * kAtlasGutter;
    const int h = sizes[i].height + 2 * kAtlasGutter;
    // An oversized image also ends the open page: the next image starts a new one, even if the
    // earlier page had room.
    if (w > pageSide || h > pageSide) {
      pages.push_back({w, h});
      places[i] = {firstPage + static_cast<int>(pages.size()) - 1, kAtlasGutter, kAtlasGutter,
                   sizes[i].width, sizes[i].height};
      open = -1;
      continue;
    }
    // With a page side of 100, images of 46x46, 46x26 and 46x16 take 50x50, 50x30 and 50x20 with
    // their gutters. The first two fill the shelf at y 0, the third starts one at y 50 and is
    // placed at (2, 52), and the page ends as 100x70.
    if (open >= 0 && shelfX + w > pageSide) {  // the next shelf
      shelfY += shelfHeight;
      shelfX = 0;
      shelfHeight = 0;
    }
    if (open < 0 || shelfY + h > pageSide) {  // the next page
      pages.push_back({0, 0});
      open = static_cast<int>(pages.size()) - 1;
      shelfY = shelfX = shelfHeight = 0;
    }
    places[i] = {firstPage + open, shelfX + kAtlasGutter, shelfY + kAtlasGutter, sizes[i].width,
                 sizes[i].height};
    shelfX += w;
    shelfHeight = std::max(shelfHeight, h);
    AtlasSize& page = pages[static_cast<std::size_t>(open)];
    page.width = std::max(page.width, shelfX);
    page.height = std::max(page.height, shelfY + shelfHeight);
  }
  return places;
}

}  // namespace cw
