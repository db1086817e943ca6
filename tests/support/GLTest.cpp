/*
 * Shared setup for OpenGL tests. One hidden window with every buffer is made on first use and kept
 * for the program's life. Each test's SetUp checks that window, makes its context current and
 * initialises GLEW once. ReadPixel reads back a finished pixel, and PrintTo lets gtest show Rgba
 * values in failure messages.
 */
#include "tests/support/GLTest.h"

#include <GL/glew.h>

#include <SDL_error.h>

#include <array>
#include <cstdint>

void PrintTo(const Rgba& colour, std::ostream* out) {
  *out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ", " << colour.alpha
       << ")";
}

GraphicsWindow& GLTest::Window() {
  // A function-local static, so it is built on the first call and destroyed only at program exit.
  static GraphicsWindow window(WINDOW_SIZE, WINDOW_SIZE, 0, 0, WINDOW_FLAGS,
                               GraphicsWindow::Visibility::HIDDEN);
  return window;
}

void GLTest::SetUp() {
  ASSERT_TRUE(Window().IsOpen()) << "no GL window: " << SDL_GetError();
  ASSERT_TRUE(Window().MakeCurrent()) << SDL_GetError();
  // Engine code under test calls extension entry points without opening graphics itself.
  static const GLenum glew_status = glewInit();
  ASSERT_EQ(glew_status, static_cast<GLenum>(GLEW_OK))
      << reinterpret_cast<const char*>(glewGetErrorString(glew_status));
}

Rgba GLTest::ReadPixel(int x, int y) {
  std::array<std::uint8_t, 4> pixel{};
  // Waits for all queued drawing, so the read sees its result.
  glFinish();
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}
