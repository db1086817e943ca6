#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Pixmap.h"

// The decoders behind LoadPixmap. Each reads a whole file held in memory and gives a new RGBA
// image, or none with the reason in `error`; none reads outside the bytes it is given.

enum class ImageFormat { UNKNOWN, PNG, JPEG, BMP };

struct ImageLimits {
  int max_side = 0;

  // Whether an image of these sides may be decoded; if not, says why in `error`. Checked before
  // any pixel memory is taken.
  bool Allow(std::int64_t width, std::int64_t height, std::string& error) const;
};

ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes);

std::unique_ptr<Pixmap> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error);
std::unique_ptr<Pixmap> DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                   std::string& error);
std::unique_ptr<Pixmap> DecodeBmp(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error);
