#include "tests/support/RenderTest.h"

#include <SDL_error.h>

void RenderTest::OpenGraphics() {
  TGlobal::window_visibility = GraphicsWindow::Visibility::HIDDEN;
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
