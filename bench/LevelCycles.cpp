// Memory over a program's life of changing levels: a level loaded through the level library,
// drawn and freed, again and again, must leave the process's resident memory where the first
// cycle left it. Prints the resident size after the first cycle and after every fifth of the
// run, the growth from the first cycle to the last and over the second half of the run, where
// anything lost in every cycle would show. Opens a hidden window, so it needs a display.
//
//   LevelCycles [--cycles N] [LEVEL]
//
// Without a LEVEL it writes the large generated level and cycles through that. Mesa's software
// rasterizer threads keep scene memory that grows over the first few dozen frames of new
// geometry and then stays; LP_NUM_THREADS=0 leaves them out of the figures.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bsp/LevelFunctions.h"
#include "engine/api/tarvik.h"
#include "engine/render/TGlobal.h"
#include "tools/bspgen/Landscape.h"

namespace {

constexpr int DEFAULT_CYCLES = 200;
constexpr int WINDOW_SIZE = 512;

// The process's resident memory in MB.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One cycle: the level loaded, one frame of it drawn from above, the level freed.
bool Cycle(const std::string& path, TCamera* camera) {
  TLevel* level = LoadLevel(path, 0);
  if (!level) {
    std::fprintf(stderr, "LevelCycles: %s\n", LevelError().c_str());
    return false;
  }
  PositionEntity(camera, 0, static_cast<float>(LevelInfo(level, LEVEL_MAX_X) - LevelInfo(level, LEVEL_MIN_X)), 0, 0);
  RenderWorld();
  Flip(0);
  FreeLevel(level);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int cycles = DEFAULT_CYCLES;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cycles" && i + 1 < argc) {
      cycles = std::max(1, std::atoi(argv[++i]));
    } else {
      path = arg;
    }
  }
  std::filesystem::path written;
  if (path.empty()) {
    written = std::filesystem::temp_directory_path() / ("tarvik-cycles-" + std::to_string(getpid()) + ".bsp");
    if (!Landscape::Generate(Landscape::LargeSettings()).WriteFile(written.string())) {
      std::fprintf(stderr, "LevelCycles: cannot write the large level to %s\n", written.c_str());
      return 1;
    }
    path = written.string();
  }

  TGlobal::window_shown = false;
  Graphics3D(WINDOW_SIZE, WINDOW_SIZE, 32, 2, 60, -1);
  TCamera* camera = CreateCamera(nullptr);
  RotateEntity(camera, 90, 0, 0, 0);
  CameraRange(camera, 1, 100000);

  bool loaded = Cycle(path, camera);
  const double first = ResidentMb();
  double halfway = first;
  std::printf("Resident memory of %s, load + frame + free:\n", path.c_str());
  std::printf("  after cycle %4d: %8.1f MB\n", 1, first);
  for (int cycle = 2; loaded && cycle <= cycles; ++cycle) {
    loaded = Cycle(path, camera);
    if (cycle == cycles / 2) halfway = ResidentMb();
    if (cycle % std::max(1, cycles / 5) == 0 || cycle == cycles) {
      std::printf("  after cycle %4d: %8.1f MB\n", cycle, ResidentMb());
    }
  }
  if (loaded) {
    std::printf("  growth from the first cycle to the last: %6.1f MB (target: 0)\n", ResidentMb() - first);
    std::printf("  growth over the second half of the run:  %6.1f MB (target: 0)\n", ResidentMb() - halfway);
  }
  FreeEntity(camera);
  EndGraphics();
  if (!written.empty()) std::filesystem::remove(written);
  return loaded ? 0 : 1;
}
