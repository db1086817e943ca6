#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/geometry/TTexture.h"
#include "tests/support/GLTest.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"

// Texture tests start from what graphics start-up leaves: no textures and the default filter.
// They run in a temporary current directory and collect the debug log; everything is put back
// afterwards.
class TextureTest : public GLTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes an image file into the temporary directory and returns its bare name.
  std::string WritePng(const std::string& name, const TestImage& image) const;
  std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

  // Level `level` of a 2D texture name, or of a cube face target, as RGBA bytes.
  static std::vector<std::uint8_t> ReadLevel(GLuint name, int level);
  static std::vector<std::uint8_t> ReadCubeFace(GLuint name, GLenum face);
  static Rgba PixelOf(const std::vector<std::uint8_t>& pixels, int width, int x, int y);
  static GLint LevelWidth(GLuint name, int level);

  TempDir dir;
  std::filesystem::path previous_dir;
  std::vector<std::string> log;
};
