#pragma once

#include <array>
#include <cstdint>

// The ground of a generated landscape as a height for every horizontal position (file axes,
// z up): rolling hills, a plateau behind a steep edge, and a meandering river valley. The
// features scale with the level's half extents so that small and large levels look alike.
class Heightfield {
public:
  Heightfield(uint32_t seed, float half_x, float half_y);

  float Height(float x, float y) const;
  // The unit normal of the ground, from the height's central differences.
  std::array<float, 3> Normal(float x, float y) const;
  // The steepest rise (height per unit of horizontal distance) at a position.
  float Slope(float x, float y) const;

  // The river's centre line and its water surface.
  float RiverY(float x) const;
  float RiverHalfWidth() const { return river_half_width; }
  float WaterLevel() const { return WATER_LEVEL; }

private:
  static constexpr float WATER_LEVEL = 64;
  static constexpr float RIVER_BED = 24;

  struct Wave {
    float amplitude;
    float frequency_x;
    float frequency_y;
    float phase;
  };

  float Hills(float x, float y) const;
  float Plateau(float x, float y) const;

  std::array<Wave, 4> waves{};
  float half_x;
  float half_y;
  float river_half_width;
  float meander_phase;
};
