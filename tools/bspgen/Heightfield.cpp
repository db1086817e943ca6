/*
 * Computes the ground height at any horizontal position as hills plus a plateau, pulled down
 * toward a fixed river bed near a meandering centre line. The constructor uses one Prng from the
 * seed to fix the four waves and the meander phase. After that, every query depends only on
 * position. Normal and Slope sample Height, so any change to Height changes them as well.
 */
#include "tools/bspgen/Heightfield.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/bspgen/Prng.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Clamped Hermite blend: 0 at or below edge0, 1 at or above edge1, and a flat start and finish in
// between.
float SmoothStep(float edge0, float edge1, float value) {
  float t = std::clamp((value - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

Heightfield::Heightfield(uint32_t seed, float half_x, float half_y)
    : half_x(half_x), half_y(half_y), river_half_width(std::max(160.0f, half_y * 0.06f)) {
  Prng random(seed);
  // Wavelengths of real terrain features do not grow with the level; only their number does.
  for (auto& wave : waves) {
    wave.amplitude = random.Uniform(20, 45);
    // Frequency is 2π divided by a wavelength of 1500 to 4500 units.
    wave.frequency_x = 2 * PI / random.Uniform(1500, 4500);
    wave.frequency_y = 2 * PI / random.Uniform(1500, 4500);
    wave.phase = random.Uniform(0, 2 * PI);
  }
  meander_phase = random.Uniform(0, 2 * PI);
}

float Heightfield::Hills(float x, float y) const {
  // Base level 200, and the four waves add at most 45 each way, so hills stay between 20 and 380.
  float height = 200;
  for (const auto& wave : waves) {
    height += wave.amplitude * std::sin(x * wave.frequency_x + wave.phase) *
              std::cos(y * wave.frequency_y - wave.phase);
  }
  return height;
}

float Heightfield::Plateau(float x, float y) const {
  float edge = half_y * 0.55f + half_y * 0.08f * std::sin(x / half_x * PI * 1.5f);
  // A short ramp makes the edge steep enough to read as a cliff.
  return 380 * SmoothStep(edge - 110, edge + 110, y);
}

float Heightfield::Height(float x, float y) const {
  float land = Hills(x, y) + Plateau(x, y);
  float distance = std::abs(y - RiverY(x));
  // Full river bed within 0.6 half widths of the centre line, full land beyond 2.5 half widths,
  // and a smooth blend between them.
  float bank = SmoothStep(river_half_width * 0.6f, river_half_width * 2.5f, distance);
  return RIVER_BED + (land - RIVER_BED) * bank;
}

std::array<float, 3> Heightfield::Normal(float x, float y) const {
  constexpr float step = 8;
  // Central differences 8 units to either side give the gradient. The normal is (-dx, -dy, 1)
  // scaled to unit length.
  float dx = (Height(x + step, y) - Height(x - step, y)) / (2 * step);
  float dy = (Height(x, y + step) - Height(x, y - step)) / (2 * step);
  float length = std::sqrt(dx * dx + dy * dy + 1);
  return {-dx / length, -dy / length, 1 / length};
}

float Heightfield::Slope(float x, float y) const {
  auto normal = Normal(x, y);
  // The normal's horizontal length divided by its z gives back the gradient's magnitude.
  return std::sqrt(normal[0] * normal[0] + normal[1] * normal[1]) / normal[2];
}

float Heightfield::RiverY(float x) const {
  return -half_y * 0.25f + half_y * 0.12f * std::sin(x / half_x * PI * 1.3f + meander_phase);
}
