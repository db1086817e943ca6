#include "engine/render/FramebufferAccumulator.h"

#include <GL/glew.h>

#include <initializer_list>

namespace {

// The sum is kept in the most precise of these that the driver renders into.
constexpr GLint SUM_FORMATS[] = {GL_RGBA32F, GL_RGBA16, GL_RGBA8};

// Kept between frames: they are made again only when the window size or the context changes.
GLuint framebuffer = 0;
GLuint pass_texture = 0;  // the back buffer of the pass being added
GLuint sum_texture = 0;   // attached to `framebuffer`
int texture_width = 0;
int texture_height = 0;

void TakeErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

// Pixels map one to one onto texels: no filtering, no repetition, no mipmaps.
void AllocateTexture(GLuint texture, GLint format, int width, int height) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

// Binds `target` for drawing until destroyed, then the framebuffer that was bound before.
class BoundFramebuffer {
public:
  explicit BoundFramebuffer(GLuint target) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
  }
  ~BoundFramebuffer() { glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous)); }
  BoundFramebuffer(const BoundFramebuffer&) = delete;
  BoundFramebuffer& operator=(const BoundFramebuffer&) = delete;

private:
  GLint previous = 0;
};

bool MakeTextures(int width, int height) {
  if (framebuffer == 0) {
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &pass_texture);
    glGenTextures(1, &sum_texture);
  }
  glPushAttrib(GL_TEXTURE_BIT);
  AllocateTexture(pass_texture, GL_RGBA8, width, height);
  bool complete = false;
  {
    BoundFramebuffer bound(framebuffer);
    for (GLint format : SUM_FORMATS) {
      AllocateTexture(sum_texture, format, width, height);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sum_texture, 0);
      complete = glGetError() == GL_NO_ERROR &&
                 glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      if (complete) break;
      TakeErrors();  // the refusals of this probe, not anyone else's
    }
  }
  glPopAttrib();
  texture_width = complete ? width : 0;
  texture_height = complete ? height : 0;
  return complete;
}

// Draws `texture` over the whole of the current framebuffer, each channel times `weight`,
// added to what is there or replacing it. Every state this changes is put back.
void DrawTexture(GLuint texture, float weight, bool add) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  for (GLenum state : {GL_LIGHTING, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_FOG,
                       GL_CULL_FACE, GL_SCISSOR_TEST, GL_COLOR_MATERIAL, GL_TEXTURE_GEN_S,
                       GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q, GL_TEXTURE_CUBE_MAP,
                       GL_COLOR_LOGIC_OP, GL_DITHER}) {
    glDisable(state);
  }
  if (add) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
  } else {
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_FALSE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glShadeModel(GL_FLAT);
  glViewport(0, 0, texture_width, texture_height);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4f(weight, weight, weight, weight);

  for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
    glMatrixMode(mode);
    glPushMatrix();
    glLoadIdentity();
  }
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(-1.0f, -1.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(1.0f, -1.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(1.0f, 1.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
    glMatrixMode(mode);
    glPopMatrix();
  }
  glPopAttrib();
}

}  // namespace

bool FramebufferAccumulator::Supported() {
  return (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) && glGenFramebuffers != nullptr;
}

bool FramebufferAccumulator::Begin(int width, int height) {
  if (width < 1 || height < 1) return false;
  if ((width != texture_width || height != texture_height) && !MakeTextures(width, height)) {
    return false;
  }
  BoundFramebuffer bound(framebuffer);
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glPopAttrib();
  return true;
}

void FramebufferAccumulator::Add(float weight) {
  glPushAttrib(GL_TEXTURE_BIT);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, pass_texture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, texture_width, texture_height);
  glPopAttrib();
  BoundFramebuffer bound(framebuffer);
  DrawTexture(pass_texture, weight, true);
}

void FramebufferAccumulator::Return() { DrawTexture(sum_texture, 1.0f, false); }

void FramebufferAccumulator::Forget() {
  framebuffer = pass_texture = sum_texture = 0;
  texture_width = texture_height = 0;
}
