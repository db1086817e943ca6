/*
 * Earliest turns BEHIND_START, a distance, into segment time: for a move of length 2 it is
 * -0.0005.
 */
#include "engine/collision/HitRecord.h"

float HitRecord::Earliest(const TVector& direction) { return -BEHIND_START / direction.Length(); }

bool HitRecord::Offer(float t, const TVector& n, const TVector& direction) {
  if (!(t <= time && t >= Earliest(direction) && n.Dot(direction) < 0.0f)) return false;
  time = t;
  nx = n.x;
  ny = n.y;
  nz = n.z;
  return true;
}
