/*
 * Gives texture tests a working directory of their own, a captured debug log and the default
 * texture filter, and reads textures back from GL as RGBA bytes. SetUp and TearDown work as a
 * pair: SetUp saves the current directory, moves into the temporary one and installs the log sink
 * and filter, and TearDown frees every registered texture before undoing those steps. Because the
 * current directory is the temporary one, the bare names that WritePng and WriteFile return open
 * the files just written.
 */
#include "tests/engine/geometry/TextureTestSupport.h"

#include <vector>

#include "platform/DebugLog.h"

// The base fixture's setup runs first, before the working directory changes, so a test's files and
// the engine's relative paths both resolve inside the temporary directory.
void TextureTest::SetUp() {
  GLTest::SetUp();
  previous_dir = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  DebugLog::SetSink([this](const std::string& line) { log.push_back(line); });
  // Filters are cleared and then one is registered with colour and mipmapping flags, so filters
  // from an earlier test never carry over.
  TTexture::ClearTextureFilters();
  TTexture::TextureFilter("", TEXTURE_COLOUR | TEXTURE_MIPMAPPED);
}

void TextureTest::TearDown() {
  // The loop runs over a copy, so it is unaffected if freeing or deleting a texture changes
  // texture_list.
  const std::vector<TTexture*> registered(TTexture::texture_list.begin(),
                                          TTexture::texture_list.end());
  for (TTexture* texture : registered) {
    texture->FreeTexture();
    delete texture;
  }
  TTexture::ClearTextureFilters();
  DebugLog::SetSink(nullptr);
  std::filesystem::current_path(previous_dir);
}

std::string TextureTest::WritePng(const std::string& name, const TestImage& image) const {
  return WriteFile(name, EncodePng(image));
}

std::string TextureTest::WriteFile(const std::string& name,
                                   const std::vector<std::uint8_t>& bytes) const {
  dir.Write(name, bytes);
  return name;
}

namespace {

std::vector<std::uint8_t> ReadImage(GLenum target, int level) {
  GLint width = 0;
  GLint height = 0;
  glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &height);
  // Four bytes per texel: a 3 by 2 level gives 24 bytes.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  // An alignment of 1 packs rows without padding, so the layout matches the width times height
  // times 4 allocation.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

}  // namespace

std::vector<std::uint8_t> TextureTest::ReadLevel(GLuint name, int level) {
  glBindTexture(GL_TEXTURE_2D, name);
  return ReadImage(GL_TEXTURE_2D, level);
}

std::vector<std::uint8_t> TextureTest::ReadCubeFace(GLuint name, GLenum face) {
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  // Cube faces are read at level 0 only, with the face enum as the target once the cube map is
  // bound.
  return ReadImage(face, 0);
}

Rgba TextureTest::PixelOf(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
  // The offset counts rows first, then columns, with 4 bytes per pixel: width 4, x 1, y 2 gives (2
  // * 4 + 1) * 4 = 36.
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

GLint TextureTest::LevelWidth(GLuint name, int level) {
  glBindTexture(GL_TEXTURE_2D, name);
  GLint width = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
  return width;
}
