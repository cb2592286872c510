/*
 * Turns the visible sprites, particles and labels of a world into textured quads in output pixels,
 * grouped into batches for the GPU. build() works in stages: it derives the projection and view
 * from the camera, lets the add methods append quads to quadVertices_ with one Item per drawn
 * component, sorts the items, then copies their quads into vertices_ in that order. The add
 * methods need projection_, view_ and output_ set first, as they size, place and cull with them.
 * The ads come last and write to vertices_ directly, reusing quadVertices_ as scratch space.
 */
#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/ads.h"
#include "platform/camera.h"
#include "platform/particles.h"
#include "platform/scene_object.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace cw {

namespace {

// The ads' colours, as the desktop paints them.
constexpr Color kAdBanner{7 / 255.0f, 59 / 255.0f, 76 / 255.0f, 235 / 255.0f};
constexpr Color kAdBackground{7 / 255.0f, 59 / 255.0f, 76 / 255.0f, 1};
constexpr Color kAdClose{239 / 255.0f, 71 / 255.0f, 111 / 255.0f, 1};

// Packs red into the lowest byte and alpha into the highest: 239, 71, 111 with full alpha gives
// 0xFF6F47EF. Clamping comes first, because a channel above 1 would spill into its neighbour's
// bits.
std::uint32_t packed(Color c) {
  auto channel = [](float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
  };
  return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16 | channel(c.a) << 24;
}

}  // namespace

namespace drawing {

// Looks at the component alone; build() tests separately whether its object is active in the
// hierarchy.
bool shown(const Component& c) {
  return c.enabled() && !c.removalRequested();
}

// Only the fraction of the offset matters, and floor makes it positive for negative offsets too.
// For 0.25, or -0.75, the first 0.75 of the side shows texture 0.25 to 1 and the last 0.25 shows
// texture 0 to 0.25.
int wrappedSpans(float offset, Span spans[2]) {
  const float f = offset - std::floor(offset);
  // A tiny negative offset can round to exactly 1 here; like 0 it means the whole texture, and
  // cutting it would make an empty stretch.
  if (f <= 0 || f >= 1) {
    spans[0] = {0, 1, 0, 1};
    return 1;
  }
  spans[0] = {0, 1 - f, f, 1};
  spans[1] = {1 - f, 1, 0, f};
  return 2;
}

}  // namespace drawing

using drawing::shown;
using drawing::Span;
using drawing::wrappedSpans;
using enum drawing::Part;

// Adds the projected axes, weighted by the point's coordinates, to the projected world origin.
// With origin (400, 300), x axis (50, 0) and y axis (0, -50), the point (2, 1, 0) lands at (500,
// 250).
DrawList::Point DrawList::Projection::operator()(Vec3 p) const {
  return {origin.x + x.x * p.x + y.x * p.y + z.x * p.z,
          origin.y + x.y * p.x + y.y * p.y + z.y * p.z};
}

// The stop is kept in stops_, where addParticles looks it up on later frames.
void DrawList::particleStopped(const ParticleSystem& system) {
  stops_.stopped(system);
}

// Rebuilds everything from nothing on each call, so references to the vertices and batches show
// the new frame afterwards. Without a view both lists stay empty, while view_ and background_ keep
// their earlier values, so hasView() has to be asked first.
void DrawList::build(World& world, Vec2 output, DrawTextures& textures) {
  items_.clear();
  quadVertices_.clear();
  vertices_.clear();
  batches_.clear();
  const Camera* camera = world.mainCamera();
  const Vec2 screen = world.backend().screenSize();
  // The size checks also guard the divisions by the screen size just below.
  hasView_ = camera && screen.x > 0 && screen.y > 0 && output.x > 0 && output.y > 0;
  if (!hasView_) return;

  // The camera's screen has y up from the bottom; the output has y down from the top.
  const float sx = output.x / screen.x;
  const float sy = output.y / screen.y;
  auto toOutput = [&](Vec2 s) { return Point{s.x * sx, (screen.y - s.y) * sy}; };
  // The projection is affine, so the camera's own conversion of four points gives all of it.
  const Point origin = toOutput(camera->worldToScreen({0, 0, 0}));
  // Subtracting the projected origin leaves only the direction and length of one world unit on the
  // output, which is what the projection sums.
  auto axis = [&](Vec3 unit) {
    const Point p = toOutput(camera->worldToScreen(unit));
    return Point{p.x - origin.x, p.y - origin.y};
  };
  projection_ = {origin, axis({1, 0, 0}), axis({0, 1, 0}), axis({0, 0, 1}), 0};
  // The length of one projected world y unit, so it holds even if the camera is turned. It sets
  // the size at which sprite, particle and text textures are requested.
  projection_.pixelsPerUnit = std::hypot(projection_.y.x, projection_.y.y);

  const Viewport view = camera->viewport();
  // The view's upper edge in y-up coordinates becomes its top in y-down ones. On a 600 high screen
  // at scale 2, a view with y 50 and height 500 starts at (600 - 550) * 2 = 100 and is 1000 high.
  const Point top = toOutput({view.x, view.y + view.height});
  view_ = {static_cast<int>(std::lround(top.x)), static_cast<int>(std::lround(top.y)),
           static_cast<int>(std::lround(view.width * sx)),
           static_cast<int>(std::lround(view.height * sy))};
  background_ = camera->background;
  output_ = {0, 0, static_cast<int>(output.x), static_cast<int>(output.y)};

  int sequence = 0;
  world.forEachObject([&](SceneObject& object) {
    // Counted before the active test, so inactive objects use up numbers too; only the relative
    // order matters.
    const int order = sequence++;
    if (!object.activeInHierarchy()) return;
    if (const auto* sprite = object.getComponent<SpriteRenderer>(); sprite && shown(*sprite)) {
      addSprite(world, *sprite, object, order, textures);
    }
    if (const auto* system = object.getComponent<ParticleSystem>();
        system && shown(*system) && system->isPlaying()) {
      addParticles(*system, object, order, textures);
    }
    if (const auto* label = object.getComponent<TextLabel>(); label && shown(*label)) {
      addText(*label, object, order, textures);
    }
  });
  // std::sort does not keep equal elements in order, so sequence and part must settle every tie.
  // One object adds at most one item per part, so no two items compare equal and overlapping items
  // cannot swap between frames.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;  // larger z is farther: drawn first
    if (a.sequence != b.sequence) return a.sequence < b.sequence;
    return a.part < b.part;
  });
  for (const Item& item : items_) {
    // An effect whose particles are all off screen still leaves an item with no quads; it must not
    // open a batch or split one.
    if (item.quadCount == 0) continue;
    // clipped is the opposite of bleed, so equal values mean the clipping differs and a new batch
    // is due. Only neighbours in drawing order are merged, since joining batches further apart
    // would change what covers what.
    if (batches_.empty() || batches_.back().texture != item.texture ||
        batches_.back().clipped == item.bleed) {
      batches_.push_back(
          {item.texture, static_cast<std::uint32_t>(vertices_.size() / 4), 0, !item.bleed});
    }
    batches_.back().quadCount += item.quadCount;
    // firstQuad counts quads in quadVertices_, four vertices each, so that vector must stay
    // untouched until this loop is done.
    const auto first = quadVertices_.begin() + item.firstQuad * 4;
    vertices_.insert(vertices_.end(), first, first + item.quadCount * 4);
  }
  // Has to follow the copying loop, because addAds clears quadVertices_.
  if (const AdSdk* ads = world.adSdk()) addAds(ads->overlay(), screen, sx, sy, textures);
  stops_.forgetStale(world);
}

void DrawList::addSprite(World& world, const SpriteRenderer& sprite, const SceneObject& object,
                         int sequence, DrawTextures& textures) {
  if (sprite.image.empty()) return;
  const Vec3 scale = object.worldPose().scale;
  // The pivot is a fraction of the size and falls on the object's position: a width of 2 with
  // pivot 0.5 runs from -1 to 1. Scale is left out here because addRectangle applies it.
  const float left = -sprite.pivot.x * sprite.size.x;
  const float bottom = -sprite.pivot.y * sprite.size.y;
  const float ppu = projection_.pixelsPerUnit;
  const TextureRegion region =
      textures.sprite(sprite.image, sprite.size.x * scale.x * ppu, sprite.size.y * scale.y * ppu);
  if (region.texture < 0) return;
  const Vec2 offset = sprite.material.empty() ? Vec2{} : world.materialOffset(sprite.material);
  addRectangle(object, left, left + sprite.size.x, bottom, bottom + sprite.size.y, region,
               sprite.color, sprite.flipX, offset, sprite.sortingOrder, sequence, kSpritePart,
               sprite.bleed);
}

void DrawList::addText(const TextLabel& label, const SceneObject& object, int sequence,
                       DrawTextures& textures) {
  if (label.text.empty()) return;
  const Vec3 scale = object.worldPose().scale;
  // Font size is in the object's units, so scale and pixels per unit turn it into pixels per em.
  // The larger axis is taken so that uneven scaling does not ask for too small a text.
  const float wanted =
      label.fontSize * std::max(std::fabs(scale.x), std::fabs(scale.y)) * projection_.pixelsPerUnit;
  const TextRegion text = textures.text(label.text, wanted, label.horizontalAlignment());
  if (text.region.texture < 0 || text.pixelSize <= 0) return;
  // The text may come back at another size than wanted, so its own pixelSize converts pixels into
  // object units. At font size 2 rendered at 64, a texture 160 pixels wide covers 5 units.
  const float unitsPerPixel = label.fontSize / text.pixelSize;
  const float width = text.width * unitsPerPixel;
  const float height = text.height * unitsPerPixel;
  // Alignment decides which edge or middle sits on the object's position; vertically the text is
  // always centred on it.
  float left = -width * 0.5f;
  if (label.horizontalAlignment() == TextAlignment::Left) left = 0;
  if (label.horizontalAlignment() == TextAlignment::Right) left = -width;
  addRectangle(object, left, left + width, -height * 0.5f, height * 0.5f, text.region, label.color,
               false, {}, label.sortingOrder, sequence, kTextPart);
}

// Maps uv from 0..1 within the region to the texture's own coordinates, so callers need not know
// whether the region is a whole texture or an atlas part.
void DrawList::addQuad(const Point corners[4], const TextureRegion& region, const Point uv[4],
                       std::uint32_t color) {
  for (int c = 0; c < 4; ++c) {
    quadVertices_.push_back({corners[c].x, corners[c].y,
                             region.u0 + (region.u1 - region.u0) * uv[c].x,
                             region.v0 + (region.v1 - region.v0) * uv[c].y, color});
  }
}

// Scales, rotates and moves the rectangle by the object's pose, projects it, and cuts it into 1, 2
// or 4 quads depending on which axes have a texture offset. All pieces go under one item, so they
// sort together.
void DrawList::addRectangle(const SceneObject& object, float left, float right, float bottom,
                            float top, const TextureRegion& region, Color color, bool flipX,
                            Vec2 textureOffset, int sortingOrder, int sequence, int part,
                            bool bleed) {
  const WorldPose& pose = object.worldPose();
  auto corner = [&](float x, float y) {
    return projection_(pose.position +
                       pose.rotation.rotate({x * pose.scale.x, y * pose.scale.y, 0}));
  };
  // The projection of a rectangle is a parallelogram: three corners give every point of it.
  const Point origin = corner(left, bottom);
  const Point bottomRight = corner(right, bottom);
  const Point topLeft = corner(left, top);
  const Point alongX{bottomRight.x - origin.x, bottomRight.y - origin.y};
  const Point alongY{topLeft.x - origin.x, topLeft.y - origin.y};
  auto at = [&](float s, float t) {
    return Point{origin.x + alongX.x * s + alongY.x * t, origin.y + alongX.y * s + alongY.y * t};
  };
  const Point outline[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
  // Tests the whole rectangle once, before any quad is added, so a culled one leaves neither
  // vertices nor an item.
  if (offScreen(outline, bleed)) return;

  const std::uint32_t first = static_cast<std::uint32_t>(quadVertices_.size() / 4);
  const std::uint32_t tint = packed(color);
  Span uSpans[2], vSpans[2];
  const int uCount = wrappedSpans(textureOffset.x, uSpans);
  const int vCount = wrappedSpans(textureOffset.y, vSpans);
  for (int i = 0; i < uCount; ++i) {
    // A flipped image shows texture column u at the mirrored place 1 - u of the rectangle.
    const float s0 = flipX ? 1 - uSpans[i].from : uSpans[i].from;
    const float s1 = flipX ? 1 - uSpans[i].to : uSpans[i].to;
    for (int j = 0; j < vCount; ++j) {
      const Span& v = vSpans[j];
      const Point corners[4] = {at(s0, v.from), at(s1, v.from), at(s1, v.to), at(s0, v.to)};
      // Texture rows run top down, the rectangle's y bottom up.
      const Point uv[4] = {{uSpans[i].textureFrom, 1 - v.textureFrom},
                           {uSpans[i].textureTo, 1 - v.textureFrom},
                           {uSpans[i].textureTo, 1 - v.textureTo},
                           {uSpans[i].textureFrom, 1 - v.textureTo}};
      addQuad(corners, region, uv, tint);
    }
  }
  items_.push_back({sortingOrder, pose.position.z, sequence, part, region.texture, first,
                    static_cast<std::uint32_t>(quadVertices_.size() / 4) - first, bleed});
}

void DrawList::addParticles(const ParticleSystem& system, const SceneObject& object, int sequence,
                            DrawTextures& textures) {
  const WorldPose& pose = object.worldPose();
  const ObjectId id = object.id();
  // The index is widened before the shift so it fills the upper 32 bits, with the generation
  // below. The seed stays the same through one play and changes with the play count; the
  // multiplication may wrap, which is well defined for unsigned values.
  const std::uint64_t seed =
      (static_cast<std::uint64_t>(id.index) << 32 | id.generation) ^
      (static_cast<std::uint64_t>(system.playCount()) * 0x9e3779b97f4a7c15ull);
  particles_.clear();
  liveParticles(system, pose, system.elapsed(), stops_.stoppedAt(system), seed, particles_);
  if (particles_.empty()) return;
  // One texture serves every particle of the effect, so it is requested at the larger of the start
  // and end sizes.
  const float largest =
      std::max(std::fabs(system.startSize), std::fabs(system.endSize)) * projection_.pixelsPerUnit;
  const TextureRegion region =
      system.image.empty() ? textures.dot() : textures.sprite(system.image, largest, largest);
  if (region.texture < 0) return;

  const std::uint32_t first = static_cast<std::uint32_t>(quadVertices_.size() / 4);
  // These corners start at the bottom left and the texture's v runs down, so v begins at 1.
  static constexpr Point kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const Particle& p : particles_) {
    const Point center = projection_(p.position);
    const float half = p.size * 0.5f;
    // Half a particle's size along the world's x and y axes as projected. The object's rotation is
    // not applied to the corners, so the squares stay aligned with the world axes.
    const Point hx{projection_.x.x * half, projection_.x.y * half};
    const Point hy{projection_.y.x * half, projection_.y.y * half};
    const Point corners[4] = {{center.x - hx.x - hy.x, center.y - hx.y - hy.y},
                              {center.x + hx.x - hy.x, center.y + hx.y - hy.y},
                              {center.x + hx.x + hy.x, center.y + hx.y + hy.y},
                              {center.x - hx.x + hy.x, center.y - hx.y + hy.y}};
    if (offScreen(corners)) continue;
    addQuad(corners, region, kUv, packed(p.color));
  }
  items_.push_back({system.sortingOrder, pose.position.z, sequence, kParticlePart, region.texture,
                    first, static_cast<std::uint32_t>(quadVertices_.size() / 4) - first, false});
}

void DrawList::addAds(const AdOverlay& ads, Vec2 screen, float sx, float sy,
                      DrawTextures& textures) {
  // Ad rectangles are screen pixels with y up, like the engine's input.
  auto box = [&](const ScreenRect& r) {
    // The top edge is min.y plus the height, measured from the screen's top. On a 600 high screen
    // at scale 2, a box at y 0 and 60 high spans 1080 to 1200.
    const Point topLeft{r.min.x * sx, (screen.y - r.min.y - r.size.y) * sy};
    return std::pair{topLeft, Point{topLeft.x + r.size.x * sx, topLeft.y + r.size.y * sy}};
  };
  auto push = [&](const Point& topLeft, const Point& bottomRight, const TextureRegion& region,
                  Color color) {
    if (region.texture < 0) return;
    const Point corners[4] = {
        topLeft, {bottomRight.x, topLeft.y}, bottomRight, {topLeft.x, bottomRight.y}};
    static constexpr Point kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quadVertices_.clear();
    addQuad(corners, region, kUv, packed(color));
    // Ads need an unclipped batch, so they may join a bleeding sprite's batch with the same
    // texture but never a clipped one.
    if (batches_.empty() || batches_.back().texture != region.texture || batches_.back().clipped) {
      batches_.push_back(
          {region.texture, static_cast<std::uint32_t>(vertices_.size() / 4), 0, false});
    }
    ++batches_.back().quadCount;
    vertices_.insert(vertices_.end(), quadVertices_.begin(), quadVertices_.end());
  };
  auto fill = [&](const ScreenRect& r, Color color) {
    const auto [topLeft, bottomRight] = box(r);
    push(topLeft, bottomRight, textures.white(), color);
  };
  // A label is centred in its box at the size it was rendered, as on the desktop.
  auto label = [&](const std::string& text, const ScreenRect& r, float size) {
    const TextRegion t = textures.text(text, size, TextAlignment::Center);
    const auto [topLeft, bottomRight] = box(r);
    const float cx = (topLeft.x + bottomRight.x) / 2, cy = (topLeft.y + bottomRight.y) / 2;
    push({cx - t.width / 2, cy - t.height / 2}, {cx + t.width / 2, cy + t.height / 2}, t.region,
         {1, 1, 1, 1});
  };
  // Calls here are in painting order: each fill precedes its label, and the full-screen ad comes
  // after the banner and so covers it where they overlap.
  if (ads.bannerShown) {
    fill(ads.banner, kAdBanner);
    // Label sizes are a share of the box height in output pixels: a banner 60 high at scale 2 asks
    // for 48.
    label(ads.bannerLabel, ads.banner, ads.banner.size.y * sy * 0.4f);
  }
  if (ads.fullScreen == AdOverlay::FullScreen::None) return;
  fill(ads.fullScreenArea, kAdBackground);
  std::string text = ads.fullScreenLabel;
  if (ads.fullScreen == AdOverlay::FullScreen::Rewarded) {
    text += ads.rewardSecondsLeft > 0
                ? "  -  reward in " + std::to_string(ads.rewardSecondsLeft) + " s"
                : "  -  reward earned";
  }
  label(text, ads.fullScreenArea, ads.fullScreenArea.size.y * sy * 0.04f);
  fill(ads.closeButton, kAdClose);
  label("X", ads.closeButton, ads.closeButton.size.y * sy * 0.7f);
}

// Compares the bounding box of the four corners, so a rotated quad that misses the view only by
// its slant is kept. Touching the edge also counts as seen.
bool DrawList::offScreen(const Point* corners, bool bleed) const {
  const PixelRect& seen = bleed ? output_ : view_;
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, corners[i].x);
    maxX = std::max(maxX, corners[i].x);
    minY = std::min(minY, corners[i].y);
    maxY = std::max(maxY, corners[i].y);
  }
  return maxX < static_cast<float>(seen.x) || minX > static_cast<float>(seen.x + seen.width) ||
         maxY < static_cast<float>(seen.y) || minY > static_cast<float>(seen.y + seen.height);
}

}  // namespace cw
