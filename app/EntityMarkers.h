#pragma once

#include <vector>

class TBSP;
class TMesh;

// Coloured boxes at the gameplay entities of the map that the viewer knows: team spawns, flags,
// objectives, constructibles, checkpoints, cabinets and train spline points.
class EntityMarkers {
public:
  // Creates the markers of every listed entity record, in list order, and returns them.
  static std::vector<TMesh*> CreateEntityMarkers(const TBSP& map);
};
