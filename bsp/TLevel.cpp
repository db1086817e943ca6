#include "bsp/TLevel.h"

#include <utility>

#include "bsp/MapArchive.h"
#include "bsp/MapLoadError.h"
#include "bsp/MapMeshes.h"
#include "bsp/MapTables.h"
#include "bsp/TBSPentity.h"
#include "engine/api/tarvik.h"
#include "platform/Console.h"

namespace {

// Faces of these textures (sky, tool and water-surface faces) are left out, as the viewer does.
const std::vector<std::string> EXCLUSION_WORDS = {"sky", "common", "skies", "haze", "siwa_water", "sun"};

}  // namespace

TLevel* TLevel::LoadLevel(const std::string& path, bool report, std::string& error) {
  // Fresh tables and lists: records left on the lists belong to no level of a program's.
  AllocateMapTables();
  auto* level = new TLevel();
  level->map.BSP_TextureExcludes = EXCLUSION_WORDS;
  // The globals name the meshes of this load only, if it gets so far.
  ::bright_mesh = ::color_mesh = nullptr;
  std::string problem;
  Console::Mute(!report);
  try {
    std::vector<std::string> levels;
    level->map.LoadBSP(MapArchive::LevelPath(path, levels));
  } catch (const MapLoadError& failure) {
    problem = failure.what();
  }
  Console::Mute(false);
  // The level owns the meshes its load made; the globals are the viewer's and must not outlive
  // them.
  level->bright_mesh = std::exchange(::bright_mesh, nullptr);
  level->color_mesh = std::exchange(::color_mesh, nullptr);
  if (!problem.empty()) {
    error = problem;
    level->FreeLevel();
    return nullptr;
  }
  for (TBSPentity* entity : TBSP::BSP_EntityList) level->entities.push_back(entity);
  for (TBSPentity* entity : level->entities) entity->Remove();
  return level;
}

int TLevel::FreeLevel() {
  delete this;
  return 0;
}

TLevel::~TLevel() {
  FreeEntity(bright_mesh);
  FreeEntity(color_mesh);
  for (TBSPentity* entity : entities) delete entity;
}
