#include <png.h>

#include "platform/ImageDecoders.h"

namespace {

// libpng's simplified reader catches its own errors and reports them through `message`;
// the guard frees what it holds on every path.
struct PngImage {
  png_image image{};

  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

std::unique_ptr<Pixmap> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error) {
  PngImage png;
  if (png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) == 0) {
    error = std::string("PNG: ") + png.image.message;
    return nullptr;
  }
  if (!limits.Allow(png.image.width, png.image.height, error)) return nullptr;
  const bool has_alpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  auto pixmap = std::make_unique<Pixmap>(static_cast<int>(png.image.width),
                                         static_cast<int>(png.image.height), has_alpha);
  png.image.format = PNG_FORMAT_RGBA;
  if (png_image_finish_read(&png.image, nullptr, pixmap->Row(0), pixmap->Pitch(), nullptr) == 0) {
    error = std::string("PNG: ") + png.image.message;
    return nullptr;
  }
  return pixmap;
}
