/*
 * Finds a font file through fontconfig and opens it with a FreeType library of its own at one
 * pixel size, reading the line metrics once at opening. Open takes the name that Find returns, and
 * it refuses an empty name, so a failed lookup becomes an error and not a crash. Render loads each
 * glyph with FreeType's renderer and copies its grey bitmap out of the face's glyph slot, which
 * the next load overwrites.
 */
#include "platform/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

constexpr int MIN_PIXEL_SIZE = 4;
constexpr int MAX_PIXEL_SIZE = 256;

// 26.6 fixed point, rounded to whole pixels.
int Pixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

}  // namespace

std::string FontFace::Find(const std::string& pattern, FcConfig* config) {
  FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (request == nullptr) return "";
  FcConfigSubstitute(config, request, FcMatchPattern);
  FcDefaultSubstitute(request);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, request, &result);
  FcPatternDestroy(request);
  if (match == nullptr) return "";
  std::string file;
  FcChar8* path = nullptr;
  // The path points into the match's storage, so it is copied into a std::string before the match
  // is destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
  FcPatternDestroy(match);
  return file;
}

std::unique_ptr<FontFace> FontFace::Open(const std::string& file, int pixel_size, std::string& error) {
  if (file.empty()) {
    error = "no font file";
    return nullptr;
  }
  if (pixel_size < MIN_PIXEL_SIZE || pixel_size > MAX_PIXEL_SIZE) {
    error = "pixel size " + std::to_string(pixel_size) + " is outside 4 to 256";
    return nullptr;
  }
  // Each face owns its library and releases it in the destructor, so an early return below frees
  // whatever was set up so far.
  std::unique_ptr<FontFace> font(new FontFace());
  if (FT_Init_FreeType(&font->library) != 0) {
    error = "FreeType does not start";
    return nullptr;
  }
  if (FT_New_Face(font->library, file.c_str(), 0, &font->face) != 0) {
    error = file + ": not a font FreeType can open";
    return nullptr;
  }
  // Bitmap-only fonts have no outline to scale to the size asked for.
  if (!FT_IS_SCALABLE(font->face) || FT_Set_Pixel_Sizes(font->face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    error = file + ": not a scalable font";
    return nullptr;
  }
  const FT_Size_Metrics& metrics = font->face->size->metrics;
  font->ascender = Pixels(metrics.ascender);
  // The descender is negative below the baseline, so ascender minus descender is the full line; at
  // least 1, so that successive lines always move down.
  font->line_height = std::max(Pixels(metrics.ascender - metrics.descender), 1);
  // Rendering "0" needs the face and the size set above, so it comes last.
  font->digit_advance = font->Render(U'0').advance;
  return font;
}

FontFace::~FontFace() {
  if (face != nullptr) FT_Done_Face(face);
  if (library != nullptr) FT_Done_FreeType(library);
}

bool FontFace::Has(char32_t code_point) const { return FT_Get_Char_Index(face, code_point) != 0; }

FontFace::Glyph FontFace::Render(char32_t code_point) const {
  Glyph glyph;
  const FT_UInt index = FT_Get_Char_Index(face, code_point);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return glyph;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.advance = Pixels(slot->advance.x);
  // Only 8-bit grey pictures stored top row first are taken; a glyph that renders otherwise
  // keeps its advance only.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr ||
      bitmap.pitch < static_cast<int>(bitmap.width)) {
    return glyph;
  }
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
  for (int row = 0; row < glyph.height; ++row) {
    // Rows are copied one at a time because the pitch may exceed the width, with padding at the
    // end of each row that the coverage vector leaves out.
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    std::copy_n(source, glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
  }
  return glyph;
}
