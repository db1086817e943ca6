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

float LevelFraming::FitDistance(const std::array<float, 3>& direction, float aspect) const {
  const auto [dx, dy, dz] = direction;
  // The view's axes: it looks along -direction with y up, and has no roll.
  const float across = std::sqrt(dx * dx + dz * dz);
  if (!(across > 0)) return FitDistance(Radius(), aspect);
  const float right[3] = {dz / across, 0, -dx / across};
  const float up[3] = {-dy * dx / across, across, -dy * dz / across};
  const float tangent_x = 1, tangent_y = 1 / std::max(aspect, 1e-6f);
  // Each corner must lie inside the view's pyramid: its distance in front of the camera,
  // `distance` less its own distance along `direction`, at least its offset across divided by
  // the tangent of the half-angle.
  float distance = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const float p[3] = {corner & 1 ? max_x : min_x, corner & 2 ? max_y : min_y, corner & 4 ? max_z : min_z};
    const float along = p[0] * dx + p[1] * dy + p[2] * dz;
    const float sideways = std::fabs(p[0] * right[0] + p[2] * right[2]) / tangent_x;
    const float upwards = std::fabs(p[0] * up[0] + p[1] * up[1] + p[2] * up[2]) / tangent_y;
    distance = std::max(distance, along + MARGIN * std::max(sideways, upwards));
  }
  return std::isfinite(distance) && distance > 0 ? distance : FitDistance(Radius(), aspect);
}

float LevelFraming::TopDownUnitsPerPixel(int width, int height) const {
  const float across = (max_x - min_x) / static_cast<float>(std::max(width, 1));
  const float down = (max_z - min_z) / static_cast<float>(std::max(height, 1));
  const float units = MARGIN * std::max(across, down);
  return std::isfinite(units) && units > 0 ? units : 1.0f;
}
