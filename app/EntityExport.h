#pragma once

#include <string>
#include <vector>

#include "app/LevelEntities.h"

class TBSP;

// Writes a level's entities to a file for level pages and scripts: every block with its class,
// target name, place and all its keys, in the order of the entity text.
//
// CSV (RFC 4180, one line per entity after a header): index, classname, targetname, x, y, z
// (the origin in the file's axes, else the middle of the entity's brush model, else empty) and
// keys, all pairs as the entity text writes them ("key" "value" "key" "value"...).
// JSON: an array of objects {"index", "classname", "targetname", "origin": [x, y, z] or null,
// "keys": {"key": "value", ...}}, in UTF-8 (bytes that are not UTF-8 are read as Latin-1).
class EntityExport {
public:
  enum class Format { CSV, JSON };

  // The format the file name asks for by its extension (.csv or .json, any letter case).
  static bool FormatOf(const std::string& path, Format& format);
  // The entities of the loaded `map`, whose brush models place those without an origin.
  static std::string Csv(const std::vector<LevelEntity>& entities, const TBSP& map);
  static std::string Json(const std::vector<LevelEntity>& entities, const TBSP& map);
  // Writes the file in the format its name asks for, as AtomicFileWriter does: what was at the
  // path is kept when the file cannot be written. False, with the reason in `error`, when it
  // cannot.
  static bool Write(const std::string& path, const std::vector<LevelEntity>& entities, const TBSP& map,
                    std::string& error);
};
