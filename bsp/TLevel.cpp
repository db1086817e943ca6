/*
 * Loads a level into a new TLevel, or gives a null result with MapLoadError's message. FreeLevel
 * frees it by deleting itself.
 */
#include "bsp/TLevel.h"

#include "bsp/MapArchive.h"
#include "bsp/MapLoadError.h"
#include "bsp/TBSPentity.h"
#include "platform/Console.h"

namespace {

// Faces of these textures (sky, tool and water-surface faces) are left out, as the viewer does.
const std::vector<std::string> EXCLUSION_WORDS = {"sky", "common", "skies", "haze", "siwa_water", "sun"};

}  // namespace

TLevel* TLevel::LoadLevel(const std::string& path, bool report, std::string& error) {
  std::unique_ptr<TLevel> level(new TLevel());
  level->map.BSP_TextureExcludes = EXCLUSION_WORDS;
  try {
    // Silences console output during the load unless a report is wanted.
    Console::MuteScope mute(!report);
    std::vector<std::string> levels;
    level->map.LoadBSP(MapArchive::LevelPath(path, levels));
  } catch (const MapLoadError& failure) {
    error = failure.what();
    // Returning here lets the unique_ptr delete the partly loaded level.
    return nullptr;
  }
  // Reached only after a successful load.
  level->entities.assign(level->map.BSP_EntityList.begin(), level->map.BSP_EntityList.end());
  return level.release();
}

int TLevel::FreeLevel() {
  delete this;
  return 0;
}
