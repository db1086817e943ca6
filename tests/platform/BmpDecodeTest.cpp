/*
 * Builds BMP files with the ImageFiles helpers, decodes them through one wrapper, and compares the
 * pixels PixelsOf lists with those the encoding implies. Indexed files are checked at three
 * depths, run-length files against hand-written code streams, 16-bit files against channel masks,
 * and damaged or unsupported files against a reason that must appear in the error message. Whether
 * a pixmap reports alpha is checked along with its pixels.
 */
#include <gtest/gtest.h>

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

// Every test decodes with this same ImageLimits value, so a change here reaches the valid and the
// bad-file cases alike.
std::unique_ptr<Pixmap> Decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
  return DecodeBmp(bytes, ImageLimits{4096}, error);
}

// Splits 0xRRGGBB into its channels with full alpha; for example 0x00FF00 gives {0, 255, 0, 255}.
// The red shift is not masked, which holds only while rgb fits in 24 bits, as every palette entry
// here does.
Pixel Opaque(std::uint32_t rgb) {
  return {static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF),
          static_cast<int>(rgb & 0xFF), 255};
}

class BmpIndexedTest : public ::testing::TestWithParam<int> {};

// 11 pixels a row leave a part-filled last byte and padding at every depth.
TEST_P(BmpIndexedTest, LooksUpEveryPixelInThePalette) {
  const int bits = GetParam();
  constexpr int WIDTH = 11;
  constexpr int HEIGHT = 3;
  const int colours = 1 << bits;
  std::vector<std::uint32_t> palette;
  for (int i = 0; i < colours; ++i) {
    // Red is the index itself, so no two of the at most 256 entries are equal and a decoder that
    // picks the wrong entry shows a wrong colour; entry 3, for instance, is 0x03FC15.
    palette.push_back(static_cast<std::uint32_t>(i << 16 | (255 - i) << 8 | (i * 7 & 0xFF)));
  }
  std::vector<std::uint8_t> indices;
  for (int y = 0; y < HEIGHT; ++y) {
    // Index (3x + y) mod colours: at 1 bit neighbours alternate 0 and 1 and each row starts one
    // later; at 8 bits the largest index used is 3*10 + 2 = 32.
    for (int x = 0; x < WIDTH; ++x)
      indices.push_back(static_cast<std::uint8_t>((3 * x + y) % colours));
  }
  std::string error;
  auto pixmap = Decode(EncodeBmpIndexed(WIDTH, HEIGHT, bits, indices, palette), error);
  ASSERT_NE(pixmap, nullptr) << error;
  EXPECT_FALSE(pixmap->HasAlpha());
  std::vector<Pixel> expected;
  // The expected list follows the order of indices, so the test relies on PixelsOf and
  // EncodeBmpIndexed taking rows in the same order.
  for (std::uint8_t index : indices) expected.push_back(Opaque(palette[index]));
  EXPECT_EQ(PixelsOf(*pixmap), expected);
}

// The name generator makes test names end in 1Bit, 4Bit or 8Bit.
INSTANTIATE_TEST_SUITE_P(Depths, BmpIndexedTest, ::testing::Values(1, 4, 8),
                         [](const auto& info) { return std::to_string(info.param) + "Bit"; });

const std::vector<std::uint32_t> PALETTE = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
const Pixel K = Opaque(PALETTE[0]);
const Pixel R = Opaque(PALETTE[1]);
const Pixel G = Opaque(PALETTE[2]);
const Pixel B = Opaque(PALETTE[3]);
// A painted pixel always has alpha 255 from Opaque, so an all-zero pixel in the expected list can
// only mean one the codes never reached.
const Pixel NONE = {0, 0, 0, 0};  // a pixel the codes skip

struct RunCase {
  const char* name;
  int width;
  int height;
  int bits;
  std::vector<std::uint8_t> codes;  // bottom row first
  std::vector<Pixel> expected;      // top row first
};

// gtest prints a failing parameter through this overload, showing the case name instead of raw
// bytes.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class BmpRunLengthTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(BmpRunLengthTest, PaintsWhatTheCodesSayAndLeavesTheRestTransparent) {
  const RunCase& c = GetParam();
  std::string error;
  auto pixmap = Decode(EncodeBmpRunLengths(c.width, c.height, c.bits, c.codes, PALETTE), error);
  ASSERT_NE(pixmap, nullptr) << error;
  EXPECT_EQ(PixelsOf(*pixmap), c.expected);
  // HasAlpha is expected to be true exactly when some expected pixel is NONE.
  EXPECT_EQ(pixmap->HasAlpha(), std::find(c.expected.begin(), c.expected.end(), NONE) !=
                                    c.expected.end());
}

// Traced for Rle8DeltaAndEarlyEnds, bottom row first: 1,2 paints G at x 0; delta 2,1 moves to x 2,
// then one row up; 1,3 paints B at x 3; 0,0 starts the top row; 2,1 paints R R; 0,1 ends, leaving
// the rest NONE.
INSTANTIATE_TEST_SUITE_P(
    Codes, BmpRunLengthTest,
    ::testing::Values(
        // A run, a literal stretch of 3 padded to 4 bytes whose last pixel falls past the row
        // end and is dropped, not wrapped; then a literal row.
        RunCase{"Rle8RunsAndLiterals", 4, 2, 8,
                {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0, 1},
                {B, G, R, K, R, R, G, B}},
        // A delta skips right and up; an end of line ends a row early; the end of the bitmap
        // leaves the rest unpainted.
        RunCase{"Rle8DeltaAndEarlyEnds", 4, 3, 8,
                {1, 2, 0, 2, 2, 1, 1, 3, 0, 0, 2, 1, 0, 1},
                {R, R, NONE, NONE, NONE, NONE, NONE, B, G, NONE, NONE, NONE}},
        // A delta far outside the image: what follows lands nowhere.
        RunCase{"Rle8DeltaOutOfTheImage", 2, 2, 8,
                {1, 1, 0, 2, 255, 255, 4, 2, 0, 0, 4, 2, 0, 1},
                {NONE, NONE, R, NONE}},
        // Runs alternate the two nibbles of their byte; a literal stretch of 5 nibbles takes
        // 3 bytes and a pad byte.
        RunCase{"Rle4RunsAndLiterals", 5, 2, 4,
                {5, 0x12, 0, 0, 0, 5, 0x30, 0x21, 0x30, 0, 0, 1},
                {B, K, G, R, B, R, G, R, G, R}},
        // Writers may leave out the end codes once every pixel is painted.
        RunCase{"Rle8WithoutEndCodes", 2, 2, 8, {2, 1, 0, 0, 2, 3}, {B, B, R, R}}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty masks decode as 5-5-5, and has_alpha is true only for the case whose masks include an
// alpha channel. In 0x4210 each 5-bit channel is 16, expected as 132, and 0x0400 puts 32 in the
// 6-bit green field, expected as 130; 4-bit channels scale by 17, so 0xF123 gives 17, 34, 51 with
// alpha 255.
TEST(BmpDecodeTest, SixteenBitPixelsWidenEachChannelToEightBits) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> masks;
    std::vector<std::uint16_t> pixels;
    std::vector<Pixel> expected;
    bool has_alpha;
  };
  const std::vector<Case> cases = {
      {"5-5-5", {}, {0x7C00, 0x03E0, 0x001F, 0x4210},
       {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {132, 132, 132, 255}}, false},
      {"5-6-5", {0xF800, 0x07E0, 0x001F}, {0xF800, 0x07E0, 0x0010, 0x0400},
       {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 132, 255}, {0, 130, 0, 255}}, false},
      {"4-4-4-4", {0x0F00, 0x00F0, 0x000F, 0xF000}, {0xF123, 0x0FFF, 0x8000, 0xFFFF},
       {{17, 34, 51, 255}, {255, 255, 255, 0}, {0, 0, 0, 136}, {255, 255, 255, 255}}, true},
  };
  for (const Case& c : cases) {
    std::string error;
    auto pixmap = Decode(EncodeBmp16(2, 2, c.pixels, c.masks), error);
    ASSERT_NE(pixmap, nullptr) << c.name << ": " << error;
    EXPECT_EQ(PixelsOf(*pixmap), c.expected) << c.name;
    EXPECT_EQ(pixmap->HasAlpha(), c.has_alpha) << c.name;
  }
}

// Stores little-endian into bytes that must already exist up to offset + 3; nothing is appended.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Offset 30 is the compression field of a standard BMP: 14 bytes of file header plus 16 into the
// info header. The codes stay RLE8, so only the declared type disagrees with them.
std::vector<std::uint8_t> WithCompression(std::vector<std::uint8_t> bytes, std::uint32_t type) {
  PutU32(bytes, 30, type);
  return bytes;
}

std::vector<std::uint8_t> Rle8(int width, int height, std::vector<std::uint8_t> codes) {
  return EncodeBmpRunLengths(width, height, 8, codes, PALETTE);
}

struct BadCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* reason;  // part of the message
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class BmpBadFileTest : public ::testing::TestWithParam<BadCase> {};

// Only a substring of the message is required, so the decoder may add context around the reason.
TEST_P(BmpBadFileTest, FailsWithTheReason) {
  std::string error;
  EXPECT_EQ(Decode(GetParam().bytes, error), nullptr);
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Rle8EndsInsideARow: 4,1 fills the bottom row and 0,0 moves up, but 2,1 paints only two of four
// top pixels before the codes run out; unlike Rle8WithoutEndCodes, not every pixel is painted, so
// it is truncated. 0x0B00 is a mask with a gap in its bits and 0xFF80 covers nine bits.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpBadFileTest,
    ::testing::Values(
        BadCase{"Rle8EndsInsideARow", Rle8(4, 2, {4, 1, 0, 0, 2, 1}), "truncated"},
        BadCase{"Rle8EndsWithRowsLeft", Rle8(4, 3, {4, 1, 0, 0}), "truncated"},
        BadCase{"Rle8LiteralCutShort", Rle8(8, 1, {0, 5, 1, 2}), "truncated"},
        BadCase{"Rle8DeltaCutShort", Rle8(4, 2, {0, 2, 1}), "truncated"},
        BadCase{"Rle8HalfACode", Rle8(4, 1, {4}), "truncated"},
        BadCase{"Rle4LiteralCutShort",
                EncodeBmpRunLengths(8, 1, 4, {0, 7, 0x12, 0x34, 0x56}, PALETTE), "truncated"},
        BadCase{"Rle8TopDown", Rle8(2, -2, {2, 1, 0, 0, 2, 1, 0, 1}), "top down"},
        BadCase{"Rle4CodesIn8BitPixels", WithCompression(Rle8(2, 1, {2, 1, 0, 1}), 2),
                "4-bit run-length encoding of 8-bit pixels"},
        BadCase{"BitFieldsIn8BitPixels", WithCompression(Rle8(2, 1, {2, 1, 0, 1}), 3),
                "bit fields of 8-bit pixels"},
        BadCase{"JpegInside", WithCompression(Rle8(2, 1, {2, 1, 0, 1}), 4),
                "compression type 4 is not supported"},
        BadCase{"MaskWithAGap", EncodeBmp16(1, 1, {0}, {0x0B00, 0x00F0, 0x000F}),
                "unsupported bit fields"},
        BadCase{"MaskWiderThanEightBits", EncodeBmp16(1, 1, {0}, {0xFF80, 0x0070, 0x000F}),
                "unsupported bit fields"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
