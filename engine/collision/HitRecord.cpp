#include "engine/collision/HitRecord.h"

bool HitRecord::Offer(float t, const TVector& n, const TVector& direction) {
  const float approach = n.Dot(direction);
  if (!(t <= time && approach < 0.0f && -t * approach >= -BEHIND_START)) return false;
  time = t;
  nx = n.x;
  ny = n.y;
  nz = n.z;
  return true;
}
