#pragma once

#include <cmath>
#include <limits>

// The scalar functions of the engine: angles in degrees, arguments and results in
// double precision. Everything the math classes store is a 32-bit float; the conversion happens
// at each store.
namespace EngineMath {

inline constexpr double PI = 3.14159265358979323846;
inline constexpr double DEG_TO_RAD = PI / 180.0;
inline constexpr double RAD_TO_DEG = 180.0 / PI;

inline double SinDeg(double degrees) { return std::sin(degrees * DEG_TO_RAD); }
inline double CosDeg(double degrees) { return std::cos(degrees * DEG_TO_RAD); }
// The angle of the point (x, y) in degrees, -180 to 180.
inline double ATan2Deg(double y, double x) { return std::atan2(y, x) * RAD_TO_DEG; }
inline double ATanDeg(double v) { return std::atan(v) * RAD_TO_DEG; }
inline double ACosDeg(double v) { return std::acos(v) * RAD_TO_DEG; }

// 1 / s, with a collapsed axis (s = 0) mapping everything onto 0 instead of dividing by zero.
inline float SafeReciprocal(float s) { return s != 0.0f ? 1.0f / s : 0.0f; }

// `value` truncated toward zero; a value that is not a number gives 0, one beyond the int range
// the nearest int (a plain conversion of those is undefined).
inline int TruncatedToInt(float value) {
  if (std::isnan(value)) return 0;
  constexpr float LOWEST = static_cast<float>(std::numeric_limits<int>::min());
  // The largest float below 2^31, the first value past the int range.
  constexpr float HIGHEST = 2147483520.0f;
  if (value <= LOWEST) return std::numeric_limits<int>::min();
  if (value >= HIGHEST) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace EngineMath
