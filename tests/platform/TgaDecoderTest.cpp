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

  auto wrong_type = file;
  wrong_type[2] = 77;
  EXPECT_FALSE(DecodeTga(wrong_type, LIMITS, error));
}

namespace {

// A colour-mapped TGA of 2 x 2 pixels with an image ID of 3 bytes and a palette of 3 BGR entries
// that starts at index `first` (the bytes stb_image skips before it), indices 2, 0, 1, 2.
std::vector<uint8_t> ColourMappedTga(uint8_t first) {
  std::vector<uint8_t> file = {3, 1, 1, first, 0, 3, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0x20, 'i', 'd', '!'};
  file.insert(file.end(), first, 0);
  file.insert(file.end(), {0, 0, 255, 0, 255, 0, 255, 0, 0});
  file.insert(file.end(), {2, 0, 1, 2});
  return file;
}

}  // namespace

// stb_image gives a picture of whatever memory held for pixels a file lacks (an 18-byte header
// gave 16,352 leftover heap bytes as a picture), so a file whose pixel data ends early is refused,
// plain or run-length encoded, before the picture's memory is taken.
TEST(TgaDecoder, RefusesPixelDataThatEndsEarly) {
  std::string error;
  auto mapped = DecodeTga(ColourMappedTga(2), LIMITS, error);
  ASSERT_TRUE(mapped) << error;
  EXPECT_EQ(At(*mapped, 0, 0), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(At(*mapped, 1, 1), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(At(*mapped, 1, 0), (Pixel{255, 0, 0, 255}));

  auto without = [](std::vector<uint8_t> file, size_t bytes) {
    file.resize(file.size() - bytes);
    return file;
  };
  const auto plain = Tga(32, false, false), run_length = Tga(24, true, true);
  // The header of a picture of the largest sides allowed, alone: a run-length file's packets
  // could not fill them from the bytes a header leaves either.
  const std::vector<uint8_t> large = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0x20, 32, 8};
  auto large_run_length = large;
  large_run_length[2] = 10;
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"plain, the last byte missing", without(plain, 1)},
      {"plain, its header alone", without(plain, plain.size() - 18)},
      {"a header's first 17 bytes", without(plain, plain.size() - 17)},
      {"run-length, the last byte missing", without(run_length, 1)},
      {"run-length, its last packet missing", without(run_length, 4)},
      {"colour-mapped, the last index missing", without(ColourMappedTga(0), 1)},
      {"colour-mapped, palette cut short", without(ColourMappedTga(0), 6)},
      {"8192 x 8192 plain, header alone", large},
      {"8192 x 8192 run-length, header alone", large_run_length},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(DecodeTga(c.file, ImageLimits{8192}, error)) << c.name;
    EXPECT_EQ(error, "TGA: file is truncated") << c.name;
  }
}
