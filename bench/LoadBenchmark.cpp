// Loading speed of a level at the scale of a real game level: the full parse of LoadBSP
// against reading the same file into memory, measured in the same run.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/MapTables.h"
#include "bsp/TBSP.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "tools/bspgen/Landscape.h"

namespace {

constexpr int RUNS = 15;

// Median wall time in milliseconds of `runs` calls of `work`, each after `prepare`.
double MedianMs(const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < RUNS; ++i) {
    prepare();
    double start = Clock::Seconds();
    work();
    times.push_back((Clock::Seconds() - start) * 1000.0);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Runs `work` with standard output sent nowhere, so the loading report does not skew timings.
void Silently(const std::function<void()>& work) {
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  std::FILE* sink = std::fopen("/dev/null", "w");
  dup2(fileno(sink), STDOUT_FILENO);
  work();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::fclose(sink);
}

double PeakMemoryMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main() {
  auto path = std::filesystem::temp_directory_path() / ("tarvik-large-" + std::to_string(getpid()) + ".bsp");
  BspWriter level = Landscape::Generate(Landscape::LargeSettings());
  if (!level.WriteFile(path.string())) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }

  // The baseline reads into a new buffer each time, as the loader does.
  std::vector<uint8_t> bytes;
  std::string error;
  double read_ms = MedianMs([&] { std::vector<uint8_t>().swap(bytes); },
                            [&] { FileSystem::ReadWholeFile(path.string(), bytes, error); });

  TBSP* map = nullptr;
  auto fresh_map = [&] {
    AllocateMapTables();
    delete map;
    map = new TBSP();
    map->BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  };
  double parse_ms = MedianMs(fresh_map, [&] { Silently([&] { map->LoadBSP(path.string()); }); });

  std::printf("Large level: %.1f MB, %d vertices, %d faces, %d models, %d textures, %d entities\n",
              static_cast<double>(bytes.size()) / (1024.0 * 1024.0), map->BSP_VertexCount,
              map->BSP_FaceCount, map->BSP_ModelCount, map->BSP_TextureCount, map->BSP_EntityCount);
  std::printf("%-28s %10s\n", "stage (median of 15)", "ms");
  std::printf("%-28s %10.2f\n", "read file into memory", read_ms);
  std::printf("%-28s %10.2f\n", "parse (LoadBSP)", parse_ms);
  std::printf("%-28s %10.2f   (target: at most 2.00)\n", "parse / read", parse_ms / read_ms);
  std::printf("%-28s %10.1f MB\n", "peak memory", PeakMemoryMb());

  delete map;
  std::filesystem::remove(path);
  return 0;
}
