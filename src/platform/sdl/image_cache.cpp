#include "platform/sdl/image_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/resources.h"

namespace cw {

namespace {

// Larger textures cost memory and upload time for detail nobody sees on a phone-sized view.
constexpr float kMaxTextureSide = 4096;
// Rasterise a little larger than asked, so a sprite that keeps growing is rasterised a few
// times, not every frame.
constexpr float kHeadroom = 1.25f;

}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, Resources& resources, Log& log)
    : renderer_(renderer), resources_(resources), log_(log) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

ImageCache::~ImageCache() {
  for (auto& [path, entry] : entries_) {
    if (entry.texture.texture) SDL_DestroyTexture(entry.texture.texture);
  }
}

const Texture* ImageCache::get(const std::string& path, float width, float height) {
  auto [it, inserted] = entries_.try_emplace(path);
  Entry& entry = it->second;
  if (inserted) load(path, entry);
  if (entry.failed) return nullptr;
  if (!entry.svg.empty()) {
    const float needed =
        std::max(std::fabs(width) / entry.artWidth, std::fabs(height) / entry.artHeight);
    const float limit = kMaxTextureSide / std::max(entry.artWidth, entry.artHeight);
    // A failed pass keeps the texture it has and is not tried again. The software renderer
    // (screenshots, at the art's own scale) keeps the art size: its triangle drawing reads
    // outside a texture somewhat larger than the place it fills (a 1600×900 picture drawn at
    // 1360×768 crashes it).
    if (!software_ && needed > entry.scale && entry.scale < limit &&
        !rasterise(path, entry, std::min(needed * kHeadroom, limit))) {
      entry.scale = limit;
    }
  }
  return &entry.texture;
}

void ImageCache::load(const std::string& path, Entry& entry) {
  const std::filesystem::path file = resources_.spriteFile(path);
  entry.failed = true;
  if (file.empty()) {
    log_.error("sprite '" + path + "': no such image under " +
               (resources_.contentDir() / "sprites").string() + "; it is not drawn");
    return;
  }
  if (file.extension() == ".svg") {
    std::ifstream in(file, std::ios::binary);
    entry.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (entry.svg.empty()) {
      log_.error("sprite '" + path + "': cannot read " + file.string());
      return;
    }
    entry.failed = !rasterise(path, entry, 1);
    return;
  }
  SDL_Surface* surface = IMG_Load(file.string().c_str());
  if (!surface) {
    log_.error("sprite '" + path + "': cannot read " + file.string() + ": " + IMG_GetError());
    return;
  }
  entry.texture.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  entry.texture.width = surface->w;
  entry.texture.height = surface->h;
  SDL_FreeSurface(surface);
  if (!entry.texture.texture) {
    log_.error("sprite '" + path + "': no texture: " + SDL_GetError());
    return;
  }
  SDL_SetTextureBlendMode(entry.texture.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(entry.texture.texture, SDL_ScaleModeLinear);
  entry.failed = false;
}

bool ImageCache::rasterise(const std::string& path, Entry& entry, float scale) {
  SDL_RWops* source = SDL_RWFromConstMem(entry.svg.data(), static_cast<int>(entry.svg.size()));
  // The first pass, at the art's own size, also tells that size.
  const bool first = entry.artWidth <= 0;
  const int width = first ? 0 : std::max(1, static_cast<int>(std::lround(entry.artWidth * scale)));
  const int height =
      first ? 0 : std::max(1, static_cast<int>(std::lround(entry.artHeight * scale)));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, width, height);
  SDL_RWclose(source);
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    log_.error("sprite '" + path + "': not a drawable SVG: " + IMG_GetError());
    if (surface) SDL_FreeSurface(surface);
    return false;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (first) {
    entry.artWidth = static_cast<float>(surface->w);
    entry.artHeight = static_cast<float>(surface->h);
  }
  const int textureWidth = surface->w, textureHeight = surface->h;
  SDL_FreeSurface(surface);
  if (!texture) {
    log_.error("sprite '" + path + "': no texture: " + SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  if (entry.texture.texture) SDL_DestroyTexture(entry.texture.texture);
  entry.texture = {texture, textureWidth, textureHeight};
  entry.scale = scale;
  return true;
}

}  // namespace cw
