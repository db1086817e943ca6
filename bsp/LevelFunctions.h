#pragma once

#include <string>

class TLevel;
class TMesh;

// Levels
//
// Levels of the Quake 3 family (BSP versions 46 "Quake 3" and 47 "RTCW/ET") as the viewer shows
// them: two meshes of the same triangles in engine axes, centred across on the origin, and the
// level's gameplay entities with all their keys. From the level loader library: link Tarvik::bsp
// and include "bsp/LevelFunctions.h" besides "engine/api/tarvik.h". Faces of sky, tool and
// water-surface textures are left out. Functions given no level, or an entity number outside
// 1 to CountLevelEntities, do nothing and return 0 ("", none).

// Figures of the loading report, for LevelInfo: the BSP version (46 or 47), the entity blocks
// read, the file's textures, models, vertices and faces, the time of the parse in ms, each map
// mesh's surfaces, triangles and vertices, the texture words that left faces out, the level's
// extent across in file axes (min and max x, min and max y) and the times of the assembly and the
// whole load in ms.

inline constexpr int LEVEL_VERSION = 1;
inline constexpr int LEVEL_ENTITIES = 2;
inline constexpr int LEVEL_TEXTURES = 3;
inline constexpr int LEVEL_MODELS = 4;
inline constexpr int LEVEL_VERTICES = 5;
inline constexpr int LEVEL_FACES = 6;
inline constexpr int LEVEL_PARSE_MS = 7;
inline constexpr int LEVEL_SURFACES = 8;
inline constexpr int LEVEL_TRIANGLES = 9;
inline constexpr int LEVEL_MESH_VERTICES = 10;
inline constexpr int LEVEL_EXCLUSIONS = 11;
inline constexpr int LEVEL_MIN_X = 12;
inline constexpr int LEVEL_MAX_X = 13;
inline constexpr int LEVEL_MIN_Y = 14;
inline constexpr int LEVEL_MAX_Y = 15;
inline constexpr int LEVEL_ASSEMBLY_MS = 16;
inline constexpr int LEVEL_LOAD_MS = 17;

// Loading.

// Loads a level: a .bsp file, a .pk3 archive (its maps/goldrush.bsp, else its only level) or a
// level in an archive named as ARCHIVE.pk3:maps/NAME.bsp; report 1 prints the loading report to
// the console. None when the file cannot be used: LevelError says why.
TLevel* LoadLevel(const std::string& file, int report);
// What was wrong with the file of the last LoadLevel that gave none, naming it; "" after a load
// that worked.
std::string LevelError();
// A mesh of the level: 1 drawn full-bright, 2 in a colour per material class (both shown at
// first, both free of back-face culling); none once the program freed it (FreeEntity,
// ClearWorld).
TMesh* LevelMesh(TLevel* level, int mesh);
// One figure of the loading report (LEVEL_VERSION ... LEVEL_LOAD_MS); 0 for any other number.
int LevelInfo(TLevel* level, int figure);
// Frees the level with its entities and whatever of its meshes the program has not freed itself:
// a level, its meshes, the world and graphics may be freed in any order.
int FreeLevel(TLevel* level);

// Gameplay entities: the entity blocks of the level in file order (a block whose origin is
// 0 0 0 is left out, as the viewer leaves it out), numbered from 1.

// The number of the level's entities.
int CountLevelEntities(TLevel* level);
// The entity's class name (its "classname").
std::string LevelEntityClass(TLevel* level, int entity);
// The entity's target name (its "targetname"), "" when it has none.
std::string LevelEntityName(TLevel* level, int entity);
// The x of the entity's origin in engine axes, where it stands beside the level's meshes.
float LevelEntityX(TLevel* level, int entity);
// The y of the entity's origin in engine axes: its height.
float LevelEntityY(TLevel* level, int entity);
// The z of the entity's origin in engine axes.
float LevelEntityZ(TLevel* level, int entity);
// The number of keys the entity's block gives.
int CountLevelEntityKeys(TLevel* level, int entity);
// The name of key number key (from 1) of the entity, in file order.
std::string LevelEntityKey(TLevel* level, int entity, int key);
// The value of the entity's key of that name as the file gives it, "" when it has none.
std::string LevelEntityValue(TLevel* level, int entity, const std::string& key);
