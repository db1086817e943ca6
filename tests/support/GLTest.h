#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "platform/GraphicsWindow.h"

// The colour of one pixel, 0-255 per channel.
struct Rgba {
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;

  bool operator==(const Rgba&) const = default;
};

void PrintTo(const Rgba& colour, std::ostream* out);

// Base of tests that draw with OpenGL. The first such test of a program opens one hidden window
// that stays open until the program ends; every test finds its context current. The GL state
// carries over from test to test, so each test sets up the state it relies on.
class GLTest : public ::testing::Test {
protected:
  static constexpr int WINDOW_SIZE = 256;
  static constexpr int WINDOW_FLAGS =
      GraphicsWindow::BACK_BUFFER | GraphicsWindow::ALPHA_BUFFER | GraphicsWindow::DEPTH_BUFFER |
      GraphicsWindow::STENCIL_BUFFER | GraphicsWindow::ACCUM_BUFFER;

  void SetUp() override;

  static GraphicsWindow& Window();
  // The back buffer's pixel at (x, y), counted from the bottom left, once drawing has finished.
  static Rgba ReadPixel(int x, int y);
};
