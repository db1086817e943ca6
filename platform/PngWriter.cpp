#include "platform/PngWriter.h"

#include <png.h>

#include <cstring>

#include "platform/Pixmap.h"

bool PngWriter::Save(const Pixmap& image, const std::string& path, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.Width());
  png.height = static_cast<png_uint_32>(image.Height());
  png.format = PNG_FORMAT_RGBA;
  bool written = png_image_write_to_file(&png, path.c_str(), 0, image.Row(0), image.Pitch(), nullptr) != 0;
  if (!written) error = png.message[0] != '\0' ? png.message : "cannot write the file";
  png_image_free(&png);
  return written;
}
