#pragma once

#include <GL/glew.h>

#include "engine/core/TEntity.h"
#include "engine/render/TGlobal.h"
#include "tests/support/GLTest.h"

// Tests that render draw into the engine's own window: the first test opens graphics with
// Graphics3D, hidden, and every test finds that window's context current. Each test starts
// from an empty world and frees what it created; GL state carries over from test to test.
class RenderTest : public GLTest {
protected:
  static constexpr int SIZE = WINDOW_SIZE;

  void SetUp() override;
  void TearDown() override;

  // Opens graphics hidden with the viewer's mode and flags at SIZE x SIZE.
  static void OpenGraphics();
  // The error GL recorded since the last call (GL_NO_ERROR when none); clears it.
  static GLenum TakeGLError();
  // Whether the colours are within `tolerance` of each other in red, green and blue.
  static bool NearColour(const Rgba& actual, const Rgba& expected, int tolerance = 8);
  // The glDrawElements calls made by this program so far: the program's own glDrawElements
  // counts each call and passes it on to the driver's.
  static int DrawCalls();
};
