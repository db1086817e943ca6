/*
 * Checks LoadPixmap, which reads PNG, BMP and JPEG files from disk into top-row-first RGBA
 * pixmaps. It reports alpha only when the file holds real transparency. Damaged, oversized or
 * missing files yield null with a non-empty reason. Also checks Pixmap operations: Window shares
 * the parent's pixels and clips to it, Resized averages with colour weighed by alpha, and
 * MaskColour makes a key colour transparent and fills its colour from its neighbours. Encoded
 * inputs come from the test-support encoders and are written to a temporary directory, because
 * LoadPixmap takes a path.
 */
#include "platform/Pixmap.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/ImageDecoders.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"

namespace {

// The side limit passed to LoadPixmap in most tests; the limit checks use smaller values of their
// own.
constexpr int MAX_SIDE = 4096;

using Pixel = std::array<int, 4>;

// Returns ints rather than bytes, so failed comparisons print numbers instead of characters.
Pixel At(const Pixmap& pixmap, int x, int y) {
  const std::uint8_t* p = pixmap.Row(y) + x * Pixmap::BYTES_PER_PIXEL;
  return {p[0], p[1], p[2], p[3]};
}

// Writes the bytes to a file in a fresh TempDir, since LoadPixmap only reads from a path.
std::unique_ptr<Pixmap> Load(const std::vector<std::uint8_t>& bytes, std::string& error) {
  TempDir dir;
  return LoadPixmap(dir.Write("image", bytes), MAX_SIDE, error);
}

// Three distinct pixels in the top row and one in the bottom row tell orientation and order.
TestImage Sample(int channels) {
  // Fill colour 10, 20, 30 with alpha 40. Red, blue and green pixels then sit at (0,0), (2,0) and
  // (1,1), so a flipped or mirrored decode moves them.
  TestImage image = TestImage::Filled(3, 2, channels, 10, 20, 30, 40);
  image.Set(0, 0, 255, 0, 0, 200);
  image.Set(2, 0, 0, 0, 255, 100);
  image.Set(1, 1, 0, 255, 0, 50);
  return image;
}

struct DecodeCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool has_alpha;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class PixmapDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// When the format carries no alpha, every pixel must read alpha 255; pixel (0,1) keeps the fill
// colour.
TEST_P(PixmapDecodeTest, DecodesToRgbaTopRowFirst) {
  std::string error;
  auto pixmap = Load(GetParam().bytes, error);
  ASSERT_NE(pixmap, nullptr) << error;
  EXPECT_EQ(pixmap->Width(), 3);
  EXPECT_EQ(pixmap->Height(), 2);
  EXPECT_EQ(pixmap->HasAlpha(), GetParam().has_alpha);
  const int a = GetParam().has_alpha;
  EXPECT_EQ(At(*pixmap, 0, 0), (Pixel{255, 0, 0, a ? 200 : 255}));
  EXPECT_EQ(At(*pixmap, 2, 0), (Pixel{0, 0, 255, a ? 100 : 255}));
  EXPECT_EQ(At(*pixmap, 1, 1), (Pixel{0, 255, 0, a ? 50 : 255}));
  EXPECT_EQ(At(*pixmap, 0, 1), (Pixel{10, 20, 30, a ? 40 : 255}));
}

// The extra true argument makes the last BMP store its rows top-down; it must decode to the same
// picture as the bottom-up one.
INSTANTIATE_TEST_SUITE_P(
    Formats, PixmapDecodeTest,
    ::testing::Values(DecodeCase{"PngRgb", EncodePng(Sample(3)), false},
                      DecodeCase{"PngRgba", EncodePng(Sample(4)), true},
                      DecodeCase{"Bmp24", EncodeBmp(Sample(3)), false},
                      DecodeCase{"Bmp32", EncodeBmp(Sample(4)), true},
                      DecodeCase{"Bmp24TopDown", EncodeBmp(Sample(3), true), false}),
    [](const auto& info) { return std::string(info.param.name); });

// JPEG is lossy, so channels are only checked within 6. The samples at rows 2 and 13 lie away from
// the colour boundary at row 8, where compression blurs most.
TEST(PixmapLoadTest, JpegDecodesCloseToItsColoursWithoutAlpha) {
  TestImage image = TestImage::Filled(16, 16, 3, 200, 40, 40);
  image.Fill(0, 8, 16, 8, 30, 60, 220);
  std::string error;
  auto pixmap = Load(EncodeJpeg(image), error);
  ASSERT_NE(pixmap, nullptr) << error;
  EXPECT_FALSE(pixmap->HasAlpha());
  const Pixel top = At(*pixmap, 4, 2);
  const Pixel bottom = At(*pixmap, 4, 13);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(top[c], (std::array{200, 40, 40})[c], 6);
    EXPECT_NEAR(bottom[c], (std::array{30, 60, 220})[c], 6);
  }
  EXPECT_EQ(top[3], 255);
}

// An 8-bit indexed bitmap whose third pixel uses index 7 decodes that pixel as opaque black
// instead of reading past the two palette entries.
TEST(PixmapLoadTest, PalettisedBitmapLooksUpColoursAndIndicesPastThePaletteAreBlack) {
  // Palette entries are 0xRRGGBB; index 7 lies past the two entries the file holds.
  const std::vector<std::uint32_t> palette = {0x00112233, 0x00AABBCC};
  auto bytes = EncodeBmpIndexed(3, 1, 8, {0, 1, 7}, palette);
  std::string error;
  auto pixmap = Load(bytes, error);
  ASSERT_NE(pixmap, nullptr) << error;
  EXPECT_FALSE(pixmap->HasAlpha());
  EXPECT_EQ(At(*pixmap, 0, 0), (Pixel{0x11, 0x22, 0x33, 255}));
  EXPECT_EQ(At(*pixmap, 1, 0), (Pixel{0xAA, 0xBB, 0xCC, 255}));
  EXPECT_EQ(At(*pixmap, 2, 0), (Pixel{0, 0, 0, 255}));
}

// Every alpha byte is 0, so the 32-bit bitmap is treated as having no alpha: pixels come out
// opaque and HasAlpha is false.
TEST(PixmapLoadTest, ThirtyTwoBitBitmapWithAllAlphaZeroIsOpaque) {
  std::string error;
  auto pixmap = Load(EncodeBmp(TestImage::Filled(2, 2, 4, 1, 2, 3, 0)), error);
  ASSERT_NE(pixmap, nullptr) << error;
  EXPECT_FALSE(pixmap->HasAlpha());
  EXPECT_EQ(At(*pixmap, 1, 1), (Pixel{1, 2, 3, 255}));
}

// Writes value little-endian, the byte order of BMP header fields.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// A PNG whose header chunk fails its CRC check.
std::vector<std::uint8_t> PngWithBadCrc() {
  auto bytes = EncodePng(Sample(3));
  // The signature is 8 bytes; IHDR's length, type and 13 data bytes come before its CRC.
  bytes[8 + 4 + 4 + 13] ^= 0xFF;
  return bytes;
}

// Offset 18 in a BMP file holds the width from the info header.
std::vector<std::uint8_t> BmpWithWidth(std::uint32_t width) {
  auto bytes = EncodeBmp(Sample(3));
  PutU32(bytes, 18, width);
  return bytes;
}

// Offset 10 holds where the pixel data starts, measured from the file's beginning.
std::vector<std::uint8_t> BmpWithPixelOffset(std::uint32_t offset) {
  auto bytes = EncodeBmp(Sample(3));
  PutU32(bytes, 10, offset);
  return bytes;
}

// A fixed seed of 7 gives the same bytes on every run, so a failure can be repeated.
std::vector<std::uint8_t> RandomBytes(std::size_t count) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// The prefix is a format's signature written over the start of random bytes, so the loader picks
// that decoder and then meets noise.
std::vector<std::uint8_t> WithPrefix(std::vector<std::uint8_t> prefix, std::size_t total) {
  auto bytes = RandomBytes(total);
  std::copy(prefix.begin(), prefix.end(), bytes.begin());
  return bytes;
}

struct BadCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class PixmapBadFileTest : public ::testing::TestWithParam<BadCase> {};

// Each bad file must give null and a non-empty error, never a partial image.
TEST_P(PixmapBadFileTest, GivesNoneWithAReason) {
  std::string error;
  EXPECT_EQ(Load(GetParam().bytes, error), nullptr);
  EXPECT_FALSE(error.empty());
}

// At 64 x 64 the encoded files are large enough that cutting them in half keeps the headers and
// loses pixel data.
const TestImage BIG = TestImage::Filled(64, 64, 3, 90, 90, 90);

// 0xFFFFFFF0 is -16 read as a signed 32-bit width, and as a pixel offset it points far past the
// end of the file.
INSTANTIATE_TEST_SUITE_P(
    Files, PixmapBadFileTest,
    ::testing::Values(
        BadCase{"Empty", {}},
        BadCase{"RandomBytes", RandomBytes(4096)},
        BadCase{"PngSignatureOnly", Truncated(EncodePng(BIG), 8)},
        BadCase{"PngTruncated", Truncated(EncodePng(BIG), EncodePng(BIG).size() / 2)},
        BadCase{"PngBadCrc", PngWithBadCrc()},
        BadCase{"PngSignatureThenNoise", WithPrefix({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 512)},
        BadCase{"JpegTruncated", Truncated(EncodeJpeg(BIG), EncodeJpeg(BIG).size() / 2)},
        BadCase{"JpegHeaderOnly", Truncated(EncodeJpeg(BIG), 20)},
        BadCase{"JpegSignatureThenNoise", WithPrefix({0xFF, 0xD8, 0xFF}, 512)},
        BadCase{"BmpTruncatedPixels", Truncated(EncodeBmp(BIG), EncodeBmp(BIG).size() - 10)},
        BadCase{"BmpTruncatedHeader", Truncated(EncodeBmp(BIG), 30)},
        BadCase{"BmpHugeWidth", BmpWithWidth(1u << 30)},
        BadCase{"BmpNegativeWidth", BmpWithWidth(0xFFFFFFF0u)},
        BadCase{"BmpPixelsPastTheEnd", BmpWithPixelOffset(0xFFFFFFF0u)},
        BadCase{"BmpSignatureThenNoise", WithPrefix({'B', 'M'}, 512)},
        BadCase{"Text", {'h', 'e', 'l', 'l', 'o'}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 40-pixel-wide image is refused at a limit of 39 and accepted at 40, so a side equal to the
// limit passes.
TEST(PixmapLoadTest, RefusesSidesAboveTheLimitAndMissingFiles) {
  TempDir dir;
  std::string error;
  const auto path = dir.Write("wide.png", EncodePng(TestImage::Filled(40, 2, 3, 1, 1, 1)));
  EXPECT_EQ(LoadPixmap(path, 39, error), nullptr);
  EXPECT_NE(error.find("larger than 39"), std::string::npos) << error;
  EXPECT_NE(LoadPixmap(path, 40, error), nullptr);
  EXPECT_EQ(LoadPixmap((dir.Path() / "missing.png").string(), MAX_SIDE, error), nullptr);
}

// Model textures and LoadTexture read image files from disk whole: a model naming a 3 GB file
// had it all read. A file above the limit that archives' entries have is refused unread.
TEST(PixmapLoadTest, RefusesAFileAboveTheImageFileLimitUnread) {
  TempDir dir;
  std::string error;
  const auto path = dir.Write("huge.png", EncodePng(TestImage::Filled(2, 2, 3, 1, 1, 1)));
  // Made sparse, so it costs no disk space; libpng would ignore what follows the picture.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(MAX_IMAGE_FILE) + 1);
  EXPECT_EQ(LoadPixmap(path, MAX_SIDE, error), nullptr);
  EXPECT_EQ(error, "file of 67108865 bytes, more than the limit of 67108864");
}

TEST(PixmapTest, WindowSharesPixelsAndIsClippedToTheImage) {
  Pixmap image(4, 3, true);
  // The window starts at (1,1), so its row 1, byte 4 (red of its pixel 1) is byte 8 of the image's
  // row 2.
  Pixmap window = image.Window(1, 1, 2, 2);
  EXPECT_EQ(window.Pitch(), image.Pitch());
  window.Row(1)[4] = 99;  // pixel (1, 1) of the window is (2, 2) of the image
  EXPECT_EQ(image.Row(2)[2 * 4], 99);
  // The 4 x 3 image leaves only the single pixel at (3,2), so a 5 x 5 request shrinks to 1 x 1.
  Pixmap clipped = image.Window(3, 2, 5, 5);
  EXPECT_EQ(clipped.Width(), 1);
  EXPECT_EQ(clipped.Height(), 1);
}

TEST(PixmapTest, ResizeKeepsAUniformColourAndIgnoresTransparentNeighbours) {
  // Columns 0 to 2 are opaque (80,120,160); columns 3 to 5 are fully transparent green.
  Pixmap image(6, 6, true);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      std::uint8_t* p = image.Row(y) + 4 * x;
      const bool hole = x >= 3;
      p[0] = hole ? 0 : 80;
      p[1] = hole ? 255 : 120;
      p[2] = hole ? 0 : 160;
      p[3] = hole ? 0 : 255;
    }
  }
  // The 6 x 6 image shrinks to 4 x 2. Output column 2 spans both halves, so its alpha drops, but
  // its green must stay near 120 instead of being pulled towards the hidden 255.
  Pixmap smaller = image.Resized(4, 2);
  EXPECT_EQ(smaller.Width(), 4);
  EXPECT_EQ(smaller.Height(), 2);
  EXPECT_EQ(At(smaller, 0, 0), (Pixel{80, 120, 160, 255}));
  // At the edge of the hole the colour stays that of the opaque side, not a green tint.
  const Pixel edge = At(smaller, 2, 1);
  EXPECT_LT(edge[3], 255);
  EXPECT_NEAR(edge[1], 120, 2);
}

TEST(PixmapTest, HalvingAveragesBlocksWeighingColourByAlpha) {
  Pixmap image(4, 2, true);
  // Left block: one opaque red pixel among transparent green ones. Right block: opaque greys.
  const std::uint8_t top[] = {255, 0, 0, 255, 0, 255, 0, 0, 10, 10, 10, 255, 20, 20, 20, 255};
  const std::uint8_t bottom[] = {0, 255, 0, 0, 0, 255, 0, 0, 30, 30, 30, 255, 41, 41, 41, 255};
  std::copy(std::begin(top), std::end(top), image.Row(0));
  std::copy(std::begin(bottom), std::end(bottom), image.Row(1));
  // Left block: alpha (255+0+0+0)/4 = 63.75 rounds to 64, and weighing colour by alpha leaves pure
  // red. Right block: (10+20+30+41)/4 = 25.25 gives 25.
  Pixmap half = image.Resized(2, 1);
  EXPECT_EQ(At(half, 0, 0), (Pixel{255, 0, 0, 64}));
  EXPECT_EQ(At(half, 1, 0), (Pixel{25, 25, 25, 255}));
  // A side of 1 stays 1 while the other halves.
  Pixmap column = image.Window(2, 0, 1, 2).Resized(1, 1);
  EXPECT_EQ(At(column, 0, 0), (Pixel{20, 20, 20, 255}));
}

TEST(PixmapTest, MaskColourCutsOutTheKeyAndGivesItTheNeighboursColour) {
  Pixmap image(3, 1, true);
  // Pixels (90,30,60,10), (0,0,0,77) and (30,90,0,0). The middle one matches the black key.
  const std::uint8_t pixels[] = {90, 30, 60, 10, 0, 0, 0, 77, 30, 90, 0, 0};
  std::copy(std::begin(pixels), std::end(pixels), image.Row(0));
  Pixmap masked = image.MaskColour(0, 0, 0);
  // The pixels that don't match the key come out with alpha 255 whatever alpha they had. The keyed
  // one becomes transparent with its neighbours' average: (90+30)/2, (30+90)/2, (60+0)/2 = 60, 60,
  // 30.
  EXPECT_EQ(At(masked, 0, 0), (Pixel{90, 30, 60, 255}));
  EXPECT_EQ(At(masked, 1, 0), (Pixel{60, 60, 30, 0}));
  EXPECT_EQ(At(masked, 2, 0), (Pixel{30, 90, 0, 255}));

  Pixmap black(2, 2, true);
  // When every pixel matches the key, no neighbour gives a colour, and the pixel stays (0,0,0,0).
  EXPECT_EQ(At(black.MaskColour(0, 0, 0), 1, 1), (Pixel{0, 0, 0, 0}));
}

}  // namespace
