// Opens the input as a .pk3 archive as the viewer does: the central directory and its names,
// every entry read with the loader's limit, and the level the viewer would choose loaded whole.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bsp/MapArchive.h"
#include "bsp/MapLoadError.h"
#include "bsp/MapMeshes.h"
#include "bsp/MapTables.h"
#include "bsp/TBSP.h"
#include "bsp/TBSPTexture.h"
#include "bsp/TBSPentity.h"
#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"
#include "platform/ZipArchive.h"

namespace {

// Entries read per input: enough for every path through the reader, few enough for speed.
constexpr size_t MAX_ENTRIES = 16;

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
  auto bytes = ByteBlock::Allocate(size);
  if (size > 0) std::memcpy(bytes->MutableData(), data, size);
  std::string error;
  auto archive = ZipArchive::OpenBytes(std::move(bytes), error);
  if (!archive) return 0;
  const auto names = archive->EntryNames();
  for (size_t i = 0; i < names.size() && i < MAX_ENTRIES; ++i) archive->ReadEntry(names[i], TBSP::BSP_MAX_FILE_SIZE, error);

  std::string level = MapArchive::ChooseLevel(MapArchive::Levels(*archive));
  if (level.empty()) return 0;
  auto entry = archive->ReadEntry(level, TBSP::BSP_MAX_FILE_SIZE, error);
  if (!entry) return 0;
  AllocateMapTables();
  TBSP map;
  map.BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  BinaryStream stream(std::move(entry));
  try {
    map.LoadBSP("input.pk3:" + level, stream);
  } catch (const MapLoadError&) {
    // A rejected level is an orderly outcome.
  }
  FreeLevel();
  return 0;
}
