// One frame of a World as textured quads, for a backend that hands quads to the GPU itself (the
// browser's WebGL): the same picture the desktop draws, worked out without a graphics library.
// The main camera's view in output pixels (y down) with black bars around it, over which only
// sprites marked to bleed run on; then the sprites, particle effects and text labels of active
// objects, ordered by sorting order, then depth (farther first), then hierarchy order, then
// sprite, particles, text on one object; last, over everything and outside the view's clip, the
// test ads' overlay. Each quad's corners go through the object's world pose and the camera's
// orthographic projection; a scrolled texture wraps by cutting its quad where the texture
// starts again, so it works on atlas pages too. Quads that follow each other with one texture
// and one clip form one batch: one draw call. The backend owns the textures and names them by
// handle through DrawTextures. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/particle_field.h"
#include "platform/text_label.h"

namespace cw {

class ParticleSystem;
class SceneObject;
class SpriteRenderer;
class World;
struct AdOverlay;

/// What the browser's draw list and the window's renderer share, so both draw one picture.
namespace drawing {

/// The items of one object, in the order they are drawn.
enum Part { kSpritePart, kParticlePart, kTextPart };

/// Whether a sprite, label or effect component is drawn at all.
bool shown(const Component& c);

/// One stretch of a quad's side and the part of the texture it shows. A texture offset makes the
/// texture wrap around, so an offset quad is cut into two stretches per axis: the texture from
/// the offset to its end, then from its start to the offset.
struct Span {
  float from, to, textureFrom, textureTo;
};
/// The stretches of one axis for a texture OFFSET (1 or 2 of them, into SPANS).
int wrappedSpans(float offset, Span spans[2]);

}  // namespace drawing

/// Part of a texture: the backend's handle (negative: nothing to draw) and the part's top left
/// and bottom right corners in texture coordinates.
struct TextureRegion {
  int texture = -1;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/// A text rendered in white into a texture: where, its size in pixels and the font size (pixels
/// per em) it was rendered at.
struct TextRegion {
  TextureRegion region;
  float width = 0, height = 0;
  float pixelSize = 0;
};

/// The backend's textures as the draw list asks for them.
class DrawTextures {
 public:
  virtual ~DrawTextures() = default;
  /// Sprite image PATH, to be drawn about WIDTH x HEIGHT output pixels.
  virtual TextureRegion sprite(const std::string& path, float width, float height) = 0;
  /// TEXT at least PIXEL_SIZE pixels per em, lines aligned by ALIGNMENT.
  virtual TextRegion text(const std::string& text, float pixelSize, TextAlignment alignment) = 0;
  /// A white spot that fades to its rim: the particle picture when an effect names none.
  virtual TextureRegion dot() = 0;
  /// Plain white, for the filled boxes of the ads' overlay.
  virtual TextureRegion white() = 0;
};

/// A quad's corner: output pixels (y down), texture point, tint (RGBA bytes, red first).
struct DrawVertex {
  float x, y, u, v;
  std::uint32_t color;
};

/// Quads FIRST_QUAD .. +QUAD_COUNT with one texture; CLIPPED ones are cut to the view.
struct DrawBatch {
  int texture;
  std::uint32_t firstQuad, quadCount;
  bool clipped;
};

/// A rectangle of output pixels from the top left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class DrawList {
 public:
  /// The frame of WORLD on an output of OUTPUT pixels: the world's screen (its backend's
  /// screenSize) scaled to fit it.
  void build(World& world, Vec2 output, DrawTextures& textures);
  /// Remembers when an effect stopped, so it makes no new particles after that moment.
  void particleStopped(const ParticleSystem& system);

  /// Four corners a quad, in the order 0-1-2, 0-2-3 makes its two triangles.
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<DrawBatch>& batches() const { return batches_; }
  /// Whether there is a camera; with none, the output is all black.
  bool hasView() const { return hasView_; }
  const PixelRect& view() const { return view_; }
  Color background() const { return background_; }

 private:
  struct Item {
    int sortingOrder;
    float depth;
    int sequence;  // hierarchy order of the object
    int part;      // sprite, then particles, then text on one object
    int texture;
    std::uint32_t firstQuad, quadCount;
    bool bleed;  // drawn on past the view into the bars
  };
  struct Point {
    float x, y;
  };
  struct Projection {
    Point origin, x, y, z;
    float pixelsPerUnit;
    Point operator()(Vec3 p) const;
  };
  void addSprite(World& world, const SpriteRenderer& sprite, const SceneObject& object,
                 int sequence, DrawTextures& textures);
  void addParticles(const ParticleSystem& system, const SceneObject& object, int sequence,
                    DrawTextures& textures);
  void addText(const TextLabel& label, const SceneObject& object, int sequence,
               DrawTextures& textures);
  /// The rectangle LEFT..RIGHT, BOTTOM..TOP in the object's units, as seen on screen.
  void addRectangle(const SceneObject& object, float left, float right, float bottom, float top,
                    const TextureRegion& region, Color color, bool flipX, Vec2 textureOffset,
                    int sortingOrder, int sequence, int part, bool bleed = false);
  void addQuad(const Point corners[4], const TextureRegion& region, const Point uv[4],
               std::uint32_t color);
  void addAds(const AdOverlay& ads, Vec2 screen, float sx, float sy, DrawTextures& textures);
  /// Whether the quad lies wholly outside the view (or, for BLEED, the whole output).
  bool offScreen(const Point* corners, bool bleed = false) const;

  Projection projection_{};
  bool hasView_ = false;
  PixelRect view_;
  PixelRect output_;
  Color background_;
  std::vector<Item> items_;
  std::vector<DrawVertex> quadVertices_;  // the quads as made, in hierarchy order
  std::vector<DrawVertex> vertices_;      // the quads in drawing order
  std::vector<DrawBatch> batches_;
  std::vector<Particle> particles_;
  ParticleStops stops_;
};

}  // namespace cw
