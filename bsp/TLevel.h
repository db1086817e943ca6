#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bsp/TBSP.h"

class TBSPentity;
class TMesh;

// A level loaded for a program through LevelFunctions.h: the map object that read it, its two
// meshes and its entity records, which it owns, so that a program may hold several levels.
class TLevel {
public:
  TBSP map;
  TMesh* bright_mesh = nullptr;
  TMesh* color_mesh = nullptr;
  // The entity records of the level in file order, taken off TBSP::BSP_EntityList.
  std::vector<TBSPentity*> entities;

  // Loads a level with the viewer's exclusion words, printing its report when `report`. On
  // failure says why in `error` (naming the file) and returns none, leaving nothing behind.
  static TLevel* LoadLevel(const std::string& path, bool report, std::string& error);
  // Frees the meshes and the entity records, then the level itself.
  int FreeLevel();

private:
  TLevel() = default;
  ~TLevel();
};
