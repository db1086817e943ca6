#include "engine/geometry/TextureUpload.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>

namespace {

// The GL target of each cube face. Mesh drawing turns generated cube-map vectors upside down
// with the texture matrix (a Y and Z flip), so the up face (4) goes to negative Y and the down
// face (5) to positive Y; a face copied from the back buffer arrives bottom row first, and one
// from an image is uploaded that way too, so that both show the right way up.
constexpr std::array<GLenum, 6> FACE_TARGETS = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y};

// The row length lets a window into a wider image upload without copying its rows out.
void UploadLevel(GLenum target, int level, const Pixmap& image) {
  glPixelStorei(GL_UNPACK_ROW_LENGTH, image.Pitch() / Pixmap::BYTES_PER_PIXEL);
  glTexImage2D(target, level, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.Row(0));
}

unsigned int NewName(GLenum target) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(target, name);
  return name;
}

}  // namespace

int TextureUpload::MaxTextureSize() {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}

unsigned int TextureUpload::Upload2D(const Pixmap& image, bool mipmaps, int& last_level) {
  const unsigned int name = NewName(GL_TEXTURE_2D);
  UploadLevel(GL_TEXTURE_2D, 0, image);
  last_level = 0;
  int w = image.Width();
  int h = image.Height();
  Pixmap level = image.Window(0, 0, w, h);
  while (mipmaps && (w > 1 || h > 1)) {
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    level = level.Resized(w, h);
    UploadLevel(GL_TEXTURE_2D, ++last_level, level);
  }
  return name;
}

unsigned int TextureUpload::NewCubeMap() { return NewName(GL_TEXTURE_CUBE_MAP); }

void TextureUpload::UploadCubeFace(int face, const Pixmap& image) {
  UploadLevel(FACE_TARGETS.at(face), 0, image.UpsideDown());
}

void TextureUpload::DeleteName(unsigned int name) { glDeleteTextures(1, &name); }

void TextureUpload::CopyBackBufferTo2D(unsigned int name, int level, int y, int w, int h) {
  glBindTexture(GL_TEXTURE_2D, name);
  glCopyTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, 0, y, w, h, 0);
}

void TextureUpload::CopyBackBufferToCubeFace(unsigned int name, int face, int level, int y, int w,
                                             int h) {
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  glCopyTexImage2D(FACE_TARGETS.at(face), level, GL_RGBA8, 0, y, w, h, 0);
}
