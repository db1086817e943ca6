#pragma once

#include <memory>
#include <string>
#include <vector>

typedef struct _FcConfig FcConfig;

// One font file opened with FreeType at a fixed pixel size, turning characters into 8-bit
// coverage bitmaps. Fonts are found by name through fontconfig. Knows nothing of OpenGL.
//
//   std::string error;
//   auto face = FontFace::Open(FontFace::Find("DejaVu Sans Mono"), 16, error);
//   FontFace::Glyph glyph = face->Render(U'A');
class FontFace {
public:
  // A character's picture: `coverage` holds width x height bytes, row by row from the top, 0
  // empty to 255 covered. The picture's top-left corner lies `left` pixels right of the pen
  // and `top` pixels above the baseline; the pen then moves `advance` pixels right.
  struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<unsigned char> coverage;
  };

  // The file that fontconfig picks for `pattern` (a family name, or fontconfig's pattern
  // syntax such as "DejaVu Sans Mono:bold"), looked up in `config` (the system's configuration
  // when none). Empty when fontconfig has no font to offer.
  static std::string Find(const std::string& pattern, FcConfig* config = nullptr);
  // Opens `file` at `pixel_size` (the em height in pixels, 4 to 256). None, with the reason in
  // `error`, when the file cannot be opened as a scalable font.
  static std::unique_ptr<FontFace> Open(const std::string& file, int pixel_size, std::string& error);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Pixels from the top of a line to its baseline, and from one line's top to the next.
  int Ascender() const { return ascender; }
  int LineHeight() const { return line_height; }
  // The advance of a character that the font has in common width: the width of "0".
  int DigitAdvance() const { return digit_advance; }
  // Whether the font draws `code_point` with a glyph of its own.
  bool Has(char32_t code_point) const;
  // The picture of `code_point`; an empty glyph for characters the font lacks or cannot render.
  Glyph Render(char32_t code_point) const;

private:
  FontFace() = default;

  struct FT_LibraryRec_* library = nullptr;
  struct FT_FaceRec_* face = nullptr;
  int ascender = 0;
  int line_height = 0;
  int digit_advance = 0;
};
