// Sprite images as SDL textures, one per resource path, loaded on first use and kept for the
// run. An SVG is rasterised at its own size (1 art pixel a pixel, the reference screen's scale)
// and again, larger, when some sprite of that path is drawn bigger than the texture, so art
// stays sharp on big screens and scaled-up sprites; it never shrinks, so a pulse does not
// rasterise every frame. A PNG is used as it is. A missing or unreadable image logs one error
// line naming the path and draws nothing. Main thread; the textures belong to one renderer.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>

namespace cw {

class Log;
class Resources;

struct Texture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
};

class ImageCache {
 public:
  ImageCache(SDL_Renderer* renderer, Resources& resources, Log& log);
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;
  ~ImageCache();

  /// The texture of image PATH, detailed enough to be drawn WIDTH x HEIGHT pixels; nullptr when
  /// the image cannot be shown. The pointer stays valid for the run; its texture may be
  /// replaced by a larger one in a later call, so read it only when drawing.
  const Texture* get(const std::string& path, float width, float height);

 private:
  struct Entry {
    Texture texture;
    std::string svg;  // the SVG source, kept to rasterise again; empty for bitmaps
    float artWidth = 0, artHeight = 0;
    float scale = 1;  // texture pixels per art pixel
    bool failed = false;
  };
  void load(const std::string& path, Entry& entry);
  bool rasterise(const std::string& path, Entry& entry, float scale);

  SDL_Renderer* renderer_;
  bool software_ = false;
  Resources& resources_;
  Log& log_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace cw
