/*
 * Vector arithmetic on three floats. The value-returning operations build fresh TVectors, while
 * Normalize and SetLength rescale the vector in place, and SetLength inherits Normalize's rule for
 * the zero vector.
 */
#include "engine/core/TVector.h"

#include <cmath>

#include "engine/core/EngineMath.h"

TVector TVector::Create(float x, float y, float z) { return TVector(x, y, z); }

TVector TVector::Copy() const { return *this; }

TVector TVector::Add(const TVector& o) const { return TVector(x + o.x, y + o.y, z + o.z); }

TVector TVector::Subtract(const TVector& o) const { return TVector(x - o.x, y - o.y, z - o.z); }

TVector TVector::Multiply(float f) const { return TVector(x * f, y * f, z * f); }

TVector TVector::Divide(float f) const { return TVector(x / f, y / f, z / f); }

float TVector::Dot(const TVector& o) const { return x * o.x + y * o.y + z * o.z; }

TVector TVector::Cross(const TVector& o) const {
  return TVector(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
}

int TVector::Normalize() {
  // The squares are summed in double, so components near the float limit do not overflow before
  // the square root.
  const double squared = double(x) * x + double(y) * y + double(z) * z;
  if (squared == 0.0) return 0;  // no direction to keep: stays the zero vector
  const double r = 1.0 / std::sqrt(squared);
  x = float(x * r);
  y = float(y * r);
  z = float(z * r);
  return 0;
}

float TVector::Length() const {
  return float(std::sqrt(double(x) * x + double(y) * y + double(z) * z));
}

float TVector::SquaredLength() const { return x * x + y * y + z * z; }

float TVector::SetLength(float len) {
  // A zero vector stays zero whatever len is, because Normalize leaves it unchanged.
  Normalize();
  x *= len;
  y *= len;
  z *= len;
  return 0.0f;
}

int TVector::Compare(const TVector& o) const {
  // For example, comparing (1, 5, 0) with (1.00005, 2, 0): x differs by only 0.00005, so y
  // decides, and 5 > 2 gives 1.
  if (x - o.x > EPSILON) return 1;
  if (o.x - x > EPSILON) return -1;
  if (y - o.y > EPSILON) return 1;
  if (o.y - y > EPSILON) return -1;
  if (z - o.z > EPSILON) return 1;
  if (o.z - z > EPSILON) return -1;
  return 0;
}

float TVector::VectorYaw(float x, float /*y*/, float z) {
  return float(EngineMath::ATan2Deg(-double(x), double(z)));
}

float TVector::VectorPitch(float x, float y, float z) {
  const double p =
      EngineMath::ATan2Deg(std::sqrt(double(x) * x + double(z) * z), double(y)) - 90.0;
  // A horizontal vector such as (1, 0, 0) gives atan2(1, 0) - 90 = 0, and any result within 0.0001
  // of zero comes out as exactly 0.
  if (p >= -0.0001 && p <= 0.0001) return 0.0f;
  return float(p);
}
