#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "platform/world.h"

namespace cw {

namespace {

constexpr int kDotSize = 64;
constexpr const char* kFontFile = "DejaVuSans.ttf";

Uint8 channel(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color sdlColor(Color c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

SDL_FPoint operator-(SDL_FPoint a, SDL_FPoint b) {
  return {a.x - b.x, a.y - b.y};
}
SDL_FPoint operator+(SDL_FPoint a, SDL_FPoint b) {
  return {a.x + b.x, a.y + b.y};
}
SDL_FPoint operator*(SDL_FPoint a, float s) {
  return {a.x * s, a.y * s};
}

// A white spot that fades to its rim: the particle picture when an effect names none.
Texture makeDot(SDL_Renderer* renderer) {
  std::vector<Uint32> pixels(kDotSize * kDotSize);
  for (int y = 0; y < kDotSize; ++y) {
    for (int x = 0; x < kDotSize; ++x) {
      pixels[static_cast<std::size_t>(y * kDotSize + x)] =
          (static_cast<Uint32>(channel(particleDotAlpha(x, y, kDotSize))) << 24) | 0x00ffffffu;
    }
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, kDotSize, kDotSize);
  if (!texture) return {};
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kDotSize * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return {texture, kDotSize, kDotSize};
}

}  // namespace

// SDL cannot wrap a texture round, so a scrolled texture is drawn as the stretches of each axis.
using drawing::shown;
using drawing::Span;
using drawing::wrappedSpans;
using enum drawing::Part;

SDL_FPoint SceneRenderer::Projection::operator()(Vec3 p) const {
  return {origin.x + x.x * p.x + y.x * p.y + z.x * p.z,
          origin.y + x.y * p.x + y.y * p.y + z.y * p.z};
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Resources& resources, Log& log)
    : renderer_(renderer),
      log_(log),
      images_(renderer, resources, log),
      texts_(renderer, resources.contentDir() / "fonts" / kFontFile, log),
      dot_(makeDot(renderer)) {
  SDL_RendererInfo info;
  const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
  software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
  // SDL's GL renderers keep a target texture bottom row first, so the edge of a quad that runs
  // through pixel centres would fall on the other side of them there than in the window.
  stillUpsideDown_ = known && std::string_view(info.name).starts_with("opengl");
}

SceneRenderer::~SceneRenderer() {
  if (dot_.texture) SDL_DestroyTexture(dot_.texture);
  if (still_) SDL_DestroyTexture(still_);
}

void SceneRenderer::particleStopped(const ParticleSystem& system) {
  stops_.stopped(system);
}

bool SceneRenderer::draw(World& world, bool skipUnchanged) {
  items_.clear();
  quads_.clear();
  painted_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);

  const Camera* camera = world.mainCamera();
  const Vec2 screen = world.backend().screenSize();
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  if (!camera || screen.x <= 0 || screen.y <= 0 || outputWidth <= 0 || outputHeight <= 0) {
    SDL_RenderClear(renderer_);
    painted_.push_back({0, 0, outputWidth, outputHeight});
    texts_.endFrame();
    shownSignatures_.clear();
    shownBoxes_.clear();
    shownKey_ = 0;
    return true;
  }

  // The camera's screen has y up from the bottom; SDL's output has y down from the top.
  const float sx = static_cast<float>(outputWidth) / screen.x;
  const float sy = static_cast<float>(outputHeight) / screen.y;
  auto toOutput = [&](Vec2 s) { return SDL_FPoint{s.x * sx, (screen.y - s.y) * sy}; };
  // The projection is affine, so the camera's own conversion of four points gives all of it.
  const SDL_FPoint origin = toOutput(camera->worldToScreen({0, 0, 0}));
  projection_.origin = origin;
  projection_.x = toOutput(camera->worldToScreen({1, 0, 0})) - origin;
  projection_.y = toOutput(camera->worldToScreen({0, 1, 0})) - origin;
  projection_.z = toOutput(camera->worldToScreen({0, 0, 1})) - origin;
  projection_.pixelsPerUnit = std::hypot(projection_.y.x, projection_.y.y);

  const Viewport view = camera->viewport();
  const SDL_FPoint top = toOutput({view.x, view.y + view.height});
  clip_ = {static_cast<int>(std::lround(top.x)), static_cast<int>(std::lround(top.y)),
           static_cast<int>(std::lround(view.width * sx)),
           static_cast<int>(std::lround(view.height * sy))};
  // Each pixel written costs on a software GL, so a view that fills the output is cleared once,
  // straight to its background; a letterboxed one is cleared black and its view filled.
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  bars_ = clip_.x > 0 || clip_.y > 0 || clip_.w < outputWidth || clip_.h < outputHeight;
  background_ = sdlColor(camera->background);

  int sequence = 0;
  world.forEachObject([&](SceneObject& object) {
    const int order = sequence++;
    if (!object.activeInHierarchy()) return;
    if (const auto* sprite = object.getComponent<SpriteRenderer>(); sprite && shown(*sprite)) {
      addSprite(world, *sprite, object, order);
    }
    if (const auto* system = object.getComponent<ParticleSystem>();
        system && shown(*system) && system->isPlaying()) {
      addParticles(*system, object, order);
    }
    if (const auto* label = object.getComponent<TextLabel>(); label && shown(*label)) {
      addText(*label, object, order);
    }
  });
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;  // larger z is farther: drawn first
    if (a.sequence != b.sequence) return a.sequence < b.sequence;
    return a.part < b.part;
  });
  const AdSdk* ads = world.adSdk();
  sign(ads);
  const bool unchanged =
      key_ == shownKey_ && signatures_ == shownSignatures_ && SDL_RectEmpty(&readoutBox_);
  const bool drawn = !(skipUnchanged && unchanged);
  if (drawn) {
    const bool whole = !keepsPicture_ || redrawAll_ || key_ != shownKey_;
    if (!whole) findChanges();
    const std::size_t first = cacheStill_ ? useStill() : 0;
    if (whole) {
      painted_.push_back({0, 0, outputWidth_, outputHeight_});
      paintWhole(first, ads, sx, sy, screen.y);
    } else {
      for (const SDL_Rect& area : painted_)
        paint(area, first, ads, sx, sy, screen.y);
    }
    shownKey_ = key_;
    shownSignatures_.assign(signatures_.begin(), signatures_.end());
    shownBoxes_.clear();
    for (const Item& item : items_)
      shownBoxes_.push_back(item.box);
    redrawAll_ = false;
    readoutBox_ = {};
  }
  texts_.endFrame();
  stops_.forgetStale(world);
  return drawn;
}

void SceneRenderer::paintWhole(std::size_t first, const AdSdk* ads, float sx, float sy,
                               float screenHeight) {
  if (first > 0) {
    // The still texture holds the cleared view too, bars and all, and replaces every pixel.
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Rect all{0, 0, outputWidth_, outputHeight_};
    copyStill(all);
  } else {
    clearView(clip_);
  }
  drawItems(first, items_.size(), {0, 0, outputWidth_, outputHeight_});
  if (ads) drawAds(ads->overlay(), sx, sy, screenHeight, nullptr);
}

void SceneRenderer::paint(const SDL_Rect& area, std::size_t first, const AdSdk* ads, float sx,
                          float sy, float screenHeight) {
  // Each pass starts from an opaque picture of the area, so areas that overlap come out right.
  SDL_RenderSetClipRect(renderer_, &area);
  if (first > 0) {
    copyStill(area);
  } else {
    // Black where the area reaches into a bar, the camera's background inside the view.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &area);
    SDL_Rect inView;
    if (SDL_IntersectRect(&area, &clip_, &inView)) {
      SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
      SDL_RenderFillRect(renderer_, &inView);
    }
  }
  drawItems(first, items_.size(), area);
  if (ads) drawAds(ads->overlay(), sx, sy, screenHeight, &area);
}

void SceneRenderer::findChanges() {
  // Items that follow one another as in the picture shown, each signed as it was, left their
  // pixels as they are; every other item marks its box, as it was and as it is, to be painted.
  // The search for an item's match looks a little way ahead only, so a frame where everything
  // moved costs no more than a few passes over the items; a match missed paints more, never less.
  constexpr std::size_t kLookAhead = 64;
  std::size_t next = 0;
  for (std::size_t i = 0; i < signatures_.size(); ++i) {
    const std::size_t end = std::min(shownSignatures_.size(), next + kLookAhead);
    std::size_t match = next;
    while (match < end && shownSignatures_[match] != signatures_[i])
      ++match;
    if (match == end) {
      addChange(items_[i].box);
      continue;
    }
    for (; next < match; ++next)
      addChange(shownBoxes_[next]);
    next = match + 1;
  }
  for (; next < shownSignatures_.size(); ++next)
    addChange(shownBoxes_[next]);
  addChange(readoutBox_);
  mergeChanges();
}

void SceneRenderer::addChange(const SDL_Rect& box) {
  // Within the output, bars included: a backdrop that bleeds changes them too.
  const SDL_Rect output{0, 0, outputWidth_, outputHeight_};
  SDL_Rect seen;
  if (SDL_IntersectRect(&box, &output, &seen)) painted_.push_back(seen);
}

void SceneRenderer::mergeChanges() {
  // A pass costs a draw call per texture and a picture of its area: rectangles that overlap
  // or nearly touch are painted as one, and a frame paints a few rectangles at most.
  constexpr long kSlackPixels = 64 * 64;
  constexpr std::size_t kMostRectangles = 8, kMostToMerge = 64;
  auto area = [](const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; };
  auto joined = [](const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
  };
  if (painted_.size() > kMostToMerge) {
    for (std::size_t i = 1; i < painted_.size(); ++i)
      painted_[0] = joined(painted_[0], painted_[i]);
    painted_.resize(1);
  }
  while (painted_.size() > 1) {
    std::size_t bestA = 0, bestB = 1;
    long bestCost = std::numeric_limits<long>::max();
    for (std::size_t a = 0; a < painted_.size(); ++a) {
      for (std::size_t b = a + 1; b < painted_.size(); ++b) {
        const long cost =
            area(joined(painted_[a], painted_[b])) - area(painted_[a]) - area(painted_[b]);
        if (cost < bestCost) {
          bestCost = cost;
          bestA = a;
          bestB = b;
        }
      }
    }
    if (bestCost > kSlackPixels && painted_.size() <= kMostRectangles) break;
    painted_[bestA] = joined(painted_[bestA], painted_[bestB]);
    painted_.erase(painted_.begin() + static_cast<std::ptrdiff_t>(bestB));
  }
}

void SceneRenderer::clearView(const SDL_Rect& view) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (!bars_) SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
  SDL_RenderClear(renderer_);  // the whole output, whatever the clip
  SDL_RenderSetClipRect(renderer_, &view);
  if (bars_) {
    SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
    SDL_RenderFillRect(renderer_, &view);
  }
}

SDL_Rect SceneRenderer::inStill(const SDL_Rect& r) const {
  if (!stillUpsideDown_) return r;
  return {r.x, outputHeight_ - r.y - r.h, r.w, r.h};
}

void SceneRenderer::copyStill(const SDL_Rect& area) {
  const SDL_Rect from = inStill(area);
  SDL_RenderCopyEx(renderer_, still_, &from, &area, 0, nullptr,
                   stillUpsideDown_ ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void SceneRenderer::drawReadout(const std::string& text) {
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, nullptr, &outputHeight);
  const TextTexture* t =
      texts_.get(text, std::max(14.0f, static_cast<float>(outputHeight) / 40), TextAlignment::Left);
  if (!t) return;
  const float w = static_cast<float>(t->texture.width), h = static_cast<float>(t->texture.height);
  // In the view's corner, so the next draw can paint the picture under it again.
  const float x = static_cast<float>(clip_.x), y = static_cast<float>(clip_.y);
  const SDL_FRect box{x, y, w + h, h * 1.4f}, at{x + h / 2, y + h * 0.2f, w, h};
  SDL_RenderSetClipRect(renderer_, &clip_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 170);
  SDL_RenderFillRectF(renderer_, &box);
  readoutBox_ = {clip_.x, clip_.y, static_cast<int>(std::ceil(box.w)) + 1,
                 static_cast<int>(std::ceil(box.h)) + 1};
  SDL_SetTextureColorMod(t->texture.texture, 255, 255, 255);
  SDL_RenderCopyF(renderer_, t->texture.texture, nullptr, &at);
}

void SceneRenderer::drawAds(const AdOverlay& ads, float sx, float sy, float screenHeight,
                            const SDL_Rect* clip) {
  // Ad rectangles are screen pixels with y up, like the engine's input.
  auto toRect = [&](const ScreenRect& r) {
    return SDL_FRect{r.min.x * sx, (screenHeight - r.min.y - r.size.y) * sy, r.size.x * sx,
                     r.size.y * sy};
  };
  auto label = [&](const std::string& text, const SDL_FRect& box, float size) {
    const TextTexture* t = texts_.get(text, size, TextAlignment::Center);
    if (!t) return;
    const float w = static_cast<float>(t->texture.width), h = static_cast<float>(t->texture.height);
    const SDL_FRect at{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
    SDL_SetTextureColorMod(t->texture.texture, 255, 255, 255);
    SDL_RenderCopyF(renderer_, t->texture.texture, nullptr, &at);
  };
  SDL_RenderSetClipRect(renderer_, clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (ads.bannerShown) {
    const SDL_FRect banner = toRect(ads.banner);
    SDL_SetRenderDrawColor(renderer_, 7, 59, 76, 235);
    SDL_RenderFillRectF(renderer_, &banner);
    label(ads.bannerLabel, banner, banner.h * 0.4f);
  }
  if (ads.fullScreen == AdOverlay::FullScreen::None) return;
  const SDL_FRect area = toRect(ads.fullScreenArea);
  SDL_SetRenderDrawColor(renderer_, 7, 59, 76, 255);
  SDL_RenderFillRectF(renderer_, &area);
  std::string text = ads.fullScreenLabel;
  if (ads.fullScreen == AdOverlay::FullScreen::Rewarded) {
    text += ads.rewardSecondsLeft > 0
                ? "  -  reward in " + std::to_string(ads.rewardSecondsLeft) + " s"
                : "  -  reward earned";
  }
  label(text, area, area.h * 0.04f);
  const SDL_FRect close = toRect(ads.closeButton);
  SDL_SetRenderDrawColor(renderer_, 239, 71, 111, 255);
  SDL_RenderFillRectF(renderer_, &close);
  label("X", close, close.h * 0.7f);
}

void SceneRenderer::addSprite(World& world, const SpriteRenderer& sprite, const SceneObject& object,
                              int sequence) {
  if (sprite.image.empty()) return;
  const Vec3 scale = object.worldPose().scale;
  const float left = -sprite.pivot.x * sprite.size.x;
  const float bottom = -sprite.pivot.y * sprite.size.y;
  const float ppu = projection_.pixelsPerUnit;
  const Texture* texture =
      images_.get(sprite.image, sprite.size.x * scale.x * ppu, sprite.size.y * scale.y * ppu);
  if (!texture) return;
  const Vec2 offset = sprite.material.empty() ? Vec2{} : world.materialOffset(sprite.material);
  addRectangle(object, left, left + sprite.size.x, bottom, bottom + sprite.size.y, texture,
               sprite.color, sprite.flipX, offset, sprite.sortingOrder, sequence, kSpritePart,
               sprite.bleed);
}

void SceneRenderer::addText(const TextLabel& label, const SceneObject& object, int sequence) {
  const Vec3 scale = object.worldPose().scale;
  const float wanted =
      label.fontSize * std::max(std::fabs(scale.x), std::fabs(scale.y)) * projection_.pixelsPerUnit;
  const TextTexture* text = texts_.get(label.text, wanted, label.horizontalAlignment());
  if (!text) return;
  const float unitsPerPixel = label.fontSize / static_cast<float>(text->pixelSize);
  const float width = static_cast<float>(text->texture.width) * unitsPerPixel;
  const float height = static_cast<float>(text->texture.height) * unitsPerPixel;
  float left = -width * 0.5f;
  if (label.horizontalAlignment() == TextAlignment::Left) left = 0;
  if (label.horizontalAlignment() == TextAlignment::Right) left = -width;
  addRectangle(object, left, left + width, -height * 0.5f, height * 0.5f, &text->texture,
               label.color, false, {}, label.sortingOrder, sequence, kTextPart, false);
}

void SceneRenderer::addRectangle(const SceneObject& object, float left, float right, float bottom,
                                 float top, const Texture* texture, Color color, bool flipX,
                                 Vec2 textureOffset, int sortingOrder, int sequence, int part,
                                 bool bleed) {
  const WorldPose& pose = object.worldPose();
  auto corner = [&](float x, float y) {
    return projection_(pose.position +
                       pose.rotation.rotate({x * pose.scale.x, y * pose.scale.y, 0}));
  };
  // The projection of a rectangle is a parallelogram: three corners give every point of it.
  const SDL_FPoint origin = corner(left, bottom);
  const SDL_FPoint alongX = corner(right, bottom) - origin;
  const SDL_FPoint alongY = corner(left, top) - origin;
  const SDL_FPoint outline[4] = {origin, origin + alongX, origin + alongX + alongY,
                                 origin + alongY};
  if (offScreen(outline, 4, bleed)) return;

  const SDL_Color tint = sdlColor(color);
  if (tint.a == 0) return;  // blended in, it would leave every pixel as it is
  const std::uint32_t first = static_cast<std::uint32_t>(quads_.size());
  Span uSpans[2], vSpans[2];
  const int uCount = wrappedSpans(textureOffset.x, uSpans);
  const int vCount = wrappedSpans(textureOffset.y, vSpans);
  for (int i = 0; i < uCount; ++i) {
    // A flipped image shows texture column u at the mirrored place 1 - u of the rectangle.
    const float s0 = flipX ? 1 - uSpans[i].from : uSpans[i].from;
    const float s1 = flipX ? 1 - uSpans[i].to : uSpans[i].to;
    for (int j = 0; j < vCount; ++j) {
      const Span& v = vSpans[j];
      auto at = [&](float s, float t) { return origin + alongX * s + alongY * t; };
      // Texture rows run top down, the rectangle's y bottom up.
      Quad quad;
      quad.position[0] = at(s0, v.from);
      quad.position[1] = at(s1, v.from);
      quad.position[2] = at(s1, v.to);
      quad.position[3] = at(s0, v.to);
      quad.uv[0] = {uSpans[i].textureFrom, 1 - v.textureFrom};
      quad.uv[1] = {uSpans[i].textureTo, 1 - v.textureFrom};
      quad.uv[2] = {uSpans[i].textureTo, 1 - v.textureTo};
      quad.uv[3] = {uSpans[i].textureFrom, 1 - v.textureTo};
      quad.color = tint;
      quads_.push_back(quad);
    }
  }
  addItem(sortingOrder, pose.position.z, sequence, part, texture, first, bleed);
}

void SceneRenderer::addParticles(const ParticleSystem& system, const SceneObject& object,
                                 int sequence) {
  const WorldPose& pose = object.worldPose();
  const ObjectId id = object.id();
  const std::uint64_t seed =
      (static_cast<std::uint64_t>(id.index) << 32 | id.generation) ^
      (static_cast<std::uint64_t>(system.playCount()) * 0x9e3779b97f4a7c15ull);
  particles_.clear();
  liveParticles(system, pose, system.elapsed(), stops_.stoppedAt(system), seed, particles_);
  if (particles_.empty()) return;
  const float ppu = projection_.pixelsPerUnit;
  const float largest = std::max(std::fabs(system.startSize), std::fabs(system.endSize)) * ppu;
  const Texture* texture =
      system.image.empty() ? &dot_ : images_.get(system.image, largest, largest);
  if (!texture || !texture->texture) return;

  const std::uint32_t first = static_cast<std::uint32_t>(quads_.size());
  for (const Particle& p : particles_) {
    const SDL_FPoint center = projection_(p.position);
    const SDL_FPoint halfX = projection_.x * (p.size * 0.5f);
    const SDL_FPoint halfY = projection_.y * (p.size * 0.5f);
    Quad quad;
    quad.position[0] = center - halfX - halfY;
    quad.position[1] = center + halfX - halfY;
    quad.position[2] = center + halfX + halfY;
    quad.position[3] = center - halfX + halfY;
    if (offScreen(quad.position, 4, false)) continue;
    quad.uv[0] = {0, 1};
    quad.uv[1] = {1, 1};
    quad.uv[2] = {1, 0};
    quad.uv[3] = {0, 0};
    quad.color = sdlColor(p.color);
    if (quad.color.a == 0) continue;
    quads_.push_back(quad);
  }
  addItem(system.sortingOrder, pose.position.z, sequence, kParticlePart, texture, first, false);
}

void SceneRenderer::addItem(int sortingOrder, float depth, int sequence, int part,
                            const Texture* texture, std::uint32_t firstQuad, bool bleed) {
  const auto count = static_cast<std::uint32_t>(quads_.size()) - firstQuad;
  SDL_Rect box{};
  if (count > 0) {
    SDL_FPoint low = quads_[firstQuad].position[0], high = low;
    for (std::uint32_t q = firstQuad; q < quads_.size(); ++q) {
      for (const SDL_FPoint& p : quads_[q].position) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      }
    }
    // A pixel to spare on each side, whatever the rasterizer's rounding.
    box.x = static_cast<int>(std::floor(low.x)) - 1;
    box.y = static_cast<int>(std::floor(low.y)) - 1;
    box.w = static_cast<int>(std::ceil(high.x)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(high.y)) + 1 - box.y;
  }
  items_.push_back({sortingOrder, depth, sequence, part, texture, firstQuad, count, box, bleed});
}

bool SceneRenderer::offScreen(const SDL_FPoint* corners, int count, bool bleed) const {
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, corners[i].x);
    maxX = std::max(maxX, corners[i].x);
    minY = std::min(minY, corners[i].y);
    maxY = std::max(maxY, corners[i].y);
  }
  const SDL_Rect seen = bleed ? SDL_Rect{0, 0, outputWidth_, outputHeight_} : clip_;
  return maxX < static_cast<float>(seen.x) || minX > static_cast<float>(seen.x + seen.w) ||
         maxY < static_cast<float>(seen.y) || minY > static_cast<float>(seen.y + seen.h);
}

namespace {

std::uint64_t mix(std::uint64_t hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i)
    hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

}  // namespace

void SceneRenderer::sign(const AdSdk* ads) {
  // An item's signature: its texture and every corner, texture point and colour of its quads.
  constexpr std::uint64_t kStart = 0xcbf29ce484222325ull;
  signatures_.resize(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    std::uint64_t hash = mix(kStart, &item.texture->texture, sizeof(SDL_Texture*));
    hash = mix(hash, &quads_[item.firstQuad], sizeof(Quad) * item.quadCount);
    hash = mix(hash, &item.bleed, sizeof item.bleed);
    signatures_[i] = hash;
  }
  std::uint64_t key = mix(kStart, &clip_, sizeof clip_);
  key = mix(key, &background_, sizeof background_);
  key = mix(key, &outputWidth_, sizeof outputWidth_);
  key = mix(key, &outputHeight_, sizeof outputHeight_);
  key_ = key;
  if (!ads) return;
  // The ads' layer, which lies over every item.
  const AdOverlay& o = ads->overlay();
  auto rect = [&](const ScreenRect& r) {
    const float values[4] = {r.min.x, r.min.y, r.size.x, r.size.y};
    key_ = mix(key_, values, sizeof values);
  };
  const int state[3] = {o.bannerShown, static_cast<int>(o.fullScreen), o.rewardSecondsLeft};
  key_ = mix(key_, state, sizeof state);
  rect(o.banner);
  rect(o.fullScreenArea);
  key_ = mix(key_, o.bannerLabel.data(), o.bannerLabel.size());
  key_ = mix(key_, o.fullScreenLabel.data(), o.fullScreenLabel.size());
}

std::size_t SceneRenderer::useStill() {
  // The still texture holds no ads: the clear and the items alone say whether it still fits.
  const std::uint64_t key = mix(
      mix(mix(mix(0xcbf29ce484222325ull, &clip_, sizeof clip_), &background_, sizeof background_),
          &outputWidth_, sizeof outputWidth_),
      &outputHeight_, sizeof outputHeight_);

  // The bottom items drawn as the last frame drew them.
  std::size_t stable = 0;
  if (key == lastKey_) {
    while (stable < signatures_.size() && stable < lastSignatures_.size() &&
           signatures_[stable] == lastSignatures_[stable]) {
      ++stable;
    }
  }
  const bool stillGood =
      cached_ > 0 && key == stillKey_ && cached_ <= signatures_.size() &&
      std::equal(stillSignatures_.begin(), stillSignatures_.end(), signatures_.begin());
  if (!stillGood) cached_ = 0;
  // Renewed when a longer bottom part has stood three frames, and not more than twice a second.
  ++framesSinceStill_;
  const bool renew =
      stable > cached_ && stable >= 2 && stable <= lastStable_ && framesSinceStill_ >= 30;
  lastStable_ = stable;
  lastKey_ = key;
  lastSignatures_.assign(signatures_.begin(), signatures_.end());
  if (renew) {
    if (!still_ || stillWidth_ != outputWidth_ || stillHeight_ != outputHeight_) {
      if (still_) SDL_DestroyTexture(still_);
      still_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 outputWidth_, outputHeight_);
      stillWidth_ = outputWidth_;
      stillHeight_ = outputHeight_;
      if (still_) {
        SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(still_, SDL_ScaleModeNearest);
      }
    }
    if (still_ && SDL_SetRenderTarget(renderer_, still_) == 0) {
      // Drawn upside down where the texture is kept so, its edges fall on the window's rows.
      clearView(inStill(clip_));
      drawItems(0, stable, {0, 0, outputWidth_, outputHeight_}, stillUpsideDown_);
      SDL_SetRenderTarget(renderer_, nullptr);
      cached_ = stable;
      stillKey_ = key;
      stillSignatures_.assign(signatures_.begin(), signatures_.begin() + stable);
      framesSinceStill_ = 0;
    }
  }
  return cached_;
}

void SceneRenderer::drawItems(std::size_t first, std::size_t last, const SDL_Rect& area,
                              bool upsideDown) {
  vertices_.clear();
  indices_.clear();
  // An item that bleeds may paint all of AREA, bars included; the others only its part inside
  // the view (an empty clip would turn clipping off, so they are left out when there is none).
  SDL_Rect inView{};
  const bool viewInArea = SDL_IntersectRect(&area, &clip_, &inView);
  auto clipTo = [&](const SDL_Rect& r) {
    const SDL_Rect onTarget = upsideDown ? inStill(r) : r;
    SDL_RenderSetClipRect(renderer_, &onTarget);
  };
  clipTo(viewInArea ? inView : area);
  SDL_Texture* batch = nullptr;
  bool bleeding = false;
  for (std::size_t i = first; i < last; ++i) {
    const Item& item = items_[i];
    if (!SDL_HasIntersection(&item.box, &area)) continue;
    if (!item.bleed && !viewInArea) continue;
    SDL_Texture* texture = item.texture->texture;
    if (item.bleed != bleeding) {
      flush(batch);
      batch = nullptr;
      bleeding = item.bleed;
      clipTo(bleeding ? area : inView);
    }
    if (texture != batch) {
      flush(batch);
      batch = texture;
    }
    for (std::uint32_t q = item.firstQuad; q < item.firstQuad + item.quadCount; ++q) {
      const Quad& quad = quads_[q];
      if (software_) {
        addTiled(quad);
        continue;
      }
      const int base = static_cast<int>(vertices_.size());
      for (int c = 0; c < 4; ++c) {
        SDL_FPoint at = quad.position[c];
        if (upsideDown) at.y = static_cast<float>(outputHeight_) - at.y;
        vertices_.push_back({at, quad.color, quad.uv[c]});
      }
      for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    }
  }
  flush(batch);
}

void SceneRenderer::addTiled(const Quad& quad) {
  // SDL's software renderer draws big triangles wrong (a picture the size of the view comes out
  // garbled, a larger one crashes it), so a quad is cut into tiles of at most 256 pixels a
  // side. It also copies a quad that lines up with the pixel grid as a rectangle with a quarter
  // turn wrong (the image comes out transposed): a shift far below a pixel keeps each tile on
  // the triangle path, which maps it right.
  constexpr float kTileSide = 256;
  auto length = [](SDL_FPoint a, SDL_FPoint b) { return std::hypot(b.x - a.x, b.y - a.y); };
  const int across = std::max(
      1, static_cast<int>(std::ceil(length(quad.position[0], quad.position[1]) / kTileSide)));
  const int down = std::max(
      1, static_cast<int>(std::ceil(length(quad.position[0], quad.position[3]) / kTileSide)));
  // Corners run 0 → 1 along one side and 0 → 3 along the other; a quad is a parallelogram.
  auto at = [&](float u, float v, const SDL_FPoint* p) {
    return SDL_FPoint{p[0].x + (p[1].x - p[0].x) * u + (p[3].x - p[0].x) * v,
                      p[0].y + (p[1].y - p[0].y) * u + (p[3].y - p[0].y) * v};
  };
  for (int j = 0; j < down; ++j) {
    for (int i = 0; i < across; ++i) {
      const float u0 = static_cast<float>(i) / across, u1 = static_cast<float>(i + 1) / across;
      const float v0 = static_cast<float>(j) / down, v1 = static_cast<float>(j + 1) / down;
      const int base = static_cast<int>(vertices_.size());
      for (const auto& [u, v] :
           {std::pair{u0, v0}, std::pair{u1, v0}, std::pair{u1, v1}, std::pair{u0, v1}}) {
        vertices_.push_back({at(u, v, quad.position), quad.color, at(u, v, quad.uv)});
      }
      vertices_[static_cast<std::size_t>(base) + 1].position.x += 1.0f / 64;
      for (int k : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + k);
    }
  }
}

void SceneRenderer::flush(SDL_Texture* texture) {
  if (vertices_.empty()) return;
  if (SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size())) != 0 &&
      !drawFailureLogged_) {
    log_.error(std::string("drawing sprites failed: ") + SDL_GetError());
    drawFailureLogged_ = true;
  }
  vertices_.clear();
  indices_.clear();
}

}  // namespace cw
