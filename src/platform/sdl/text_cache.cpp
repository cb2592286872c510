/*
 * Turns label text into textures on demand and keeps them between frames. get() opens the font on
 * first use, then returns a cached texture or renders one, marking the entry as used. endFrame()
 * clears those marks and frees entries that had none, so it must run once per frame, after
 * drawing. The renderer must outlive the cache, whose destructor still destroys textures.
 */
#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace cw {

namespace {

int ttfAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlignment::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlignment::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile, Log& log)
    : renderer_(renderer), fontFile_(std::move(fontFile)), log_(log) {}

TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) {
    if (entry.text.texture.texture) SDL_DestroyTexture(entry.text.texture.texture);
  }
  if (font_) TTF_CloseFont(font_);
  if (ttfStarted_) TTF_Quit();
}

bool TextCache::openFont() {
  if (font_) return true;
  if (fontFailed_) return false;
  // Set before trying and cleared only on success, so a failure on either path below is final and
  // logged once.
  fontFailed_ = true;
  if (TTF_Init() != 0) {
    log_.error(std::string("text labels are not drawn: font library: ") + TTF_GetError());
    return false;
  }
  ttfStarted_ = true;
  font_ = TTF_OpenFont(fontFile_.string().c_str(), 32);
  if (!font_) {
    log_.error("text labels are not drawn: cannot open the font " + fontFile_.string() + ": " +
               TTF_GetError());
    return false;
  }
  fontFailed_ = false;
  return true;
}

const TextTexture* TextCache::get(const std::string& text, float pixelSize,
                                  TextAlignment alignment) {
  if (text.empty() || !openFont()) return nullptr;
  const int size = steppedTextPixelSize(pixelSize);
  key_.assign(text);
  // The separator keeps digits in the text apart from the size: without it "A1" at 24 and "A" at
  // 124 would share a key.
  key_ += '\0';
  key_ += std::to_string(size);
  key_ += static_cast<char>('0' + static_cast<int>(alignment));
  if (auto it = entries_.find(key_); it != entries_.end()) {
    it->second.used = true;
    return it->second.text.texture.texture ? &it->second.text : nullptr;
  }
  // Stored before rendering, so a text that fails keeps a null texture and is not retried or
  // logged again while it is asked for every frame.
  Entry& entry = entries_[key_];
  TTF_SetFontSize(font_, size);
  TTF_SetFontWrappedAlign(font_, ttfAlignment(alignment));
  // Wrap width 0: lines break only at newlines.
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!surface) {
    log_.error("text '" + text + "' cannot be drawn: " + TTF_GetError());
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  entry.text = {{texture, surface->w, surface->h}, size};
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return &entry.text;
}

void TextCache::endFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry asked for in frame 1 survives that frame's call with its mark cleared, and goes at
    // the end of frame 2 unless get() marks it again.
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else {
      if (it->second.text.texture.texture) SDL_DestroyTexture(it->second.text.texture.texture);
      it = entries_.erase(it);
    }
  }
}

}  // namespace cw
