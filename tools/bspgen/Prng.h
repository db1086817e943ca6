#pragma once

#include <cstdint>

// A small deterministic random number generator (xorshift32), so that generated levels are
// the same on every machine and with every standard library.
class Prng {
public:
  explicit Prng(uint32_t seed) : state(seed == 0 ? 1u : seed) {}

  uint32_t Next();
  // A float in [low, high).
  float Uniform(float low, float high);
  // An integer in [0, count); 0 when count is not positive.
  int Below(int count);

private:
  uint32_t state;
};
