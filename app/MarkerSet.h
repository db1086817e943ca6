#pragma once

#include <string>
#include <vector>

#include "app/EntityMarkers.h"
#include "app/LevelEntities.h"
#include "app/MarkerGroups.h"

class TBSP;
class TEntity;
class TMesh;

// Every marker the viewer shows: the standard ones (EntityMarkers), which look as they always
// did, and those of the whole game family, hidden until `--markers all` or key M shows them.
// It also sizes the markers for the top-down view, where each stays a few pixels across and is
// drawn over the map, and makes the markers of one chosen entity blink.
class MarkerSet {
public:
  enum class Shown { STANDARD, ALL, NONE };

  struct Marker {
    TMesh* mesh;
    int entity;  // index into the level's entities, -1 when it could not be matched
    MarkerGroups::Group group;
    bool family;  // one of the family's markers, not a standard one
    bool line;    // a line to a target: only its width grows in the top-down view
    float scale_x, scale_y, scale_z;
    int red, green, blue;
  };

  struct LegendEntry {
    MarkerGroups::Group group;
    int count;  // entities, not boxes
  };

  // Makes the standard markers from the map's entity records and the family's from the
  // level's entities (`entities`, which must outlive the set), the latter hidden.
  void Create(const TBSP& map, const std::vector<LevelEntity>& entities);
  void Show(Shown shown);
  Shown Showing() const { return shown; }

  // Sizes for a top-down view of `units_per_pixel`, or back to their own sizes with 0.
  void SizeForTopDown(float units_per_pixel);
  // Makes the markers of entity `entity` (-1: none) blink and shows them whatever is shown.
  void Highlight(int entity);
  int Highlighted() const { return highlighted; }
  // Advances the blinking by one frame.
  void Tick();

  // The groups of the markers shown, in group order, with the number of entities in each.
  std::vector<LegendEntry> Legend() const;
  // The marker whose mesh is `mesh`, or none.
  const Marker* Find(const TEntity* mesh) const;
  // Whether the entity has a marker (shown or not).
  bool Marks(int entity) const;
  const std::vector<Marker>& All() const { return markers; }
  const std::vector<EntityMarkers::Marker>& Standard() const { return standard; }

private:
  void AddFamilyMarkers(const TBSP& map, const LevelEntity& entity, bool has_standard_box);
  TMesh* AddBox(int entity, MarkerGroups::Group group, bool line, float scale_x, float scale_y, float scale_z,
                float x, float y, float z);
  void AddLine(int entity, MarkerGroups::Group group, const float from[3], const float to[3]);
  void ApplyVisibility();
  void Paint(const Marker& marker, bool white);
  bool Visible(const Marker& marker) const;

  const std::vector<LevelEntity>* entities = nullptr;
  std::vector<Marker> markers;
  std::vector<EntityMarkers::Marker> standard;
  Shown shown = Shown::STANDARD;
  int highlighted = -1;
  int blink_frame = 0;
  float top_down_units = 0;
};
