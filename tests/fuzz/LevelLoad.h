#pragma once

#include <string>

#include "bsp/MapLoadError.h"
#include "bsp/TBSP.h"
#include "platform/BinaryStream.h"

// Loads a level as the viewer does into a map object of its own, which frees what the load made
// when it goes, so that the leak check sees only what the loader itself lost.
inline void LoadAndFreeLevel(const std::string& name, BinaryStream& stream) {
  TBSP map;
  map.BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  try {
    map.LoadBSP(name, stream);
  } catch (const MapLoadError&) {
    // A rejected level is an orderly outcome.
  }
}
