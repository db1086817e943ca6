#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ByteBlock.h"
#include "platform/ZipArchive.h"

// The .pk3 archives of a game folder searched as the games search them: the archives in the
// order of their names, a later archive overriding an entry of the same name in an earlier one,
// names compared without regard to letter case ("Textures/Base/Wall.TGA" finds
// "textures/base/wall.tga"). Entry names are only compared, never used as paths.
class GameArchives {
public:
  // Every .pk3 file directly in `folder` (any letter case of the extension), sorted by name
  // without regard to case. An archive that cannot be opened is left out and named with what is
  // wrong in `problems`; a folder that cannot be listed gives no archives and one problem.
  static std::unique_ptr<GameArchives> OpenFolder(const std::string& folder,
                                                  std::vector<std::string>& problems);

  // Adds an archive after those already searched, so that its entries override theirs.
  void Add(std::unique_ptr<ZipArchive> archive, const std::string& path);

  int ArchiveCount() const { return static_cast<int>(archives.size()); }
  const std::vector<std::string>& ArchivePaths() const { return paths; }
  // Whether an entry of this name is in any archive.
  bool Has(const std::string& name) const;
  // The entry that the games would read for `name`, whole, as ZipArchive::ReadEntry reads it;
  // none with the reason in `error`, which names the archive. Several threads may read at once.
  std::unique_ptr<ByteBlock> Read(const std::string& name, int64_t max_size, std::string& error) const;
  // The names of the entries directly in folder `prefix` (for example "scripts/") that end in
  // `suffix`, both without regard to case, each once, in the order of their lowercase names.
  std::vector<std::string> List(const std::string& prefix, const std::string& suffix) const;

  static std::string Lowercase(std::string text);

private:
  struct Location {
    size_t archive;
    std::string name;  // as the archive spells it
  };

  std::vector<std::unique_ptr<ZipArchive>> archives;
  std::vector<std::string> paths;
  std::map<std::string, Location> entries;  // by lowercase name; the last archive wins
};
