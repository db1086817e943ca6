#include "tools/bspgen/CurvedShapes.h"

#include <array>

CurvedShapes::Grid CurvedShapes::Column(const Point& base, float radius, float height) {
  // Around the axis counter-clockwise seen from above: ends of the quarter circles on the axes,
  // the corners between them.
  const std::array<std::array<float, 2>, 9> ring = {
      {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}}};
  Grid grid{static_cast<int>(ring.size()), 3, {}};
  for (int row = 0; row < grid.height; ++row) {
    float z = base[2] + height * static_cast<float>(row) / 2;
    for (const auto& [x, y] : ring) grid.controls.push_back({base[0] + radius * x, base[1] + radius * y, z});
  }
  return grid;
}

CurvedShapes::Grid CurvedShapes::Arch(float x, float y, float base_z, float radius, float depth) {
  // From the south foot over the top to the north foot.
  const std::array<std::array<float, 2>, 5> half_circle = {{{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}}};
  Grid grid{static_cast<int>(half_circle.size()), 3, {}};
  for (int row = 0; row < grid.height; ++row) {
    float along = x + depth * (static_cast<float>(row) / 2 - 0.5f);
    for (const auto& [across, up] : half_circle) grid.controls.push_back({along, y + radius * across, base_z + radius * up});
  }
  return grid;
}
