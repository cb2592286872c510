/*
 * Turns a world into WebGL draw calls, with sprite and text textures made when first asked for.
 * Each draw has the draw list built, which asks this object for texture regions; an art page still
 * being decoded marks the frame as waiting, and the frame may then be skipped. Otherwise the
 * list's vertices are uploaded, each batch is drawn with its one texture, and textures gone out of
 * use are deleted. Sprites can be found only after attach has read the atlas. A lost context stops
 * the drawing, and on its return the caches are emptied so that the same requests fill them again.
 */
#include "platform/web/webgl_renderer.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/particle_field.h"
#include "platform/resources.h"
#include "platform/world.h"

// The page's side: the art pages decoded by the browser straight into their textures, and
// texts rendered by a 2D canvas.
// clang-format off
EM_JS(void, cw_gl_load_page, (const char* file, int texture), {
  const path = UTF8ToString(file);
  const states = Module.cwPages || (Module.cwPages = {});
  states[texture] = 0;
  let bytes;
  try {
    // A missing file makes readFile throw, and the state is -1 before this function returns, so
    // pageReady sees the failure in the same call and holds no frame for it.
    bytes = FS.readFile(path);
  } catch (error) {
    console.log("web: no art page " + path);
    states[texture] = -1;
    return;
  }
  createImageBitmap(new Blob([bytes], {type: "image/png"}),
                    {premultiplyAlpha: "premultiply", colorSpaceConversion: "none"})
    .then((bitmap) => {
      GLctx.bindTexture(GLctx.TEXTURE_2D, GL.textures[texture]);
      GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, bitmap);
      bitmap.close();
      states[texture] = 1;
    })
    .catch((error) => {
      console.log("web: cannot decode art page " + path + ": " + error);
      states[texture] = -1;
    });
});

// 1 once the page is in its texture, -1 when it cannot be, 0 while it is coming.
EM_JS(int, cw_gl_page_state, (int texture), { return Module.cwPages[texture]; });

// Renders TEXT in white at PIXELS per em into TEXTURE, its lines aligned left (0), centred (1)
// or right (2), and writes its width and height.
EM_JS(void, cw_gl_text, (const char* text, int pixels, int align, int texture, int* size), {
  const canvas = Module.cwTextCanvas || (Module.cwTextCanvas = document.createElement("canvas"));
  const ctx = canvas.getContext("2d");
  const font = pixels + 'px "DejaVu Sans", sans-serif';
  const lines = UTF8ToString(text).split("\n");
  // The desktop's font's line height and ascent (DejaVu Sans: 1.164 and 0.928 em).
  const lineHeight = Math.ceil(pixels * 1.164);
  ctx.font = font;
  let width = 1;
  for (const line of lines) width = Math.max(width, Math.ceil(ctx.measureText(line).width));
  const height = lineHeight * lines.length;
  canvas.width = width;
  canvas.height = height;
  ctx.font = font;
  ctx.fillStyle = "#fff";
  ctx.textBaseline = "alphabetic";
  ctx.textAlign = ["left", "center", "right"][align];
  const x = [0, width / 2, width][align];
  lines.forEach((line, i) => ctx.fillText(line, x, i * lineHeight + Math.round(pixels * 0.928)));
  GLctx.bindTexture(GLctx.TEXTURE_2D, GL.textures[texture]);
  GLctx.pixelStorei(GLctx.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
  GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, canvas);
  GLctx.pixelStorei(GLctx.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  HEAP32[size >> 2] = width;
  HEAP32[(size >> 2) + 1] = height;
});

// The frame's figures for whoever watches the page (the browser check).
EM_JS(void, cw_gl_frame_drawn, (int drawCalls, int quads), {
  Module.cwFrames = (Module.cwFrames || 0) + 1;
  Module.cwDrawCalls = drawCalls;
  Module.cwQuads = quads;
});
// clang-format on

namespace cw {

namespace {

constexpr int kDotSize = 64;
constexpr const char* kAtlasFolder = "atlas";
// How long a frame may wait for its textures before it is drawn without them.
constexpr int kMostFramesHeld = 30;
// How long a page stays in its texture with no frame drawing from it: a stage's art is some
// 10..30 MiB of texture, all of it together far more than a phone gives a page.
constexpr long kFramesBeforeRelease = 300;

// Positions come in pixels from the top left, and y is flipped for GL: on an 800 by 600 output,
// (0, 0) goes to (-1, 1) and (800, 600) to (1, -1). The vertex colour is multiplied by its alpha
// here, to match the premultiplied textures.
constexpr const char* kVertexShader = R"(#version 300 es
uniform vec2 outputSize;
in vec2 position;
in vec2 uv;
in vec4 color;
out vec2 textureAt;
out vec4 tint;
void main() {
  textureAt = uv;
  tint = vec4(color.rgb * color.a, color.a);
  gl_Position = vec4(position.x / outputSize.x * 2.0 - 1.0, 1.0 - position.y / outputSize.y * 2.0,
                     0.0, 1.0);
}
)";

// High precision: a phone's medium one (half floats) cannot tell the texels of a 2048-pixel
// atlas page apart near its far edge.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D picture;
in vec2 textureAt;
in vec4 tint;
out vec4 pixel;
void main() {
  pixel = texture(picture, textureAt) * tint;
}
)";

unsigned compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = log;
  }
  return shader;
}

EM_BOOL onContextLost(int, const void*, void* renderer) {
  static_cast<WebGLRenderer*>(renderer)->contextLost();
  return EM_TRUE;  // the browser may then give it back
}

EM_BOOL onContextRestored(int, const void*, void* renderer) {
  static_cast<WebGLRenderer*>(renderer)->contextRestored();
  return EM_TRUE;
}

// These textures have a single level; GL's default minifying filter expects mipmaps and would
// sample such a texture as black.
void useLinearClamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

unsigned newTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  useLinearClamped();
  return texture;
}

}  // namespace

// A failure leaves context_ at 0, which draw and the destructor test, so the game can run on
// without a picture. The context callbacks are set last, once there are GPU objects to lose.
WebGLRenderer::WebGLRenderer(Log& log) : log_(log) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;  // the page never shows through
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_TRUE;
  context_ = emscripten_webgl_create_context("#canvas", &attributes);
  if (context_ <= 0 ||
      emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
    log_.error("web: this browser has no WebGL 2; nothing is drawn");
    context_ = 0;
    return;
  }
  if (!makeGpuObjects()) {
    emscripten_webgl_destroy_context(context_);
    context_ = 0;
    return;
  }
  emscripten_set_webglcontextlost_callback("#canvas", this, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback("#canvas", this, EM_FALSE, onContextRestored);
}

bool WebGLRenderer::makeGpuObjects() {
  if (!makeProgram()) return false;
  glEnable(GL_BLEND);
  // Premultiplied blending adds the source as it is: red at half alpha comes as (0.5, 0, 0, 0.5)
  // and over white gives (1, 0.5, 0.5).
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);

  // A white spot that fades to its rim, premultiplied, and one white pixel.
  std::vector<std::uint8_t> spot(kDotSize * kDotSize * 4);
  for (int y = 0; y < kDotSize; ++y) {
    for (int x = 0; x < kDotSize; ++x) {
      const auto a =
          static_cast<std::uint8_t>(std::lround(particleDotAlpha(x, y, kDotSize) * 255.0f));
      // All four bytes get the alpha, which is white already multiplied by it. The pixel at x 1, y
      // 1 starts at byte (64 + 1) * 4 = 260.
      std::fill_n(&spot[static_cast<std::size_t>((y * kDotSize + x) * 4)], 4, a);
    }
  }
  dot_ = static_cast<int>(makeTexture(kDotSize, kDotSize, spot));
  white_ = static_cast<int>(makeTexture(1, 1, {255, 255, 255, 255}));
  return true;
}

void WebGLRenderer::contextLost() {
  lost_ = true;
  log_.info("web: the browser took the drawing context away; drawing waits for it");
}

void WebGLRenderer::contextRestored() {
  // Whatever the old context held is gone with it: every name is made anew.
  texts_.clear();
  pages_.assign(atlas_.pages.size(), {});
  // The new index buffer is empty; a count left over from the old one would keep draw from filling
  // it.
  indexQuads_ = 0;
  lost_ = !makeGpuObjects();
  if (!lost_) log_.info("web: the drawing context is back");
}

WebGLRenderer::~WebGLRenderer() {
  if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebGLRenderer::makeProgram() {
  std::string error;
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, error);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  // Bound locations take effect only at the link, so this comes before it; 0, 1 and 2 are the
  // numbers the attribute pointers below use.
  glBindAttribLocation(program_, 0, "position");
  glBindAttribLocation(program_, 1, "uv");
  glBindAttribLocation(program_, 2, "color");
  glLinkProgram(program_);
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked && error.empty()) {
    char log[512] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    error = log;
  }
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  if (!linked) {
    log_.error("web: the sprite shader does not build (" + error + "); nothing is drawn");
    return false;
  }
  glUseProgram(program_);
  outputUniform_ = glGetUniformLocation(program_, "outputSize");
  glUniform1i(glGetUniformLocation(program_, "picture"), 0);

  glGenVertexArrays(1, &vertexArray_);
  // The vertex array remembers the attribute layout and the index buffer, so draw binds just this
  // to have both. It does not remember the GL_ARRAY_BUFFER binding, which draw sets itself before
  // uploading.
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  constexpr GLsizei stride = sizeof(DrawVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(DrawVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(DrawVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(DrawVertex, color)));
  glActiveTexture(GL_TEXTURE0);
  return true;
}

unsigned WebGLRenderer::makeTexture(int width, int height, const std::vector<std::uint8_t>& rgba) {
  const unsigned texture = newTexture();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return texture;
}

void WebGLRenderer::attach(Resources& resources) {
  const std::filesystem::path content = resources.contentDir();
  atlasDir_ = (content / kAtlasFolder).string();
  const std::string indexFile = atlasDir_ + "/atlas.json";
  std::ifstream in(indexFile, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error = "no such file";
  if (text.empty() || !parseAtlasIndex(text, atlas_, error)) {
    log_.error("web: the art atlas " + indexFile + " cannot be read (" + error +
               "); no sprites are drawn");
    // With an empty atlas pages_ is empty too, and sprite finds no path and returns an empty
    // region before it would index a page.
    atlas_ = {};
  }
  pages_.assign(atlas_.pages.size(), {});
  for (const auto& [path, place] : atlas_.sprites)
    resources.addPackedSprite(path);
}

// Moves a page from Unloaded through Loading to Ready or Failed, asking for the decoder's answer
// at each request. Only Loading marks the frame as waiting: a failed page is neither waited for
// nor tried again until a lost context is restored. lastUsed is set on every request, whatever the
// state.
bool WebGLRenderer::pageReady(std::size_t page) {
  Page& p = pages_[page];
  p.lastUsed = frame_;
  if (p.state == Page::State::Unloaded) {
    p.texture = newTexture();
    p.state = Page::State::Loading;
    cw_gl_load_page((atlasDir_ + "/" + atlas_.pages[page].file).c_str(),
                    static_cast<int>(p.texture));
  }
  if (p.state == Page::State::Loading) {
    const int state = cw_gl_page_state(static_cast<int>(p.texture));
    if (state > 0) p.state = Page::State::Ready;
    if (state < 0) p.state = Page::State::Failed;
  }
  if (p.state == Page::State::Loading) waiting_ = true;
  return p.state == Page::State::Ready;
}

// Gives the sprite's place as fractions of its page: x 512 and width 256 on a page 2048 pixels
// wide give 0.25 to 0.375. The region is empty while the page is not ready, and when the atlas
// lacks the path, which is logged once per path.
TextureRegion WebGLRenderer::sprite(const std::string& path, float, float) {
  const auto it = atlas_.sprites.find(path);
  if (it == atlas_.sprites.end()) {
    if (missing_.insert(path).second)
      log_.error("sprite '" + path + "': not in the art atlas; it is not drawn");
    return {};
  }
  const AtlasPlace& place = it->second;
  const auto page = static_cast<std::size_t>(place.page);
  if (!pageReady(page)) return {};
  const float w = static_cast<float>(atlas_.pages[page].width);
  const float h = static_cast<float>(atlas_.pages[page].height);
  return {static_cast<int>(pages_[page].texture), place.x / w, place.y / h,
          (place.x + place.width) / w, (place.y + place.height) / h};
}

TextRegion WebGLRenderer::text(const std::string& text, float pixelSize, TextAlignment alignment) {
  const int size = steppedTextPixelSize(pixelSize);
  const int align = alignment == TextAlignment::Left    ? 0
                    : alignment == TextAlignment::Right ? 2
                                                        : 1;
  std::string key = text;
  // The zero byte keeps text and size apart: without it, centred "Lap 1" at size 24 and "Lap 12"
  // at size 4 would both give "Lap 124:1".
  key += '\0';
  key += std::to_string(size) + ':' + std::to_string(align);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.used = true;
    return it->second.region;
  }
  Text made;
  made.texture = newTexture();
  int measured[2] = {0, 0};
  cw_gl_text(text.c_str(), size, align, static_cast<int>(made.texture), measured);
  made.region = {{static_cast<int>(made.texture), 0, 0, 1, 1},
                 static_cast<float>(measured[0]),
                 static_cast<float>(measured[1]),
                 static_cast<float>(size)};
  return texts_.emplace(std::move(key), made).first->second.region;
}

// A text lives as long as every listed frame asks for it. The flag is cleared here and set again
// by text, so one last asked for in frame 10 is unmarked at the end of 10 and deleted at the end
// of 11.
void WebGLRenderer::dropUnusedTexts() {
  std::erase_if(texts_, [](auto& entry) {
    if (entry.second.used) {
      entry.second.used = false;
      return false;
    }
    glDeleteTextures(1, &entry.second.texture);
    return true;
  });
}

void WebGLRenderer::releaseIdlePages() {
  for (Page& page : pages_) {
    // Only Ready pages are released: a loading one still has its picture on the way into the
    // texture. A page last used in frame 1000 goes at frame 1300, and being Unloaded again it is
    // loaded anew when next asked for.
    if (page.state != Page::State::Ready || frame_ - page.lastUsed < kFramesBeforeRelease) continue;
    glDeleteTextures(1, &page.texture);
    page = {};
  }
}

void WebGLRenderer::draw(World& world, Vec2 output) {
  if (!context_ || lost_) return;
  ++frame_;
  waiting_ = false;
  // Building the list asks for the textures, and pageReady sets waiting_ on the way, so the flag
  // is cleared just before and read just after.
  list_.build(world, output, *this);
  // The canvas keeps showing the last picture drawn while this one's textures come in.
  if (waiting_ && framesHeld_ < kMostFramesHeld) {
    // After 30 held frames the next is drawn without the missing textures, and the count starts
    // over.
    ++framesHeld_;
    dropUnusedTexts();
    return;
  }
  framesHeld_ = 0;

  const int width = static_cast<int>(output.x), height = static_cast<int>(output.y);
  glViewport(0, 0, width, height);
  // glClear keeps to the scissor, which the last frame may have left on; the black must cover the
  // whole canvas, the background further down only the view.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  drawCalls_ = 0;
  if (list_.hasView()) {
    const PixelRect& view = list_.view();
    // GL counts rows from the bottom.
    glScissor(view.x, height - view.y - view.height, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    const Color bg = list_.background();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const std::vector<DrawVertex>& vertices = list_.vertices();
    const std::size_t quads = vertices.size() / 4;
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    glUniform2f(outputUniform_, output.x, output.y);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    if (quads > indexQuads_) {
      // Growing at least twofold keeps rebuilds rare: 101 quads after room for 100 makes room for
      // 200. The index pattern is the same for any vertices, so a smaller frame just uses the
      // front of it.
      indexQuads_ = std::max(quads, indexQuads_ * 2);
      std::vector<std::uint32_t> indices;
      indices.reserve(indexQuads_ * 6);
      for (std::uint32_t q = 0; q < indexQuads_; ++q) {
        // Each quad is two triangles over its four vertices: quad 2 gets 8, 9, 10 and 8, 10, 11.
        for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
          indices.push_back(q * 4 + corner);
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    }
    // Starts true because the scissor was switched on above for the background; the loop touches
    // it only when a batch differs from the one before.
    bool clipped = true;
    for (const DrawBatch& batch : list_.batches()) {
      if (batch.clipped != clipped) {
        clipped = batch.clipped;
        if (clipped) {
          glEnable(GL_SCISSOR_TEST);
        } else {
          glDisable(GL_SCISSOR_TEST);
        }
      }
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(batch.texture));
      // The offset is in bytes: a batch of 3 quads from quad 10 draws 18 indices starting at byte
      // 240.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(batch.firstQuad * 6 * sizeof(std::uint32_t)));
      ++drawCalls_;
    }
  }
  // Both clean-ups need the list built first, as its requests mark what this frame uses.
  dropUnusedTexts();
  releaseIdlePages();
  cw_gl_frame_drawn(drawCalls_, static_cast<int>(list_.vertices().size() / 4));
}

}  // namespace cw
