// Walks collision movers through levels and reports what went wrong (see CollisionWalk).
//
//   collisionwalk [--steps N] [--seed S] LEVEL...
//
// LEVEL is a .bsp file or a level inside an archive, ARCHIVE.pk3:maps/NAME.bsp. One line per
// level: its triangles, the steps walked, contacts, falls checked and the faults of each kind,
// then the first few faults described. Exits with 0 when no level showed a fault, 1 when one
// did or could not be loaded, 2 for a wrong command line.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "bsp/MapLoadError.h"
#include "bsp/TBSP.h"
#include "engine/api/tarvik.h"
#include "tools/collisionwalk/CollisionWalk.h"

namespace {

constexpr const char* USAGE = "usage: collisionwalk [--steps N] [--seed S] LEVEL...\n";
constexpr uint32_t MOST_STEPS = 100000000;

bool ReadNumber(const std::string& text, uint32_t& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

// Loads the level as the viewer does into `map`, with the loader's console report kept off
// standard output; false with a message on standard error when it cannot be used.
bool Load(const std::string& path, TBSP& map) {
  map.BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY);
  dup2(nowhere, STDOUT_FILENO);
  close(nowhere);
  std::string error;
  try {
    map.LoadBSP(path);
  } catch (const MapLoadError& failure) {
    error = failure.what();
  }
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  if (error.empty() && map.bright_mesh.get() != nullptr) return true;
  std::fprintf(stderr, "collisionwalk: %s: %s\n", path.c_str(), error.empty() ? "no level mesh" : error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CollisionWalk::Settings settings;
  std::vector<std::string> levels;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    uint32_t value = 0;
    if (arg == "--seed" && i + 1 < argc && ReadNumber(argv[i + 1], value)) {
      settings.seed = value;
      ++i;
    } else if (arg == "--steps" && i + 1 < argc && ReadNumber(argv[i + 1], value) && value <= MOST_STEPS) {
      settings.steps = static_cast<int>(value);
      ++i;
    } else if (!arg.empty() && arg[0] != '-') {
      levels.push_back(arg);
    } else {
      std::fputs(USAGE, stderr);
      return 2;
    }
  }
  if (levels.empty()) {
    std::fputs(USAGE, stderr);
    return 2;
  }

  int status = 0;
  for (const std::string& path : levels) {
    TBSP map;
    if (!Load(path, map)) {
      status = 1;
      continue;
    }
    TMesh* level = map.bright_mesh.get();
    HideEntity(map.color_mesh.get());
    const CollisionWalk::Report report = CollisionWalk::Walk(level, settings);
    std::printf("%s: %d triangles, %d steps, %d contacts, %d falls, %d drops; faults: %d not finite, "
                "%d crossings, %d overlaps (deepest %.3f), %d hangs\n",
                path.c_str(), CountTriangles(level), report.steps, report.contacts, report.falls,
                report.drops, report.not_finite, report.crossings, report.overlaps, report.deepest,
                report.hangs);
    for (const std::string& fault : report.faults) std::printf("  %s\n", fault.c_str());
    if (report.Faults() > 0) status = 1;
  }
  return status;
}
