#pragma once

#include <array>

class TBSP;

// Where the level lies in the viewer's world (the map meshes are centred on the origin
// horizontally, heights as the file gives them) and the distances and scales at which a view
// takes it in whole.
class LevelFraming {
public:
  LevelFraming() = default;
  explicit LevelFraming(const TBSP& map);

  float min_x = 0, min_y = 0, min_z = 0;
  float max_x = 0, max_y = 0, max_z = 0;

  float CentreX() const { return (min_x + max_x) / 2; }
  float CentreY() const { return (min_y + max_y) / 2; }
  float CentreZ() const { return (min_z + max_z) / 2; }
  // The radius of the sphere around the centre that holds the whole level (at least 1).
  float Radius() const;
  // The distance from a sphere's centre at which a perspective camera of zoom 1 (90 degrees
  // across) on a viewport of `aspect` width / height sees all of it.
  static float FitDistance(float radius, float aspect);
  // The distance from the world's origin, along the unit vector `direction` (x, y, z), at which
  // such a camera looking at the origin, upright, sees the whole level's box with the margin: as
  // close as that allows, so that the level fills the view from whichever side it is seen.
  float FitDistance(const std::array<float, 3>& direction, float aspect) const;
  // World units per pixel of a top-down view of width x height pixels that shows the whole
  // level with a small margin.
  float TopDownUnitsPerPixel(int width, int height) const;
};
