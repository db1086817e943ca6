#pragma once

#include <vector>

#include "tools/bspgen/LevelBuilder.h"

// Control grids of the curved shapes that levels build from patches, made the way level editors
// make them: a quarter circle is one quadratic Bezier piece from one end to the other with its
// middle control point where the tangents at the ends meet. Grids run row by row; the first
// index of a row runs along the curve, so that a patch's normals point outwards.
class CurvedShapes {
public:
  using Point = LevelBuilder::Point;

  struct Grid {
    int width = 0;
    int height = 0;
    std::vector<Point> controls;
  };

  // A round column standing on `base`: four quarter circles around (9 control points) by one
  // piece up (3 rows), 4 pieces.
  static Grid Column(const Point& base, float radius, float height);
  // An arch across y over a passage along x: a half circle of two quarter circles (5 control
  // points) from ground height `base_z` on both sides, one piece deep along x (3 rows), 2 pieces.
  static Grid Arch(float x, float y, float base_z, float radius, float depth);
};
