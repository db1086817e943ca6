/*
 * Collects the .pk3 archives of a folder in name order and merges their entry lists into one map
 * keyed by lowercase name, where each archive added replaces the locations held by earlier ones. A
 * read looks the name up there and goes straight to the one archive that holds it. Failed reads
 * are recorded per archive under a mutex, in a vector kept parallel to the archive and path lists,
 * and ReadFailures summarises them.
 */
#include "platform/GameArchives.h"

#include <algorithm>
#include <cctype>

#include "platform/FileSystem.h"

std::string GameArchives::Lowercase(std::string text) {
  // The cast to unsigned char keeps bytes above 127 valid input for std::tolower.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool GameArchives::FindArchives(const std::string& folder, std::vector<std::string>& paths, std::string& error) {
  std::vector<std::string> names;
  if (!FileSystem::ListFiles(folder, names, error)) return false;
  // The test is made on the lowercase name, so "PAK0.PK3" is kept too.
  std::erase_if(names, [](const std::string& name) { return !Lowercase(name).ends_with(".pk3"); });
  if (names.empty()) {
    error = "holds no .pk3 archives";
    return false;
  }
  // The games load pak0 before pak1 and so on, and a later archive's file replaces an earlier one's.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return Lowercase(a) < Lowercase(b);
  });
  // The paths are appended to whatever the caller's vector already holds.
  for (const auto& name : names) paths.push_back(folder + "/" + name);
  return true;
}

std::unique_ptr<GameArchives> GameArchives::Open(const std::vector<std::string>& paths,
                                                 std::vector<std::string>& problems) {
  // Never null: when every archive is refused, the result simply holds none.
  auto result = std::make_unique<GameArchives>();
  for (const auto& path : paths) {
    std::string error;
    // A game's archives hold thousands of files, of which a level reads a few dozen.
    auto archive = ZipArchive::Open(path, error, ZipArchive::Checks::EACH_ENTRY);
    if (!archive) {
      problems.push_back(path + ": " + error);
      continue;
    }
    result->Add(std::move(archive), path);
  }
  return result;
}

std::unique_ptr<GameArchives> GameArchives::OpenFolder(const std::string& folder,
                                                       std::vector<std::string>& problems) {
  std::vector<std::string> paths;
  std::string error;
  if (!FindArchives(folder, paths, error)) problems.push_back(folder + ": " + error);
  return Open(paths, problems);
}

void GameArchives::Add(std::unique_ptr<ZipArchive> archive, const std::string& path) {
  // The archive's index is its position once it is pushed below, which Location keeps so the
  // archive can be found again.
  const size_t index = archives.size();
  for (const auto& name : archive->EntryNames()) {
    // Folders are entries too in many archives; they hold no file to read.
    if (name.ends_with('/')) continue;
    // insert_or_assign overwrites the earlier archive's location, so "Maps/a.bsp" in pak1 hides
    // "maps/A.bsp" in pak0.
    entries.insert_or_assign(Lowercase(name), Location{index, name});
  }
  archives.push_back(std::move(archive));
  paths.push_back(path);
  // An empty failure map keeps failures indexed like archives and paths.
  failures.emplace_back();
}

bool GameArchives::Has(const std::string& name) const { return entries.contains(Lowercase(name)); }

std::unique_ptr<ByteBlock> GameArchives::Read(const std::string& name, int64_t max_size,
                                              std::string& error) const {
  auto found = entries.find(Lowercase(name));
  if (found == entries.end()) {
    error = "no entry " + name + " in the game's archives";
    return nullptr;
  }
  const Location& location = found->second;
  auto bytes = archives[location.archive]->ReadEntry(location.name, max_size, error);
  if (bytes) return bytes;
  const std::lock_guard<std::mutex> hold(failures_lock);
  // Keyed by entry name, so an entry that fails again is counted once; the lock covers only the
  // failure record, not the read.
  failures[location.archive].emplace(location.name, error);
  error = paths[location.archive] + ": " + error;
  return nullptr;
}

std::vector<std::string> GameArchives::ReadFailures() const {
  const std::lock_guard<std::mutex> hold(failures_lock);
  std::vector<std::string> lines;
  for (size_t a = 0; a < failures.size(); ++a) {
    const auto& failed = failures[a];
    if (failed.empty()) continue;
    // The map is ordered by name, so begin() gives the first failed entry by name.
    const std::string& first = failed.begin()->second;
    lines.push_back(paths[a] + ": " +
                    (failed.size() == 1 ? "1 entry could not be read: " + first
                                        : std::to_string(failed.size()) + " entries could not be read, the first: " + first));
  }
  return lines;
}

std::vector<std::string> GameArchives::List(const std::string& prefix, const std::string& suffix) const {
  const std::string folder = Lowercase(prefix);
  const std::string ending = Lowercase(suffix);
  std::vector<std::string> names;
  // The map is ordered by lowercase name, so the folder's entries lie together.
  for (auto it = entries.lower_bound(folder); it != entries.end() && it->first.starts_with(folder); ++it) {
    const std::string& lower = it->first;
    // The search for '/' starts after the prefix: with "scripts/", "scripts/a.shader" is listed
    // but "scripts/old/b.shader" is not.
    if (lower.ends_with(ending) && lower.find('/', folder.size()) == std::string::npos) {
      names.push_back(it->second.name);
    }
  }
  return names;
}
