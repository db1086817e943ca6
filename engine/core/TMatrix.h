#pragma once

#include "engine/core/Float4.h"

// The engine's 4x4 transform.
//
// grid[i][j], element (i, j) at position 4i + j of the contiguous 16 floats. Column-vector
// convention: grid[i][0..2] (i = 0, 1, 2) is the image of local axis i, grid[3][0..2] the
// translation, grid[0..2][3] are 0 and grid[3][3] is 1 in every transform. Read in storage order
// the floats are an OpenGL column-major matrix: hand Data() (or &grid[0][0]) to glLoadMatrixf /
// glMultMatrixf unchanged.
//
// A new matrix is all zeros, not the identity. Every operation post-multiplies (this <- this * F,
// the newest factor acts first on a point) and works purely in the internal frame. All
// operations but Copy and Inverse are straight-line code without allocation; Copy and Inverse
// return a new matrix by value.
//
// TMatrix is a plain value type that no class derives from: its operations are ordinary member
// functions, declared in the engine's slot order (no vtable; the object is exactly the 16 floats).
class TMatrix {
public:
  float grid[4][4] = {};

  // --- slot order ---
  int LoadIdentity();
  TMatrix Copy() const;
  int Overwrite(const TMatrix& other);  // this <- other, all 16 elements
  // Rigid inverse (transposed 3x3, translation taken back through it). Not the true inverse of
  // a matrix with scale.
  TMatrix Inverse() const;
  // this <- this * other; only grid[0..3][0..2] are written, grid[i][3] keep their values.
  int Multiply(const TMatrix& other);
  int Translate(float x, float y, float z);
  int Scale(float x, float y, float z);
  // RotateYaw(yaw), then RotatePitch(pitch), then RotateRoll(roll): this * Ry * Rx * Rz.
  int Rotate(float pitch, float yaw, float roll);
  int RotatePitch(float angle);  // about x: y towards z
  int RotateYaw(float angle);    // about y: z towards x
  int RotateRoll(float angle);   // about z: x towards y

  const float* Data() const { return &grid[0][0]; }
  float* Data() { return &grid[0][0]; }
};

static_assert(sizeof(TMatrix) == 16 * sizeof(float), "TMatrix must be exactly the 16 floats");

// Inline: posing a skinned mesh multiplies three matrices a bone on every frame.
inline int TMatrix::Multiply(const TMatrix& n) {
  // Row i of the product is the rows of this matrix weighted by row i of n, all three columns at
  // once; the fourth column keeps its values.
  const Float4 m0 = LoadFloat4(grid[0]), m1 = LoadFloat4(grid[1]);
  const Float4 m2 = LoadFloat4(grid[2]), m3 = LoadFloat4(grid[3]);
  for (int i = 0; i < 4; ++i) {
    const float* w = n.grid[i];
    Float4 row = m0 * w[0] + m1 * w[1] + m2 * w[2] + m3 * w[3];
    row[3] = grid[i][3];
    StoreFloat4(grid[i], row);
  }
  return 0;
}
