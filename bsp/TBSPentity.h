#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bsp/TBSP.h"

// One entity block of the map's entity text. Positions are in file axes with y as the
// height: x and z are the file's horizontal x and y, already floored.
class TBSPentity : public TBSP {
public:
  std::string ClassName;
  std::string target;
  std::string targetname;
  int32_t spawnflags = 0;
  std::string model;
  float Scale = 0;
  float angle = 0;
  float pitch = 0;
  float yaw = 0;
  float roll = 0;
  float x = 0;
  float y = 0;
  float z = 0;
  int32_t r = 0, g = 0, b = 0;
  // Every key of the block with its value, in file order, as the file writes them (the fields
  // above are read from the block's normalised text instead).
  std::vector<std::pair<std::string, std::string>> key_values;

  // Appends the new record to the end of `list`, the BSP_EntityList of the map it belongs to.
  explicit TBSPentity(LinkedList<TBSPentity>& list);

  // Takes the record out of its map's BSP_EntityList; afterwards nothing sees it, and its
  // map no longer deletes it.
  int Remove();
  bool Listed() const { return place.list != nullptr; }

  ListPlace<TBSPentity> place;
};
