/*
 * LoadLevel passes the call on to TLevel::LoadLevel and keeps its error text in a file-wide
 * string, which LevelError returns. The other functions read the level's figures, meshes and
 * entity records, and they return 0, "" or null when the level is missing or an entity or key
 * number is out of range.
 */
#include "bsp/LevelFunctions.h"

#include "bsp/TBSPentity.h"
#include "bsp/TLevel.h"
#include "engine/api/tarvik.h"

namespace {

// This is cleared before each load, so it holds only what the latest LoadLevel wrote.
std::string last_error;

// Entity number `entity` (from 1) of the level, or none.
const TBSPentity* Entity(const TLevel* level, int entity) {
  // Entity 1 is index 0; 0, negative numbers and numbers above the count give null.
  if (level == nullptr || entity < 1 || entity > static_cast<int>(level->entities.size())) return nullptr;
  return level->entities[static_cast<size_t>(entity - 1)];
}

}  // namespace

TLevel* LoadLevel(const std::string& file, int report) {
  last_error.clear();
  return TLevel::LoadLevel(file, report != 0, last_error);
}

std::string LevelError() { return last_error; }

TMesh* LevelMesh(TLevel* level, int mesh) {
  if (level == nullptr) return nullptr;
  // Mesh 1 is bright_mesh and mesh 2 is color_mesh; any other number gives null, as does a mesh
  // the level no longer holds.
  return mesh == 1 ? level->map.bright_mesh.get() : mesh == 2 ? level->map.color_mesh.get() : nullptr;
}

int LevelInfo(TLevel* level, int figure) {
  if (level == nullptr) return 0;
  const TBSP& map = level->map;
  // Each LEVEL_ constant reads one field of the map; any other number falls through to 0.
  switch (figure) {
    case LEVEL_VERSION: return map.BSP_Version;
    case LEVEL_ENTITIES: return map.BSP_EntityCount;
    case LEVEL_TEXTURES: return map.BSP_TextureCount;
    case LEVEL_MODELS: return map.BSP_ModelCount;
    case LEVEL_VERTICES: return map.BSP_VertexCount;
    case LEVEL_FACES: return map.BSP_FaceCount;
    case LEVEL_PARSE_MS: return map.BSP_ParseTime;
    case LEVEL_SURFACES: return map.BSP_MeshSurfaces;
    case LEVEL_TRIANGLES: return map.BSP_MeshTriangles;
    case LEVEL_MESH_VERTICES: return map.BSP_MeshVertices;
    case LEVEL_EXCLUSIONS: return map.BSP_ExclusionCount;
    case LEVEL_MIN_X: return map.BSP_X1;
    case LEVEL_MAX_X: return map.BSP_X2;
    case LEVEL_MIN_Y: return map.BSP_Y1;
    case LEVEL_MAX_Y: return map.BSP_Y2;
    case LEVEL_ASSEMBLY_MS: return map.BSP_AssemblyTime;
    case LEVEL_LOAD_MS: return map.BSP_BuildTime;
    default: return 0;
  }
}

// A null level gives 0; otherwise the result is whatever the level's own FreeLevel returns.
int FreeLevel(TLevel* level) { return level != nullptr ? level->FreeLevel() : 0; }

int CountLevelEntities(TLevel* level) { return level != nullptr ? static_cast<int>(level->entities.size()) : 0; }

std::string LevelEntityClass(TLevel* level, int entity) {
  const TBSPentity* record = Entity(level, entity);
  return record != nullptr ? record->ClassName : "";
}

std::string LevelEntityName(TLevel* level, int entity) {
  const TBSPentity* record = Entity(level, entity);
  return record != nullptr ? record->targetname : "";
}

// The records keep the origin in the meshes' own axes; the meshes stand moved by the map's offsets.
float LevelEntityX(TLevel* level, int entity) {
  const TBSPentity* record = Entity(level, entity);
  // For example, a record x of 100 with BSP_OffX of -50 returns 50; y, the height, is returned
  // without any offset.
  return record != nullptr ? record->x + static_cast<float>(level->map.BSP_OffX) : 0;
}

float LevelEntityY(TLevel* level, int entity) {
  const TBSPentity* record = Entity(level, entity);
  return record != nullptr ? record->y : 0;
}

float LevelEntityZ(TLevel* level, int entity) {
  const TBSPentity* record = Entity(level, entity);
  return record != nullptr ? record->z + static_cast<float>(level->map.BSP_OffZ) : 0;
}

int CountLevelEntityKeys(TLevel* level, int entity) {
  const TBSPentity* record = Entity(level, entity);
  return record != nullptr ? static_cast<int>(record->key_values.size()) : 0;
}

std::string LevelEntityKey(TLevel* level, int entity, int key) {
  const TBSPentity* record = Entity(level, entity);
  // Keys are numbered from 1 in the order of key_values.
  if (record == nullptr || key < 1 || key > static_cast<int>(record->key_values.size())) return "";
  return record->key_values[static_cast<size_t>(key - 1)].first;
}

std::string LevelEntityValue(TLevel* level, int entity, const std::string& key) {
  const TBSPentity* record = Entity(level, entity);
  if (record == nullptr) return "";
  // The search is linear and compares names exactly, so when a name appears twice the first value
  // wins.
  for (const auto& [name, value] : record->key_values) {
    if (name == key) return value;
  }
  return "";
}
