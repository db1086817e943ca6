/*
 * Creates coloured cube markers for map entities whose class name appears in a fixed table.
 * CreateEntityMarkers walks the map's entity list and looks each class up with KindOf. For each
 * box of the kind found, it builds one full-bright, polygon-pickable cube and returns it paired
 * with the entity record. Classes not in the table get no marker.
 */
#include "app/EntityMarkers.h"

#include <string>

#include "bsp/TBSP.h"
#include "bsp/TBSPentity.h"
#include "engine/api/tarvik.h"

namespace {

// One cube of a marker: its scale (half its size), colour and offset from the entity.
struct MarkerBox {
  float scale_x, scale_y, scale_z;
  int red, green, blue;
  float raise_y, shift_z;
};

struct MarkerKind {
  std::vector<std::string> class_names;
  std::vector<MarkerBox> boxes;
};

// Box values are half-extents passed to ScaleEntity, so a spawn marker is 72 wide and 144 tall,
// centred on the entity.
constexpr MarkerBox RED_SPAWN{36, 72, 36, 255, 0, 0, 0, 0};
constexpr MarkerBox BLUE_SPAWN{36, 72, 36, 0, 0, 255, 0, 0};
constexpr MarkerBox OBJECTIVE{72, 72, 72, 255, 0, 255, 0, 0};
// A checkpoint is a pole 512 high with a flag at its top reaching towards negative z.
constexpr MarkerBox CHECKPOINT_POLE{8, 256, 8, 255, 0, 255, 256, 0};
// The flag is raised by 512-64, so it spans 384 to 512 and its top meets the pole's top. It is
// shifted by -96, so its 192-long side runs from z -192 to 0.
constexpr MarkerBox CHECKPOINT_FLAG{8, 64, 96, 255, 0, 255, 512 - 64, -96};
constexpr MarkerBox CABINET{36, 72, 36, 255, 255, 0, 0, 0};
constexpr MarkerBox SPLINE_MAIN{8, 2, 8, 255, 255, 0, 0, 0};
constexpr MarkerBox SPLINE_CONTROL{8, 2, 8, 255, 0, 255, 0, 0};

const std::vector<MarkerKind>& MarkerKinds() {
  // A static local built on the first call, so every lookup shares one table.
  static const std::vector<MarkerKind> kinds = {
      {{"team_CTF_redspawn"}, {RED_SPAWN}},
      {{"team_CTF_bluespawn"}, {BLUE_SPAWN}},
      {{"team_WOLF_objective", "team_CTF_blueflag", "team_CTF_redflag", "func_constructible"}, {OBJECTIVE}},
      {{"team_WOLF_checkpoint"}, {CHECKPOINT_POLE, CHECKPOINT_FLAG}},
      {{"misc_cabinet_supply", "misc_cabinet_health"}, {CABINET}},
      {{"info_train_spline_main"}, {SPLINE_MAIN}},
      {{"info_train_spline_control"}, {SPLINE_CONTROL}},
  };
  return kinds;
}

const MarkerKind* KindOf(const std::string& class_name) {
  // A linear search over the table; the first kind that lists the class wins.
  for (const auto& kind : MarkerKinds()) {
    for (const auto& name : kind.class_names) {
      if (name == class_name) return &kind;
    }
  }
  return nullptr;
}

TMesh* CreateMarkerBox(const MarkerBox& box, float x, float y, float z) {
  TMesh* cube = CreateCube(nullptr);
  ScaleEntity(cube, box.scale_x, box.scale_y, box.scale_z, 0);
  // The colours are the table's 0-255 values passed as floats.
  EntityColor(cube, static_cast<float>(box.red), static_cast<float>(box.green), static_cast<float>(box.blue));
  EntityFX(cube, FX_FULL_BRIGHT);
  PositionEntity(cube, x, y + box.raise_y, z + box.shift_z, 0);
  EntityPickMode(cube, PICK_POLYGON, 0);
  return cube;
}

}  // namespace

std::vector<EntityMarkers::Marker> EntityMarkers::CreateEntityMarkers(const TBSP& map) {
  std::vector<Marker> markers;
  for (const TBSPentity* entity : map.BSP_EntityList) {
    const MarkerKind* kind = KindOf(entity->ClassName);
    if (!kind) continue;
    // The map meshes were moved by the map's offsets; the markers follow them.
    float x = entity->x + static_cast<float>(map.BSP_OffX);
    float z = entity->z + static_cast<float>(map.BSP_OffZ);
    // Y is used as stored; only x and z get the map's offsets. Each box of a kind adds its own
    // marker with the same entity pointer, so a checkpoint adds two.
    for (const auto& box : kind->boxes) markers.push_back({CreateMarkerBox(box, x, entity->y, z), entity});
  }
  return markers;
}
