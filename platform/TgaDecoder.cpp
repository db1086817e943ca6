#include <climits>
#include <cstring>

#include "platform/ImageDecoders.h"

// Truevision TGA through stb_image: uncompressed and run-length encoded, colour-mapped, grey
// and true-colour images of 8 to 32 bits, stored either way up. Only its TGA reader is built.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ASSERT(x)
#include <stb/stb_image.h>

namespace {

struct StbPixels {
  stbi_uc* pixels = nullptr;
  ~StbPixels() { stbi_image_free(pixels); }
};

}  // namespace

std::unique_ptr<Pixmap> DecodeTga(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "TGA: file too large";
    return nullptr;
  }
  const auto size = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) == 0) {
    error = "not a TGA image, or a damaged one";
    return nullptr;
  }
  if (!limits.Allow(width, height, error)) return nullptr;
  StbPixels decoded;
  decoded.pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, Pixmap::BYTES_PER_PIXEL);
  if (decoded.pixels == nullptr) {
    error = std::string("TGA: ") + stbi_failure_reason();
    return nullptr;
  }
  // Grey with alpha (2 channels) and RGBA (4) carry alpha; the others are opaque.
  auto pixmap = std::make_unique<Pixmap>(width, height, channels == 2 || channels == 4);
  const std::size_t row_bytes = static_cast<std::size_t>(width) * Pixmap::BYTES_PER_PIXEL;
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixmap->Row(y), decoded.pixels + row_bytes * static_cast<std::size_t>(y), row_bytes);
  }
  return pixmap;
}
