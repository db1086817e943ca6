#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bsp/TBSP.h"

class TBSPentity;

// A level loaded for a program through LevelFunctions.h: the map object that read it, which owns
// the level's tables, meshes and entity records, so that a program may hold several levels.
class TLevel {
public:
  TBSP map;
  // The map's entity records in file order, for finding one by its number.
  std::vector<const TBSPentity*> entities;

  // Loads a level with the viewer's exclusion words, printing its report when `report`. On
  // failure says why in `error` (naming the file) and returns none, leaving nothing behind;
  // memory that runs out raises std::bad_alloc, again leaving nothing behind.
  static TLevel* LoadLevel(const std::string& path, bool report, std::string& error);
  // Frees the level with whatever of its meshes is still there.
  int FreeLevel();

private:
  friend struct std::default_delete<TLevel>;
  TLevel() = default;
  ~TLevel() = default;
};
