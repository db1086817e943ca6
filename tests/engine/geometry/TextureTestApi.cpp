/*
 * Tests the setters, null handling, creation, brush slots and static helpers of textures through
 * the engine's API functions. Most tests create a texture with CreateTexture and check the fields
 * that drawing reads: scales are kept as reciprocals and positions negated. The static helpers
 * FileAbs, Pow2Size and ApplyAlpha are checked directly with worked values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "engine/api/BrushFunctions.h"
#include "engine/api/TextureFunctions.h"
#include "engine/geometry/TBrush.h"
#include "engine/geometry/TTexture.h"
#include "platform/FileSystem.h"
#include "tests/engine/geometry/TextureTestSupport.h"

namespace {

using TextureApiTest = TextureTest;

// Scale is stored as its reciprocal (2 gives 0.5, 4 gives 0.25) and position negated (0.25 gives
// -0.25); angle, coords and cube mode are kept as given, and the blend mode is stored as its
// numeric value.
TEST_F(TextureApiTest, SettersStoreTheirValuesAsDrawingUsesThem) {
  TTexture* texture = CreateTexture(4, 4, TEXTURE_COLOUR, 1);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(ScaleTexture(texture, 2.0f, 4.0f), 0);
  EXPECT_EQ(PositionTexture(texture, 0.25f, -0.5f), 0);
  EXPECT_EQ(RotateTexture(texture, 30.0f), 0);
  EXPECT_EQ(TextureBlend(texture, TEXTURE_BLEND_MODULATE_2X), 0);
  EXPECT_EQ(TextureCoords(texture, 1), 0);
  EXPECT_EQ(SetCubeMode(texture, 2), 0);
  EXPECT_FLOAT_EQ(texture->u_scale, 0.5f);
  EXPECT_FLOAT_EQ(texture->v_scale, 0.25f);
  EXPECT_FLOAT_EQ(texture->u_pos, -0.25f);
  EXPECT_FLOAT_EQ(texture->v_pos, 0.5f);
  EXPECT_FLOAT_EQ(texture->angle, 30.0f);
  EXPECT_EQ(texture->blend, 5);
  EXPECT_EQ(texture->coords, 1);
  EXPECT_EQ(texture->cube_mode, 2);
}

// A factor of 0, or one that is not finite, would give an infinite or undefined reciprocal to the
// texture matrix: that axis keeps the scale it had.
TEST_F(TextureApiTest, ScaleTextureKeepsAnAxisGivenZeroOrNotANumber) {
  TTexture* texture = CreateTexture(4, 4, TEXTURE_COLOUR, 1);
  ASSERT_NE(texture, nullptr);
  ScaleTexture(texture, 2.0f, 4.0f);
  const float infinity = std::numeric_limits<float>::infinity();
  const float not_a_number = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  for (const float factor : {0.0f, -0.0f, infinity, -infinity, not_a_number, tiny}) {
    ScaleTexture(texture, factor, 8.0f);
    EXPECT_FLOAT_EQ(texture->u_scale, 0.5f) << factor;
    EXPECT_FLOAT_EQ(texture->v_scale, 0.125f) << factor;
    ScaleTexture(texture, 2.0f, factor);
    EXPECT_FLOAT_EQ(texture->v_scale, 0.125f) << factor;
  }
  ScaleTexture(texture, -1.0f, 1.0f);
  EXPECT_FLOAT_EQ(texture->u_scale, -1.0f);
}

// Each function returns 0, an empty string or null when given no texture or brush.
TEST_F(TextureApiTest, FunctionsGivenNoTextureDoNothing) {
  EXPECT_EQ(TextureWidth(nullptr), 0);
  EXPECT_EQ(TextureName(nullptr), "");
  EXPECT_EQ(FreeTexture(nullptr), 0);
  EXPECT_EQ(ScaleTexture(nullptr, 1.0f, 1.0f), 0);
  EXPECT_EQ(BackBufferToTex(nullptr, 0, 0), 0);
  EXPECT_EQ(GetBrushTexture(nullptr, 0), nullptr);
}

// 100 x 30 rounds to 128 x 32; 128 halves to 1 in 7 steps, so CountMipmaps gives 7 while height
// stops at 1. The pixmap lays the 3 frames side by side at the asked width: 3 x 100 = 300.
TEST_F(TextureApiTest, CreateTextureMakesRegisteredFramesOfRoundedSides) {
  TTexture* texture = CreateTexture(100, 30, TEXTURE_MIPMAPPED, 3);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(TTexture::texture_list.back(), texture);
  EXPECT_EQ(texture->width, 128);
  EXPECT_EQ(texture->height, 32);
  EXPECT_EQ(texture->gltex.size(), 3u);
  EXPECT_EQ(texture->CountMipmaps(), 7);
  EXPECT_EQ(texture->pixmap->Width(), 300);
  // Filling a texture of one's own does not register it.
  TTexture own;
  // Filling a caller's texture returns that texture and leaves the list at its one entry.
  EXPECT_EQ(TTexture::CreateTexture(8, 8, 0, 1, &own), &own);
  EXPECT_EQ(TTexture::texture_list.size(), 1u);
  // Zero width or zero frames is refused without registering anything.
  EXPECT_EQ(CreateTexture(0, 8, 0, 1), nullptr);
  EXPECT_EQ(CreateTexture(8, 8, 0, 0), nullptr);
  EXPECT_EQ(TTexture::texture_list.size(), 1u);
  // `own` lives on the stack, so its GL names are released here by hand.
  own.FreeTexture();
}

// An empty slot gives null; indexes 8 and -1 are refused with null.
TEST_F(TextureApiTest, GetBrushTextureReadsTheSlotAndRefusesOthers) {
  TTexture* texture = CreateTexture(4, 4, TEXTURE_COLOUR, 1);
  TBrush brush;
  brush.tex[5] = texture;
  EXPECT_EQ(GetBrushTexture(&brush, 5), texture);
  EXPECT_EQ(GetBrushTexture(&brush, 0), nullptr);
  EXPECT_EQ(GetBrushTexture(&brush, 8), nullptr);
  EXPECT_EQ(GetBrushTexture(&brush, -1), nullptr);
}

// 8 x 4 is already a power of two, so the loaded width stays 8.
TEST_F(TextureApiTest, LoadBrushPutsTheTextureInTheFirstLayerScaledAsAsked) {
  const std::string file = WritePng("stone.png", TestImage::Filled(8, 4, 4, 10, 20, 30));
  TBrush* plain = LoadBrush(file, TEXTURE_COLOUR, 1, 1);
  ASSERT_NE(plain->tex[0], nullptr);
  EXPECT_EQ(plain->no_texs, 1);
  EXPECT_EQ(plain->tex[0]->width, 8);
  EXPECT_EQ(plain->tex[0]->flags & TEXTURE_COLOUR, TEXTURE_COLOUR);
  EXPECT_FLOAT_EQ(plain->tex[0]->u_scale, 1.0f);

  // Scale 2 x 4 stores reciprocals 0.5 and 0.25 on this brush's own texture.
  TBrush* repeated = LoadBrush(file, TEXTURE_COLOUR, 2, 4);
  ASSERT_NE(repeated->tex[0], nullptr);
  EXPECT_NE(repeated->tex[0], plain->tex[0]);  // scaling it leaves the other brush's alone
  EXPECT_FLOAT_EQ(repeated->tex[0]->u_scale, 0.5f);
  EXPECT_FLOAT_EQ(repeated->tex[0]->v_scale, 0.25f);
  EXPECT_FLOAT_EQ(plain->tex[0]->v_scale, 1.0f);

  // A scale of 0 leaves that axis as loaded.
  TBrush* stretched = LoadBrush(file, TEXTURE_COLOUR, 0, 4);
  ASSERT_NE(stretched->tex[0], nullptr);
  EXPECT_FLOAT_EQ(stretched->tex[0]->u_scale, 1.0f);
  EXPECT_FLOAT_EQ(stretched->tex[0]->v_scale, 0.25f);

  // A file that does not load still gives a brush, with an empty first layer.
  TBrush* missing = LoadBrush("missing.png", TEXTURE_COLOUR, 0, 0);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->tex[0], nullptr);
  EXPECT_EQ(missing->no_texs, 1);
  // Brushes are freed at the end, including the one whose layer is empty.
  for (TBrush* brush : {plain, repeated, stretched, missing}) FreeBrush(brush);
}

// A relative path gets the current directory prepended, and backslashes become forward slashes;
// drive and root paths are kept absolute.
TEST_F(TextureApiTest, FileAbsMakesRelativeNamesAbsoluteWithForwardSlashes) {
  const std::string here = FileSystem::CurrentDir();
  EXPECT_EQ(TTexture::FileAbs("maps\\wall.png"), here + "/maps/wall.png");
  EXPECT_EQ(TTexture::FileAbs("C:\\game\\wall.png"), "C:/game/wall.png");
  EXPECT_EQ(TTexture::FileAbs("/data/wall.png"), "/data/wall.png");
}

// Zero and negatives give 1, and INT_MAX gives 1 << 30, the largest power of two an int holds,
// rather than overflowing.
TEST_F(TextureApiTest, Pow2SizeIsTheSmallestPowerOfTwoNotBelow) {
  const std::vector<std::pair<int, int>> cases = {{-5, 1}, {0, 1},     {1, 1},     {2, 2},
                                                  {3, 4},  {100, 128}, {128, 128}, {129, 256},
                                                  {INT_MAX, 1 << 30}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(TTexture::Pow2Size(n), expected) << n;
}

// Each pixel takes four bytes here: alphas 255 in the source are ignored and replaced by the
// truncated mean, (30 + 60 + 91) / 3 = 60 and (255 + 255 + 254) / 3 = 254, in a new pixmap.
TEST_F(TextureApiTest, ApplyAlphaTakesTheMeanOfTheColourAndLeavesTheSourceAlone) {
  Pixmap image(2, 1, false);
  const std::uint8_t pixels[] = {30, 60, 91, 255, 255, 255, 254, 255};
  std::copy(std::begin(pixels), std::end(pixels), image.Row(0));
  Pixmap result = TTexture::ApplyAlpha(image);
  EXPECT_TRUE(result.HasAlpha());
  EXPECT_EQ(result.Row(0)[3], 60);
  EXPECT_EQ(result.Row(0)[7], 254);
  EXPECT_EQ(image.Row(0)[3], 255);
}

}  // namespace
