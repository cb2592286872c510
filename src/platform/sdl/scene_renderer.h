// Draws a World into an SDL renderer as its main camera sees it: black bars outside the
// camera's viewport, over which only the backdrops marked to bleed run on, the camera's
// background inside it, then the sprites, text labels and particle effects of active objects,
// ordered by sorting order, then depth (farther first), then hierarchy order. Each is a quad
// whose corners go through the object's world pose and the camera's orthographic projection,
// so turned, scaled and tilted objects look right. Quads that follow each other with one
// texture go out in one SDL_RenderGeometry call, so sprites that share an image cost one call.
// On an output that keeps its picture from one frame to the next, only the rectangles where
// something changed are painted again, each clipped to itself: each item's signature (texture,
// corners, colours) tells what changed. Serves the window and the offscreen screenshots. Main
// thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/particle_field.h"
#include "platform/sdl/image_cache.h"
#include "platform/sdl/text_cache.h"

namespace cw {

class Log;
class ParticleSystem;
class Resources;
class SceneObject;
class SpriteRenderer;
class TextLabel;
class World;

class SceneRenderer {
 public:
  /// Images and the font come from RESOURCES' content directory; both must outlive this.
  SceneRenderer(SDL_Renderer* renderer, Resources& resources, Log& log);
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  /// Draws WORLD over the renderer's whole output. The camera's screen is the world backend's
  /// screenSize(); an output of another size gets the same picture scaled to fit. With
  /// SKIP_UNCHANGED, a picture the same as the one drawn last is not drawn again, and the
  /// answer is false (the output still holds it).
  bool draw(World& world, bool skipUnchanged = false);
  /// Keeps the back of the picture that has not changed for a while (the backdrop layers that
  /// nothing moves) in a texture of its own, drawn once and then copied each frame, with only
  /// what lies over it drawn again: the same picture for less work. For a window drawn whole
  /// each frame; off at first.
  void setCacheStill(bool on) { cacheStill_ = on; }
  /// How many of the frame's bottom layers came from that texture (0: none).
  std::size_t cachedLayers() const { return cached_; }
  /// Tells whether the output still holds the last picture drawn when the next draw starts (an
  /// offscreen surface, a window whose back buffer outlives a present). Then a draw paints
  /// again only where the picture changed. Off at first.
  void setOutputKeepsPicture(bool keeps) { keepsPicture_ = keeps; }
  /// The next draw paints the whole output (the window lost its picture: shown, resized).
  void redrawAll() { redrawAll_ = true; }
  /// The rectangles the last draw painted, in output pixels: the whole output when it painted
  /// all of it, none when nothing had changed.
  const std::vector<SDL_Rect>& painted() const { return painted_; }
  /// A line of TEXT in a dark box at the view's top left, over everything (the F3 readout). The
  /// next draw paints that box again, so the readout can change or go.
  void drawReadout(const std::string& text);
  /// Remembers when an effect stopped, so it makes no new particles after that moment.
  void particleStopped(const ParticleSystem& system);

 private:
  struct Quad {
    SDL_FPoint position[4];
    SDL_FPoint uv[4];
    SDL_Color color;
  };
  struct Item {
    int sortingOrder;
    float depth;
    int sequence;  // hierarchy order of the object
    int part;      // sprite, then particles, then text on one object
    const Texture* texture;
    std::uint32_t firstQuad, quadCount;
    SDL_Rect box;  // the output pixels its quads may touch
    bool bleed;    // drawn past the view into the letterbox bars
  };
  // The camera's projection in output pixels: where the world origin lands and how far one
  // unit along each world axis moves it.
  struct Projection {
    SDL_FPoint origin, x, y, z;
    float pixelsPerUnit;
    SDL_FPoint operator()(Vec3 p) const;
  };

  void addSprite(World& world, const SpriteRenderer& sprite, const SceneObject& object,
                 int sequence);
  void addParticles(const ParticleSystem& system, const SceneObject& object, int sequence);
  void addText(const TextLabel& label, const SceneObject& object, int sequence);
  /// The rectangle (left..right, bottom..top in the object's units) as seen on screen.
  void addRectangle(const SceneObject& object, float left, float right, float bottom, float top,
                    const Texture* texture, Color color, bool flipX, Vec2 textureOffset,
                    int sortingOrder, int sequence, int part, bool bleed);
  /// Whether the corners lie wholly outside the view, or with BLEED outside the output.
  bool offScreen(const SDL_FPoint* corners, int count, bool bleed) const;
  /// Adds QUAD cut into tiles, for the software renderer.
  void addTiled(const Quad& quad);
  /// Draws what the test ad network shows over the game: the banner, a full-screen ad.
  /// Clipped to CLIP, or over the whole output when it is null.
  void drawAds(const AdOverlay& ads, float sx, float sy, float screenHeight, const SDL_Rect* clip);
  void flush(SDL_Texture* texture);
  /// Adds the item of the quads from FIRST_QUAD on, with its box; BLEED: drawn into the bars.
  void addItem(int sortingOrder, float depth, int sequence, int part, const Texture* texture,
               std::uint32_t firstQuad, bool bleed);
  /// Draws those of items FIRST .. LAST-1 that reach into AREA, in order, batched by texture (a
  /// bleeding item all over AREA, the others only inside the view);
  /// UPSIDE_DOWN mirrors them top to bottom (for the still texture where it is kept so).
  void drawItems(std::size_t first, std::size_t last, const SDL_Rect& area,
                 bool upsideDown = false);
  /// Fills the output black outside VIEW and the camera's background inside it.
  void clearView(const SDL_Rect& view);
  /// Where output rectangle R lies in the still texture.
  SDL_Rect inStill(const SDL_Rect& r) const;
  /// Copies AREA of the still texture's picture to the same place of the output.
  void copyStill(const SDL_Rect& area);
  /// Each item's signature (its texture and quads) and the frame's (the clear and the ads).
  void sign(const AdSdk* ads);
  /// The first items to draw this frame from the still texture; renews the texture when the
  /// still part has grown and stayed so.
  std::size_t useStill();
  /// Paints the whole output: the still texture (or the cleared view), the items from FIRST on,
  /// then the ads.
  void paintWhole(std::size_t first, const AdSdk* ads, float sx, float sy, float screenHeight);
  /// Paints AREA again: the still texture's picture of it (or the view's background without
  /// one), then the items from FIRST on, then the ads, all clipped to AREA.
  void paint(const SDL_Rect& area, std::size_t first, const AdSdk* ads, float sx, float sy,
             float screenHeight);
  /// The rectangles where this frame's picture differs from the one the output holds.
  void findChanges();
  /// Adds BOX, clipped to the view, to the rectangles to paint.
  void addChange(const SDL_Rect& box);
  /// Joins the rectangles to paint where one pass over both costs about as little as two.
  void mergeChanges();

  SDL_Renderer* renderer_;
  Log& log_;
  ImageCache images_;
  TextCache texts_;
  Texture dot_;
  Projection projection_{};
  SDL_Rect clip_{};
  std::vector<Item> items_;
  std::vector<Quad> quads_;
  std::vector<Particle> particles_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  ParticleStops stops_;
  bool software_ = false;
  bool drawFailureLogged_ = false;
  // The frame's clear: the output size, the view and its background.
  int outputWidth_ = 0, outputHeight_ = 0;
  bool bars_ = false;
  SDL_Color background_{};
  // The still texture: the signature of each item in it, and what the last frame drew.
  bool cacheStill_ = false;
  bool stillUpsideDown_ = false;
  SDL_Texture* still_ = nullptr;
  int stillWidth_ = 0, stillHeight_ = 0;
  std::size_t cached_ = 0;
  std::uint64_t key_ = 0, stillKey_ = 0, lastKey_ = 0, shownKey_ = 0;
  std::vector<std::uint64_t> signatures_, lastSignatures_, stillSignatures_, shownSignatures_;
  std::size_t lastStable_ = 0;
  int framesSinceStill_ = 0;
  // What the output holds: the boxes of the items shown, and the readout drawn over them.
  bool keepsPicture_ = false;
  bool redrawAll_ = true;
  std::vector<SDL_Rect> shownBoxes_, painted_;
  SDL_Rect readoutBox_{};
};

}  // namespace cw
