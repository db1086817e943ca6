/*
 * Checks DecodePng on PNGs built sample by sample with EncodePngSamples. Every colour type and bit
 * depth must come back as 8-bit RGBA holding the stored samples. This holds whatever the gamma,
 * sRGB or ICC profile chunks say, so no colour correction is applied. tRNS keys and palette alpha
 * make HasAlpha true. Adam7 interlacing must fill every pixel. A corrupt data CRC must fail with a
 * message starting "PNG: ".
 */
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ImageDecoders.h"
#include "tests/support/ImageFiles.h"

namespace {

using Pixel = std::array<int, 4>;

// Every test here uses a side limit of 4096, well above its images.
std::unique_ptr<Pixmap> Decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
  return DecodePng(bytes, ImageLimits{4096}, error);
}

// A 2 x 2 image of every kind a PNG can hold, with and without the chunks that describe its
// gamma: the stored samples come back unchanged, expanded to 8-bit RGBA.
struct KindCase {
  // The case name, used as the test's name and by PrintTo.
  const char* name;
  PngLayout layout;
  // One value per channel per pixel, wide enough for 16-bit depths; palette images store indices
  // here.
  std::vector<std::uint16_t> samples;
  std::vector<Pixel> expected;  // top row first
  bool has_alpha;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class PngKindTest : public ::testing::TestWithParam<KindCase> {};

// PixelsOf lists the pixmap's pixels row by row, matching the order of expected.
TEST_P(PngKindTest, DecodesTheStoredSamples) {
  const KindCase& c = GetParam();
  std::string error;
  auto pixmap = Decode(EncodePngSamples(2, 2, c.samples, c.layout), error);
  ASSERT_NE(pixmap, nullptr) << error;
  EXPECT_EQ(pixmap->HasAlpha(), c.has_alpha);
  EXPECT_EQ(PixelsOf(*pixmap), c.expected);
}

PngLayout Layout(int colour_type, int bit_depth) {
  PngLayout layout;
  layout.colour_type = colour_type;
  layout.bit_depth = bit_depth;
  return layout;
}

PngLayout WithGamma(PngLayout layout, double gamma) {
  layout.gamma = gamma;
  return layout;
}

PngLayout WithProfile(PngLayout layout) {
  layout.icc_profile = true;
  return layout;
}

// sRGB files carry gAMA 0.45455 beside the sRGB chunk, so both are set to match real files.
PngLayout WithSrgb(PngLayout layout) {
  layout.srgb = true;
  layout.gamma = 0.45455;
  return layout;
}

// Holds three RGB entries. At bit depth 1 only 3 << 1 = 6 bytes, two entries, are kept; at depths
// 4 and 8 all three stay. Entries past the alpha list are opaque.
PngLayout Palette(int bit_depth, std::vector<std::uint8_t> alpha) {
  PngLayout layout = Layout(PNG_COLOR_TYPE_PALETTE, bit_depth);
  layout.palette = {10, 20, 30, 128, 128, 128, 250, 5, 60};
  layout.palette.resize(std::min<std::size_t>(layout.palette.size(), 3u << bit_depth));
  layout.palette_alpha = std::move(alpha);
  return layout;
}

// A tRNS colour key: pixels whose samples equal it become fully transparent.
PngLayout Transparent(PngLayout layout, std::vector<std::uint16_t> colour) {
  layout.transparent = std::move(colour);
  return layout;
}

const std::vector<std::uint16_t> RGB = {128, 64, 200, 0, 255, 1, 30, 128, 90, 255, 255, 255};
const std::vector<Pixel> RGB_PIXELS = {
    {128, 64, 200, 255}, {0, 255, 1, 255}, {30, 128, 90, 255}, {255, 255, 255, 255}};
const std::vector<std::uint16_t> RGBA = {128, 64, 200, 128, 0, 255, 1, 0,
                                         30, 128, 90, 255, 7, 8, 9, 64};
const std::vector<Pixel> RGBA_PIXELS = {
    {128, 64, 200, 128}, {0, 255, 1, 0}, {30, 128, 90, 255}, {7, 8, 9, 64}};

// 16-bit samples whose 8-bit value is the same rounded or by the high byte; a gamma curve would
// turn 0x8080 into 186.
const std::vector<std::uint16_t> GREY16 = {0x8080, 0x0000, 0xFFFF, 0x4040};
// 0x8080 gives 128 both by its high byte and by dividing by 257, and 0x4040 likewise gives 64, so
// either reduction passes.
const std::vector<Pixel> GREY16_PIXELS = {
    {128, 128, 128, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {64, 64, 64, 255}};

// Grey2 scales 0..3 by 85. In Grey8KeyedByTrns both pixels equal to 77 get alpha 0.
// Palette4WithTrnsAndGamma1 gives entries 0 and 1 alphas 0 and 128, and entry 2 stays opaque.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngKindTest,
    ::testing::Values(
        KindCase{"Grey8", Layout(PNG_COLOR_TYPE_GRAY, 8), {128, 0, 255, 77},
                 {{128, 128, 128, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {77, 77, 77, 255}},
                 false},
        KindCase{"Grey16WithoutGamma", Layout(PNG_COLOR_TYPE_GRAY, 16), GREY16, GREY16_PIXELS,
                 false},
        KindCase{"Grey16Gamma1", WithGamma(Layout(PNG_COLOR_TYPE_GRAY, 16), 1.0), GREY16,
                 GREY16_PIXELS, false},
        KindCase{"Grey2", Layout(PNG_COLOR_TYPE_GRAY, 2), {0, 1, 2, 3},
                 {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}},
                 false},
        KindCase{"Grey8KeyedByTrns", Transparent(Layout(PNG_COLOR_TYPE_GRAY, 8), {77}),
                 {128, 77, 255, 77},
                 {{128, 128, 128, 255}, {77, 77, 77, 0}, {255, 255, 255, 255}, {77, 77, 77, 0}},
                 true},
        KindCase{"GreyAlpha8Gamma1", WithGamma(Layout(PNG_COLOR_TYPE_GRAY_ALPHA, 8), 1.0),
                 {128, 255, 60, 0, 200, 128, 1, 2},
                 {{128, 128, 128, 255}, {60, 60, 60, 0}, {200, 200, 200, 128}, {1, 1, 1, 2}},
                 true},
        KindCase{"Rgb8", Layout(PNG_COLOR_TYPE_RGB, 8), RGB, RGB_PIXELS, false},
        KindCase{"Rgb8Gamma1", WithGamma(Layout(PNG_COLOR_TYPE_RGB, 8), 1.0), RGB, RGB_PIXELS,
                 false},
        KindCase{"Rgb8Gamma2", WithGamma(Layout(PNG_COLOR_TYPE_RGB, 8), 2.0), RGB, RGB_PIXELS,
                 false},
        KindCase{"Rgb8Srgb", WithSrgb(Layout(PNG_COLOR_TYPE_RGB, 8)), RGB, RGB_PIXELS, false},
        KindCase{"Rgb8KeyedByTrns", Transparent(Layout(PNG_COLOR_TYPE_RGB, 8), {0, 255, 1}), RGB,
                 {{128, 64, 200, 255}, {0, 255, 1, 0}, {30, 128, 90, 255}, {255, 255, 255, 255}},
                 true},
        KindCase{"Rgba8Gamma1WithProfile",
                 WithProfile(WithGamma(Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8), 1.0)), RGBA,
                 RGBA_PIXELS, true},
        KindCase{"Rgba16Gamma1", WithGamma(Layout(PNG_COLOR_TYPE_RGB_ALPHA, 16), 1.0),
                 {0x8080, 0x4040, 0xC8C8, 0x8080, 0, 0xFFFF, 0x0101, 0, 0x1E1E, 0x8080, 0x5A5A,
                  0xFFFF, 0x0707, 0x0808, 0x0909, 0x4040},
                 RGBA_PIXELS, true},
        KindCase{"Grey16WithProfile", WithProfile(Layout(PNG_COLOR_TYPE_GRAY, 16)), GREY16,
                 GREY16_PIXELS, false},
        KindCase{"Palette1", Palette(1, {}), {0, 1, 1, 0},
                 {{10, 20, 30, 255}, {128, 128, 128, 255}, {128, 128, 128, 255}, {10, 20, 30, 255}},
                 false},
        KindCase{"Palette4WithTrnsAndGamma1", WithGamma(Palette(4, {0, 128}), 1.0), {0, 1, 2, 1},
                 {{10, 20, 30, 0}, {128, 128, 128, 128}, {250, 5, 60, 255}, {128, 128, 128, 128}},
                 true},
        KindCase{"Palette8", Palette(8, {}), {2, 1, 0, 2},
                 {{250, 5, 60, 255}, {128, 128, 128, 255}, {10, 20, 30, 255}, {250, 5, 60, 255}},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// Adam7 spreads an image over seven passes; 9 x 7 leaves every pass with pixels and ragged ends.
TEST(PngDecodeTest, InterlacedImagesDecodeEveryPixelOfEveryPass) {
  // With these sizes the expected values stay within a byte: red up to 224, green up to 216, blue
  // up to 48.
  constexpr int WIDTH = 9;
  constexpr int HEIGHT = 7;
  std::vector<std::uint16_t> rgb;
  std::vector<std::uint16_t> grey16;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      rgb.insert(rgb.end(), {static_cast<std::uint16_t>(28 * x), static_cast<std::uint16_t>(36 * y),
                             static_cast<std::uint16_t>(x * y)});
      // Multiplying by 257 makes the 8-bit value exactly x + 9y, so each of the 63 pixels has its
      // own grey.
      grey16.push_back(static_cast<std::uint16_t>(257 * (x + WIDTH * y)));
    }
  }
  PngLayout rgb_layout = WithGamma(Layout(PNG_COLOR_TYPE_RGB, 8), 1.0);
  PngLayout grey_layout = Layout(PNG_COLOR_TYPE_GRAY, 16);
  // Both images are interlaced, covering an 8-bit and a 16-bit path through Adam7.
  rgb_layout.interlaced = grey_layout.interlaced = true;
  std::string error;
  auto colour = Decode(EncodePngSamples(WIDTH, HEIGHT, rgb, rgb_layout), error);
  auto grey = Decode(EncodePngSamples(WIDTH, HEIGHT, grey16, grey_layout), error);
  ASSERT_NE(colour, nullptr) << error;
  ASSERT_NE(grey, nullptr) << error;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const std::uint8_t* c = colour->Row(y) + 4 * x;
      EXPECT_EQ((Pixel{c[0], c[1], c[2], c[3]}), (Pixel{28 * x, 36 * y, x * y, 255}))
          << x << ", " << y;
      // Only the first channel is checked; grey comes out with equal channels, as the kind tests
      // show.
      EXPECT_EQ(grey->Row(y)[4 * x], x + WIDTH * y) << x << ", " << y;
    }
  }
}

TEST(PngDecodeTest, DamagedImageDataFailsWithLibpngsReason) {
  auto bytes = EncodePngSamples(2, 2, RGB, Layout(PNG_COLOR_TYPE_RGB, 8));
  // The last chunk is the 12-byte IEND; the image data's CRC is the 4 bytes before it.
  bytes[bytes.size() - 13] ^= 0xFF;
  std::string error;
  EXPECT_EQ(Decode(bytes, error), nullptr);
  // rfind at position 0 tests that the error starts with "PNG: ", and the length check shows
  // libpng's reason follows it.
  EXPECT_EQ(error.rfind("PNG: ", 0), 0u) << error;
  EXPECT_GT(error.size(), 5u);
}

}  // namespace
