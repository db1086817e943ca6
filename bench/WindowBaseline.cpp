// The floor for the viewer's first frame: opens the same 1920 x 1200 window with the same
// buffers and context, draws one frame and shows it, then prints "First frame shown" as the
// viewer does with --bench, so that ColdStart times both from the start of the process.
#include <GL/glew.h>

#include <cstdio>

#include "engine/render/TGlobal.h"
#include "platform/GraphicsWindow.h"

int main() {
  GraphicsWindow window(1920, 1200, 0, 60, TGlobal::FlagsToOpen(-1));
  if (!window.IsOpen() || glewInit() != GLEW_OK) {
    std::fprintf(stderr, "WindowBaseline: cannot open a 1920 x 1200 OpenGL window\n");
    return 1;
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBegin(GL_TRIANGLES);
  glVertex2f(-0.5f, -0.5f);
  glVertex2f(0.5f, -0.5f);
  glVertex2f(0, 0.5f);
  glEnd();
  window.Flip();
  std::puts("First frame shown");
  std::fflush(stdout);
  return 0;
}
