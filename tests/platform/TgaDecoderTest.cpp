#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageDecoders.h"

namespace {

using Pixel = std::array<int, 4>;

constexpr ImageLimits LIMITS{4096};

// A 3 x 2 picture whose pixels all differ, rows top first, RGBA.
const std::vector<Pixel> PICTURE = {{255, 0, 0, 200}, {0, 255, 0, 150}, {0, 0, 255, 100},
                                    {10, 20, 30, 255}, {10, 20, 30, 255}, {200, 100, 50, 0}};

// A true-colour TGA of PICTURE written byte by byte: 24 or 32 bits, stored from the top or (as
// most files are) from the bottom row, plain or run-length encoded.
std::vector<uint8_t> Tga(int bits, bool top_down, bool run_length) {
  const int width = 3, height = 2;
  std::vector<uint8_t> file = {0, 0, static_cast<uint8_t>(run_length ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               width, 0, height, 0, static_cast<uint8_t>(bits),
                               static_cast<uint8_t>((bits == 32 ? 8 : 0) | (top_down ? 0x20 : 0))};
  std::vector<Pixel> order;
  for (int row = 0; row < height; ++row) {
    const int y = top_down ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) order.push_back(PICTURE[static_cast<size_t>(y * width + x)]);
  }
  auto put = [&](const Pixel& p) {
    file.insert(file.end(), {static_cast<uint8_t>(p[2]), static_cast<uint8_t>(p[1]), static_cast<uint8_t>(p[0])});
    if (bits == 32) file.push_back(static_cast<uint8_t>(p[3]));
  };
  for (size_t i = 0; i < order.size();) {
    if (!run_length) {
      put(order[i++]);
      continue;
    }
    size_t run = 1;
    while (i + run < order.size() && order[i + run] == order[i]) ++run;
    file.push_back(static_cast<uint8_t>(run > 1 ? 0x80 | (run - 1) : 0));  // a run, or one raw pixel
    put(order[i]);
    i += run;
  }
  return file;
}

Pixel At(const Pixmap& image, int x, int y) {
  const uint8_t* p = image.Row(y) + x * Pixmap::BYTES_PER_PIXEL;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(TgaDecoder, DecodesEveryLayoutToTheSamePixels) {
  for (int bits : {24, 32}) {
    for (bool top_down : {false, true}) {
      for (bool run_length : {false, true}) {
        SCOPED_TRACE("bits " + std::to_string(bits) + (top_down ? " top down" : " bottom up") + (run_length ? " rle" : ""));
        const auto file = Tga(bits, top_down, run_length);
        std::string error;
        // Told apart from the other formats by its name alone.
        auto image = DecodeImage(file, "textures/base/Wall.TGA", LIMITS, error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->Width(), 3);
        ASSERT_EQ(image->Height(), 2);
        EXPECT_EQ(image->HasAlpha(), bits == 32);
        for (int y = 0; y < 2; ++y) {
          for (int x = 0; x < 3; ++x) {
            Pixel expected = PICTURE[static_cast<size_t>(y * 3 + x)];
            if (bits == 24) expected[3] = 255;
            EXPECT_EQ(At(*image, x, y), expected) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(TgaDecoder, RefusesWhatItCannotUse) {
  auto file = Tga(32, false, true);
  std::string error;
  EXPECT_FALSE(DecodeImage(file, "wall.jpg", LIMITS, error));
  EXPECT_EQ(error, "not a PNG, JPEG, BMP or TGA image");

  EXPECT_FALSE(DecodeTga(file, ImageLimits{2}, error));
  EXPECT_EQ(error, "image of 3 x 2 pixels is larger than 2 on a side");

  // Cut short, a header only, no bytes at all, an image type that is no TGA's: never a read
  // outside the bytes (the sanitizer build watches), and at worst a picture of the right size.
  for (size_t size : {size_t{0}, size_t{10}, size_t{18}, file.size() - 4}) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    auto image = DecodeTga(cut, LIMITS, error);
    if (image) {
      EXPECT_EQ(image->Width() * image->Height(), 6) << size;
    }
  }
  auto wrong_type = file;
  wrong_type[2] = 77;
  EXPECT_FALSE(DecodeTga(wrong_type, LIMITS, error));
}
