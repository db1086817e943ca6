#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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
  // The .pk3 files directly in `folder` (any letter case of the extension), as paths sorted by
  // name without regard to case. False, with what is wrong in `error`, when the folder cannot be
  // listed or holds none ("folder not found", "holds no .pk3 archives").
  static bool FindArchives(const std::string& folder, std::vector<std::string>& paths, std::string& error);
  // The archives at `paths`, searched in that order, each entry checked as it is read. An archive
  // that cannot be opened, an empty file among them, is left out and named with what is wrong
  // in `problems`.
  static std::unique_ptr<GameArchives> Open(const std::vector<std::string>& paths, std::vector<std::string>& problems);
  // FindArchives and Open in one; a folder they find nothing in gives no archives and one
  // problem ("FOLDER: why").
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
  // An entry that is there but cannot be read is counted against its archive (ReadFailures).
  std::unique_ptr<ByteBlock> Read(const std::string& name, int64_t max_size, std::string& error) const;
  // One line for each archive some of whose entries could not be read, in the archives' order:
  // "PATH: 653 entries could not be read, the first: entry scripts/a.shader: CRC error" (each
  // entry counted once, however often it was asked for; the first by name).
  std::vector<std::string> ReadFailures() const;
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
  mutable std::mutex failures_lock;  // reads run on several threads
  // For each archive, its entries that could not be read, each with what was wrong.
  mutable std::vector<std::map<std::string, std::string>> failures;
};
