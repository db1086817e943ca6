/*
 * Tests GraphicsWindow in two ways: lifecycle tests open and close their own hidden windows,
 * checking their sizes, flags and contexts, and GLTest tests draw into a shared window of
 * WINDOW_SIZE and read pixels back. FlagsToTry gives the order of fallback flag sets a window
 * works through when the driver refuses a format.
 */
#include "platform/GraphicsWindow.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <SDL_error.h>

#include <vector>

#include "tests/support/GLTest.h"

namespace {

TEST(GraphicsWindowLifecycleTest, RefusedFormatsGiveUpAccumulationThenStencilThenAlpha) {
  using Attempts = std::vector<int>;
  // 62 (2|4|8|16|32) drops bit 32, then 16, then 4, in that order; 42 (2|8|32) only drops 32; a
  // set holding none of those three, such as 10 or 0, is tried only as it is.
  EXPECT_EQ(GraphicsWindow::FlagsToTry(62), (Attempts{62, 30, 14, 10}));
  EXPECT_EQ(GraphicsWindow::FlagsToTry(42), (Attempts{42, 10}));
  EXPECT_EQ(GraphicsWindow::FlagsToTry(2 | 4 | 8), (Attempts{14, 10}));
  EXPECT_EQ(GraphicsWindow::FlagsToTry(2 | 8), (Attempts{10}));
  EXPECT_EQ(GraphicsWindow::FlagsToTry(0), (Attempts{0}));
}

struct WindowCase {
  int width;
  int height;
  int flags;
  int expected_width;
  int expected_height;
};

// Each window opens after the previous one closed and must find its own context current.
TEST(GraphicsWindowLifecycleTest, EachWindowOpensWithItsContextCurrent) {
  // A size of 0 by -5 opens as 1 by 1, so sizes below 1 are raised to 1.
  const WindowCase cases[] = {
      {320, 200, GraphicsWindow::BACK_BUFFER | GraphicsWindow::DEPTH_BUFFER, 320, 200},
      {64, 48, 42, 64, 48},
      {0, -5, GraphicsWindow::BACK_BUFFER, 1, 1},
  };
  for (const WindowCase& request : cases) {
    GraphicsWindow window(request.width, request.height, 0, 60, request.flags,
                          GraphicsWindow::Visibility::HIDDEN);
    ASSERT_TRUE(window.IsOpen()) << SDL_GetError();
    EXPECT_EQ(window.Width(), request.expected_width);
    EXPECT_EQ(window.Height(), request.expected_height);
    EXPECT_EQ(window.Flags(), request.flags);
    EXPECT_NE(glGetString(GL_VERSION), nullptr) << "context not current";
    window.Flip();
    // After Close the window reads as closed with width 0 and cannot be made current, and a second
    // Close is allowed.
    window.Close();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.Width(), 0);
    EXPECT_FALSE(window.MakeCurrent());
    window.Close();
  }
}

TEST(GraphicsWindowLifecycleTest, FullScreenRequestOpens) {
  // Only the third argument differs from the windowed cases; the window may come out larger than
  // asked, so only a lower bound on its width is checked.
  GraphicsWindow window(640, 480, 16, 60,
                        GraphicsWindow::BACK_BUFFER | GraphicsWindow::DEPTH_BUFFER,
                        GraphicsWindow::Visibility::HIDDEN);
  ASSERT_TRUE(window.IsOpen()) << SDL_GetError();
  EXPECT_GE(window.Width(), 640);
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
}

class GraphicsWindowTest : public GLTest {};

TEST_F(GraphicsWindowTest, ClearColourReadsBackFromBackBuffer) {
  // The shared window may keep a scissor from another test, so it is turned off for the clear to
  // reach both corners; 0.2, 0.4 and 0.8 of 255 read back as 51, 102 and 204.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(ReadPixel(0, 0), (Rgba{51, 102, 204, 255}));
  EXPECT_EQ(ReadPixel(WINDOW_SIZE - 1, WINDOW_SIZE - 1), (Rgba{51, 102, 204, 255}));
}

TEST_F(GraphicsWindowTest, ContextHasRequestedBuffers) {
  const GraphicsWindow& window = Window();
  GraphicsWindow::BufferBits buffers = window.Buffers();
  EXPECT_EQ(window.Width(), WINDOW_SIZE);
  EXPECT_EQ(window.Height(), WINDOW_SIZE);
  EXPECT_TRUE(buffers.double_buffered);
  EXPECT_GT(buffers.depth, 0);
  EXPECT_GE(buffers.red, 8);
  // The driver may have refused the optional buffers; the flags say which were kept.
  if ((window.Flags() & GraphicsWindow::STENCIL_BUFFER) != 0) {
    EXPECT_GT(buffers.stencil, 0);
  }
  if ((window.Flags() & GraphicsWindow::ACCUM_BUFFER) != 0) {
    EXPECT_GT(buffers.accum_red, 0);
  }
  // RecordProperty puts these values into gtest's report, so each run records which context and
  // buffers it got.
  RecordProperty("gl_version", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  RecordProperty("gl_renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  RecordProperty("flags", window.Flags());
  RecordProperty("depth_bits", buffers.depth);
  RecordProperty("stencil_bits", buffers.stencil);
  RecordProperty("alpha_bits", buffers.alpha);
  RecordProperty("accum_bits", buffers.accum_red);
  RecordProperty("vertical_sync", window.VerticalSync());
}

TEST_F(GraphicsWindowTest, FixedFunctionPipelineDraws) {
  // Turning off lighting and depth and loading identity matrices makes the vertices clip
  // coordinates, so the quad covers exactly the left half: the quarter-width sample is red and the
  // three-quarter one keeps the black clear.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3ub(255, 0, 0);
  glBegin(GL_QUADS);
  glVertex2f(-1.0f, -1.0f);
  glVertex2f(0.0f, -1.0f);
  glVertex2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  EXPECT_EQ(ReadPixel(WINDOW_SIZE / 4, WINDOW_SIZE / 2), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(ReadPixel(3 * WINDOW_SIZE / 4, WINDOW_SIZE / 2), (Rgba{0, 0, 0, 255}));
}

}  // namespace
