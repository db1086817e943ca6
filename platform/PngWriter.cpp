/*
 * Encodes an image as PNG with libpng's simplified writer into a memory buffer, then hands the
 * whole buffer to AtomicFileWriter. CheckPath adds a ".png" name test to AtomicFileWriter's own
 * path check.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "platform/Pixmap.h"

bool PngWriter::Save(const Pixmap& image, const std::string& path, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.Width());
  png.height = static_cast<png_uint_32>(image.Height());
  png.format = PNG_FORMAT_RGBA;
  // The whole file is made in memory first, so that the file on disk is replaced only by a
  // complete picture (see AtomicFileWriter).
  std::vector<unsigned char> bytes(PNG_IMAGE_PNG_SIZE_MAX(png));
  png_alloc_size_t size = bytes.size();
  // On return `size` holds the encoded length. Rows are read from Row(0), each Pitch() apart, so a
  // window of a larger image is written as it stands.
  const bool encoded =
      png_image_write_to_memory(&png, bytes.data(), &size, 0, image.Row(0), image.Pitch(), nullptr) != 0;
  if (!encoded) error = png.message[0] != '\0' ? png.message : "cannot be encoded";
  // Releases libpng's state whether or not encoding worked, before anything is written.
  png_image_free(&png);
  // The && keeps a failed encoding from reaching the disk.
  return encoded &&
         AtomicFileWriter::Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), size), error);
}

namespace {

bool EndsWithPng(const std::string& path) {
  const std::string suffix = ".png";
  // The path must be longer than the suffix, so ".png" alone is refused. Only the path's
  // characters are lower-cased, so "shot.PNG" matches.
  return path.size() > suffix.size() &&
         std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

bool PngWriter::CheckPath(const std::string& path, std::string& error) {
  if (!AtomicFileWriter::CheckPath(path, error)) return false;
  if (!EndsWithPng(path)) {
    error = "not a PNG file name (it must end in .png)";
    return false;
  }
  return true;
}
