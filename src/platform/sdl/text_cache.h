// Text labels as SDL textures: each distinct (text, pixel size, alignment) is rendered once
// with SDL2_ttf, in white so the label's tint can colour it when drawn, and dropped when a
// frame goes by without it (a counter that changes every frame keeps only its current text).
// Pixel sizes are rounded up to a few steps so a label that scales smoothly is rendered again
// only now and then. One font, from content/fonts; without it labels draw nothing, after one
// error line. Main thread; the textures belong to one renderer.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/sdl/image_cache.h"
#include "platform/text_label.h"

namespace cw {

class Log;

struct TextTexture {
  Texture texture;
  int pixelSize = 0;  // the font size it was rendered at
};

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile, Log& log);
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  /// TEXT rendered at least PIXEL_SIZE pixels per em; nullptr when it cannot be drawn. Valid
  /// until the next endFrame().
  const TextTexture* get(const std::string& text, float pixelSize, TextAlignment alignment);
  /// Frees every text that was not asked for since the previous call.
  void endFrame();

 private:
  struct Entry {
    TextTexture text;
    bool used = true;
  };
  bool openFont();

  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  Log& log_;
  TTF_Font* font_ = nullptr;
  bool fontFailed_ = false;
  bool ttfStarted_ = false;
  std::string key_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace cw
