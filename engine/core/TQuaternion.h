#pragma once

class TMatrix;

// A quaternion record with the engine's three conversions as type-level functions.
// The components are passed as separate floats; results come back through references.
class TQuaternion {
public:
  float w = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Writes the rotation's nine elements and grid[3][3] = 1 into m (the other six elements keep
  // their values), then snaps every element strictly between -0.0001 and 0.0001 to 0. The
  // quaternion is not normalised first. Returns 0.
  static int QuatToMat(float w, float x, float y, float z, TMatrix& m);
  // Public-frame pitch, yaw and roll in degrees of the QuatToMat matrix of a fresh matrix.
  // Returns 0.
  static int QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw,
                         float& roll);
  // The angles QuatToEuler gives, read from a rotation QuatToMat has already written into m
  // (its translation row plays no part). Returns 0.
  static int MatToEuler(const TMatrix& m, float& pitch, float& yaw, float& roll);
  // Spherical interpolation C = slerp(A, B, t). Returns 1 when A and B are within 0.001 in every
  // component (C = A), else 0.
  static int Slerp(float a0, float a1, float a2, float a3, float b0, float b1, float b2, float b3,
                   float& c0, float& c1, float& c2, float& c3, float t);
};
