/*
 * Implements TMatrix's operations in place. Translate, Scale and the rotations each post-multiply
 * one factor by rewriting only the rows it affects, so the newest factor acts first on a point.
 * Rotations mix two axis rows in double precision using the engine's degree-based sine and cosine,
 * and Inverse undoes only rigid transforms.
 */
#include "engine/core/TMatrix.h"

#include "engine/core/EngineMath.h"

int TMatrix::LoadIdentity() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) grid[i][j] = (i == j) ? 1.0f : 0.0f;
  return 0;
}

TMatrix TMatrix::Copy() const { return *this; }

int TMatrix::Overwrite(const TMatrix& other) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) grid[i][j] = other.grid[i][j];
  return 0;
}

TMatrix TMatrix::Inverse() const {
  TMatrix n;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) n.grid[i][j] = grid[j][i];
  n.grid[0][3] = 0.0f;
  n.grid[1][3] = 0.0f;
  n.grid[2][3] = 0.0f;
  n.grid[3][3] = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // The translation is taken back through the transposed rotation: an identity rotation with
    // translation (5, 0, 0) gives (-5, 0, 0).
    n.grid[3][i] = -(grid[i][0] * grid[3][0] + grid[i][1] * grid[3][1] + grid[i][2] * grid[3][2]);
  }
  return n;
}

int TMatrix::Translate(float x, float y, float z) {
  for (int k = 0; k < 3; ++k) {
    // Only the translation row changes. On the identity, Translate(1, 2, 3) makes grid[3] (1, 2,
    // 3, 1); on a rotated matrix the shift follows the rotated axes.
    grid[3][k] = x * grid[0][k] + y * grid[1][k] + z * grid[2][k] + grid[3][k];
  }
  return 0;
}

int TMatrix::Scale(float x, float y, float z) {
  // Scales the three axis rows and leaves the translation row untouched.
  for (int k = 0; k < 3; ++k) {
    grid[0][k] = x * grid[0][k];
    grid[1][k] = y * grid[1][k];
    grid[2][k] = z * grid[2][k];
  }
  return 0;
}

int TMatrix::Rotate(float pitch, float yaw, float roll) {
  RotateYaw(yaw);
  RotatePitch(pitch);
  RotateRoll(roll);
  return 0;
}

int TMatrix::RotatePitch(float angle) {
  const double c = EngineMath::CosDeg(angle);
  const double s = EngineMath::SinDeg(angle);
  for (int k = 0; k < 3; ++k) {
    // Both old rows are read before either is written, because each new row needs the other's old
    // value.
    const double m1 = grid[1][k];
    const double m2 = grid[2][k];
    grid[1][k] = float(c * m1 + s * m2);
    grid[2][k] = float(c * m2 - s * m1);
  }
  return 0;
}

int TMatrix::RotateYaw(float angle) {
  const double c = EngineMath::CosDeg(angle);
  const double s = EngineMath::SinDeg(angle);
  for (int k = 0; k < 3; ++k) {
    const double m0 = grid[0][k];
    const double m2 = grid[2][k];
    grid[0][k] = float(c * m0 - s * m2);
    grid[2][k] = float(c * m2 + s * m0);
  }
  return 0;
}

int TMatrix::RotateRoll(float angle) {
  const double c = EngineMath::CosDeg(angle);
  const double s = EngineMath::SinDeg(angle);
  for (int k = 0; k < 3; ++k) {
    const double m0 = grid[0][k];
    const double m1 = grid[1][k];
    grid[0][k] = float(c * m0 + s * m1);
    grid[1][k] = float(c * m1 - s * m0);
  }
  return 0;
}
