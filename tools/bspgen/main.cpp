/*
 * Command-line front end that picks a level source by its first argument: a text description, one
 * of two landscape presets or a seeded collision course. It writes the resulting BSP bytes to the
 * named path. The exit status is 0 on success, 1 when reading, parsing or writing fails, and 2 for
 * an unrecognised command line or seed.
 */
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bspgen/BspWriter.h"
#include "tools/bspgen/CollisionCourse.h"
#include "tools/bspgen/Landscape.h"
#include "tools/bspgen/LevelDescription.h"

namespace {

constexpr const char* USAGE =
    "usage:\n"
    "  bspgen describe INPUT.txt OUTPUT.bsp   write the level described in INPUT.txt\n"
    "  bspgen demo OUTPUT.bsp                 write the demo level (version 47)\n"
    "  bspgen large OUTPUT.bsp                write the large benchmark level\n"
    "  bspgen course OUTPUT.bsp [SEED]        write an obstacle course for collision tests\n"
    "  bspgen --help                          show this text\n"
    "The description format is documented in tools/bspgen/README.md.\n";

int Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (!BspWriter::WriteBytes(path, bytes)) {
    std::cerr << "bspgen: cannot write " << path << "\n";
    return 1;
  }
  std::cout << "wrote " << path << " (" << bytes.size() << " bytes)\n";
  return 0;
}

// Counts as a viewer sees them: triangles of polygon and mesh faces, and entity blocks
// found by their opening "{", line feed, double quote.
void PrintSummary(const BspWriter& level) {
  size_t triangles = 0;
  for (const auto& face : level.faces) {
    // Only types 1 and 3 are counted, at three mesh-vertex entries per triangle; patch faces add
    // none.
    if (face.type == 1 || face.type == 3) triangles += static_cast<size_t>(face.mesh_vertex_count) / 3;
  }
  size_t entities = 0;
  // Searching again from at + 1 counts each opening once. Blocks laid out without that exact
  // sequence are not counted.
  for (size_t at = level.entities.find("{\n\""); at != std::string::npos;
       at = level.entities.find("{\n\"", at + 1)) {
    ++entities;
  }
  std::cout << level.textures.size() << " textures, " << level.models.size() << " models, "
            << level.vertices.size() << " vertices, " << level.mesh_vertices.size()
            << " mesh vertices, " << level.faces.size() << " faces, " << triangles
            << " triangles, " << entities << " entities\n";
}

int SaveGenerated(const std::string& path, const Landscape::Settings& settings) {
  BspWriter level = Landscape::Generate(settings);
  PrintSummary(level);
  return Save(path, level.Write());
}

// bspgen course OUTPUT.bsp [SEED]: the seed is a whole number from 0 to 4294967295.
int SaveCourse(const std::vector<std::string>& args) {
  CollisionCourse::Settings settings;
  if (args.size() == 3) {
    const std::string& seed = args[2];
    const char* end = seed.data() + seed.size();
    // from_chars rejects a leading '+' or '-', and reports a number too large for settings.seed as
    // an error.
    auto [stop, error] = std::from_chars(seed.data(), end, settings.seed);
    if (seed.empty() || error != std::errc() || stop != end) {
      std::cerr << "bspgen: the seed \"" << seed << "\" is not a whole number from 0 to 4294967295\n";
      return 2;
    }
  }
  BspWriter level = CollisionCourse::Generate(settings);
  PrintSummary(level);
  return Save(args[1], level.Write());
}

int Describe(const std::string& input, const std::string& output) {
  // Binary mode keeps carriage returns, which Parse strips itself.
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << "bspgen: cannot read " << input << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    // Only LevelDescription::Error is caught here; any other exception leaves main.
    return Save(output, LevelDescription::Parse(text.str()).Build());
  } catch (const LevelDescription::Error& error) {
    std::cerr << input << ": " << error.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is dropped. Each command checks its exact argument count, so extra arguments
  // fall through to the usage text.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << USAGE;
    return 0;
  }
  if (args.size() == 3 && args[0] == "describe") return Describe(args[1], args[2]);
  if (args.size() == 2 && args[0] == "demo") return SaveGenerated(args[1], Landscape::DemoSettings());
  if (args.size() == 2 && args[0] == "large") return SaveGenerated(args[1], Landscape::LargeSettings());
  if ((args.size() == 2 || args.size() == 3) && args[0] == "course") return SaveCourse(args);
  std::cerr << USAGE;
  return 2;
}
