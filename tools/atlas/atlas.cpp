// carworks_atlas: the browser build's art. Every SVG (and PNG) under a sprites folder is
// rasterised once, with the same SDL_image rasteriser the desktop draws with, at the size it is
// drawn on the reference screen times --scale: one art pixel a pixel, or larger for a sprite
// that some scene under --scenes draws larger than its art (its size and its objects' scales),
// and packed into PNG pages, one set of pages per stage folder so a stage's art comes in
// together. Identical images within a folder share one place. Writes atlas.json (the index,
// see platform/sprite_atlas.h) and the pages into the output folder; an image that cannot be
// read names its file and fails the run.
//
//   carworks_atlas --out DIR [--scenes DIR] [--scale 1] [--page-side 2048] SPRITES_DIR
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sprite_atlas.h"

namespace fs = std::filesystem;

namespace {

struct Image {
  std::string path;  // the resource path
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // RGBA bytes, rows top down
};

// The surface's pixels as RGBA bytes; frees SURFACE.
bool take(SDL_Surface* surface, Image& image) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return false;
  image.width = rgba->w;
  image.height = rgba->h;
  image.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w)],
                static_cast<const char*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_FreeSurface(rgba);
  return true;
}

// Art pixels a world unit, which is also screen pixels a unit on the reference screen.
constexpr float kPixelsPerUnit = 100;
// A sprite drawn larger than this many times its art is blurred a little, not paid for in bytes.
constexpr float kMostEnlargement = 2;

// The largest size, in reference-screen pixels, each sprite of OBJECTS (and their children) is
// drawn at: its sprite renderer's size times the scales of its object and the object's parents.
void drawnSizes(const nlohmann::json& objects, float scaleX, float scaleY,
                std::unordered_map<std::string, std::pair<float, float>>& sizes) {
  if (!objects.is_array()) return;
  for (const auto& object : objects) {
    if (!object.is_object()) continue;
    float sx = scaleX, sy = scaleY;
    if (const auto scale = object.find("scale");
        scale != object.end() && scale->is_array() && scale->size() >= 2) {
      sx *= std::fabs(scale->at(0).get<float>());
      sy *= std::fabs(scale->at(1).get<float>());
    }
    for (const auto& component : object.value("components", nlohmann::json::array())) {
      if (component.value("type", "") != "SpriteRenderer" || !component.contains("image")) continue;
      const nlohmann::json size = component.value("size", nlohmann::json::array({1, 1}));
      if (!size.is_array() || size.size() < 2 || !component["image"].is_string()) continue;
      auto& drawn = sizes[component["image"].get<std::string>()];
      drawn.first = std::max(drawn.first, std::fabs(size[0].get<float>()) * sx * kPixelsPerUnit);
      drawn.second = std::max(drawn.second, std::fabs(size[1].get<float>()) * sy * kPixelsPerUnit);
    }
    drawnSizes(object.value("children", nlohmann::json::array()), sx, sy, sizes);
  }
}

// DRAWN: the largest size some scene draws the sprite at, in pixels; null for none.
bool load(const fs::path& file, float scale, const std::pair<float, float>* drawn, Image& image) {
  if (file.extension() != ".svg") {
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    return surface && take(surface, image);
  }
  std::ifstream in(file, std::ios::binary);
  const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto rasterise = [&](int width, int height) -> SDL_Surface* {
    SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, width, height);
    SDL_RWclose(source);
    if (surface && (surface->w <= 0 || surface->h <= 0)) {
      SDL_FreeSurface(surface);
      return nullptr;
    }
    return surface;
  };
  SDL_Surface* surface = svg.empty() ? nullptr : rasterise(0, 0);  // the art's own size
  if (surface && drawn) {
    const float enlarged = std::max(drawn->first / static_cast<float>(surface->w),
                                    drawn->second / static_cast<float>(surface->h));
    scale *= std::clamp(enlarged, 1.0f, kMostEnlargement);
  }
  if (surface && scale != 1) {
    const int width = std::max(1, static_cast<int>(std::lround(surface->w * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(surface->h * scale)));
    SDL_FreeSurface(surface);
    surface = rasterise(width, height);
  }
  return surface && take(surface, image);
}

// Copies IMAGE onto PAGE at PLACE, with its edge pixels repeated once around it.
void blit(const Image& image, const cw::AtlasPlace& place, SDL_Surface* page) {
  auto* pixels = static_cast<std::uint32_t*>(page->pixels);
  const int stride = page->pitch / 4;
  for (int y = -1; y <= image.height; ++y) {
    const int sy = std::clamp(y, 0, image.height - 1);
    for (int x = -1; x <= image.width; ++x) {
      const int sx = std::clamp(x, 0, image.width - 1);
      pixels[(place.y + y) * stride + place.x + x] =
          image.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(sx)];
    }
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: carworks_atlas --out DIR [--scenes DIR] [--scale 1] [--page-side 2048] "
               "SPRITES_DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out, sprites, scenes;
  float scale = 1;
  int pageSide = 2048;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--scenes" && i + 1 < argc) {
      scenes = argv[++i];
    } else if (arg == "--scale" && i + 1 < argc) {
      scale = std::strtof(argv[++i], nullptr);
    } else if (arg == "--page-side" && i + 1 < argc) {
      pageSide = std::atoi(argv[++i]);
    } else if (!arg.starts_with("--") && sprites.empty()) {
      sprites = arg;
    } else {
      return usage();
    }
  }
  if (out.empty() || sprites.empty() || !(scale > 0) || pageSide < 64) return usage();
  if (!fs::is_directory(sprites)) {
    std::fprintf(stderr, "carworks_atlas: no sprites folder %s\n", sprites.c_str());
    return 1;
  }

  std::unordered_map<std::string, std::pair<float, float>> drawn;
  if (!scenes.empty()) {
    for (const auto& entry : fs::directory_iterator(scenes)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
      // A broken scene is the content check's to report; its sprites keep their art size.
      try {
        if (scene.is_object()) drawnSizes(scene.value("objects", nlohmann::json()), 1, 1, drawn);
      } catch (const nlohmann::json::exception&) {
        std::fprintf(stderr, "carworks_atlas: %s: unreadable sizes, art sizes kept\n",
                     entry.path().c_str());
      }
    }
  }

  // Every image, by stage folder, in path order so the pages come out the same each time.
  std::map<std::string, std::vector<fs::path>> folders;
  for (const auto& entry : fs::recursive_directory_iterator(sprites)) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".svg" && file.extension() != ".png"))
      continue;
    const fs::path relative = fs::relative(file, sprites);
    const std::string folder =
        std::distance(relative.begin(), relative.end()) > 1 ? relative.begin()->string() : "common";
    folders[folder].push_back(file);
  }

  fs::create_directories(out);
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.path().extension() == ".png") fs::remove(entry.path());
  }
  cw::AtlasIndex index;
  index.scale = scale;
  std::size_t imageCount = 0, sharedCount = 0;
  for (auto& [folder, files] : folders) {
    std::sort(files.begin(), files.end());
    std::vector<Image> images;
    std::vector<std::size_t> sameAs(files.size());  // the image each file shows
    for (std::size_t f = 0; f < files.size(); ++f) {
      Image image;
      fs::path relative = fs::relative(files[f], sprites);
      image.path = relative.replace_extension().generic_string();
      const auto size = drawn.find(image.path);
      if (!load(files[f], scale, size == drawn.end() ? nullptr : &size->second, image)) {
        std::fprintf(stderr, "carworks_atlas: %s: not a drawable image: %s\n", files[f].c_str(),
                     IMG_GetError());
        return 1;
      }
      const auto same = std::find_if(images.begin(), images.end(), [&](const Image& other) {
        return other.width == image.width && other.height == image.height &&
               other.pixels == image.pixels;
      });
      sameAs[f] = static_cast<std::size_t>(same - images.begin());
      if (same == images.end()) {
        images.push_back(std::move(image));
      } else {
        ++sharedCount;
      }
    }
    std::vector<cw::AtlasSize> sizes;
    for (const Image& image : images)
      sizes.push_back({image.width, image.height});
    std::vector<cw::AtlasSize> pageSizes;
    const int firstPage = static_cast<int>(index.pages.size());
    const std::vector<cw::AtlasPlace> places = cw::packAtlas(sizes, pageSide, firstPage, pageSizes);
    for (std::size_t p = 0; p < pageSizes.size(); ++p) {
      const std::string name = folder + "-" + std::to_string(p) + ".png";
      SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, pageSizes[p].width, pageSizes[p].height,
                                                         32, SDL_PIXELFORMAT_ABGR8888);
      if (!page) {
        std::fprintf(stderr, "carworks_atlas: no page %s: %s\n", name.c_str(), SDL_GetError());
        return 1;
      }
      SDL_FillRect(page, nullptr, 0);
      for (std::size_t i = 0; i < images.size(); ++i) {
        if (places[i].page == firstPage + static_cast<int>(p)) blit(images[i], places[i], page);
      }
      if (IMG_SavePNG(page, (out / name).c_str()) != 0) {
        std::fprintf(stderr, "carworks_atlas: cannot write %s: %s\n", (out / name).c_str(),
                     IMG_GetError());
        SDL_FreeSurface(page);
        return 1;
      }
      SDL_FreeSurface(page);
      index.pages.push_back({name, pageSizes[p].width, pageSizes[p].height});
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
      fs::path relative = fs::relative(files[f], sprites);
      index.sprites[relative.replace_extension().generic_string()] = places[sameAs[f]];
    }
    imageCount += files.size();
  }
  std::ofstream(out / "atlas.json", std::ios::binary) << cw::atlasIndexJson(index);
  std::printf("carworks_atlas: %zu images (%zu shared) on %zu pages in %s\n", imageCount,
              sharedCount, index.pages.size(), out.c_str());
  return 0;
}
