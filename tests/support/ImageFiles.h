#pragma once

#include <cstdint>
#include <vector>

// A small picture for writing image files in tests: `channels` is 3 (RGB) or 4 (RGBA), rows top
// first without padding.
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

// Image files in memory, written with the real codecs (PNG, JPEG) or byte by byte (BMP).
std::vector<std::uint8_t> EncodePng(const TestImage& image);
std::vector<std::uint8_t> EncodeJpeg(const TestImage& image, int quality = 95);
// A 24-bit (RGB image) or 32-bit (RGBA image) bitmap, bottom-up unless `top_down`.
std::vector<std::uint8_t> EncodeBmp(const TestImage& image, bool top_down = false);
// An 8-bit bitmap: `indices` is width x height palette indices, top row first.
std::vector<std::uint8_t> EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices,
                                     const std::vector<std::uint32_t>& palette_bgr);
