#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/bspgen/BspWriter.h"
#include "tools/bspgen/Heightfield.h"
#include "tools/bspgen/LevelBuilder.h"
#include "tools/bspgen/Prng.h"

// Generates a river valley level: ground tiles, water, a road with villages, a forest, a
// bridge, a sky box and the gameplay entities of a two-team game. The same generator makes
// the small demo level and the large benchmark level; only the settings differ.
class Landscape {
public:
  struct Settings {
    int32_t version = 47;
    uint32_t seed = 1;
    float half_x = 4096;  // the ground spans -half_x..half_x and -half_y..half_y
    float half_y = 3072;
    float cell = 128;     // ground cell size
    int tile_cells = 4;   // ground cells along each side of one ground face
    int houses = 12;
    int trees = 60;
    int doors = 1;        // houses that get a door of their own model
  };

  static Settings DemoSettings();
  static Settings LargeSettings();
  static BspWriter Generate(const Settings& settings);

private:
  enum TextureId {
    DIRT_GRASS, SAND, CLIFF_ROCK, CLIFF_MOSS, WATER, TREE_BARK, TREE_LEAVES, ROOF, WALL, ROAD,
    BRIDGE, DOOR, SKY, SUN, CLIP, HAZE, SIWA_WATER, TEXTURE_COUNT
  };
  struct House {
    LevelBuilder::Point mins;
    LevelBuilder::Point maxs;
  };

  explicit Landscape(const Settings& settings);

  void AddTextures();
  float TileSize() const;
  void AddGround();
  TextureId GroundTexture(float x0, float y0, float size, int tile_number) const;
  void AddRiver();
  void AddRoad();
  float RoadY(float x) const;
  void AddVillages();
  float LowestGround(float x, float y, float half_width, float half_depth) const;
  bool NearHouse(float x, float y, float margin) const;
  void AddHouse(const House& house);
  void AddForest();
  void AddBridge();
  void AddCurvedWall(float x, float y);
  void AddCurvedShapes();
  void AddSkyAndHelpers();
  void AddDoors();
  void AddEntities();
  void AddTeamBase(const std::string& team, float x, float facing);
  void AddTrainSpline();
  void AddPointEntity(std::vector<BspWriter::KeyValue> pairs, float x, float y, float lift);

  Settings settings;
  BspWriter writer;
  LevelBuilder builder{writer};
  Heightfield ground;
  Prng random;
  std::vector<House> houses;
};
