#include "platform/Pixmap.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/ImageDecoders.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

bool Pixmap::SizeAllowed(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= MAX_BYTES / BYTES_PER_PIXEL / height;
}

Pixmap::Pixmap(int width, int height, bool has_alpha)
    : width(width), height(height), pitch(width * BYTES_PER_PIXEL), has_alpha(has_alpha) {
  store = std::make_shared<std::uint8_t[]>(static_cast<std::size_t>(pitch) * height);
  first = store.get();
}

Pixmap::Pixmap(std::shared_ptr<std::uint8_t[]> store, std::uint8_t* first, int width, int height,
               int pitch, bool has_alpha)
    : store(std::move(store)),
      first(first),
      width(width),
      height(height),
      pitch(pitch),
      has_alpha(has_alpha) {}

Pixmap Pixmap::Window(int x, int y, int w, int h) const {
  x = std::clamp(x, 0, width);
  y = std::clamp(y, 0, height);
  w = std::clamp(w, 0, width - x);
  h = std::clamp(h, 0, height - y);
  std::uint8_t* corner = first + static_cast<std::ptrdiff_t>(y) * pitch + x * BYTES_PER_PIXEL;
  return Pixmap(store, corner, w, h, pitch, has_alpha);
}

namespace {

// Whether a side goes from `from` to `to` pixels by halving, or stays at 1.
bool HalvesOrStaysOne(int from, int to) { return from == 2 * to || (from == 1 && to == 1); }

// Row `y` of `target` from rows 2y and 2y + 1 of `source`, each pixel the average of the 2 x 2
// block under it. Where the block's alphas differ, colour is weighed by alpha so that
// transparent pixels do not bleed into their neighbours.
void HalveRow(const Pixmap& source, Pixmap& target, int y) {
  const std::uint8_t* upper = source.Row(std::min(2 * y, source.Height() - 1));
  const std::uint8_t* lower = source.Row(std::min(2 * y + 1, source.Height() - 1));
  std::uint8_t* out = target.Row(y);
  const int right_step = source.Width() > 1 ? Pixmap::BYTES_PER_PIXEL : 0;
  for (int x = 0; x < target.Width(); ++x, out += Pixmap::BYTES_PER_PIXEL) {
    const std::uint8_t* p[4] = {upper, upper + right_step, lower, lower + right_step};
    upper += 2 * right_step;
    lower += 2 * right_step;
    const bool same_alpha = p[0][3] == p[1][3] && p[0][3] == p[2][3] && p[0][3] == p[3][3];
    if (same_alpha) {
      for (int c = 0; c < 4; ++c) {
        out[c] = static_cast<std::uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) >> 2);
      }
      continue;
    }
    const int alpha = p[0][3] + p[1][3] + p[2][3] + p[3][3];
    for (int c = 0; c < 3; ++c) {
      const int weighed = p[0][c] * p[0][3] + p[1][c] * p[1][3] + p[2][c] * p[2][3] + p[3][c] * p[3][3];
      out[c] = static_cast<std::uint8_t>((weighed + alpha / 2) / alpha);
    }
    out[3] = static_cast<std::uint8_t>((alpha + 2) >> 2);
  }
}

}  // namespace

// Halving, the step between mipmap levels, is a plain 2 x 2 average: exact for that ratio and
// many times faster than the general filter, which serves every other size.
Pixmap Pixmap::Resized(int w, int h) const {
  Pixmap resized(w, h, has_alpha);
  if (width == 0 || height == 0) return resized;
  if (HalvesOrStaysOne(width, w) && HalvesOrStaysOne(height, h)) {
    for (int y = 0; y < h; ++y) HalveRow(*this, resized, y);
    return resized;
  }
  // Without an alpha channel of its own every alpha is 255, and weighing by it is wasted work.
  const int alpha_channel = has_alpha ? 3 : STBIR_ALPHA_CHANNEL_NONE;
  stbir_resize_uint8_generic(first, width, height, pitch, resized.first, w, h, resized.pitch,
                             BYTES_PER_PIXEL, alpha_channel, 0, STBIR_EDGE_CLAMP,
                             STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
  return resized;
}

namespace {

bool IsKey(const std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return pixel[0] == red && pixel[1] == green && pixel[2] == blue;
}

}  // namespace

Pixmap Pixmap::UpsideDown() const {
  Pixmap flipped(width, height, has_alpha);
  for (int y = 0; y < height; ++y) {
    std::memcpy(flipped.Row(y), Row(height - 1 - y), static_cast<std::size_t>(width) * BYTES_PER_PIXEL);
  }
  return flipped;
}

Pixmap Pixmap::MaskColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
  Pixmap masked(width, height, true);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* source = Row(y) + x * BYTES_PER_PIXEL;
      std::uint8_t* target = masked.Row(y) + x * BYTES_PER_PIXEL;
      if (!IsKey(source, red, green, blue)) {
        std::memcpy(target, source, 3);
        target[3] = 255;
        continue;
      }
      // A key pixel takes its neighbours' colour so that filtering at the edge of the cut-out
      // does not darken it towards the key.
      int sum[3] = {0, 0, 0};
      int count = 0;
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
          const std::uint8_t* neighbour = Row(ny) + nx * BYTES_PER_PIXEL;
          if (IsKey(neighbour, red, green, blue)) continue;
          for (int c = 0; c < 3; ++c) sum[c] += neighbour[c];
          ++count;
        }
      }
      for (int c = 0; c < 3; ++c) target[c] = static_cast<std::uint8_t>(count > 0 ? sum[c] / count : 0);
      target[3] = 0;
    }
  }
  return masked;
}

std::unique_ptr<Pixmap> LoadPixmap(const std::string& path, int max_side, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!FileSystem::ReadWholeFile(path, MAX_IMAGE_FILE, bytes, error)) return nullptr;
  return DecodeImage(bytes, path, ImageLimits{max_side}, error);
}
