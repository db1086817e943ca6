/*
 * Tells image formats apart by their leading bytes and passes the file to that format's decoder,
 * with TGA as a last resort chosen by file name; Allow is the size check the decoders make before
 * they take pixel memory.
 */
#include "platform/ImageDecoders.h"

#include <algorithm>
#include <array>
#include <cctype>

// Checks run from cheapest to broadest: no pixels, then a side over max_side, then Pixmap's memory
// cap. With max_side 4096, an image of 5000 x 10 fails the second check; with max_side left at 0
// every image fails it.
bool ImageLimits::Allow(std::int64_t width, std::int64_t height, std::string& error) const {
  if (width < 1 || height < 1) {
    error = "image has no pixels";
    return false;
  }
  if (width > max_side || height > max_side) {
    error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels is larger than " + std::to_string(max_side) + " on a side";
    return false;
  }
  if (!Pixmap::SizeAllowed(width, height)) {
    error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels needs too much memory";
    return false;
  }
  return true;
}

namespace {

// A span shorter than the signature never matches, so a truncated file is never compared past its
// end.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
  return bytes.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE = {0x89, 'P',  'N',  'G',
                                                                '\r', '\n', 0x1A, '\n'};
  static constexpr std::array<std::uint8_t, 3> JPEG_SIGNATURE = {0xFF, 0xD8, 0xFF};
  static constexpr std::array<std::uint8_t, 2> BMP_SIGNATURE = {'B', 'M'};
  if (StartsWith(bytes, PNG_SIGNATURE)) return ImageFormat::PNG;
  if (StartsWith(bytes, JPEG_SIGNATURE)) return ImageFormat::JPEG;
  if (StartsWith(bytes, BMP_SIGNATURE)) return ImageFormat::BMP;
  return ImageFormat::UNKNOWN;
}

namespace {

// Lower-cases only the last four characters, each cast to unsigned char first so that bytes above
// 127 stay valid for tolower; "PIC.TGA" matches, while "tga" alone is too short.
bool NamesTga(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".tga";
}

}  // namespace

std::unique_ptr<Pixmap> DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name,
                                    const ImageLimits& limits, std::string& error, int reduction) {
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::PNG:
      return DecodePng(bytes, limits, error);
    case ImageFormat::JPEG:
      return DecodeJpeg(bytes, limits, error, reduction);
    case ImageFormat::BMP:
      return DecodeBmp(bytes, limits, error);
    case ImageFormat::UNKNOWN:
      break;
  }
  // Reached only when no signature matched, so a file named x.tga that begins with BM is decoded
  // as BMP.
  if (NamesTga(name)) return DecodeTga(bytes, limits, error);
  error = "not a PNG, JPEG, BMP or TGA image";
  return nullptr;
}
