#pragma once

#include <memory>
#include <string>
#include <vector>

class BinaryStream;
class ZipArchive;

// Levels inside .pk3 archives, the zip files in which the games ship their levels. A level in an
// archive is named ARCHIVE.pk3:maps/NAME.bsp, and the loader opens such a name as it opens a
// file. Problems throw MapLoadError naming the archive.
class MapArchive {
public:
  // Whether `path` names an archive as a whole: it ends in ".pk3", in any letter case.
  static bool IsArchive(const std::string& path);
  // Splits ARCHIVE.pk3:ENTRY after the first ".pk3" that a colon follows. False when `path` is
  // no such name, or when a file of that very name exists.
  static bool SplitEntryPath(const std::string& path, std::string& archive, std::string& entry);
  // The levels an archive holds: its .bsp entries directly under maps/, in archive order.
  static std::vector<std::string> Levels(const std::string& archive);
  static std::vector<std::string> Levels(const ZipArchive& archive);
  // The level the viewer opens in an archive: maps/goldrush.bsp when it is there, otherwise the
  // only level; empty when there are several or none.
  static std::string ChooseLevel(const std::vector<std::string>& levels);
  // The game folder a level belongs to, whose archives hold its textures: the folder of the
  // archive for ARCHIVE.pk3:ENTRY, the folder above maps/ for GAME/maps/NAME.bsp, otherwise the
  // level's own folder.
  static std::string GameFolder(const std::string& path);
  // The level `path` stands for: itself, or for an archive named alone the level ChooseLevel picks
  // in it, as ARCHIVE.pk3:ENTRY. Throws MapLoadError naming the archive when it cannot be read,
  // holds no level, or holds several without the default; `levels` then lists those it holds.
  static std::string LevelPath(const std::string& path, std::vector<std::string>& levels);
  // A level file, or an entry named ARCHIVE.pk3:ENTRY read straight into the stream's buffer.
  static std::unique_ptr<BinaryStream> OpenLevel(const std::string& path);
};
