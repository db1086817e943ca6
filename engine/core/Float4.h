#pragma once

#include <cmath>
#include <cstring>

// Four floats worked on together: the compiler keeps them in one SIMD register where the target
// has one (SSE on x86-64) and splits them into single floats where it has none. Every operation
// acts lane by lane with single-float rounding, so an expression written on Float4 gives in each
// lane the bits the same expression gives on single floats: the matrix and skinning loops use
// them for speed without changing a result.
using Float4 = float __attribute__((vector_size(4 * sizeof(float))));

// Four consecutive floats, at any alignment.
inline Float4 LoadFloat4(const float* from) {
  Float4 value;
  std::memcpy(&value, from, sizeof value);
  return value;
}

inline void StoreFloat4(float* to, Float4 value) { std::memcpy(to, &value, sizeof value); }

// `value` in all four lanes.
inline Float4 SplatFloat4(float value) { return Float4{value, value, value, value}; }

// The square root of each lane, correctly rounded as std::sqrt rounds it.
inline Float4 SqrtFloat4(Float4 value) {
#if defined(__SSE__)
  return __builtin_ia32_sqrtps(value);
#else
  return Float4{std::sqrt(value[0]), std::sqrt(value[1]), std::sqrt(value[2]), std::sqrt(value[3])};
#endif
}
