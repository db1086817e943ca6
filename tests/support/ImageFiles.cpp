#include "tests/support/ImageFiles.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

TestImage::TestImage(int width, int height, int channels)
    : width(width), height(height), channels(channels),
      pixels(static_cast<std::size_t>(width) * height * channels) {}

TestImage TestImage::Filled(int width, int height, int channels, std::uint8_t red,
                            std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  TestImage image(width, height, channels);
  image.Fill(0, 0, width, height, red, green, blue, alpha);
  return image;
}

void TestImage::Set(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                    std::uint8_t alpha) {
  std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
  if (channels == 4) pixel[3] = alpha;
}

void TestImage::Fill(int x, int y, int w, int h, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue, std::uint8_t alpha) {
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) Set(column, row, red, green, blue, alpha);
  }
}

std::vector<std::uint8_t> EncodePng(const TestImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
    throw std::runtime_error(png.message);
  }
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    throw std::runtime_error(png.message);
  }
  bytes.resize(size);
  return bytes;
}

std::vector<std::uint8_t> EncodeJpeg(const TestImage& image, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = image.channels;
  info.in_color_space = image.channels == 4 ? JCS_EXT_RGBA : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<std::uint8_t*>(
        &image.pixels[static_cast<std::size_t>(info.next_scanline) * image.width * image.channels]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

namespace {

void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

// File header and 40-byte info header; the pixels follow `palette_entries` palette entries.
std::vector<std::uint8_t> BmpHeaders(int width, int height, int bits, int palette_entries,
                                     std::uint32_t pixel_bytes) {
  const std::uint32_t pixel_offset = 14 + 40 + 4 * palette_entries;
  std::vector<std::uint8_t> bytes = {'B', 'M'};
  Put32(bytes, pixel_offset + pixel_bytes);
  Put32(bytes, 0);
  Put32(bytes, pixel_offset);
  Put32(bytes, 40);
  Put32(bytes, static_cast<std::uint32_t>(width));
  Put32(bytes, static_cast<std::uint32_t>(height));
  Put16(bytes, 1);
  Put16(bytes, static_cast<std::uint32_t>(bits));
  Put32(bytes, 0);  // no compression
  Put32(bytes, pixel_bytes);
  Put32(bytes, 2835);
  Put32(bytes, 2835);
  Put32(bytes, static_cast<std::uint32_t>(palette_entries));
  Put32(bytes, 0);
  return bytes;
}

int Stride(int width, int bits) { return (width * bits + 31) / 32 * 4; }

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const TestImage& image, bool top_down) {
  const int bits = image.channels * 8;
  const int stride = Stride(image.width, bits);
  auto bytes = BmpHeaders(image.width, top_down ? -image.height : image.height, bits, 0,
                          static_cast<std::uint32_t>(stride * image.height));
  for (int i = 0; i < image.height; ++i) {
    const int y = top_down ? i : image.height - 1 - i;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel =
          &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * image.channels];
      std::uint8_t* stored = &row[static_cast<std::size_t>(x) * image.channels];
      stored[0] = pixel[2];
      stored[1] = pixel[1];
      stored[2] = pixel[0];
      if (image.channels == 4) stored[3] = pixel[3];
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

std::vector<std::uint8_t> EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices,
                                     const std::vector<std::uint32_t>& palette_bgr) {
  const int stride = Stride(width, 8);
  auto bytes = BmpHeaders(width, height, 8, static_cast<int>(palette_bgr.size()),
                          static_cast<std::uint32_t>(stride * height));
  for (std::uint32_t entry : palette_bgr) Put32(bytes, entry);
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < width; ++x) row[x] = indices[static_cast<std::size_t>(y) * width + x];
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}
