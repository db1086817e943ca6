#pragma once

// Small numeric helpers.
class TUtility {
public:
  // `current` moved towards `target` by the fraction `rate`: 0 stays, 1 arrives. Called once a
  // frame with a rate below 1 it eases a value in.
  static float UpdateValue(float current, float target, float rate);
};
