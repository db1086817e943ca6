/*
 * Draws text and rectangles in legacy OpenGL from one process-wide LayerState. The font is looked
 * up lazily by the first DrawText, LineHeight or TextWidth. The GlyphCache lays out each line and
 * hands back quads together with its atlas; Upload copies the atlas rows that changed into a
 * texture, and DrawQuads emits the quads in immediate mode. BeginWindow and ResizeWindow must run
 * with the window's context current. BeginWindow forgets the texture name, so the next line drawn
 * makes a new texture in that context.
 */
#include "platform/TextLayer.h"

#include <GL/gl.h>
#include <SDL_video.h>

#include <memory>
#include <utility>

#include "platform/DebugLog.h"
#include "platform/FontFace.h"
#include "platform/GlyphCache.h"

namespace {

struct LayerState {
  bool font_chosen = false;            // a font was looked for, found or not
  std::unique_ptr<GlyphCache> glyphs;  // none without a font
  GLuint texture = 0;
  // The context the texture belongs to: a name means nothing in another context, so switching
  // contexts makes a new texture (the old one stays with its context until that closes).
  SDL_GLContext texture_context = nullptr;
  TextLayer::Watcher watcher;
  // The window's size in pixels: text beyond it is not laid out.
  int window_width = 0;
  int window_height = 0;
};

// A function-local static, built on first use and shared by every TextLayer call.
LayerState& State() {
  static LayerState state;
  return state;
}

void NoFont(const std::string& why) { DebugLog::Write("Text layer: " + why + "; text is not drawn"); }

// Sends the atlas rows that changed since the last upload, making the texture first if this
// context has none.
void Upload(LayerState& state, GlyphAtlas& atlas) {
  const int side = atlas.Side();
  // The pixel-store settings changed below are restored at the end. Alignment 1 and zeroed row
  // length and skips read the atlas's one-byte texels tightly, whatever the caller left set.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  const SDL_GLContext context = SDL_GL_GetCurrentContext();
  // A texture is made when there is none yet, or when the current context is not the one that owns
  // it.
  if (state.texture == 0 || state.texture_context != context) {
    glGenTextures(1, &state.texture);
    state.texture_context = context;
    glBindTexture(GL_TEXTURE_2D, state.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, side, side, 0, GL_ALPHA, GL_UNSIGNED_BYTE, atlas.Pixels().data());
    // The whole atlas was just sent, so the pending changed rows are taken and dropped.
    atlas.TakeChangedRows();
  } else {
    glBindTexture(GL_TEXTURE_2D, state.texture);
    // Rows [first, last) changed. With side 1024 and rows 16 to 32, for example, 16 rows are sent
    // from byte 16 * 1024 of the atlas.
    const auto [first, last] = atlas.TakeChangedRows();
    if (first < last) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, side, last - first, GL_ALPHA, GL_UNSIGNED_BYTE,
                      atlas.Pixels().data() + static_cast<ptrdiff_t>(first) * side);
    }
  }
  glPopClientAttrib();
}

// Immediate mode draws whatever client arrays happen to be enabled.
void DrawQuads(const std::vector<GlyphCache::Quad>& quads, int side) {
  // Converts atlas texel coordinates to 0-1 texture coordinates. With side 1024, u0 = 512 gives
  // 0.5.
  const float texel = 1.0f / static_cast<float>(side);
  glBegin(GL_QUADS);
  for (const auto& q : quads) {
    const float u0 = static_cast<float>(q.u0) * texel, u1 = static_cast<float>(q.u1) * texel;
    const float v0 = static_cast<float>(q.v0) * texel, v1 = static_cast<float>(q.v1) * texel;
    glTexCoord2f(u0, v0);
    glVertex2i(q.x0, q.y0);
    glTexCoord2f(u1, v0);
    glVertex2i(q.x1, q.y0);
    glTexCoord2f(u1, v1);
    glVertex2i(q.x1, q.y1);
    glTexCoord2f(u0, v1);
    glVertex2i(q.x0, q.y1);
  }
  glEnd();
}

}  // namespace

void TextLayer::BeginWindow(int width, int height) {
  ResizeWindow(width, height);
  // The old name is not deleted, because it may belong to a context that is no longer current.
  State().texture = 0;
  State().texture_context = nullptr;
}

void TextLayer::ResizeWindow(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A top of 0 and a bottom of `height` make y grow downwards in whole pixels.
  glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  State().window_width = width;
  State().window_height = height;
}

void TextLayer::DrawRect(int x, int y, int width, int height, int red, int green, int blue, float alpha) {
  // Without a current context there is nothing to draw into.
  if (SDL_GL_GetCurrentContext() == nullptr) return;
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f, static_cast<float>(blue) / 255.0f, alpha);
  glRecti(x, y, x + width, y + height);
  glPopAttrib();
}

void TextLayer::DrawText(int x, int y, const std::string& text) {
  LayerState& state = State();
  // The watcher is called before the empty-text and context checks, so it sees every line.
  if (state.watcher) state.watcher(x, y, text);
  if (text.empty() || SDL_GL_GetCurrentContext() == nullptr) return;
  // The font is looked up lazily, once, on first use.
  if (!state.font_chosen) SetFont(DEFAULT_FONT, DEFAULT_PIXEL_SIZE);
  if (!state.glyphs) return;
  // A line wholly above or below the window shows nothing.
  if (y >= state.window_height || y <= -state.glyphs->Face().LineHeight()) return;

  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The callback uploads changed atlas rows before drawing its quads, so glyphs just rasterised
  // are in the texture when they are drawn.
  state.glyphs->LayOut(x, y, text, state.window_width,
                       [&state](const std::vector<GlyphCache::Quad>& quads, GlyphAtlas& atlas) {
                         Upload(state, atlas);
                         DrawQuads(quads, atlas.Side());
                       });
}

bool TextLayer::SetFont(const std::string& pattern, int pixel_size) {
  const std::string file = FontFace::Find(pattern);
  // An empty file name means fontconfig found nothing. font_chosen is still set, so the lookup is
  // not repeated for every line.
  if (file.empty()) {
    State().font_chosen = true;
    State().glyphs.reset();
    NoFont("fontconfig has no font for \"" + pattern + "\"");
    return false;
  }
  return SetFontFile(file, pixel_size);
}

bool TextLayer::SetFontFile(const std::string& file, int pixel_size) {
  LayerState& state = State();
  state.font_chosen = true;
  // The previous font is dropped first, so a failed open leaves no font rather than the old one.
  state.glyphs.reset();
  std::string error;
  auto face = FontFace::Open(file, pixel_size, error);
  if (!face) {
    NoFont(error);
    return false;
  }
  state.glyphs = std::make_unique<GlyphCache>(std::move(face), ATLAS_SIDE);
  return true;
}

int TextLayer::LineHeight() {
  const LayerState& state = State();
  // This may set a font even though `state` is const here: SetFont writes through State().
  if (!state.font_chosen) SetFont(DEFAULT_FONT, DEFAULT_PIXEL_SIZE);
  return state.glyphs ? state.glyphs->Face().LineHeight() : 0;
}

int TextLayer::TextWidth(const std::string& text) {
  LayerState& state = State();
  if (!state.font_chosen) SetFont(DEFAULT_FONT, DEFAULT_PIXEL_SIZE);
  return state.glyphs ? state.glyphs->Width(text) : 0;
}

void TextLayer::Watch(Watcher watcher) { State().watcher = std::move(watcher); }
