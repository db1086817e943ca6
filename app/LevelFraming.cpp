#include "app/LevelFraming.h"

#include <algorithm>
#include <cmath>

#include "bsp/TBSP.h"

namespace {

// A whole-level view leaves this share of the picture free around the level.
constexpr float MARGIN = 1.06f;

}  // namespace

LevelFraming::LevelFraming(const TBSP& map)
    : min_x(map.BSP_MinX + static_cast<float>(map.BSP_OffX)), min_y(map.BSP_MinZ),
      min_z(map.BSP_MinY + static_cast<float>(map.BSP_OffZ)),
      max_x(map.BSP_MaxX + static_cast<float>(map.BSP_OffX)), max_y(map.BSP_MaxZ),
      max_z(map.BSP_MaxY + static_cast<float>(map.BSP_OffZ)) {}

float LevelFraming::Radius() const {
  const float dx = max_x - min_x, dy = max_y - min_y, dz = max_z - min_z;
  const float radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
  return std::isfinite(radius) ? std::max(radius, 1.0f) : 1.0f;
}

float LevelFraming::FitDistance(float radius, float aspect) {
  // The narrower of the two half-angles decides: its tangent is 1 across, 1 / aspect up.
  const float tangent = aspect > 1 ? 1 / aspect : 1.0f;
  return MARGIN * radius * std::sqrt(1 + tangent * tangent) / tangent;
}

float LevelFraming::TopDownUnitsPerPixel(int width, int height) const {
  const float across = (max_x - min_x) / static_cast<float>(std::max(width, 1));
  const float down = (max_z - min_z) / static_cast<float>(std::max(height, 1));
  const float units = MARGIN * std::max(across, down);
  return std::isfinite(units) && units > 0 ? units : 1.0f;
}
