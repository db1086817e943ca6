/*
 * Command-line tool that builds one of the ready-made animated models and saves it as B3D bytes.
 * main matches the exact argument count and verb, then passes the model to Save, which encodes and
 * writes it. The exit status is 0 on success, 1 when a file cannot be written and 2 for
 * unrecognised arguments.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/b3dgen/B3dWriter.h"
#include "tools/b3dgen/DemoModels.h"

namespace {

constexpr const char* USAGE =
    "usage:\n"
    "  b3dgen demo OUTPUT.b3d        write the demo model: a jointed arm with two motions\n"
    "  b3dgen tentacle OUTPUT.b3d    write the skinning benchmark's model (about 10,000\n"
    "                                vertices, 30 bones, four weights a vertex)\n"
    "  b3dgen grid OUTPUT.b3d        write the skinning benchmark's larger model (60,000\n"
    "                                vertices, 32 bones, four weights a vertex)\n"
    "  b3dgen samples DIRECTORY      write small models using every part of the format\n"
    "  b3dgen --help                 show this text\n";

// Encodes the model once, so the size printed is the size of the bytes written; returns a nonzero
// status so that main can pass it on as the exit code.
int Save(const std::string& path, const B3dWriter& model) {
  const std::vector<uint8_t> bytes = model.Write();
  if (!B3dWriter::WriteBytes(path, bytes)) {
    std::cerr << "b3dgen: cannot write " << path << "\n";
    return 1;
  }
  std::cout << "wrote " << path << " (" << bytes.size() << " bytes)\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << USAGE;
    return 0;
  }
  if (args.size() == 2 && args[0] == "demo") return Save(args[1], DemoModels::Arm());
  if (args.size() == 2 && args[0] == "samples") {
    // Each sample is written as DIRECTORY/name. The loop stops at the first save that fails and
    // returns its status, so the later samples are not written.
    for (const auto& [name, model] : DemoModels::Samples()) {
      if (const int status = Save(args[1] + "/" + name, model); status != 0) return status;
    }
    return 0;
  }
  // 250 rings of 40 sides gives the 10,000 vertices the usage text promises; 300 x 200 for the
  // grid gives 60,000.
  if (args.size() == 2 && args[0] == "tentacle") return Save(args[1], DemoModels::Tentacle(250, 40, 30));
  if (args.size() == 2 && args[0] == "grid") return Save(args[1], DemoModels::Grid(300, 200, 32));
  // Anything else, including no arguments or an extra one, prints the usage to stderr and exits
  // with 2.
  std::cerr << USAGE;
  return 2;
}
