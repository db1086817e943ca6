#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bsp/TBSP.h"

// One load of a map file as the viewer does it, into a map object of its own, with the console
// report captured line by line and a load failure kept as its message. The map, with its meshes,
// goes with the run.
struct MapRun {
  std::unique_ptr<TBSP> map;
  std::vector<std::string> report;
  std::string error;

  TMesh* BrightMesh() const { return map->bright_mesh.get(); }
  TMesh* ColorMesh() const { return map->color_mesh.get(); }

  // Loads `bytes` written to a temporary file; patches are tessellated with
  // `patch_subdivisions` above 0.
  static MapRun Load(const std::vector<uint8_t>& bytes, int patch_subdivisions = 0);
  static MapRun LoadFile(const std::string& path, int patch_subdivisions = 0);
};
