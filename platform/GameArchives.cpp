#include "platform/GameArchives.h"

#include <algorithm>
#include <cctype>

#include "platform/FileSystem.h"

std::string GameArchives::Lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::unique_ptr<GameArchives> GameArchives::OpenFolder(const std::string& folder,
                                                       std::vector<std::string>& problems) {
  auto result = std::make_unique<GameArchives>();
  std::vector<std::string> names;
  std::string error;
  if (!FileSystem::ListFiles(folder, names, error)) {
    problems.push_back(folder + ": " + error);
    return result;
  }
  std::erase_if(names, [](const std::string& name) { return !Lowercase(name).ends_with(".pk3"); });
  // The games load pak0 before pak1 and so on, and a later archive's file replaces an earlier one's.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return Lowercase(a) < Lowercase(b);
  });
  for (const auto& name : names) {
    const std::string path = folder + "/" + name;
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

void GameArchives::Add(std::unique_ptr<ZipArchive> archive, const std::string& path) {
  const size_t index = archives.size();
  for (const auto& name : archive->EntryNames()) {
    // Folders are entries too in many archives; they hold no file to read.
    if (name.ends_with('/')) continue;
    entries.insert_or_assign(Lowercase(name), Location{index, name});
  }
  archives.push_back(std::move(archive));
  paths.push_back(path);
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
  if (!bytes) error = paths[location.archive] + ": " + error;
  return bytes;
}

std::vector<std::string> GameArchives::List(const std::string& prefix, const std::string& suffix) const {
  const std::string folder = Lowercase(prefix);
  const std::string ending = Lowercase(suffix);
  std::vector<std::string> names;
  // The map is ordered by lowercase name, so the folder's entries lie together.
  for (auto it = entries.lower_bound(folder); it != entries.end() && it->first.starts_with(folder); ++it) {
    const std::string& lower = it->first;
    if (lower.ends_with(ending) && lower.find('/', folder.size()) == std::string::npos) {
      names.push_back(it->second.name);
    }
  }
  return names;
}
