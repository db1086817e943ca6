#include "tools/bspgen/Prng.h"

uint32_t Prng::Next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

float Prng::Uniform(float low, float high) {
  // The top 24 bits fill a float's mantissa exactly, so the result never reaches `high`.
  float unit = static_cast<float>(Next() >> 8) / 16777216.0f;
  return low + (high - low) * unit;
}

int Prng::Below(int count) {
  if (count <= 0) return 0;
  return static_cast<int>(Next() % static_cast<uint32_t>(count));
}
