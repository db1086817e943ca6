/*
 * Tests loading image files into registered textures: side rounding, mipmaps, derived and masked
 * alpha, name lookup, filters, frame sheets, refusal of bad files, reloading and freeing. Each
 * test writes its images with the support helpers, loads them through the API functions or
 * TTexture's static loaders, then reads the uploaded pixels back from GL with ReadLevel and
 * PixelOf. TTexture::texture_list is shared by every load; the counts here rely on it starting
 * each test empty. Failures are checked through the fixture's `log`, one line per refused call.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/api/TextureFunctions.h"
#include "engine/geometry/TTexture.h"
#include "engine/geometry/TextureUpload.h"
#include "platform/FileSystem.h"
#include "tests/engine/geometry/TextureTestSupport.h"

namespace {

// Number of textures the engine has registered so far.
int Registered() { return static_cast<int>(TTexture::texture_list.size()); }

// Linear search of the shared list, so it works on a texture that has been freed but not deleted.
bool IsRegistered(const TTexture* texture) {
  return std::find(TTexture::texture_list.begin(), TTexture::texture_list.end(), texture) !=
         TTexture::texture_list.end();
}

// 100 x 60 rounds up to 128 x 64 for GL, while the pixmap keeps the file's own 100-pixel width;
// both opposite corners carry the fill colour, so the image is stretched over the whole rounded
// size.
TEST_F(TextureTest, SidesRoundUpToPowersOfTwoAndTheUploadKeepsTheColour) {
  const auto file = WritePng("plain.png", TestImage::Filled(100, 60, 3, 40, 80, 120));
  TTexture* texture = LoadTexture(file, TEXTURE_COLOUR);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(TextureWidth(texture), 128);
  EXPECT_EQ(TextureHeight(texture), 64);
  // 9 includes bits that the default filter adds to every loaded file on top of the asked flag.
  EXPECT_EQ(texture->flags, 9);
  EXPECT_EQ(texture->pixmap->Width(), 100);
  const auto level0 = ReadLevel(texture->gltex[0], 0);
  ASSERT_EQ(level0.size(), 128u * 64u * 4u);
  EXPECT_EQ(PixelOf(level0, 128, 0, 0), (Rgba{40, 80, 120, 255}));
  EXPECT_EQ(PixelOf(level0, 128, 127, 63), (Rgba{40, 80, 120, 255}));
}

// 256 x 64 halves each side per level down to 1 x 1; height reaches 1 at level 6 and stays there,
// so levels 0 to 8 exist and CountMipmaps gives 8, the levels beyond zero.
TEST_F(TextureTest, DefaultFilterMipmapsEveryLoadedTextureDownToOnePixel) {
  const auto file = WritePng("wide.png", TestImage::Filled(256, 64, 3, 10, 20, 30));
  TTexture* texture = LoadTexture(file, TEXTURE_ALPHA);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->flags, 11);
  EXPECT_EQ(texture->CountMipmaps(), 8);
  const std::array<std::array<int, 2>, 9> levels = {
      {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}};
  for (int level = 0; level <= 8; ++level) {
    EXPECT_EQ(texture->MipmapWidth(level), levels[level][0]) << level;
    EXPECT_EQ(texture->MipmapHeight(level), levels[level][1]) << level;
    EXPECT_EQ(LevelWidth(texture->gltex[0], level), levels[level][0]) << level;
  }
  // Levels outside 0..CountMipmaps() report a width or height of 0 in either direction.
  EXPECT_EQ(texture->MipmapWidth(9), 0);
  EXPECT_EQ(texture->MipmapHeight(-1), 0);
  // The smallest level is still the image's colour, with the alpha derived from it.
  EXPECT_EQ(PixelOf(ReadLevel(texture->gltex[0], 8), 1, 0, 0), (Rgba{10, 20, 30, 20}));
}

// With the filters cleared no mipmap bit is added, so flag 1 alone uploads only level 0.
TEST_F(TextureTest, WithoutTheMipmapBitOnlyLevelZeroIsUploaded) {
  TTexture::ClearTextureFilters();
  TTexture* texture = LoadTexture(WritePng("one.png", TestImage::Filled(8, 8, 3, 1, 2, 3)), 1);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->CountMipmaps(), 0);
  EXPECT_EQ(texture->MipmapWidth(0), 8);
  EXPECT_EQ(texture->MipmapWidth(1), 0);
}

// The RGB file gets alpha (30 + 60 + 91) / 3 = 60.33, truncated to 60; the RGBA file's own alpha
// of 77 is kept unchanged.
TEST_F(TextureTest, AlphaIsDerivedOnlyForImagesWithoutIt) {
  TestImage rgb = TestImage::Filled(4, 4, 3, 30, 60, 91);
  TestImage rgba = TestImage::Filled(4, 4, 4, 30, 60, 91, 77);
  TTexture* derived = LoadTexture(WritePng("rgb.png", rgb), TEXTURE_ALPHA);
  TTexture* kept = LoadTexture(WritePng("rgba.png", rgba), TEXTURE_ALPHA);
  ASSERT_NE(derived, nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(PixelOf(ReadLevel(derived->gltex[0], 0), 4, 1, 1), (Rgba{30, 60, 91, 60}));
  EXPECT_EQ(PixelOf(ReadLevel(kept->gltex[0], 0), 4, 1, 1), (Rgba{30, 60, 91, 77}));
}

// With TEXTURE_MASKED, alpha is 0 at the black pixel and 255 elsewhere, overriding the mean (60)
// that TEXTURE_ALPHA alone would give.
TEST_F(TextureTest, MaskedAlphaTextureIsOpaqueExceptWhereItIsBlack) {
  TestImage image = TestImage::Filled(4, 4, 3, 30, 60, 90);
  image.Set(1, 2, 0, 0, 0);
  TTexture* texture = LoadTexture(WritePng("masked.png", image), TEXTURE_ALPHA | TEXTURE_MASKED);
  ASSERT_NE(texture, nullptr);
  const auto pixels = ReadLevel(texture->gltex[0], 0);
  EXPECT_EQ(PixelOf(pixels, 4, 1, 2), (Rgba{30, 60, 90, 0}));
  EXPECT_EQ(PixelOf(pixels, 4, 0, 0), (Rgba{30, 60, 90, 255}));
  EXPECT_EQ(PixelOf(pixels, 4, 3, 3), (Rgba{30, 60, 90, 255}));
}

// The directories in the path do not exist; the bare name is found in the current directory,
// `file` keeps only that name, and TextureName gives the absolute path with forward slashes.
// Slash-separated paths behave the same.
TEST_F(TextureTest, BareFileNameIsFoundInTheCurrentDirectory) {
  WritePng("wall.png", TestImage::Filled(2, 2, 3, 5, 5, 5));
  TTexture* texture = LoadTexture("textures\\base\\wall.png", 0);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->file, "wall.png");
  EXPECT_EQ(TextureName(texture), FileSystem::CurrentDir() + "/wall.png");
  EXPECT_EQ(TextureName(texture).find('\\'), std::string::npos);

  TTexture* by_slash = LoadTexture("textures/base/wall.png", 0);
  ASSERT_NE(by_slash, nullptr);
  EXPECT_EQ(by_slash->file, "wall.png");
}

// The log line names the bare file, not the path given.
TEST_F(TextureTest, MissingFileLogsOneLineAndRegistersNothing) {
  EXPECT_EQ(LoadTexture("maps\\nowhere.png", 0), nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"ERROR: Cannot find texture: nowhere.png"});
  EXPECT_EQ(Registered(), 0);
}

// LoadTexture does no caching: each call makes its own texture, its own GL name and its own
// registration.
TEST_F(TextureTest, SameFileLoadedTwiceGivesTwoTextures) {
  const auto file = WritePng("twice.png", TestImage::Filled(2, 2, 3, 1, 1, 1));
  TTexture* first = LoadTexture(file, 0);
  TTexture* second = LoadTexture(file, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(first->gltex[0], second->gltex[0]);
  EXPECT_EQ(Registered(), 2);
}

// A filter adds its flags to any file whose name contains its text, for JPEG as for PNG; "SKY"
// does not contain "sky", so case matters. Created textures get no filter flags.
TEST_F(TextureTest, FiltersAddFlagsToNamesContainingTheirTextCaseSensitively) {
  ClearTextureFilters();
  TextureFilter("sky", TEXTURE_CLAMP_U);
  const TestImage image = TestImage::Filled(2, 2, 3, 9, 9, 9);
  TTexture* jpeg = LoadTexture(WriteFile("sky_top.jpg", EncodeJpeg(image)), 0);
  TTexture* inner = LoadTexture(WritePng("mysky.png", image), 0);
  TTexture* upper = LoadTexture(WritePng("SKY.png", image), 0);
  ASSERT_NE(jpeg, nullptr);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(jpeg->flags, 16);
  EXPECT_EQ(inner->flags, 16);
  EXPECT_EQ(upper->flags, 0);
  TTexture* created = CreateTexture(4, 4, TEXTURE_COLOUR, 1);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->flags, 1);
}

// A 256 x 128 sheet of 64 x 64 frames, each filled with a colour naming its column and row.
TestImage FrameSheet() {
  // Frames are numbered row by row: frame n is column n % 4 of row n / 4, giving eight frames in
  // all.
  TestImage sheet(256, 128, 3);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 4; ++column) {
      sheet.Fill(64 * column, 64 * row, 64, 64, static_cast<std::uint8_t>(50 * column),
                 static_cast<std::uint8_t>(100 * row), 7);
    }
  }
  return sheet;
}

// First frame 5 with 3 frames takes frames 5, 6 and 7, that is columns 1 to 3 of row 1, so red is
// 50, 100, 150 and green 100. The texture is one frame wide; the pixmap keeps the whole sheet.
TEST_F(TextureTest, FramesAreCutRowByRowFromTheFirstFrameOn) {
  TTexture* texture = LoadAnimTexture(WritePng("sheet.png", FrameSheet()), 1, 64, 64, 5, 3);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->no_frames, 3);
  ASSERT_EQ(texture->gltex.size(), 3u);
  EXPECT_EQ(texture->width, 64);
  EXPECT_EQ(texture->pixmap->Width(), 256);
  const std::array<Rgba, 3> expected = {Rgba{50, 100, 7, 255}, Rgba{100, 100, 7, 255},
                                        Rgba{150, 100, 7, 255}};
  for (int frame = 0; frame < 3; ++frame) {
    const auto pixels = ReadLevel(texture->gltex[frame], 0);
    EXPECT_EQ(PixelOf(pixels, 64, 0, 0), expected[frame]) << frame;
    EXPECT_EQ(PixelOf(pixels, 64, 63, 63), expected[frame]) << frame;
  }
}

// Frame 3 is the last of row 0, colour (150, 0); frame 4 wraps to the start of row 1, colour (0,
// 100).
TEST_F(TextureTest, FramesContinueOnTheNextRow) {
  TTexture* texture = LoadAnimTexture(WritePng("sheet.png", FrameSheet()), 1, 64, 64, 3, 2);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(PixelOf(ReadLevel(texture->gltex[0], 0), 64, 10, 10), (Rgba{150, 0, 7, 255}));
  EXPECT_EQ(PixelOf(ReadLevel(texture->gltex[1], 0), 64, 10, 10), (Rgba{0, 100, 7, 255}));
}

// One refused frame layout, named for the test output.
struct BadSheetCase {
  const char* name;
  int frame_width;
  int frame_height;
  int first_frame;
  int frame_count;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const BadSheetCase& c, std::ostream* out) { *out << c.name; }

class TextureBadSheetTest : public TextureTest,
                            public ::testing::WithParamInterface<BadSheetCase> {};

// Every case is refused before anything is registered, with exactly one log line naming the file
// and followed by a reason in parentheses.
TEST_P(TextureBadSheetTest, IsRefusedWithOneLogLine) {
  const auto file = WritePng("sheet.png", FrameSheet());
  const BadSheetCase& c = GetParam();
  EXPECT_EQ(LoadAnimTexture(file, TEXTURE_COLOUR, c.frame_width, c.frame_height, c.first_frame, c.frame_count),
            nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("ERROR: Cannot load texture: sheet.png (", 0), 0u) << log[0];
  EXPECT_EQ(Registered(), 0);
}

// Frames 5 + 4 would reach frame 9 of 8; 512 is wider than the 256-pixel sheet; the rest give a
// zero or negative side, no frames, or a negative first frame.
INSTANTIATE_TEST_SUITE_P(Sheets, TextureBadSheetTest,
                         ::testing::Values(BadSheetCase{"PastTheLastFrame", 64, 64, 5, 4},
                                           BadSheetCase{"FrameWiderThanImage", 512, 64, 0, 1},
                                           BadSheetCase{"ZeroFrameWidth", 0, 64, 0, 1},
                                           BadSheetCase{"NegativeFrameHeight", 64, -64, 0, 1},
                                           BadSheetCase{"NoFrames", 64, 64, 0, 0},
                                           BadSheetCase{"NegativeFirstFrame", 64, 64, -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeps the first half of the encoded bytes, so the header survives but the data ends early.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// Overwrites the 32-bit little-endian width in the BMP info header, at byte 18, leaving the
// 4-pixel data as it was.
std::vector<std::uint8_t> BmpWithWidth(std::uint32_t width) {
  auto bytes = EncodeBmp(TestImage::Filled(4, 4, 3, 1, 2, 3));
  for (int i = 0; i < 4; ++i) bytes[18 + i] = static_cast<std::uint8_t>(width >> (8 * i));
  return bytes;
}

// Byte 29 follows the 8-byte PNG signature and the IHDR chunk's length, type and 13 data bytes, so
// flipping it breaks that chunk's CRC.
std::vector<std::uint8_t> PngWithBadCrc() {
  auto bytes = EncodePng(TestImage::Filled(4, 4, 3, 1, 2, 3));
  bytes[8 + 4 + 4 + 13] ^= 0xFF;
  return bytes;
}

// 1000 deterministic bytes that are written under a .png name.
std::vector<std::uint8_t> Noise() {
  std::vector<std::uint8_t> bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return bytes;
}

// Every bad file must be refused by all three loaders without registering anything, touching the
// given texture or disturbing GL state.
TEST_F(TextureTest, UndecodableFilesLeaveNoTraceInTheEngineOrInGL) {
  const TestImage image = TestImage::Filled(64, 64, 3, 120, 120, 120);
  // One pixel wider than the widest sheet of frames that is accepted.
  const auto huge_width = static_cast<std::uint32_t>(TextureUpload::MaxTextureSize() * 16 + 1);
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
      {"truncated.png", Truncated(EncodePng(image))},
      {"truncated.jpg", Truncated(EncodeJpeg(image))},
      {"truncated.bmp", Truncated(EncodeBmp(image))},
      {"huge.bmp", BmpWithWidth(huge_width)},
      {"badcrc.png", PngWithBadCrc()},
      {"noise.png", Noise()},
      {"empty.png", {}},
  };
  // A bound texture and a non-default unpack row length are set up so the loop can check that a
  // refused load restores both.
  GLuint bound = 0;
  glGenTextures(1, &bound);
  glBindTexture(GL_TEXTURE_2D, bound);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
  TTexture given;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    log.clear();
    WriteFile(name, bytes);
    EXPECT_EQ(LoadTexture(name, TEXTURE_ALPHA), nullptr);
    EXPECT_EQ(TTexture::LoadTexture(name, TEXTURE_ALPHA, &given), nullptr);
    EXPECT_EQ(TTexture::LoadCubeMapTexture(name, TEXTURE_ALPHA, nullptr), nullptr);
    // Three lines, one per loader call in this pass; `log` is cleared at the top of each pass.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("ERROR: Cannot load texture: " + name + " (", 0), 0u) << log[0];
    EXPECT_EQ(Registered(), 0);
    // The texture passed in keeps its empty file name and single zero GL name after a refused
    // load.
    EXPECT_EQ(given.file, "");
    EXPECT_EQ(given.gltex, std::vector<unsigned int>{0});
    GLint binding = 0;
    GLint row_length = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    EXPECT_EQ(binding, static_cast<GLint>(bound));
    EXPECT_EQ(row_length, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // Restores the default row length so the next test does not inherit it.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glDeleteTextures(1, &bound);
}

// One pixel past the driver's maximum cannot be a single texture, and the refusal leaves no GL
// error.
TEST_F(TextureTest, ImageWiderThanTheDriverTakesForOneFrameIsRefused) {
  const int too_wide = TextureUpload::MaxTextureSize() + 1;
  const auto file = WritePng("strip.png", TestImage::Filled(too_wide, 1, 3, 1, 2, 3));
  EXPECT_EQ(LoadTexture(file, TEXTURE_COLOUR), nullptr);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // As a sheet of frames the same image is fine.
  TTexture* frames = LoadAnimTexture(file, TEXTURE_COLOUR, too_wide / 4 - 1, 1, 0, 4);
  EXPECT_NE(frames, nullptr);
}

// Loading into an existing texture gives it a fresh GL name and deletes the old one, and the list
// still holds it once.
TEST_F(TextureTest, ReloadingIntoAGivenTextureReplacesItsNamesAndKeepsOneRegistration) {
  const auto file = WritePng("again.png", TestImage::Filled(4, 4, 3, 1, 2, 3));
  TTexture* texture = LoadTexture(file, TEXTURE_COLOUR);
  ASSERT_NE(texture, nullptr);
  const GLuint old_name = texture->gltex[0];
  EXPECT_EQ(TTexture::LoadTexture(file, TEXTURE_COLOUR, texture), texture);
  EXPECT_EQ(Registered(), 1);
  EXPECT_NE(texture->gltex[0], old_name);
  EXPECT_EQ(glIsTexture(old_name), static_cast<GLboolean>(GL_FALSE));
}

// FreeTexture empties the object and unregisters it but does not delete it; the test deletes it
// itself at the end.
TEST_F(TextureTest, FreeTextureReleasesItsNamesAndLeavesTheList) {
  TTexture* texture = LoadAnimTexture(WritePng("sheet.png", FrameSheet()), 1, 64, 64, 0, 8);
  ASSERT_NE(texture, nullptr);
  const std::vector<unsigned int> names = texture->gltex;
  EXPECT_EQ(FreeTexture(texture), 0);
  EXPECT_FALSE(IsRegistered(texture));
  EXPECT_TRUE(texture->gltex.empty());
  EXPECT_TRUE(texture->cube_pixmap.empty());
  EXPECT_EQ(texture->pixmap, nullptr);
  // All eight frame names are released in GL.
  for (unsigned int name : names) EXPECT_EQ(glIsTexture(name), static_cast<GLboolean>(GL_FALSE));
  // A brush may still hold it: copying the back buffer into it is then ignored.
  EXPECT_EQ(BackBufferToTex(texture, 0, 0), 0);
  // Copying into the freed texture does nothing and raises no GL error.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  delete texture;
}

}  // namespace
