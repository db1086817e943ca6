/*
 * Tests the 2D overlay calls Text, BeginOrr2D and EndOrr2D against the GL context that RenderTest
 * provides. It checks which GL states each call leaves enabled, the pixel projection, and that the
 * modelview stack is balanced. It also checks that text drawn over a rendered frame lands on the
 * rows and column given by the default font's metrics. WhitePixels reads the frame back as a
 * top-down grid, and Ink reduces that grid to the box of white pixels that the last test compares
 * with the glyph of 'H'.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <vector>

#include "engine/api/tarvik.h"
#include "platform/FontFace.h"
#include "platform/TextLayer.h"
#include "tests/support/RenderTest.h"

namespace {

// glIsEnabled returns a GLboolean; comparing it with GL_TRUE gives a plain bool for the EXPECT
// macros.
bool Enabled(GLenum state) { return glIsEnabled(state) == GL_TRUE; }

class OverlayBridge : public RenderTest {
protected:
  static std::vector<std::vector<bool>> WhitePixels();
};

// The window's pixels as white-or-not, indexed [row from the top][column].
std::vector<std::vector<bool>> OverlayBridge::WhitePixels() {
  std::vector<unsigned char> rgba(static_cast<size_t>(SIZE * SIZE * 4));
  // Waits for all queued drawing to finish, so the read sees the whole frame.
  glFinish();
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<std::vector<bool>> white(SIZE, std::vector<bool>(SIZE));
  for (int y = 0; y < SIZE; ++y) {
    for (int x = 0; x < SIZE; ++x) {
      const unsigned char* p = &rgba[static_cast<size_t>((y * SIZE + x) * 4)];
      // GL counts rows from the bottom, so row y is stored at SIZE - 1 - y. A pixel is white only
      // if all three channels exceed 128, so the fully bright red cube never counts.
      white[static_cast<size_t>(SIZE - 1 - y)][static_cast<size_t>(x)] = p[0] > 128 && p[1] > 128 && p[2] > 128;
    }
  }
  return white;
}

// Each field stays -1 when no white pixel is found.
struct InkBox {
  int top = -1, bottom = -1, left = -1;
};

// Rows are scanned from the top: top is the first row with white, bottom the last, and left the
// smallest column over all rows. The input must have at least one row.
InkBox Ink(const std::vector<std::vector<bool>>& white) {
  InkBox box;
  for (int y = 0; y < static_cast<int>(white.size()); ++y) {
    for (int x = 0; x < static_cast<int>(white[0].size()); ++x) {
      if (!white[static_cast<size_t>(y)][static_cast<size_t>(x)]) continue;
      if (box.top < 0) box.top = y;
      box.bottom = y;
      if (box.left < 0 || x < box.left) box.left = x;
    }
  }
  return box;
}

}  // namespace

TEST_F(OverlayBridge, TextLeavesLightingOnAndBlendingAndTexturingOff) {
  // Runs once with the states all on and once all off, so the result cannot come from the prior
  // state.
  for (bool before : {true, false}) {
    for (GLenum state : {GL_LIGHTING, GL_BLEND, GL_TEXTURE_2D}) {
      if (before) glEnable(state); else glDisable(state);
    }
    Text(0, 0, "state");
    EXPECT_TRUE(Enabled(GL_LIGHTING)) << "lighting was " << before;
    EXPECT_FALSE(Enabled(GL_BLEND)) << "blending was " << before;
    EXPECT_FALSE(Enabled(GL_TEXTURE_2D)) << "texturing was " << before;
  }
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlayBridge, BeginHandsOverThe2DStateAndEndRestoresTheEngineStates) {
  // Drawing switches some of them off per surface or camera.
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  glDisableClientState(GL_NORMAL_ARRAY);
  GLint depth_before = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_before);

  BeginOrr2D();
  EXPECT_FALSE(Enabled(GL_LIGHTING));
  EXPECT_FALSE(Enabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  std::array<float, 16> projection{};
  glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
  // In the column-major matrix, element 0 scales x and element 5 scales y; a negative y scale puts
  // pixel row 0 at the top.
  EXPECT_FLOAT_EQ(projection[0], 2.0f / SIZE) << "a pixel projection";
  EXPECT_FLOAT_EQ(projection[5], -2.0f / SIZE) << "y runs downwards";

  EndOrr2D();
  // Fog, culling and the normal array were disabled above, so EndOrr2D must switch them on itself
  // rather than keep what it found.
  for (GLenum state : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST, GL_NORMALIZE,
                       GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
    EXPECT_TRUE(Enabled(state)) << "state 0x" << std::hex << state;
  }
  EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
  GLint depth_after = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
  EXPECT_EQ(depth_after, depth_before);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlayBridge, TextLandsOnItsPixelRowsOverTheRenderedSceneWhichRendersAgainAfterwards) {
  TCamera* camera = CreateCamera(nullptr);
  CameraClsColor(camera, 0, 0, 0);
  TMesh* cube = CreateCube(nullptr);
  PositionEntity(cube, 0, 0, 4, 0);
  EntityColor(cube, 255, 0, 0);
  EntityFX(cube, FX_FULL_BRIGHT);

  for (int frame = 0; frame < 2; ++frame) {
    RenderWorld();
    // The second frame checks that RenderWorld still draws correctly after an overlay has changed
    // the GL state.
    EXPECT_EQ(ReadPixel(SIZE / 2, SIZE / 2), (Rgba{255, 0, 0, 255})) << "frame " << frame;
    BeginOrr2D();
    Text(20, 10, "HHH");
    EndOrr2D();
  }

  std::string error;
  auto font = FontFace::Open(FontFace::Find(TextLayer::DEFAULT_FONT), TextLayer::DEFAULT_PIXEL_SIZE, error);
  ASSERT_TRUE(font) << error;
  const FontFace::Glyph h = font->Render(U'H');
  const InkBox ink = Ink(WhitePixels());
  // H stands on the baseline, Ascender() below the line's top.
  EXPECT_EQ(ink.top, 10 + font->Ascender() - h.top);
  EXPECT_EQ(ink.bottom, 10 + font->Ascender() - 1);
  // The ink starts at the text's x plus the glyph's left bearing.
  EXPECT_EQ(ink.left, 20 + h.left);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}
