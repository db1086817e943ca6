#pragma once

#include <string>

#include "bsp/MapLoadError.h"
#include "bsp/MapMeshes.h"
#include "bsp/MapTables.h"
#include "bsp/TBSP.h"
#include "bsp/TBSPTexture.h"
#include "bsp/TBSPentity.h"
#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"

// Loads a level as the viewer does, on fresh tables, then frees what the load made. The viewer
// keeps a level until the program ends; a fuzz target frees each input's own, so that the leak
// check sees only what the loader itself lost.
inline void LoadAndFreeLevel(const std::string& name, BinaryStream& stream) {
  AllocateMapTables();
  TBSP map;
  map.BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  try {
    map.LoadBSP(name, stream);
  } catch (const MapLoadError&) {
    // A rejected level is an orderly outcome.
  }
  for (TMesh** mesh : {&bright_mesh, &color_mesh}) {
    if (*mesh) FreeEntity(*mesh);
    *mesh = nullptr;
  }
  for (TBSPentity* entity : TBSP::BSP_EntityList) delete entity;
  TBSP::BSP_EntityList.clear();
  for (TBSPTexture* texture : TBSP::BSP_TextureList) delete texture;
  TBSP::BSP_TextureList.clear();
}
