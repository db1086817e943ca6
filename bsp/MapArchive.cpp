/*
 * Resolves a level path that may point into a .pk3 zip archive. LevelPath turns an archive named
 * alone into an ARCHIVE.pk3:ENTRY name by listing its level entries and choosing one. OpenLevel
 * later splits such a name and reads the entry into memory, or opens a plain file directly.
 * GameFolder uses the same split to find the folder the level's textures come from. Every failure
 * to open or read throws MapLoadError naming the file or archive.
 */
#include "bsp/MapArchive.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "bsp/MapLoadError.h"
#include "bsp/TBSP.h"
#include "platform/BinaryStream.h"
#include "platform/FileSystem.h"
#include "platform/ZipArchive.h"

namespace {

const std::string ARCHIVE_SUFFIX = ".pk3";
const std::string DEFAULT_LEVEL = "maps/goldrush.bsp";

std::string Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::unique_ptr<ZipArchive> OpenArchive(const std::string& path) {
  std::string error;
  auto archive = ZipArchive::Open(path, error);
  if (!archive) throw MapLoadError(path, error);
  return archive;
}

// Lowercasing lets "MAPS/X.BSP" match. The length above 9 asks for at least one character between
// "maps/" (5) and ".bsp" (4), so "maps/a.bsp" passes and "maps/.bsp" fails. Searching for '/' from
// index 5 rejects subfolders such as "maps/sub/x.bsp".
bool IsLevelEntry(const std::string& name) {
  std::string lower = Lowercase(name);
  return lower.size() > 9 && lower.starts_with("maps/") && lower.ends_with(".bsp") &&
         lower.find('/', 5) == std::string::npos;
}

}  // namespace

bool MapArchive::IsArchive(const std::string& path) {
  return Lowercase(path).ends_with(ARCHIVE_SUFFIX);
}

bool MapArchive::SplitEntryPath(const std::string& path, std::string& archive, std::string& entry) {
  // Lowercasing keeps the length, so a position found in the copy is the same position in `path`.
  size_t at = Lowercase(path).find(ARCHIVE_SUFFIX + ":");
  // A real file whose name happens to contain ".pk3:" is opened as that file, not split.
  if (at == std::string::npos || FileSystem::FileExists(path)) return false;
  archive = path.substr(0, at + ARCHIVE_SUFFIX.size());
  // For "a.pk3:maps/x.bsp", `at` is 1, so the archive is "a.pk3" and the entry starts after the
  // colon: "maps/x.bsp".
  entry = path.substr(at + ARCHIVE_SUFFIX.size() + 1);
  return true;
}

std::vector<std::string> MapArchive::Levels(const std::string& archive) {
  return Levels(*OpenArchive(archive));
}

std::vector<std::string> MapArchive::Levels(const ZipArchive& archive) {
  std::vector<std::string> levels;
  for (const auto& name : archive.EntryNames()) {
    if (IsLevelEntry(name)) levels.push_back(name);
  }
  return levels;
}

std::string MapArchive::ChooseLevel(const std::vector<std::string>& levels) {
  // Compared case-sensitively with the entry names as the archive stores them, since Levels keeps
  // their original case.
  if (std::find(levels.begin(), levels.end(), DEFAULT_LEVEL) != levels.end()) return DEFAULT_LEVEL;
  return levels.size() == 1 ? levels.front() : std::string();
}

std::string MapArchive::GameFolder(const std::string& path) {
  std::string archive, entry;
  const bool in_archive = SplitEntryPath(path, archive, entry);
  std::filesystem::path folder = std::filesystem::path(in_archive ? archive : path).parent_path();
  // Only plain files climb out of maps/: "game/maps/x.bsp" gives "game". A bare "x.bsp" has an
  // empty parent, which becomes ".".
  if (!in_archive && Lowercase(folder.filename().string()) == "maps") folder = folder.parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

std::string MapArchive::LevelPath(const std::string& path, std::vector<std::string>& levels) {
  levels.clear();
  // Anything not ending in .pk3 passes through unchanged, including ARCHIVE.pk3:ENTRY names, which
  // end in the entry's suffix.
  if (!IsArchive(path)) return path;
  levels = Levels(path);
  const std::string level = ChooseLevel(levels);
  if (level.empty()) {
    throw MapLoadError(path, levels.empty() ? "holds no level (no .bsp file under maps/)"
                                            : "holds several levels; name one as ARCHIVE.pk3:maps/NAME.bsp");
  }
  return path + ":" + level;
}

std::unique_ptr<BinaryStream> MapArchive::OpenLevel(const std::string& path) {
  std::string archive_path, entry, error;
  if (!SplitEntryPath(path, archive_path, entry)) {
    auto stream = BinaryStream::OpenFile(path, error);
    if (!stream) throw MapLoadError(path, error);
    return stream;
  }
  // The archive lives only for this statement. The entry is read whole, up to the map loader's
  // largest file size, before the archive is released.
  auto bytes = OpenArchive(archive_path)->ReadEntry(entry, TBSP::BSP_MAX_FILE_SIZE, error);
  if (!bytes) throw MapLoadError(archive_path, error);
  return std::make_unique<BinaryStream>(std::move(bytes));
}
