#pragma once

#include <array>
#include <cstdint>
#include <vector>

class Pixmap;

// A small picture for writing image files in tests: `channels` is 1 (grey), 3 (RGB) or 4 (RGBA),
// rows top first without padding.
struct TestImage {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<std::uint8_t> pixels;

  TestImage(int width, int height, int channels);
  // Every pixel set to one colour; `alpha` is ignored for RGB images.
  static TestImage Filled(int width, int height, int channels, std::uint8_t red,
                          std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255);
  void Set(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
           std::uint8_t alpha = 255);
  // Fills the rectangle at (x, y) of w x h pixels.
  void Fill(int x, int y, int w, int h, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
            std::uint8_t alpha = 255);
};

// Every pixel of a decoded picture as red, green, blue and alpha, rows top first: easy to compare
// and printed readably when a test fails.
std::vector<std::array<int, 4>> PixelsOf(const Pixmap& pixmap);

// Image files in memory, written with the real codecs (PNG, JPEG) or byte by byte (BMP).
std::vector<std::uint8_t> EncodePng(const TestImage& image);

// How EncodePngSamples writes a PNG: any colour type, bit depth and interlacing, with the
// chunks that say how to read the samples.
struct PngLayout {
  int colour_type = 2;  // a PNG_COLOR_TYPE_ value
  int bit_depth = 8;
  bool interlaced = false;
  double gamma = 0;          // written as a gAMA chunk when above 0
  bool srgb = false;         // an sRGB chunk
  bool icc_profile = false;  // an iCCP chunk with a minimal profile of the image's colour space
  std::vector<std::uint8_t> palette;        // R, G, B per entry
  std::vector<std::uint8_t> palette_alpha;  // tRNS of a palette image, one alpha per entry
  std::vector<std::uint16_t> transparent;   // tRNS colour of a grey (1 value) or RGB (3) image
};
// `samples` holds every channel of every pixel, rows top first: palette indices, grey levels,
// or R, G, B (and alpha), each within the bit depth.
std::vector<std::uint8_t> EncodePngSamples(int width, int height,
                                           const std::vector<std::uint16_t>& samples,
                                           const PngLayout& layout);
// A baseline JPEG, or with `progressive_scans` a progressive one of that many scans (up to 694,
// for grey images only).
std::vector<std::uint8_t> EncodeJpeg(const TestImage& image, int quality = 95, int progressive_scans = 0);
// A 24-bit (RGB image) or 32-bit (RGBA image) bitmap, bottom-up unless `top_down`.
std::vector<std::uint8_t> EncodeBmp(const TestImage& image, bool top_down = false);
// A palettised bitmap of 1, 4 or 8 bits: `indices` is width x height palette indices, top row
// first; palette entries are 0xRRGGBB.
std::vector<std::uint8_t> EncodeBmpIndexed(int width, int height, int bits,
                                           const std::vector<std::uint8_t>& indices,
                                           const std::vector<std::uint32_t>& palette);
// A run-length encoded bitmap, 8-bit (RLE8) or 4-bit (RLE4), whose pixel data is `codes`.
std::vector<std::uint8_t> EncodeBmpRunLengths(int width, int height, int bits,
                                              const std::vector<std::uint8_t>& codes,
                                              const std::vector<std::uint32_t>& palette);
// A 16-bit bitmap of `pixels`, top row first: 5-5-5 without `masks`, else with the red, green,
// blue (and alpha) masks as bit fields.
std::vector<std::uint8_t> EncodeBmp16(int width, int height,
                                      const std::vector<std::uint16_t>& pixels,
                                      const std::vector<std::uint32_t>& masks = {});
