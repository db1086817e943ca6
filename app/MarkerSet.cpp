/*
 * Builds and manages every marker mesh of a level. Create takes the standard markers from
 * EntityMarkers, matches each one to its level entity and records it. It then adds the family's
 * boxes, pads, flags and target lines through AddFamilyMarkers, AddBox and AddLine. Every marker
 * lands in `markers`, which each later call walks. Visibility depends on `shown` and `highlighted`
 * together, so Show and Highlight both reapply it. SizeForTopDown rescales and reorders the
 * meshes, and Highlight, Tick and Paint switch one entity's markers between white and their own
 * colour.
 */
#include "app/MarkerSet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bsp/TBSP.h"
#include "bsp/TBSPentity.h"
#include "engine/api/tarvik.h"

namespace {

// Drawn after the map and without the depth test, so that the top-down view shows every one;
// the family's markers after the standard ones, so that a flag's pennant shows on its box.
constexpr int OVER_THE_MAP = -1;
// The family's order is lower than the map's, which the comment above makes the later draw.
constexpr int OVER_THE_STANDARD = -2;
// Smallest half-size of a box, and half-width of a line, in pixels of the top-down view.
constexpr float TOP_DOWN_HALF_BOX = 4.0f;
// A target line is at least this many pixels from its axis in the top-down view.
constexpr float TOP_DOWN_HALF_LINE = 1.0f;
// Frames a blinking marker stays in each of its two colours.
constexpr int BLINK_FRAMES = 15;
// Half-width of a target line in world units outside the top-down view.
constexpr float LINE_HALF_WIDTH = 3.0f;
// A standard flag box is 144 high; the family's pennant stands on it.
constexpr float FLAG_BOX_TOP = 72.0f;

// A point in the file's axes (z up) in the viewer's world.
std::array<float, 3> WorldPoint(const TBSP& map, const std::array<float, 3>& file) {
  // File z becomes world height, and only the horizontal axes get the map's offsets: file (100,
  // 200, 50) becomes (100 + OffX, 50, 200 + OffZ).
  return {file[0] + static_cast<float>(map.BSP_OffX), file[2], file[1] + static_cast<float>(map.BSP_OffZ)};
}

// The entities a target name names.
const LevelEntity* Targeted(const std::vector<LevelEntity>& entities, const std::string& name) {
  // An empty name matches nothing; otherwise the first entity with that target name is returned.
  if (name.empty()) return nullptr;
  for (const LevelEntity& entity : entities) {
    if (entity.TargetName() == name) return &entity;
  }
  return nullptr;
}

}  // namespace

void MarkerSet::Create(const TBSP& map, const std::vector<LevelEntity>& level_entities) {
  // Kept for AddFamilyMarkers, which looks targets up among the entities after Create has
  // returned.
  entities = &level_entities;
  standard = EntityMarkers::CreateEntityMarkers(map);
  // The map's records follow the blocks of the text in order (less those at 0 0 0), so each is
  // the next block of its class.
  size_t cursor = 0;
  // Consecutive boxes of one record share its entity, so the search runs only when the record
  // changes.
  const TBSPentity* previous = nullptr;
  int entity = -1;
  for (const auto& [box, record] : standard) {
    if (record != previous) {
      previous = record;
      entity = -1;
      // Looks from the cursor onward for the next block of the record's class. For blocks spawn,
      // light, spawn, records of spawn match 0 and then 2. If no block matches, the entity stays
      // -1 and the cursor does not move.
      for (size_t i = cursor; i < level_entities.size(); ++i) {
        if (level_entities[i].ClassName() != record->ClassName) continue;
        entity = static_cast<int>(i);
        cursor = i + 1;
        break;
      }
    }
    // Standard markers keep their brush's colour, scaled from 0-1 to 0-255 so that Paint can
    // restore it after a blink; they are neither family markers nor lines.
    TBrush* brush = box->brush.get();
    markers.push_back({box, entity, MarkerGroups::StandardGroup(record->ClassName), false, false,
                       EntityScaleX(box, 0), EntityScaleY(box, 0), EntityScaleZ(box, 0),
                       static_cast<int>(std::lround(brush->red * 255)), static_cast<int>(std::lround(brush->green * 255)),
                       static_cast<int>(std::lround(brush->blue * 255))});
  }
  // Every block is offered to the family, including those the standard markers already mark; for a
  // flag, that fact raises its pennant.
  for (const LevelEntity& level_entity : level_entities) {
    const bool has_standard_box = MarkerGroups::StandardGroup(level_entity.ClassName()) != MarkerGroups::NONE;
    AddFamilyMarkers(map, level_entity, has_standard_box);
  }
  ApplyVisibility();
}

void MarkerSet::AddFamilyMarkers(const TBSP& map, const LevelEntity& entity, bool has_standard_box) {
  using Shape = MarkerGroups::Shape;
  const MarkerGroups::Kind kind = MarkerGroups::FamilyKind(entity.ClassName());
  if (kind.shape == Shape::NONE) return;
  const auto place = LevelEntities::Place(entity, map);
  // A block with neither an origin nor a brush model gets no family marker.
  if (!place) return;
  const auto [x, y, z] = WorldPoint(map, *place);
  const int index = entity.index;
  const MarkerGroups::Group group = kind.group;
  switch (kind.shape) {
    // Scales are half-sizes, so 36, 72, 36 make the 72 by 144 box of the SPAWN shape.
    case Shape::SPAWN: AddBox(index, group, false, 36, 72, 36, x, y, z); break;
    case Shape::ITEM: AddBox(index, group, false, 16, 16, 16, x, y, z); break;
    case Shape::SMALL: AddBox(index, group, false, 12, 12, 12, x, y, z); break;
    case Shape::LARGE: AddBox(index, group, false, 24, 24, 24, x, y, z); break;
    case Shape::PAD: AddBox(index, group, false, 24, 3, 24, x, y, z); break;
    case Shape::FLAG: {
      // A pole 96 high with a pennant at its top reaching towards negative z.
      const float base = has_standard_box ? y + FLAG_BOX_TOP : y;
      AddBox(index, group, false, 3, 48, 3, x, base + 48, z);
      AddBox(index, group, false, 3, 16, 28, x, base + 80, z - 28);
      break;
    }
    case Shape::TRIGGER: {
      std::array<float, 3> from{x, y, z};
      if (const auto bounds = LevelEntities::BrushBounds(entity, map)) {
        // File x and y are world x and z, so the brush's file y extent sizes the pad's z. Each
        // half is at least 8, giving a pad at least 16 across.
        const float half_x = std::max((bounds->max[0] - bounds->min[0]) / 2, 8.0f);
        const float half_z = std::max((bounds->max[1] - bounds->min[1]) / 2, 8.0f);
        // File z is world height: the pad, 6 high, sits on the bottom of the brush.
        from[1] = bounds->min[2] + 3;
        AddBox(index, group, false, half_x, 3, half_z, x, from[1], z);
      } else {
        AddBox(index, group, false, 16, 3, 16, x, y, z);
      }
      // Only the first entity carrying the target name gets a line.
      const LevelEntity* target = Targeted(*entities, entity.Value("target"));
      if (!target) break;
      if (const auto target_place = LevelEntities::Place(*target, map)) {
        const auto to = WorldPoint(map, *target_place);
        AddLine(index, group, from.data(), to.data());
      }
      break;
    }
    case Shape::NONE: break;
  }
}

// The family markers' look: full-bright in the group's colour and pickable by polygon, so Find can
// identify a marker under the mouse pointer.
TMesh* MarkerSet::AddBox(int entity, MarkerGroups::Group group, bool line, float scale_x, float scale_y,
                         float scale_z, float x, float y, float z) {
  const MarkerGroups::Look& look = MarkerGroups::LookOf(group);
  TMesh* box = CreateCube(nullptr);
  ScaleEntity(box, scale_x, scale_y, scale_z, 0);
  EntityColor(box, static_cast<float>(look.red), static_cast<float>(look.green), static_cast<float>(look.blue));
  EntityFX(box, FX_FULL_BRIGHT);
  PositionEntity(box, x, y, z, 0);
  EntityPickMode(box, PICK_POLYGON, 0);
  markers.push_back({box, entity, group, true, line, scale_x, scale_y, scale_z, look.red, look.green, look.blue});
  return box;
}

// A thin box from one point to the other.
void MarkerSet::AddLine(int entity, MarkerGroups::Group group, const float from[3], const float to[3]) {
  const float dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Lines of length 1 or less, or NaN, are skipped.
  if (!(length > 1)) return;
  // The box is long along its own z axis and centred on the midpoint; it is then aimed at a
  // temporary pivot placed at `to`, which is freed straight after.
  TMesh* line = AddBox(entity, group, true, LINE_HALF_WIDTH, LINE_HALF_WIDTH, length / 2, from[0] + dx / 2,
                       from[1] + dy / 2, from[2] + dz / 2);
  TPivot* aim = CreatePivot(nullptr);
  PositionEntity(aim, to[0], to[1], to[2], 0);
  PointEntity(line, aim, 0);
  FreeEntity(aim);
}

void MarkerSet::Show(Shown new_shown) {
  shown = new_shown;
  ApplyVisibility();
}

bool MarkerSet::Visible(const Marker& marker) const {
  // The highlighted entity's markers show in every mode; unmatched markers (-1) are never treated
  // as highlighted.
  if (marker.entity >= 0 && marker.entity == highlighted) return true;
  if (shown == Shown::NONE) return false;
  // STANDARD shows only non-family markers, ALL shows everything, and NONE shows nothing.
  return !marker.family || shown == Shown::ALL;
}

void MarkerSet::ApplyVisibility() {
  for (const Marker& marker : markers) {
    if (Visible(marker)) {
      ShowEntity(marker.mesh);
    } else {
      HideEntity(marker.mesh);
    }
  }
}

void MarkerSet::SizeForTopDown(float units_per_pixel) {
  // A repeated scale changes nothing, and 0 restores the markers' own sizes and draw order.
  if (units_per_pixel == top_down_units) return;
  top_down_units = units_per_pixel;
  for (const Marker& marker : markers) {
    float sx = marker.scale_x, sy = marker.scale_y, sz = marker.scale_z;
    if (units_per_pixel > 0 && marker.line) {
      // A line's cross-section grows to at least 1 pixel each way; its length along z is left
      // alone.
      sx = std::max(sx, TOP_DOWN_HALF_LINE * units_per_pixel);
      sy = std::max(sy, TOP_DOWN_HALF_LINE * units_per_pixel);
    } else if (units_per_pixel > 0) {
      // At 10 units per pixel an item cube of half 16 grows by 4 × 10 / 16 = 2.5 to half 40, which
      // is 8 pixels across.
      const float grow = std::max(1.0f, TOP_DOWN_HALF_BOX * units_per_pixel / std::max(sx, sz));
      // Only across: seen from above, a taller box would only reach past the camera.
      sx *= grow, sz *= grow;
    }
    ScaleEntity(marker.mesh, sx, sy, sz, 0);
    // The draw order resets to 0 when the top-down view ends.
    EntityOrder(marker.mesh, units_per_pixel > 0 ? (marker.family ? OVER_THE_STANDARD : OVER_THE_MAP) : 0);
  }
}

void MarkerSet::Highlight(int entity) {
  if (entity == highlighted) return;
  for (const Marker& marker : markers) {
    // The old highlight's colours are restored before the new one starts, so none is left white.
    if (marker.entity == highlighted) Paint(marker, false);
  }
  highlighted = entity;
  // The blink restarts at the start of its white phase.
  blink_frame = 0;
  ApplyVisibility();
}

void MarkerSet::Tick() {
  if (highlighted < 0) return;
  // Frames 0-14 are white and frames 15-29 the marker's own colour, so this must be called once
  // per frame.
  const bool white = (blink_frame++ / BLINK_FRAMES) % 2 == 0;
  for (const Marker& marker : markers) {
    if (marker.entity == highlighted) Paint(marker, white);
  }
}

void MarkerSet::Paint(const Marker& marker, bool white) {
  if (white) {
    EntityColor(marker.mesh, 255, 255, 255);
  } else {
    EntityColor(marker.mesh, static_cast<float>(marker.red), static_cast<float>(marker.green),
                static_cast<float>(marker.blue));
  }
}

std::vector<MarkerSet::LegendEntry> MarkerSet::Legend() const {
  // Counts distinct entities per group: a flag with a standard box and two family boxes counts
  // once in OBJECTIVES and once in RED_FLAG. All unmatched markers of a group count as one entity.
  std::vector<std::vector<int>> seen(MarkerGroups::GROUP_COUNT);
  for (const Marker& marker : markers) {
    if (marker.group == MarkerGroups::NONE || !Visible(marker)) continue;
    auto& group = seen[static_cast<size_t>(marker.group)];
    if (std::find(group.begin(), group.end(), marker.entity) == group.end()) group.push_back(marker.entity);
  }
  std::vector<LegendEntry> legend;
  for (int group = 0; group < MarkerGroups::GROUP_COUNT; ++group) {
    const int count = static_cast<int>(seen[static_cast<size_t>(group)].size());
    if (count > 0) legend.push_back({static_cast<MarkerGroups::Group>(group), count});
  }
  return legend;
}

const MarkerSet::Marker* MarkerSet::Find(const TEntity* mesh) const {
  // A linear search by pointer; a null mesh finds nothing.
  if (mesh == nullptr) return nullptr;
  for (const Marker& marker : markers) {
    if (marker.mesh == mesh) return &marker;
  }
  return nullptr;
}

bool MarkerSet::Marks(int entity) const {
  // Counts hidden markers too; -1 matches any unmatched marker.
  return std::any_of(markers.begin(), markers.end(), [entity](const Marker& m) { return m.entity == entity; });
}
