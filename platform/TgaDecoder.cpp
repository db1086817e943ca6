#include <algorithm>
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

constexpr std::size_t HEADER_SIZE = 18;
constexpr int RUN_LENGTH_TYPES = 8;  // image types from 8 on are the run-length encoded ones
constexpr std::uint8_t REPEAT = 0x80;  // a packet that repeats one pixel; its low 7 bits count less one

int U16(std::span<const std::uint8_t> bytes, std::size_t offset) { return bytes[offset] | bytes[offset + 1] << 8; }

// Whether the file holds every byte its pixels need, as stb_image reads them: after the header
// and the image ID, a colour-mapped image's palette (which stb_image looks for as many bytes on
// as the index of its first entry), then each pixel in whole bytes, plain or in run-length
// packets. stb_image leaves what a short file lacks as the allocator gave it or zero, so a file
// whose data ends early is refused here, before any pixel memory is taken; a run-length file is
// walked packet by packet, since its header alone says nothing of the pixels it holds.
bool PixelDataComplete(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < HEADER_SIZE) return false;
  const bool colour_mapped = bytes[1] == 1;
  const bool run_length = bytes[2] >= RUN_LENGTH_TYPES;
  const std::uint64_t pixel_bytes = (bytes[16] + 7u) / 8u;
  std::uint64_t at = HEADER_SIZE + bytes[0];
  if (colour_mapped) at += static_cast<std::uint64_t>(U16(bytes, 3)) + U16(bytes, 5) * ((bytes[7] + 7u) / 8u);
  std::uint64_t pixels = static_cast<std::uint64_t>(U16(bytes, 12)) * static_cast<std::uint64_t>(U16(bytes, 14));
  if (!run_length) return at + pixels * pixel_bytes <= bytes.size();
  while (pixels > 0) {
    if (at >= bytes.size()) return false;
    const std::uint8_t packet = bytes[at++];
    const std::uint64_t count = std::min<std::uint64_t>((packet & 0x7F) + 1u, pixels);
    at += (packet & REPEAT) != 0 ? pixel_bytes : count * pixel_bytes;
    pixels -= count;
  }
  return at <= bytes.size();
}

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
  if (!PixelDataComplete(bytes)) {
    error = "TGA: file is truncated";
    return nullptr;
  }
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
