#include "tests/support/RenderTest.h"

#include <SDL_error.h>
#include <dlfcn.h>

#include <cstdlib>

#include "platform/GraphicsWindow.h"

namespace {

int draw_calls = 0;

}  // namespace

// Takes the place of the driver's entry point for the whole test program (the engine is linked
// in statically), so that tests can tell how many draws a frame took.
extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  using Entry = void (*)(GLenum, GLsizei, GLenum, const void*);
  static const auto driver = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, "glDrawElements"));
  ++draw_calls;
  driver(mode, count, type, indices);
}

int RenderTest::DrawCalls() { return draw_calls; }

bool RenderTest::NearColour(const Rgba& actual, const Rgba& expected, int tolerance) {
  return std::abs(actual.red - expected.red) <= tolerance &&
         std::abs(actual.green - expected.green) <= tolerance &&
         std::abs(actual.blue - expected.blue) <= tolerance;
}

void RenderTest::OpenGraphics() {
  TGlobal::window_shown = false;
  TGlobal::Graphics3D(SIZE, SIZE, 32, 2, 60, -1);
}

void RenderTest::SetUp() {
  if (TGlobal::graphics_window == nullptr) OpenGraphics();
  ASSERT_TRUE(TGlobal::graphics_window->IsOpen()) << "no GL window: " << SDL_GetError();
  ASSERT_TRUE(TGlobal::graphics_window->MakeCurrent()) << SDL_GetError();
  ASSERT_TRUE(TEntity::entity_list.empty());
  TakeGLError();
}

void RenderTest::TearDown() {
  while (!TEntity::entity_list.empty()) TEntity::entity_list.front()->FreeEntity();
}

GLenum RenderTest::TakeGLError() {
  GLenum first = glGetError();
  // GL may hold several error flags; clear them all.
  while (glGetError() != GL_NO_ERROR) {
  }
  return first;
}
