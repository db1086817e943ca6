/*
 * Builds a whole river valley level into one BspWriter through a LevelBuilder, with a Heightfield
 * for the ground and a seeded Prng for villages and forest. Generate fixes the order: textures in
 * TextureId order, then all world geometry, then CloseModel for the world model, then entities,
 * then doors, each door closing a model of its own. Houses are stored as they are placed so the
 * forest and the doors can use them, which puts AddVillages before both. Houses and trees draw
 * from one Prng in call order, so reordering those steps changes the layout for a given seed.
 */
#include "tools/bspgen/Landscape.h"

#include <algorithm>
#include <cmath>

#include "tools/bspgen/CurvedShapes.h"

namespace {

struct TextureInfo {
  const char* name;
  int32_t flags;
  int32_t contents;
};

// Surface flags and content bits as the game's compiler sets them.
constexpr int32_t SURF_SKY = 0x4;
constexpr int32_t SURF_NODRAW = 0x80;
constexpr int32_t CONTENTS_SOLID = 0x1;
constexpr int32_t CONTENTS_WATER = 0x20;
constexpr int32_t CONTENTS_FOG = 0x40;
constexpr int32_t CONTENTS_PLAYERCLIP = 0x10000;

// In the order of Landscape::TextureId. The names carry every class colour word and every
// exclusion word, so a viewer sees each colour and leaves out the sky and the helpers.
constexpr TextureInfo TEXTURES[] = {
    {"textures/terrain/dirt_grass", 0, CONTENTS_SOLID},
    {"textures/desert_sd/sand_wave", 0, CONTENTS_SOLID},
    {"textures/cliffs/cliff_rock", 0, CONTENTS_SOLID},
    {"textures/cliffs/moss_ledge", 0, CONTENTS_SOLID},
    {"textures/liquids/water_river", 0, CONTENTS_WATER},
    {"textures/trees/tree_bark", 0, CONTENTS_SOLID},
    {"textures/trees/tree_leaves", 0, CONTENTS_SOLID},
    {"textures/roofs/roof_tiles", 0, CONTENTS_SOLID},
    {"textures/village/wall_plaster", 0, CONTENTS_SOLID},
    {"textures/roads/road_cobble", 0, CONTENTS_SOLID},
    {"textures/bridges/stone_arch", 0, CONTENTS_SOLID},
    {"textures/doors/door_wood", 0, CONTENTS_SOLID},
    {"textures/skies/sky_blue", SURF_SKY, CONTENTS_SOLID},
    {"textures/skies/sun_disc", SURF_SKY | SURF_NODRAW, 0},
    {"textures/common/clip", SURF_NODRAW, CONTENTS_PLAYERCLIP},
    {"textures/effects/haze_dust", 0, CONTENTS_FOG},
    {"textures/liquids/siwa_water_fx", 0, CONTENTS_WATER},
};

constexpr float SKY_HEIGHT = 1024;
constexpr float ROAD_HALF_WIDTH = 96;
constexpr float ROAD_STEP = 128;
constexpr float SPLINE_STEP = 1024;

// Each coordinate is rounded to the nearest whole unit and separated by spaces, the form entity
// origins take.
std::string Origin(float x, float y, float z) {
  return std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)) + " " +
         std::to_string(std::lround(z));
}

// A level rectangle at height z, its corners counter-clockwise seen from above.
std::vector<LevelBuilder::Point> Rectangle(float x0, float y0, float x1, float y1, float z) {
  return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}

}  // namespace

// The default Settings: half extents 4096 by 3072, 512-unit ground faces, 12 houses, 60 trees and
// one door.
Landscape::Settings Landscape::DemoSettings() { return {}; }

// Keeps the demo's 512-unit ground face (64 times 8) over a 16384-unit square, giving 32 by 32
// faces against the demo's 16 by 12.
Landscape::Settings Landscape::LargeSettings() {
  Settings large;
  large.seed = 2;
  large.half_x = 8192;
  large.half_y = 8192;
  large.cell = 64;
  large.tile_cells = 8;
  large.houses = 120;
  large.trees = 4850;
  large.doors = 24;
  return large;
}

// Members initialise in declaration order, so writer exists before builder takes it. The placement
// Prng gets a seed derived from, but distinct from, the ground's.
Landscape::Landscape(const Settings& settings)
    : settings(settings),
      ground(settings.seed, settings.half_x, settings.half_y),
      random(settings.seed * 7919u + 17u) {
  writer.version = settings.version;
}

BspWriter Landscape::Generate(const Settings& settings) {
  Landscape level(settings);
  level.AddTextures();
  level.AddGround();
  level.AddRiver();
  level.AddRoad();
  level.AddVillages();
  level.AddForest();
  level.AddBridge();
  level.AddCurvedShapes();
  level.AddSkyAndHelpers();
  // Closes everything added so far as one model, the world. Each door added after this becomes a
  // model of its own.
  level.builder.CloseModel();
  level.AddEntities();
  level.AddDoors();
  // Real files end the entity text with a zero byte.
  level.writer.entities.push_back('\0');
  return std::move(level.writer);
}

void Landscape::AddTextures() {
  for (const auto& texture : TEXTURES) builder.AddTexture(texture.name, texture.flags, texture.contents);
}

float Landscape::TileSize() const { return settings.cell * static_cast<float>(settings.tile_cells); }

void Landscape::AddGround() {
  float size = TileSize();
  // Whole tiles only: in the demo, 8192 / 512 gives 16 columns and 6144 / 512 gives 12 rows.
  int columns = static_cast<int>(2 * settings.half_x / size);
  int rows = static_cast<int>(2 * settings.half_y / size);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      float x0 = -settings.half_x + static_cast<float>(column) * size;
      float y0 = -settings.half_y + static_cast<float>(row) * size;
      // The row-major tile number only feeds the moss choice in GroundTexture.
      builder.AddGroundTile(GroundTexture(x0, y0, size, row * columns + column), ground, x0, y0,
                            settings.cell, settings.tile_cells);
    }
  }
}

// Samples the tile's centre and four corners and keeps the lowest height and the steepest slope. A
// slope above 0.6 gives cliff, with moss on every third tile number. Otherwise a lowest point less
// than 40 above water gives sand, and anything else gives grass.
Landscape::TextureId Landscape::GroundTexture(float x0, float y0, float size, int tile_number) const {
  float lowest = ground.Height(x0 + size / 2, y0 + size / 2);
  float steepest = ground.Slope(x0 + size / 2, y0 + size / 2);
  for (float dx : {0.0f, size}) {
    for (float dy : {0.0f, size}) {
      lowest = std::min(lowest, ground.Height(x0 + dx, y0 + dy));
      steepest = std::max(steepest, ground.Slope(x0 + dx, y0 + dy));
    }
  }
  if (steepest > 0.6f) return tile_number % 3 == 0 ? CLIFF_MOSS : CLIFF_ROCK;
  if (lowest < ground.WaterLevel() + 40) return SAND;
  return DIRT_GRASS;
}

void Landscape::AddRiver() {
  float size = TileSize();
  // Each strip is one tile long, follows the centre line at both ends, and reaches 1.5 river half
  // widths to each side, flat at water level.
  float half_width = ground.RiverHalfWidth() * 1.5f;
  float z = ground.WaterLevel();
  for (float x0 = -settings.half_x; x0 < settings.half_x; x0 += size) {
    float x1 = x0 + size;
    float y0 = ground.RiverY(x0), y1 = ground.RiverY(x1);
    builder.AddPolygon(WATER, {{x0, y0 - half_width, z}, {x1, y1 - half_width, z},
                               {x1, y1 + half_width, z}, {x0, y0 + half_width, z}});
  }
}

float Landscape::RoadY(float x) const {
  // On the flat land between the river bank and the plateau.
  return ground.RiverY(x) + ground.RiverHalfWidth() * 2.5f + 300;
}

void Landscape::AddRoad() {
  // Enough to stay above the ground that bulges between the road's corners.
  const float lift = 12;
  float end = settings.half_x * 0.92f;
  // Stops at 92% of half_x with whole 128-unit segments only; the demo's end of 3768.32 gives 58
  // segments.
  for (float x0 = -end; x0 + ROAD_STEP <= end; x0 += ROAD_STEP) {
    float x1 = x0 + ROAD_STEP;
    float y0 = RoadY(x0), y1 = RoadY(x1);
    auto on_ground = [&](float x, float y) -> LevelBuilder::Point {
      return {x, y, ground.Height(x, y) + lift};
    };
    builder.AddPolygon(ROAD, {on_ground(x0, y0 - ROAD_HALF_WIDTH), on_ground(x1, y1 - ROAD_HALF_WIDTH),
                              on_ground(x1, y1 + ROAD_HALF_WIDTH), on_ground(x0, y0 + ROAD_HALF_WIDTH)});
  }
}

void Landscape::AddVillages() {
  // At most 100 tries per house, so the loop ends even when too few spots qualify, leaving fewer
  // houses than asked for.
  int attempts = settings.houses * 100;
  while (static_cast<int>(houses.size()) < settings.houses && attempts-- > 0) {
    float x = random.Uniform(-settings.half_x * 0.88f, settings.half_x * 0.88f);
    float side = random.Below(2) == 0 ? -1.0f : 1.0f;
    // The house centre lies 200 to 1400 units beyond the road's edge, on a randomly chosen side.
    float y = RoadY(x) + side * random.Uniform(ROAD_HALF_WIDTH + 200, ROAD_HALF_WIDTH + 1400);
    float half_width = random.Uniform(96, 160), half_depth = random.Uniform(80, 128);
    float base = LowestGround(x, y, half_width, half_depth);
    // A spot qualifies only if it is clear of the bank blend by half the house depth, at least 40
    // above water at its lowest sample, and its centre slope is under 0.25.
    bool above_banks = std::abs(y - ground.RiverY(x)) > ground.RiverHalfWidth() * 2.5f + half_depth;
    bool dry_and_flat = above_banks && base > ground.WaterLevel() + 40 && ground.Slope(x, y) < 0.25f;
    // NearHouse checks only the new centre against each placed house grown by the margin.
    if (!dry_and_flat || NearHouse(x, y, std::max(half_width, half_depth) + 64)) continue;
    // Walls start 16 below the lowest ground so that no corner floats, and they rise 160 to 224
    // above that ground.
    House house{{x - half_width, y - half_depth, base - 16},
                {x + half_width, y + half_depth, base + random.Uniform(160, 224)}};
    // Kept for NearHouse, AddForest and AddDoors.
    houses.push_back(house);
    AddHouse(house);
  }
}

float Landscape::LowestGround(float x, float y, float half_width, float half_depth) const {
  float lowest = ground.Height(x, y);
  for (float dx : {-half_width, half_width}) {
    for (float dy : {-half_depth, half_depth}) lowest = std::min(lowest, ground.Height(x + dx, y + dy));
  }
  return lowest;
}

bool Landscape::NearHouse(float x, float y, float margin) const {
  return std::any_of(houses.begin(), houses.end(), [&](const House& house) {
    // Strict comparisons, so a point exactly on the grown border does not count as near.
    return x > house.mins[0] - margin && x < house.maxs[0] + margin && y > house.mins[1] - margin &&
           y < house.maxs[1] + margin;
  });
}

// Walls as a box, a gable roof of two sloping polygons with a small overhang, and the two
// gable triangles that close the roof at its ends.
void Landscape::AddHouse(const House& house) {
  const auto& [x0, y0, z0] = house.mins;
  const auto& [x1, y1, top] = house.maxs;
  const float overhang = 16;
  // The ridge runs along x over the middle of the y extent, 0.6 times that extent above the wall
  // top; a house 200 deep gets a ridge 120 higher.
  float middle = (y0 + y1) / 2, ridge = top + (y1 - y0) * 0.6f;
  builder.AddBox(WALL, house.mins, house.maxs);
  // Each slope is wound counter-clockwise seen from outside, so its normal points up and away from
  // the ridge.
  builder.AddPolygon(ROOF, {{x0 - overhang, y0 - overhang, top}, {x1 + overhang, y0 - overhang, top},
                            {x1 + overhang, middle, ridge}, {x0 - overhang, middle, ridge}});
  builder.AddPolygon(ROOF, {{x1 + overhang, y1 + overhang, top}, {x0 - overhang, y1 + overhang, top},
                            {x0 - overhang, middle, ridge}, {x1 + overhang, middle, ridge}});
  // The gable at x0 faces -x and the one at x1 faces +x, both counter-clockwise from outside.
  builder.AddPolygon(WALL, {{x0, y1, top}, {x0, y0, top}, {x0, middle, ridge}});
  builder.AddPolygon(WALL, {{x1, y0, top}, {x1, y1, top}, {x1, middle, ridge}});
}

void Landscape::AddForest() {
  int planted = 0;
  int attempts = settings.trees * 100;
  while (planted < settings.trees && attempts-- > 0) {
    // Far enough from the border that no crown reaches past the ground.
    float x = random.Uniform(-settings.half_x + 128, settings.half_x - 128);
    float y = random.Uniform(-settings.half_y + 128, settings.half_y - 128);
    float base = ground.Height(x, y);
    // Trees need 50 above water, stricter than houses, but tolerate slopes up to 0.5.
    bool dry_and_flat = base > ground.WaterLevel() + 50 && ground.Slope(x, y) < 0.5f;
    // Trees keep 120 clear of the road's edge and of every house box.
    bool in_the_way = std::abs(y - RoadY(x)) < ROAD_HALF_WIDTH + 120 || NearHouse(x, y, 120);
    if (!dry_and_flat || in_the_way) continue;
    float trunk_top = base + random.Uniform(96, 160);
    // A trunk 24 units square, sunk 8 into the ground.
    builder.AddBox(TREE_BARK, {x - 12, y - 12, base - 8}, {x + 12, y + 12, trunk_top});
    // The crown starts 24 below the trunk top so the two overlap.
    float crown_base = trunk_top - 24;
    // Keeps the crown's apex at least 64 below the sky.
    float crown_height = std::min(random.Uniform(192, 320), SKY_HEIGHT - 64 - crown_base);
    builder.AddCone(TREE_LEAVES, {x, y, crown_base}, random.Uniform(64, 112), crown_height, 6);
    ++planted;
  }
}

void Landscape::AddBridge() {
  // Same x as the func_constructible in AddEntities.
  float x = settings.half_x * 0.1f;
  float river = ground.RiverY(x);
  float reach = ground.RiverHalfWidth() * 1.8f;
  float south = river - reach, north = river + reach;
  float arch = ground.WaterLevel() + 160;
  std::array<LevelBuilder::Point, 9> controls;
  // Rows run south, centre line, north; columns sit across x at 96-unit spacing. Lifting the
  // middle row to water + 160 bends the patch into an arch. A quadratic patch peaks at (south + 2
  // x middle + north) / 4, so with both feet at 64 the deck top is (64 + 448 + 64) / 4 = 144.
  for (int column = 0; column < 3; ++column) {
    float cx = x + static_cast<float>(column - 1) * 96;
    controls[column] = {cx, south, ground.Height(cx, south)};
    controls[3 + column] = {cx, river, arch};
    controls[6 + column] = {cx, north, ground.Height(cx, north)};
  }
  builder.AddPatch(BRIDGE, controls);
  // At the red base's x, 700 beyond the road.
  AddCurvedWall(-settings.half_x * 0.75f, RoadY(-settings.half_x * 0.75f) + 700);
}

// A quarter circle of wall as a patch: three rows of height, three points along the arc.
void Landscape::AddCurvedWall(float x, float y) {
  const float radius = 256;
  float base = ground.Height(x, y);
  std::array<LevelBuilder::Point, 9> controls;
  // A quarter circle around (x, y) from its +x end to its +y end, with the middle point at the
  // corner where the end tangents meet. Rows are 64 apart starting 8 below ground, so the wall
  // stands 128 high.
  for (int row = 0; row < 3; ++row) {
    float z = base - 8 + static_cast<float>(row) * 64;
    controls[row * 3] = {x + radius, y, z};
    controls[row * 3 + 1] = {x + radius, y + radius, z};
    controls[row * 3 + 2] = {x, y + radius, z};
  }
  builder.AddPatch(WALL, controls);
}

// Patches larger than one piece, as real levels have them: a column beside each team's base and
// an arch over the road.
void Landscape::AddCurvedShapes() {
  // At the team bases' x, 160 beyond the road: radius 24, 192 high, sunk 8.
  for (float x : {-settings.half_x * 0.75f, settings.half_x * 0.75f}) {
    float y = RoadY(x) + 160;
    CurvedShapes::Grid column = CurvedShapes::Column({x, y, ground.Height(x, y) - 8}, 24, 192);
    builder.AddPatch(WALL, column.width, column.height, column.controls);
  }
  float arch_x = settings.half_x * 0.3f, road_y = RoadY(arch_x);
  // A radius of 160 puts the feet at road_y ± 160, which is 64 past each road edge. The arch is 48
  // deep along x.
  CurvedShapes::Grid arch = CurvedShapes::Arch(arch_x, road_y, ground.Height(arch_x, road_y) - 8, ROAD_HALF_WIDTH + 64, 48);
  builder.AddPatch(BRIDGE, arch.width, arch.height, arch.controls);
}

// The sky box faces inwards; the helper faces (player clip, fog, sun, a special pond) are
// the kinds of faces a viewer leaves out.
void Landscape::AddSkyAndHelpers() {
  // The box extends 64 beyond the ground on each side.
  float x0 = -settings.half_x - 64, x1 = settings.half_x + 64;
  float y0 = -settings.half_y - 64, y1 = settings.half_y + 64;
  const float top = SKY_HEIGHT;
  // Wound clockwise seen from above, so the normal points down into the level.
  builder.AddPolygon(SKY, {{x0, y0, top}, {x0, y1, top}, {x1, y1, top}, {x1, y0, top}});
  const std::array<std::array<float, 2>, 4> corners = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto& [ax, ay] = corners[i];
    const auto& [bx, by] = corners[(i + 1) % corners.size()];
    // The corners run counter-clockwise from above, and each wall goes from b to a so its normal
    // points inward. The walls run from z = 0 to the sky.
    builder.AddPolygon(SKY, {{bx, by, 0}, {ax, ay, 0}, {ax, ay, top}, {bx, by, top}});
  }
  builder.AddPolygon(SUN, Rectangle(-256, -256, 256, 256, top - 32));
  float clip_y = settings.half_y - 32;
  // Spans the full width, 32 inside the north edge, from z = 0 to the sky.
  builder.AddPolygon(CLIP, {{x1, clip_y, 0}, {x0, clip_y, 0}, {x0, clip_y, top}, {x1, clip_y, top}});
  float river = ground.RiverY(0), reach = ground.RiverHalfWidth() * 2;
  // 1024 wide over the river at x = 0, reaching two half widths to each side, 200 above water.
  builder.AddPolygon(HAZE, Rectangle(-512, river - reach, 512, river + reach, ground.WaterLevel() + 200));
  float pond_x = settings.half_x * 0.5f, pond_y = settings.half_y * 0.8f;
  // At 0.5 and 0.8 of the half extents, 4 above the ground there.
  builder.AddPolygon(SIWA_WATER, Rectangle(pond_x - 128, pond_y - 128, pond_x + 128, pond_y + 128,
                                           ground.Height(pond_x, pond_y) + 4));
}

// Each door is a model of its own, in the middle of its house's south wall.
void Landscape::AddDoors() {
  // The first houses placed get the doors; there are fewer doors if there are fewer houses.
  int doors = std::min(settings.doors, static_cast<int>(houses.size()));
  for (int i = 0; i < doors; ++i) {
    const House& house = houses[static_cast<size_t>(i)];
    // mins[2] is base - 16, so adding 16 gives the lowest ground under the house.
    float x = (house.mins[0] + house.maxs[0]) / 2, y = house.mins[1], z = house.mins[2] + 16;
    // 64 wide and 112 tall, straddling the wall plane from 8 outside to 4 inside.
    builder.AddBox(DOOR, {x - 32, y - 8, z}, {x + 32, y + 4, z + 112});
    // Closing right after the box makes a model holding only this face; "*" plus its index refers
    // to it.
    int32_t model = builder.CloseModel();
    writer.AddEntity({{"classname", "func_door"}, {"model", "*" + std::to_string(model)},
                      {"angle", "90"}, {"targetname", "door_" + std::to_string(model)}});
  }
}

void Landscape::AddEntities() {
  // The worldspawn is added first, ahead of every other entity.
  writer.AddEntity({{"classname", "worldspawn"}, {"message", "Tarvik river valley"},
                    {"_color", "1 0.95 0.85"}, {"ambient", "8"}});
  // AddPointEntity lifts each origin above the ground at its x and y; this spawn stands 24 above
  // the road at x = 0.
  AddPointEntity({{"classname", "info_player_deathmatch"}, {"angle", "90"}}, 0, RoadY(0), 24);
  // Bases at ±0.75 half_x: red faces angle 0 toward +x, and blue faces 180.
  AddTeamBase("red", -settings.half_x * 0.75f, 0);
  AddTeamBase("blue", settings.half_x * 0.75f, 180);
  float bridge_x = settings.half_x * 0.1f;
  AddPointEntity({{"classname", "func_constructible"}, {"targetname", "bridge_build"},
                  {"spawnflags", "4"}},
                 bridge_x, ground.RiverY(bridge_x), 96);
  AddPointEntity({{"classname", "team_WOLF_objective"}, {"description", "Village Square"}},
                 0, RoadY(0) + 500, 16);
  float checkpoint_x = -settings.half_x * 0.3f;
  AddPointEntity({{"classname", "team_WOLF_checkpoint"}, {"angle", "270"}}, checkpoint_x,
                 RoadY(checkpoint_x) + 320, 0);
  for (const auto& [x, color] : {std::pair{-0.4f, "1 0.8 0.6"}, std::pair{0.0f, "0.9 0.9 1"},
                                 std::pair{0.4f, "1 0.999 0.5"}}) {
    // Three lights along the road at -0.4, 0 and 0.4 of half_x, 160 on the river side of it and
    // 180 above the ground.
    AddPointEntity({{"classname", "light"}, {"light", "300"}, {"_color", color}},
                   settings.half_x * x, RoadY(settings.half_x * x) - 160, 180);
  }
  float model_x = settings.half_x * 0.2f;
  AddPointEntity({{"classname", "misc_gamemodel"}, {"model", "models/mapobjects/tree/pine.md3"},
                  {"modelscale", "1.5"}, {"angles", "0 35 0"}},
                 model_x, RoadY(model_x) + 400, 0);
  AddTrainSpline();
}

// Spawn points in a row facing the enemy, the team's flag behind them, and a supply and a
// health cabinet at the sides.
void Landscape::AddTeamBase(const std::string& team, float x, float facing) {
  // 420 beyond the road.
  float y = RoadY(x) + 420;
  std::string spawn = "team_CTF_" + team + "spawn";
  std::string angle = std::to_string(static_cast<int>(facing));
  for (int i = 0; i < 4; ++i) {
    // Four spawns at y - 144, y - 48, y + 48 and y + 144.
    AddPointEntity({{"classname", spawn}, {"angle", angle}}, x, y - 144 + static_cast<float>(i) * 96, 40);
  }
  // Facing 0 puts the flag 256 toward -x; any other facing puts it toward +x.
  float behind = facing == 0 ? -256.0f : 256.0f;
  AddPointEntity({{"classname", "team_CTF_" + team + "flag"}}, x + behind, y, 24);
  AddPointEntity({{"classname", "misc_cabinet_supply"}, {"angle", angle}}, x, y - 320, 40);
  AddPointEntity({{"classname", "misc_cabinet_health"}, {"angle", angle}}, x, y + 320, 40);
}

// Main points every SPLINE_STEP along the road with a control point between each two.
void Landscape::AddTrainSpline() {
  float end = settings.half_x * 0.8f;
  // Demo: end 3276.8 and 6553.6 / 1024 = 6.4 give 6 steps, so 7 main points ending at 2867.2 and 6
  // control points.
  int steps = static_cast<int>(2 * end / SPLINE_STEP);
  for (int i = 0; i <= steps; ++i) {
    float x = -end + static_cast<float>(i) * SPLINE_STEP;
    std::string name = "train_" + std::to_string(i);
    bool last = i == steps;
    std::vector<BspWriter::KeyValue> main = {{"classname", "info_train_spline_main"}, {"targetname", name}};
    // Each main point targets the next one; the last has no target and no control point.
    if (!last) main.push_back({"target", "train_" + std::to_string(i + 1)});
    AddPointEntity(main, x, RoadY(x), 16);
    if (last) continue;
    float control_x = x + SPLINE_STEP / 2;
    AddPointEntity({{"classname", "info_train_spline_control"}, {"targetname", name + "_control"}},
                   control_x, RoadY(control_x), 16);
  }
}

void Landscape::AddPointEntity(std::vector<BspWriter::KeyValue> pairs, float x, float y, float lift) {
  // The origin is appended to this copy of the pairs, at the ground height plus lift.
  pairs.push_back({"origin", Origin(x, y, ground.Height(x, y) + lift)});
  writer.AddEntity(pairs);
}
