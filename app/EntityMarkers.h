#pragma once

#include <vector>

class TBSP;
class TBSPentity;
class TMesh;

// Coloured boxes at the gameplay entities of the map that the viewer knows: team spawns, flags,
// objectives, constructibles, checkpoints, cabinets and train spline points. The boxes are
// pickable by their triangles, so that the information overlay can name the one under the
// mouse pointer; being pickable changes nothing in how they are drawn.
class EntityMarkers {
public:
  // One box and the entity record it marks (a checkpoint has two boxes).
  struct Marker {
    TMesh* box;
    const TBSPentity* entity;
  };

  // Creates the markers of every entity record listed by the map, in list order, and returns
  // them.
  static std::vector<Marker> CreateEntityMarkers(const TBSP& map);
};
