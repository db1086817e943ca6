#include <cstdio>
#include <string>
#include <vector>

#include "app/MapTables.h"
#include "app/ViewerOptions.h"
#include "bsp/MapLoadError.h"
#include "bsp/TBSP.h"

namespace {

// The map object with the words that keep sky, tool and water-surface faces out of the meshes.
TBSP* CreateMapObject() {
  auto* map = new TBSP();
  map->BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  return map;
}

}  // namespace

int main(int argc, char** argv) {
  ViewerOptions options;
  std::string error;
  if (!options.Parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
    std::fprintf(stderr, "tarvik-viewer: %s\n\n%s", error.c_str(), ViewerOptions::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(ViewerOptions::Usage().c_str(), stdout);
    return 0;
  }

  AllocateMapTables();
  TBSP* map = CreateMapObject();
  try {
    map->LoadBSP(options.map_path);
  } catch (const MapLoadError& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "tarvik-viewer: %s\n", failure.what());
    return 1;
  }
  return 0;
}
