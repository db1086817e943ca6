#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FontFace.h"
#include "platform/GlyphAtlas.h"

// Lays out lines of UTF-8 text in one font as textured quads over one glyph atlas, rendering
// each character's picture into the atlas the first time it is used. Characters the font lacks
// get a replacement box; bytes that are not valid UTF-8 read as U+FFFD. Knows nothing of OpenGL:
// the owner draws the quads with the atlas uploaded as it stands at that moment.
class GlyphCache {
public:
  // One character's picture: window pixels [x0, x1) x [y0, y1) from the top left, showing atlas
  // texels [u0, u1) x [v0, v1).
  struct Quad {
    int x0, y0, x1, y1;
    int u0, v0, u1, v1;
  };
  // Draws quads over the atlas as it is now; called before the atlas changes under them.
  using DrawQuads = std::function<void(const std::vector<Quad>& quads, GlyphAtlas& atlas)>;

  static constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

  GlyphCache(std::unique_ptr<FontFace> face, int atlas_side);

  const FontFace& Face() const { return *face; }
  GlyphAtlas& Atlas() { return atlas; }

  // Lays out the part of `text` that falls in the window columns 0 to window_width, with the
  // top-left of its line at (x, y), and hands the quads to `draw`: once at the end, and each time
  // before the atlas is full and must be emptied. Characters without a picture (blanks) only move
  // the pen, as do those whose pictures end left of column 0; the line ends at the first
  // character whose pen position reaches window_width, so that its cost follows what is seen,
  // not the length of the text.
  void LayOut(int x, int y, std::string_view text, int window_width, const DrawQuads& draw);
  // How far the pen moves over the whole of `text`: the width of its line in pixels.
  int Width(std::string_view text);

  // The code points of `text`, each byte that does not begin a valid UTF-8 sequence (a stray
  // continuation byte, a sequence cut short, an overlong form, a surrogate, a value past
  // U+10FFFF) standing for one U+FFFD.
  static std::vector<char32_t> Decode(std::string_view text);

private:
  // The code point that begins at byte `at` of `text` (U+FFFD for a byte that begins no valid
  // sequence), moving `at` past it.
  static char32_t DecodeNext(std::string_view text, size_t& at);

  // A character as laid out: its picture's offset from the pen at the line's top, its size, the
  // pen's advance and where the picture lies in the atlas.
  struct Placed {
    int left = 0, top = 0, width = 0, height = 0, advance = 0;
    int atlas_x = 0, atlas_y = 0;
  };

  // The placed picture of `code_point`, rendering it into the atlas if needed. Empties the atlas
  // (drawing `pending` first) when it is full. None for a picture larger than the atlas.
  const Placed* Find(char32_t code_point, std::vector<Quad>& pending, const DrawQuads& draw);
  // Puts `glyph` into the atlas; false when the atlas is full.
  bool Place(char32_t key, const FontFace::Glyph& glyph);
  FontFace::Glyph RenderKey(char32_t key) const;
  // A hollow rectangle as wide as a digit, for characters the font lacks.
  FontFace::Glyph ReplacementBox() const;

  std::unique_ptr<FontFace> face;
  GlyphAtlas atlas;
  std::unordered_map<char32_t, Placed> placed;
};
