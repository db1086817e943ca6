#include "platform/GlyphCache.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>

namespace {

// The key under which the replacement box is kept: no code point reaches it.
constexpr char32_t BOX_KEY = 0xFFFFFFFF;
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The length of the shortest UTF-8 form of `c`; a longer one is an overlong form.
int ShortestLength(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

}  // namespace

GlyphCache::GlyphCache(std::unique_ptr<FontFace> face, int atlas_side)
    : face(std::move(face)), atlas(atlas_side) {}

char32_t GlyphCache::DecodeNext(std::string_view text, size_t& at) {
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data()) + at;
  // No UTF-8 sequence is longer than 4 bytes: the rest of a long text need not be looked at.
  const int left = static_cast<int>(std::min<size_t>(text.size() - at, 4));
  FcChar32 c = 0;
  const int length = FcUtf8ToUcs4(bytes, &c, left);
  if (length <= 0 || c > LAST_CODE_POINT || IsSurrogate(c) || length != ShortestLength(c)) {
    ++at;
    return REPLACEMENT_CHARACTER;
  }
  at += static_cast<size_t>(length);
  return c;
}

std::vector<char32_t> GlyphCache::Decode(std::string_view text) {
  std::vector<char32_t> code_points;
  code_points.reserve(text.size());
  for (size_t at = 0; at < text.size();) code_points.push_back(DecodeNext(text, at));
  return code_points;
}

void GlyphCache::LayOut(int x, int y, std::string_view text, int window_width,
                        const DrawQuads& draw) {
  std::vector<Quad> quads;
  // Wide, so that a line starting far to the left can be walked into the window.
  std::int64_t pen = x;
  for (size_t at = 0; at < text.size() && pen < window_width;) {
    const Placed* glyph = Find(DecodeNext(text, at), quads, draw);
    if (glyph == nullptr) continue;
    const std::int64_t x0 = pen + glyph->left;
    if (glyph->width > 0 && glyph->height > 0 && x0 + glyph->width > 0) {
      const int left = static_cast<int>(x0), top = y + glyph->top;
      quads.push_back({left, top, left + glyph->width, top + glyph->height, glyph->atlas_x,
                       glyph->atlas_y, glyph->atlas_x + glyph->width,
                       glyph->atlas_y + glyph->height});
    }
    pen += glyph->advance;
  }
  if (!quads.empty()) draw(quads, atlas);
}

int GlyphCache::Width(std::string_view text) {
  // Nothing is pending, so an atlas that fills up while measuring has nothing to draw.
  std::vector<Quad> none;
  const DrawQuads no_drawing = [](const std::vector<Quad>&, GlyphAtlas&) {};
  int width = 0;
  for (size_t at = 0; at < text.size();) {
    if (const Placed* glyph = Find(DecodeNext(text, at), none, no_drawing)) width += glyph->advance;
  }
  return width;
}

const GlyphCache::Placed* GlyphCache::Find(char32_t code_point, std::vector<Quad>& pending,
                                           const DrawQuads& draw) {
  const char32_t key = face->Has(code_point) ? code_point : BOX_KEY;
  if (auto found = placed.find(key); found != placed.end()) return &found->second;
  const FontFace::Glyph glyph = RenderKey(key);
  if (Place(key, glyph)) return &placed[key];
  // The atlas is full: what is laid out so far is drawn from it as it stands, then it starts
  // afresh.
  if (!pending.empty()) draw(pending, atlas);
  pending.clear();
  atlas.Clear();
  placed.clear();
  return Place(key, glyph) ? &placed[key] : nullptr;
}

bool GlyphCache::Place(char32_t key, const FontFace::Glyph& glyph) {
  const auto spot = atlas.Add(glyph.width, glyph.height, glyph.coverage.data());
  if (!spot) return false;
  // The line's top lies Ascender() above the baseline, the picture's top `glyph.top` above it.
  placed[key] = {glyph.left, face->Ascender() - glyph.top, glyph.width, glyph.height, glyph.advance,
                 spot->x, spot->y};
  return true;
}

FontFace::Glyph GlyphCache::RenderKey(char32_t key) const {
  return key == BOX_KEY ? ReplacementBox() : face->Render(key);
}

FontFace::Glyph GlyphCache::ReplacementBox() const {
  FontFace::Glyph box;
  box.advance = std::max(face->DigitAdvance(), 4);
  box.width = box.advance - 2;
  box.height = std::max(face->Ascender() - 2, 3);
  box.left = 1;
  box.top = face->Ascender() - 1;
  box.coverage.assign(static_cast<size_t>(box.width) * static_cast<size_t>(box.height), 0);
  for (int row = 0; row < box.height; ++row) {
    for (int column = 0; column < box.width; ++column) {
      const bool edge = row == 0 || row == box.height - 1 || column == 0 || column == box.width - 1;
      if (edge) box.coverage[static_cast<size_t>(row * box.width + column)] = 255;
    }
  }
  return box;
}
