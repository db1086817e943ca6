// Loads the input as a whole level: directory checks, every lump reader, the entity parser,
// the texture names and the assembly of the map meshes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bsp/MapMeshes.h"
#include "bsp/MapTables.h"
#include "bsp/MapLoadError.h"
#include "bsp/TBSP.h"
#include "bsp/TBSPTexture.h"
#include "bsp/TBSPentity.h"
#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"

namespace {

// The viewer keeps a level until the program ends; here each input frees its own, so that the
// leak check sees only what the loader itself lost.
void FreeLevel() {
  for (TMesh** mesh : {&bright_mesh, &color_mesh}) {
    if (*mesh) FreeEntity(*mesh);
    *mesh = nullptr;
  }
  for (TBSPentity* entity : TBSP::BSP_EntityList) delete entity;
  TBSP::BSP_EntityList.clear();
  for (TBSPTexture* texture : TBSP::BSP_TextureList) delete texture;
  TBSP::BSP_TextureList.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AllocateMapTables();
  TBSP map;
  map.BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  auto bytes = ByteBlock::Allocate(size);
  if (size > 0) std::memcpy(bytes->MutableData(), data, size);
  BinaryStream stream(std::move(bytes));
  try {
    map.LoadBSP("input.bsp", stream);
  } catch (const MapLoadError&) {
    // A rejected level is an orderly outcome.
  }
  FreeLevel();
  return 0;
}
