/*
 * Converts a quaternion to a rotation matrix or to pitch, yaw and roll, and interpolates between
 * two quaternions. QuatToEuler goes through QuatToMat into a fresh all-zero matrix and reads the
 * angles back with MatToEuler, so QuatToMat's snapping of tiny elements also shapes the angles.
 * Angles are in degrees throughout.
 */
#include "engine/core/TQuaternion.h"

#include <cmath>

#include "engine/core/EngineMath.h"
#include "engine/core/Float4.h"
#include "engine/core/TMatrix.h"

int TQuaternion::QuatToMat(float w, float x, float y, float z, TMatrix& m) {
  const float xx = x * x, yy = y * y, zz = z * z;
  const float xy = x * y, xz = x * z, yz = y * z;
  const float wx = w * x, wy = w * y, wz = w * z;

  // Each row is put together in a register and stored whole, snapped a row at a time: this runs
  // on every pose of every bone.
  auto& g = m.grid;
  const Float4 rows[4] = {
      {1.0f - 2.0f * (yy + zz), 2.0f * (xy - wz), 2.0f * (xz + wy), g[0][3]},
      {2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz - wx), g[1][3]},
      {2.0f * (xz - wy), 2.0f * (yz + wx), 1.0f - 2.0f * (xx + yy), g[2][3]},
      {g[3][0], g[3][1], g[3][2], 1.0f},
  };
  const Float4 zero = {};
  for (int i = 0; i < 4; ++i) {
    // The snapping also reaches the kept translation and fourth column, so a translation component
    // of 0.00005 becomes 0.
    StoreFloat4(g[i], rows[i] > -0.0001f && rows[i] < 0.0001f ? zero : rows[i]);
  }
  return 0;
}

int TQuaternion::QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw,
                             float& roll) {
  TMatrix m;
  QuatToMat(w, x, y, z, m);
  return MatToEuler(m, pitch, yaw, roll);
}

int TQuaternion::MatToEuler(const TMatrix& m, float& pitch, float& yaw, float& roll) {
  const auto& g = m.grid;
  // Pitch sets row 2's y against that row's length in the x-z plane.
  pitch = float(EngineMath::ATan2Deg(
      g[2][1], std::sqrt(double(g[2][2]) * g[2][2] + double(g[2][0]) * g[2][0])));
  yaw = float(EngineMath::ATan2Deg(g[2][0], g[2][2]));
  roll = float(EngineMath::ATan2Deg(g[0][1], g[1][1]));
  return 0;
}

int TQuaternion::Slerp(float a0, float a1, float a2, float a3, float b0, float b1, float b2,
                       float b3, float& c0, float& c1, float& c2, float& c3, float t) {
  // Near-equal inputs skip the trigonometry entirely and return A itself with 1.
  if (std::fabs(a0 - b0) < 0.001f && std::fabs(a1 - b1) < 0.001f &&
      std::fabs(a2 - b2) < 0.001f && std::fabs(a3 - b3) < 0.001f) {
    c0 = a0;
    c1 = a1;
    c2 = a2;
    c3 = a3;
    return 1;
  }

  float cosom = a0 * b0 + a1 * b1 + a2 * b2 + a3 * b3;
  // A non-positive dot product flips B, which is a local copy. B and -B are the same rotation, so
  // the interpolation then takes the shorter arc.
  if (!(cosom > 0.0f)) {
    cosom = -cosom;
    b0 = -b0;
    b1 = -b1;
    b2 = -b2;
    b3 = -b3;
  }

  double scale0, scale1;
  // Close to parallel, sinom nears 0, so plain linear weights are used instead of dividing by it.
  if (1.0 - cosom > 0.0001) {
    const double omega = EngineMath::ACosDeg(cosom);
    const double sinom = EngineMath::SinDeg(omega);
    // Example: omega 90 and t 0.5 give both weights sin 45 / sin 90, about 0.707.
    scale0 = EngineMath::SinDeg((1.0 - t) * omega) / sinom;
    scale1 = EngineMath::SinDeg(t * omega) / sinom;
  } else {
    scale0 = 1.0 - t;
    scale1 = t;
  }

  // The result is not renormalised.
  c0 = float(scale0 * a0 + scale1 * b0);
  c1 = float(scale0 * a1 + scale1 * b1);
  c2 = float(scale0 * a2 + scale1 * b2);
  c3 = float(scale0 * a3 + scale1 * b3);
  return 0;
}
