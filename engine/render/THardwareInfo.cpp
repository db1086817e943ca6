/*
 * Reads what the current GL context reports about itself (vendor, renderer, version, extension
 * string and three limits) into THardwareInfo's static fields, and turns the extension string into
 * support flags. GetInfo has to run while a context is current: without one the strings come back
 * empty and the flags and limits stay 0. ReportLines and DisplayInfo only format what GetInfo last
 * stored, so calling them earlier reports empty strings and zeros.
 */
#include "engine/render/THardwareInfo.h"

#include <GL/glew.h>

#include "platform/Console.h"
#include "platform/FileSystem.h"

std::string THardwareInfo::vendor;
std::string THardwareInfo::renderer;
std::string THardwareInfo::version;
std::string THardwareInfo::extensions;
// Every flag and limit stays 0 until GetInfo runs; a flag is 1 when its extension name is found.
int THardwareInfo::vbo_support = 0;
int THardwareInfo::texture_compression_support = 0;
int THardwareInfo::s3tc_support = 0;
int THardwareInfo::anisotropic_support = 0;
int THardwareInfo::multitexture_support = 0;
int THardwareInfo::env_combine_support = 0;
int THardwareInfo::cube_map_support = 0;
int THardwareInfo::depth_texture_support = 0;
int THardwareInfo::vertex_program_support = 0;
int THardwareInfo::fragment_program_support = 0;
int THardwareInfo::shader_support = 0;
int THardwareInfo::vertex_shader_support = 0;
int THardwareInfo::fragment_shader_support = 0;
int THardwareInfo::glsl_support = 0;
int THardwareInfo::max_texture_units = 0;
int THardwareInfo::max_texture_size = 0;
int THardwareInfo::max_lights = 0;

namespace {

// Without a current context the driver answers none: that reads as an empty string.
std::string DriverString(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "";
}

int DriverLimit(GLenum name) {
  // Starts at 0 so that a query the driver does not answer reads as a limit of 0.
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// A plain substring test: a name also counts when it is part of a longer one.
int Mentions(const std::string& extensions, const char* name) {
  return extensions.find(name) != std::string::npos ? 1 : 0;
}

}  // namespace

int THardwareInfo::GetInfo() {
  vendor = DriverString(GL_VENDOR);
  renderer = DriverString(GL_RENDERER);
  version = DriverString(GL_VERSION);
  extensions = DriverString(GL_EXTENSIONS);
  // Must come after `extensions` is read, because the flags are tested against that field.
  ReadExtensionFlags();
  max_texture_units = DriverLimit(GL_MAX_TEXTURE_UNITS);
  max_texture_size = DriverLimit(GL_MAX_TEXTURE_SIZE);
  max_lights = DriverLimit(GL_MAX_LIGHTS);
  return 0;
}

void THardwareInfo::ReadExtensionFlags() {
  vbo_support = Mentions(extensions, "GL_ARB_vertex_buffer_object");
  texture_compression_support = Mentions(extensions, "GL_ARB_texture_compression");
  s3tc_support = Mentions(extensions, "GL_EXT_texture_compression_s3tc");
  anisotropic_support = Mentions(extensions, "GL_EXT_texture_filter_anisotropic");
  multitexture_support = Mentions(extensions, "GL_ARB_multitexture");
  env_combine_support = Mentions(extensions, "GL_EXT_texture_env_combine");
  // Either the EXT or the ARB name is enough to set the flag.
  if (env_combine_support == 0) env_combine_support = Mentions(extensions, "GL_ARB_texture_env_combine");
  cube_map_support = Mentions(extensions, "GL_ARB_texture_cube_map");
  depth_texture_support = Mentions(extensions, "GL_ARB_depth_texture");
  vertex_program_support = Mentions(extensions, "GL_ARB_vertex_program");
  fragment_program_support = Mentions(extensions, "GL_ARB_fragment_program");
  // Set here from the extension name alone, then cleared below unless both shader stages are also
  // present.
  shader_support = Mentions(extensions, "GL_ARB_shader_objects");
  vertex_shader_support = Mentions(extensions, "GL_ARB_vertex_shader");
  fragment_shader_support = Mentions(extensions, "GL_ARB_fragment_shader");
  glsl_support = Mentions(extensions, "GL_ARB_shading_language_100");
  // Shader objects are of no use without both shader stages.
  if (vertex_shader_support == 0 || fragment_shader_support == 0) shader_support = 0;
}

std::vector<std::string> THardwareInfo::ReportLines() {
  std::vector<std::string> lines{
      "Tarvik Hardwareinfo:",
      "",
      "Vendor:         " + vendor,
      "Renderer:       " + renderer,
      "OpenGL-Version: " + version,
      "",
      "Max Texture Units: " + std::to_string(max_texture_units),
      "Max Texture Size:  " + std::to_string(max_texture_size),
      "Max Lights:        " + std::to_string(max_lights),
      "",
      "OpenGL Extensions:",
  };
  // Every name that a blank ends gets a line; text after the last blank is not a listed name.
  size_t start = 0;
  // Each search starts just past the blank used last, so "A B C" gives lines A and B only. An
  // extension string with a single blank after every name lists them all.
  for (size_t blank = extensions.find(' '); blank != std::string::npos;
       blank = extensions.find(' ', start)) {
    lines.push_back(extensions.substr(start, blank - start));
    start = blank + 1;
  }
  lines.push_back("");
  lines.push_back("- Ready -");
  return lines;
}

// A non-zero `to_file` writes the same lines to REPORT_FILE instead of printing them one by one to
// the console.
int THardwareInfo::DisplayInfo(int to_file) {
  const std::vector<std::string> lines = ReportLines();
  if (to_file != 0) {
    FileSystem::WriteLines(REPORT_FILE, lines);
  } else {
    for (const std::string& line : lines) Console::PrintLine(line);
  }
  return 0;
}
