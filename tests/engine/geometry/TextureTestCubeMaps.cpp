/*
 * Tests cube-map textures: creating them, loading a horizontal strip of six faces, the cache of
 * loaded cube maps, and copying the window's back buffer into frames and faces. Faces are read
 * back per GL target through ReadCubeFace, in the order FACE_TARGETS gives. PaintTopLeftCorner
 * must run before BackBufferToTex so the window holds a known square and TGlobal::graphics_height
 * matches it.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cstdint>

#include "engine/api/TextureFunctions.h"
#include "engine/geometry/TTexture.h"
#include "engine/render/TGlobal.h"
#include "tests/engine/geometry/TextureTestSupport.h"

namespace {

using TextureCubeMapTest = TextureTest;

// Face i of a strip is filled with the colour (40 i, 255 - 40 i, 7), but for its top row, which
// is (40 i, 255 - 40 i, 200).
TestImage FaceStrip(int face_side) {
  // Six square faces side by side, so the strip is six times as wide as it is high.
  TestImage strip(face_side * 6, face_side, 3);
  for (int face = 0; face < 6; ++face) {
    const auto red = static_cast<std::uint8_t>(40 * face);
    const auto green = static_cast<std::uint8_t>(255 - 40 * face);
    strip.Fill(face_side * face, 0, face_side, face_side, red, green, 7);
    strip.Fill(face_side * face, 0, face_side, 1, red, green, 200);
  }
  return strip;
}

// Left, front, right, back, up, down: mesh drawing turns cube-map vectors upside down, so up is
// negative Y (the same targets as BackBufferToTex fills).
constexpr std::array<GLenum, 6> FACE_TARGETS = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y};

// The cube bit drops mipmaps whatever other bits are asked: 0 mipmaps, one frame, a pixmap six
// faces wide, and all six GL faces 64 wide.
TEST_F(TextureCubeMapTest, CreatingWithTheCubeBitMakesSixFacesWithoutMipmaps) {
  TTexture* texture = CreateTexture(64, 64, TEXTURE_CUBE_MAP | TEXTURE_MIPMAPPED, 1);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->flags, 136);
  EXPECT_EQ(texture->no_frames, 1);
  EXPECT_EQ(texture->CountMipmaps(), 0);
  EXPECT_EQ(texture->pixmap->Width(), 6 * 64);
  ASSERT_EQ(texture->gltex.size(), 1u);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture->gltex[0]);
  for (GLenum face : FACE_TARGETS) {
    GLint width = 0;
    glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 64);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each face goes up bottom row first, as a copy from the back buffer arrives.
TEST_F(TextureCubeMapTest, LoadedStripGivesEachFaceItsSixthInOrderBottomRowFirst) {
  const auto file = WritePng("cube.png", FaceStrip(32));
  TTexture* texture = LoadTexture(file, TEXTURE_CUBE_MAP);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->flags, 128 | 9);
  EXPECT_EQ(TextureWidth(texture), 32);
  EXPECT_EQ(texture->CountMipmaps(), 0);
  for (int face = 0; face < 6; ++face) {
    const auto pixels = ReadCubeFace(texture->gltex[0], FACE_TARGETS[face]);
    ASSERT_EQ(pixels.size(), 32u * 32u * 4u);
    EXPECT_EQ(PixelOf(pixels, 32, 16, 0), (Rgba{40 * face, 255 - 40 * face, 7, 255})) << face;
    EXPECT_EQ(PixelOf(pixels, 32, 16, 31), (Rgba{40 * face, 255 - 40 * face, 200, 255})) << face;
  }
}

// Loaded cube maps are found again when file, flags and blend all match; different flags, or the
// first texture's blend changed to ADD, give new registered textures, three in all.
TEST_F(TextureCubeMapTest, SecondLoadWithTheSameSettingsReturnsTheFirst) {
  const auto file = WritePng("cube.png", FaceStrip(8));
  TTexture* first = TTexture::LoadCubeMapTexture(file, 0, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TTexture::LoadCubeMapTexture(file, 0, nullptr), first);
  EXPECT_EQ(first->TexInList(), first);
  EXPECT_EQ(TTexture::texture_list.size(), 1u);

  TTexture* other_flags = TTexture::LoadCubeMapTexture(file, TEXTURE_ALPHA, nullptr);
  EXPECT_NE(other_flags, first);
  first->TextureBlend(TEXTURE_BLEND_ADD);
  TTexture* other_blend = TTexture::LoadCubeMapTexture(file, 0, nullptr);
  EXPECT_NE(other_blend, first);
  EXPECT_EQ(TTexture::texture_list.size(), 3u);
}

// Five pixels wide gives faces under one pixel, so the strip is refused with one log line and
// nothing registered.
TEST_F(TextureCubeMapTest, StripNarrowerThanSixPixelsIsRefused) {
  EXPECT_EQ(TTexture::LoadCubeMapTexture(WritePng("thin.png", TestImage::Filled(5, 4, 3, 1, 1, 1)),
                                         0, nullptr),
            nullptr);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(TTexture::texture_list.empty());
}

// Clears the window to `rest` except for a 64 x 64 square of `corner` at its top left, and
// gives the engine the window's height as opening graphics would.
void PaintTopLeftCorner(int window_height, Rgba corner, Rgba rest) {
  // BackBufferToTex needs the window height to find the top-left corner.
  TGlobal::graphics_height = window_height;
  // Scissoring is turned off first so the first clear covers the whole window.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(rest.red / 255.0f, rest.green / 255.0f, rest.blue / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // GL window coordinates start at the bottom left, so the top-left square begins 64 pixels below
  // the window's height.
  glScissor(0, window_height - 64, 64, 64);
  glClearColor(corner.red / 255.0f, corner.green / 255.0f, corner.blue / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

// The last argument picks the frame; frame 1 of two gets the 64 x 64 green corner from edge to
// edge.
TEST_F(TextureCubeMapTest, BackBufferCopiesTheTopLeftCornerIntoAFrame) {
  const Rgba green{0, 255, 0, 255};
  PaintTopLeftCorner(Window().Height(), green, Rgba{255, 0, 0, 255});
  TTexture* texture = CreateTexture(64, 64, TEXTURE_COLOUR, 2);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(BackBufferToTex(texture, 0, 1), 0);
  const auto copied = ReadLevel(texture->gltex[1], 0);
  EXPECT_EQ(PixelOf(copied, 64, 0, 0), green);
  EXPECT_EQ(PixelOf(copied, 64, 63, 63), green);
  // A frame the texture does not have is ignored.
  EXPECT_EQ(BackBufferToTex(texture, 0, 2), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Face 4 is the up face in FACE_TARGETS, so the copy lands in negative Y and positive Y is left
// unchanged.
TEST_F(TextureCubeMapTest, BackBufferCopiesIntoTheChosenFace) {
  const Rgba blue{0, 0, 255, 255};
  PaintTopLeftCorner(Window().Height(), blue, Rgba{255, 255, 0, 255});
  TTexture* texture = CreateTexture(64, 64, TEXTURE_CUBE_MAP, 1);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(SetCubeFace(texture, 4), 0);
  BackBufferToTex(texture, 0, 0);
  const auto negative_y = ReadCubeFace(texture->gltex[0], GL_TEXTURE_CUBE_MAP_NEGATIVE_Y);
  const auto positive_y = ReadCubeFace(texture->gltex[0], GL_TEXTURE_CUBE_MAP_POSITIVE_Y);
  EXPECT_EQ(PixelOf(negative_y, 64, 10, 10), blue);
  EXPECT_NE(PixelOf(positive_y, 64, 10, 10), blue);
  // Face 6, past the last, followed by a copy still raises no GL error.
  SetCubeFace(texture, 6);
  BackBufferToTex(texture, 0, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
