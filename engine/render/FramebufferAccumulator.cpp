#include "engine/render/FramebufferAccumulator.h"

#include <GL/glew.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// More units than this gain little: groups of eight already cost one draw per eight passes.
constexpr int LARGEST_GROUP = 8;

// A framebuffer object drawing into its own colour texture and the shared depth buffer.
struct PassTarget {
  GLuint framebuffer = 0;
  GLuint texture = 0;
};

// Kept between frames: they are made again only when the window size or the context changes.
std::vector<PassTarget> targets;
GLuint depth_buffer = 0;
int target_width = 0;
int target_height = 0;

// The frame being drawn.
int frame_passes = 0;
int group_size = 0;
GLint drawn_before = 0;  // the framebuffer bound when the pass began

int TextureUnits() {
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  return std::clamp(static_cast<int>(units), 1, LARGEST_GROUP);
}

// Binds `target` until destroyed, then the framebuffer that was bound before.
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

void ReleaseTargets() {
  for (const PassTarget& target : targets) {
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.texture);
  }
  targets.clear();
  if (depth_buffer != 0) glDeleteRenderbuffers(1, &depth_buffer);
  depth_buffer = 0;
  target_width = target_height = 0;
}

// Pixels map one to one onto texels: no filtering, no repetition, no mipmaps.
GLuint NewColourTexture(int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  return texture;
}

// A new target, cleared, or false (and nothing added) when the driver cannot draw into it.
bool AddTarget(int width, int height) {
  if (depth_buffer == 0) {
    glGenRenderbuffers(1, &depth_buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  }
  PassTarget target;
  glPushAttrib(GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_SCISSOR_BIT);
  target.texture = NewColourTexture(width, height);
  glGenFramebuffers(1, &target.framebuffer);
  bool complete = false;
  {
    BoundFramebuffer bound(target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depth_buffer);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }
  glPopAttrib();
  if (!complete) {
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.texture);
    return false;
  }
  targets.push_back(target);
  return true;
}

// Sets texture unit `unit` to take the running mean of the passes so far: the first pass as it
// is, every later one weighted by 1 / (its number in the group) against the mean before it.
void SetMeanStep(int unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (GLenum coordinate :
       {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) {
    glDisable(coordinate);
  }
  glDisable(GL_TEXTURE_CUBE_MAP);
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  if (unit == 0) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    return;
  }
  const float weight = 1.0f / static_cast<float>(unit + 1);
  const GLfloat constant[4] = {weight, weight, weight, weight};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  for (const auto& [combine, scale] :
       {std::pair{GL_COMBINE_RGB, GL_RGB_SCALE}, std::pair{GL_COMBINE_ALPHA, GL_ALPHA_SCALE}}) {
    glTexEnvi(GL_TEXTURE_ENV, combine, GL_INTERPOLATE);
    glTexEnvf(GL_TEXTURE_ENV, scale, 1.0f);
  }
  // texture * weight + previous * (1 - weight)
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PREVIOUS);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_ALPHA, GL_CONSTANT);
  for (GLenum operand : {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB}) {
    glTexEnvi(GL_TEXTURE_ENV, operand, GL_SRC_COLOR);
  }
  for (GLenum operand : {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}) {
    glTexEnvi(GL_TEXTURE_ENV, operand, GL_SRC_ALPHA);
  }
}

// Averages the textures of the first `count` targets into the current framebuffer, as the
// share count / passes_so_far of the mean over all passes so far. Every state this changes is
// put back.
void FoldGroup(int count, int passes_so_far) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  for (GLenum state :
       {GL_LIGHTING, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_FOG, GL_CULL_FACE,
        GL_SCISSOR_TEST, GL_COLOR_MATERIAL, GL_COLOR_LOGIC_OP, GL_DITHER}) {
    glDisable(state);
  }
  if (count == passes_so_far) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendColor(0.0f, 0.0f, 0.0f, static_cast<float>(count) / static_cast<float>(passes_so_far));
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
  }
  glDepthMask(GL_FALSE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glViewport(0, 0, target_width, target_height);
  for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
    glMatrixMode(mode);
    glPushMatrix();
    glLoadIdentity();
  }
  const int units = TextureUnits();
  for (int unit = 0; unit < units; ++unit) {
    if (unit < count) {
      SetMeanStep(unit, targets[static_cast<size_t>(unit)].texture);
    } else {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      glDisable(GL_TEXTURE_2D);
    }
  }

  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (const auto& corner : corners) {
    for (int unit = 0; unit < count; ++unit) {
      glMultiTexCoord2f(GL_TEXTURE0 + static_cast<GLenum>(unit), corner[0], corner[1]);
    }
    glVertex2f(corner[0] * 2.0f - 1.0f, corner[1] * 2.0f - 1.0f);
  }
  glEnd();

  for (int unit = 0; unit < count; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
  }
  for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
    glMatrixMode(mode);
    glPopMatrix();
  }
  glPopAttrib();
}

}  // namespace

bool FramebufferAccumulator::Supported() {
  return (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) && glGenFramebuffers != nullptr;
}

bool FramebufferAccumulator::Begin(int width, int height, int passes) {
  if (width < 1 || height < 1 || passes < 1) return false;
  const int group = std::min(passes, TextureUnits());
  if (width != target_width || height != target_height) ReleaseTargets();
  while (static_cast<int>(targets.size()) < group) {
    if (!AddTarget(width, height)) {
      ReleaseTargets();
      return false;
    }
  }
  target_width = width;
  target_height = height;
  frame_passes = passes;
  group_size = group;
  return true;
}

void FramebufferAccumulator::BeginPass(int pass) {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn_before);
  glBindFramebuffer(GL_FRAMEBUFFER, targets[static_cast<size_t>(pass % group_size)].framebuffer);
}

void FramebufferAccumulator::EndPass(int pass) {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn_before));
  const int in_group = pass % group_size + 1;
  if (in_group == group_size || pass + 1 == frame_passes) FoldGroup(in_group, pass + 1);
}

void FramebufferAccumulator::Forget() {
  targets.clear();
  depth_buffer = 0;
  target_width = target_height = 0;
}
