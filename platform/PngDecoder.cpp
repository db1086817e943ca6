#include <png.h>

#include <algorithm>
#include <vector>

#include "platform/ImageDecoders.h"

// PNG through libpng's full reader, which changes no sample unless asked to: the stored values
// reach the image whatever gAMA, sRGB or iCCP chunk the file carries or lacks, since textures
// hold data (normal maps, height maps, masks) as often as pictures. Every kind is expanded to
// 8-bit RGBA: palettes and grey to RGB, tRNS to alpha, 16-bit samples rounded to 8 bits.

namespace {

// libpng reports a fatal error by calling our error function, which must not return: it jumps
// back to the reading step that is running. Those steps keep nothing with a destructor on their
// frames, so the jump skips no clean-up; the guard below destroys the reader.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
  std::string message;

  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

PngReader& ReaderOf(png_structp png) { return *static_cast<PngReader*>(png_get_error_ptr(png)); }

[[noreturn]] void StopOnError(png_structp png, png_const_charp message) {
  ReaderOf(png).message = message;
  png_longjmp(png, 1);
}

// Warnings concern harmless oddities of real files, such as a colour profile libpng does not
// accept; the pixels are read all the same.
void IgnoreWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep target, png_size_t size) {
  PngReader& reader = *static_cast<PngReader*>(png_get_io_ptr(png));
  if (size > reader.bytes.size() - reader.offset) png_error(png, "file is truncated");
  std::copy_n(reader.bytes.data() + reader.offset, size, target);
  reader.offset += size;
}

bool ReadHeader(PngReader& reader) {
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, StopOnError, IgnoreWarning);
  if (reader.png == nullptr) {
    reader.message = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(reader.png)) != 0) return false;
  reader.info = png_create_info_struct(reader.png);
  if (reader.info == nullptr) png_error(reader.png, "out of memory");
  png_set_read_fn(reader.png, &reader, ReadFromMemory);
  png_read_info(reader.png, reader.info);
  return true;
}

bool HasAlpha(const PngReader& reader) {
  return (png_get_color_type(reader.png, reader.info) & PNG_COLOR_MASK_ALPHA) != 0 ||
         png_get_valid(reader.png, reader.info, PNG_INFO_tRNS) != 0;
}

// Asks for 8-bit RGBA rows whatever the file holds; no gamma transform is set, so none is done.
bool ReadPixels(PngReader& reader, png_bytepp rows) {
  if (setjmp(png_jmpbuf(reader.png)) != 0) return false;
  png_set_expand(reader.png);
  png_set_scale_16(reader.png);
  png_set_gray_to_rgb(reader.png);
  png_set_add_alpha(reader.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(reader.png);
  png_read_update_info(reader.png, reader.info);
  const png_size_t row_bytes = png_get_rowbytes(reader.png, reader.info);
  if (row_bytes !=
      png_get_image_width(reader.png, reader.info) * std::size_t{Pixmap::BYTES_PER_PIXEL}) {
    png_error(reader.png, "unexpected row layout");
  }
  png_read_image(reader.png, rows);
  return true;
}

}  // namespace

std::unique_ptr<Pixmap> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error) {
  PngReader reader;
  reader.bytes = bytes;
  if (!ReadHeader(reader)) {
    error = "PNG: " + reader.message;
    return nullptr;
  }
  const png_uint_32 width = png_get_image_width(reader.png, reader.info);
  const png_uint_32 height = png_get_image_height(reader.png, reader.info);
  if (!limits.Allow(width, height, error)) return nullptr;
  auto pixmap = std::make_unique<Pixmap>(static_cast<int>(width), static_cast<int>(height),
                                         HasAlpha(reader));
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < pixmap->Height(); ++y) rows[y] = pixmap->Row(y);
  if (!ReadPixels(reader, rows.data())) {
    error = "PNG: " + reader.message;
    return nullptr;
  }
  return pixmap;
}
