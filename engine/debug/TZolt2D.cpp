#include "engine/debug/TZolt2D.h"

#include <GL/glew.h>

#include "engine/render/TGlobal.h"
#include "engine/render/THardwareInfo.h"
#include "platform/TextLayer.h"

int TZolt2D::Text(int x, int y, const std::string& text) {
  // The layer draws on texture unit 0; the engine may have left another one selected.
  if (THardwareInfo::vbo_support != 0) {
    glActiveTextureARB(GL_TEXTURE0);
    glClientActiveTextureARB(GL_TEXTURE0);
  }
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnable(GL_BLEND);
  TextLayer::DrawText(x, y, text);
  glDisable(GL_BLEND);
  glEnable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  return 0;
}

int TZolt2D::BeginOrr2D() { return TGlobal::RestoreState2D(); }

int TZolt2D::EndOrr2D() { return TGlobal::TakeStateFrom2D(); }
