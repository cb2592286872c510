// Draws a World into the page's canvas with WebGL 2: the draw list's quads (platform/
// draw_list.h) go up in one vertex buffer a frame and out in one draw call per batch, that is
// per run of one texture in drawing order. Sprites come from the art atlas made at build time
// (atlas.json and its PNG pages in the content's "atlas" folder), a stage's pages decoded by
// the browser when its first sprite is asked for; text labels are rendered once per text and
// size by the browser's 2D canvas, in the desktop's font where the machine has it (DejaVu
// Sans, as most Linux machines do), else in the browser's own sans-serif, which keeps its
// three quarters of a megabyte out of the download; particles are soft dots, as on the
// desktop. A page no frame has drawn from for some seconds (a stage left behind) gives its
// texture back and comes in again when asked for. Colours are premultiplied by alpha
// throughout. While some texture of a frame is
// still coming in, the canvas keeps the last whole picture (for a few frames at most), so a
// scene never shows half drawn. Without WebGL 2 nothing is drawn, after one log line; a lost
// context is waited for and made anew. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sprite_atlas.h"

namespace cw {

class Log;
class Resources;
class World;

class WebGLRenderer : public DrawTextures {
 public:
  /// Opens a WebGL 2 context on the page's canvas.
  explicit WebGLRenderer(Log& log);
  WebGLRenderer(const WebGLRenderer&) = delete;
  WebGLRenderer& operator=(const WebGLRenderer&) = delete;
  ~WebGLRenderer() override;

  /// Reads the art atlas under RESOURCES' content folder and tells RESOURCES its sprites.
  void attach(Resources& resources);
  /// Draws WORLD over the whole canvas of OUTPUT pixels.
  void draw(World& world, Vec2 output);
  void particleStopped(const ParticleSystem& system) { list_.particleStopped(system); }
  /// The draw calls of the last frame drawn.
  int drawCalls() const { return drawCalls_; }
  /// The browser took the GPU context away (a phone's page long in the background): nothing is
  /// drawn until it gives it back, when every texture and the shader are made again.
  void contextLost();
  void contextRestored();

  TextureRegion sprite(const std::string& path, float width, float height) override;
  TextRegion text(const std::string& text, float pixelSize, TextAlignment alignment) override;
  TextureRegion dot() override { return {dot_, 0, 0, 1, 1}; }
  TextureRegion white() override { return {white_, 0, 0, 1, 1}; }

 private:
  struct Page {
    unsigned texture = 0;
    enum class State { Unloaded, Loading, Ready, Failed } state = State::Unloaded;
    long lastUsed = 0;  // the frame that last drew from it
  };
  struct Text {
    TextRegion region;
    unsigned texture = 0;
    bool used = true;
  };
  /// The shader, the buffers, the blending and the dot and white textures.
  bool makeGpuObjects();
  bool makeProgram();
  unsigned makeTexture(int width, int height, const std::vector<std::uint8_t>& rgba);
  /// Whether PAGE can be drawn now; starts its loading the first time.
  bool pageReady(std::size_t page);
  void dropUnusedTexts();
  /// Gives back the textures of the pages no frame has drawn from for a while.
  void releaseIdlePages();

  Log& log_;
  int context_ = 0;
  bool lost_ = false;
  unsigned program_ = 0, vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  int outputUniform_ = -1;
  std::size_t indexQuads_ = 0;
  int dot_ = -1, white_ = -1;
  std::string atlasDir_;
  AtlasIndex atlas_;
  std::vector<Page> pages_;
  std::unordered_set<std::string> missing_;  // sprites already reported
  std::unordered_map<std::string, Text> texts_;
  // Whether the frame being listed asked for a texture still coming in.
  bool waiting_ = false;
  int framesHeld_ = 0;
  long frame_ = 0;
  int drawCalls_ = 0;
  DrawList list_;
};

}  // namespace cw
