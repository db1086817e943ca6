#pragma once

#include <string>
#include <vector>

// What the GL driver offers, probed once at graphics start-up, and the plain-text hardware
// report. Type-level only.
class THardwareInfo {
public:
  static constexpr const char* REPORT_FILE = "TarvikLog.txt";

  static std::string vendor;
  static std::string renderer;
  static std::string version;
  static std::string extensions;
  static int vbo_support;
  static int texture_compression_support;
  static int s3tc_support;
  static int anisotropic_support;
  static int multitexture_support;
  static int env_combine_support;
  static int cube_map_support;
  static int depth_texture_support;
  static int vertex_program_support;
  static int fragment_program_support;
  static int shader_support;  // only together with vertex and fragment shaders
  static int vertex_shader_support;
  static int fragment_shader_support;
  static int glsl_support;
  static int max_texture_units;
  static int max_texture_size;
  static int max_lights;

  // Reads the driver's strings, extension flags and limits from the current GL context.
  static int GetInfo();
  // Writes the report to REPORT_FILE in the working directory (non-zero) or to the console.
  static int DisplayInfo(int to_file);

  // Sets the extension flags from `extensions`.
  static void ReadExtensionFlags();
  // The lines of the report.
  static std::vector<std::string> ReportLines();
};
