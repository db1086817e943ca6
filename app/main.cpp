#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/EntityExport.h"
#include "app/GuardedMain.h"
#include "app/LevelEntities.h"
#include "app/Viewer.h"
#include "app/ViewerDisplay.h"
#include "app/ViewerOptions.h"
#include "bsp/MapArchive.h"
#include "bsp/MapLoadError.h"
#include "bsp/MapTables.h"
#include "bsp/TBSP.h"
#include "bsp/TexturedMap.h"
#include "engine/render/THardwareInfo.h"
#include "platform/BinaryStream.h"
#include "platform/Clock.h"
#include "platform/GameArchives.h"

namespace {

// Loads the map into a new map object with the words that keep sky, tool and water-surface
// faces out of the meshes, and the patches' subdivisions (0: none); `level` keeps the level's
// bytes. On failure says why in one line and returns none.
std::unique_ptr<TBSP> LoadMap(const std::string& path, int patch_subdivisions, std::unique_ptr<BinaryStream>& level) {
  auto map = std::make_unique<TBSP>();
  map->BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  map->BSP_PatchSubdivisions = patch_subdivisions;
  try {
    map->LoadBSP(path, level);
  } catch (const MapLoadError& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "tarvik-viewer: %s\n", failure.what());
    return nullptr;
  }
  return map;
}

// A .pk3 archive named alone stands for the level it holds (see MapArchive::LevelPath);
// `path` becomes ARCHIVE.pk3:ENTRY. When the archive holds several levels and none is the
// default, their names go to standard output, one a line, and the result is false, as it is
// for an archive without levels or one that cannot be read.
bool ChooseArchiveLevel(std::string& path) {
  std::vector<std::string> levels;
  try {
    path = MapArchive::LevelPath(path, levels);
  } catch (const MapLoadError& failure) {
    if (levels.size() > 1) {
      for (const auto& name : levels) std::puts(name.c_str());
    }
    std::fflush(stdout);
    std::fprintf(stderr, "tarvik-viewer: %s\n", failure.what());
    return false;
  }
  return true;
}

// Writes every entity of the loaded map to `path`; on failure says why in one line.
bool WriteEntities(const std::string& path, const TBSP& map) {
  std::string error;
  if (EntityExport::Write(path, LevelEntities::Parse(map.Tables().BSP_EntityText), map, error)) return true;
  std::fprintf(stderr, "tarvik-viewer: %s: %s\n", path.c_str(), error.c_str());
  return false;
}

// The game's archives with its shader scripts read, for the textured mode.
struct GameFiles {
  std::string folder;
  bool named = false;          // by --game, rather than found from the level's path
  std::string folder_problem;  // why the folder gave no archives to open
  std::unique_ptr<GameArchives> archives;
  std::vector<std::string> problems;  // archives that could not be opened
  std::unique_ptr<TexturedMap> textured;
};

// Starts opening the archives of the level's game (`--game`, or the folder the level belongs to)
// and reading their shader scripts on another thread: they do not depend on the level, so this
// runs while the level loads.
std::future<GameFiles> StartReadingGame(const std::string& path, const ViewerOptions& options) {
  GameFiles game;
  game.named = !options.game_dir.empty();
  game.folder = game.named ? options.game_dir : MapArchive::GameFolder(path);
  return std::async(std::launch::async, [game = std::move(game)]() mutable {
    std::vector<std::string> paths;
    GameArchives::FindArchives(game.folder, paths, game.folder_problem);
    game.archives = GameArchives::Open(paths, game.problems);
    game.textured = std::make_unique<TexturedMap>();
    game.textured->ReadShaders(*game.archives);
    return std::move(game);
  });
}

// Names the game's archives that could not be opened. A game folder that gives none is an error
// when --game named it; the level's own folder gets a warning, and every texture is drawn as the
// checker.
bool CheckGameArchives(const GameFiles& game) {
  for (const auto& problem : game.problems) std::fprintf(stderr, "tarvik-viewer: %s\n", problem.c_str());
  if (game.archives->ArchiveCount() > 0) return true;
  const std::string why = game.problems.empty() ? game.folder_problem : "none of its .pk3 archives can be opened";
  if (game.named) {
    std::fprintf(stderr, "tarvik-viewer: %s: %s\n", game.folder.c_str(), why.c_str());
    return false;
  }
  std::fprintf(stderr, "tarvik-viewer: warning: %s: %s; every texture is drawn as the checker\n", game.folder.c_str(),
               why.c_str());
  return true;
}

// Finds and decodes the textures and lightmaps of the loaded map and, with `build` (graphics
// open), uploads them and builds the textured mesh; prints the report's texturing lines, timed
// from the end of the map's load. On failure says why in one line and returns none.
std::unique_ptr<TexturedMap> LoadTextured(const TBSP& map, const std::string& path, BinaryStream& level,
                                          std::future<GameFiles>& reading, bool build) {
  const int start = Clock::Millisecs();
  GameFiles game = reading.get();
  std::fflush(stdout);
  if (!CheckGameArchives(game)) return nullptr;
  std::unique_ptr<TexturedMap> textured = std::move(game.textured);
  // The renderer gives each layer a unit of its own only where it has buffer objects too.
  const bool multitexture = THardwareInfo::multitexture_support != 0 && THardwareInfo::vbo_support != 0 &&
                            THardwareInfo::max_texture_units >= 2;
  try {
    if (build) {
      textured->PrepareAndBuild(map, path, level, *game.archives, multitexture);
    } else {
      textured->Prepare(map, path, level, *game.archives);
    }
  } catch (const MapLoadError& failure) {
    std::fprintf(stderr, "tarvik-viewer: %s\n", failure.what());
    return nullptr;
  }
  for (const auto& line : game.archives->ReadFailures()) std::fprintf(stderr, "tarvik-viewer: %s\n", line.c_str());
  textured->PrintReport(Clock::Millisecs() - start);
  return textured;
}

int RunViewer(int argc, char** argv) {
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

  // Everything that would keep the run from ending well is found before anything is loaded.
  if (!options.CheckOutputs(error) || !options.CheckGameFolder(error)) {
    std::fprintf(stderr, "tarvik-viewer: %s\n", error.c_str());
    return 1;
  }
  std::string map_path = options.map_path;
  if (!ChooseArchiveLevel(map_path)) return 1;
  std::unique_ptr<BinaryStream> level;
  std::future<GameFiles> game;
  if (options.info) {
    if (options.textured) game = StartReadingGame(map_path, options);
    std::unique_ptr<TBSP> map = LoadMap(map_path, options.patches, level);
    if (!map) return 1;
    return !options.textured || LoadTextured(*map, map_path, *level, game, false) ? 0 : 1;
  }
  if (options.entities && !options.overview) {
    std::unique_ptr<TBSP> map = LoadMap(map_path, options.patches, level);
    return map && WriteEntities(*options.entities, *map) ? 0 : 1;
  }
  // The overview is drawn in a window nobody needs to see.
  if (!ViewerDisplay::Choose(options.frames > 0 || options.overview, options.overview.has_value(), error)) {
    std::fprintf(stderr, "tarvik-viewer: %s\n", error.c_str());
    return 1;
  }

  // The window opens before the map loads, so a long load happens behind a visible window.
  Viewer viewer(options);
  if (!viewer.Open()) {
    std::fprintf(stderr, "tarvik-viewer: cannot open a %d x %d OpenGL window (is a display available?)\n",
                 options.width, options.height);
    return 1;
  }
  if (options.textured) game = StartReadingGame(map_path, options);
  std::unique_ptr<TBSP> map = LoadMap(map_path, options.patches, level);
  if (!map) return 1;
  std::unique_ptr<TexturedMap> textured;
  if (options.textured && !(textured = LoadTextured(*map, map_path, *level, game, true))) return 1;
  level.reset();
  viewer.SetUpScene(*map, textured.get());
  if (options.overview) {
    std::string failure;
    if (!viewer.WriteOverview(*options.overview, failure)) {
      std::fprintf(stderr, "tarvik-viewer: %s: %s\n", options.overview->c_str(), failure.c_str());
      return 1;
    }
    // The entities come last, so that a run that fails before leaves no file of them behind.
    return !options.entities || WriteEntities(*options.entities, *map) ? 0 : 1;
  }
  return viewer.Run() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return GuardedMain::Run("tarvik-viewer", [&] { return RunViewer(argc, argv); });
}
