#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Pixmap.h"

// The decoders behind LoadPixmap. Each reads a whole file held in memory and gives a new RGBA
// image, or none with the reason in `error`; none reads outside the bytes it is given.

enum class ImageFormat { UNKNOWN, PNG, JPEG, BMP };

// An image file is read whole before it is decoded, from disk or from an archive; a larger one
// is refused unread.
inline constexpr std::int64_t MAX_IMAGE_FILE = std::int64_t{64} << 20;

struct ImageLimits {
  int max_side = 0;

  // Whether an image of these sides may be decoded; if not, says why in `error`. Checked before
  // any pixel memory is taken.
  bool Allow(std::int64_t width, std::int64_t height, std::string& error) const;
};

ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes);

std::unique_ptr<Pixmap> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error);
// Real progressive JPEG files have about ten scans, each a pass over the whole picture.
inline constexpr int JPEG_MAX_SCANS = 100;

// `reduction` 1, 2, 4 or 8 decodes at that fraction of the sides, libjpeg scaling as it decodes
// (several times faster: for a picture's average colour, say). Damaged data is an error, where
// libjpeg would only warn and make up the pixels; so is a file of more than JPEG_MAX_SCANS scans.
std::unique_ptr<Pixmap> DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                   std::string& error, int reduction = 1);
std::unique_ptr<Pixmap> DecodeBmp(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error);
// TGA files have no signature: a file is taken for one by its name.
std::unique_ptr<Pixmap> DecodeTga(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                  std::string& error);

// Decodes a PNG, JPEG or BMP image told apart by its first bytes, or a TGA image when `name`
// ends in ".tga" (in any letter case) and the bytes are none of the others. A JPEG image is
// decoded at 1 / `reduction` of its sides (see DecodeJpeg); the others whole.
std::unique_ptr<Pixmap> DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name,
                                    const ImageLimits& limits, std::string& error, int reduction = 1);
