#include "engine/collision/SweepTest.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/collision/CollisionTree.h"

namespace {

// Corners of the box numbered by bits: bit 0 maximum x, bit 1 maximum y, bit 2 maximum z. Each
// face lists its corners so that (P1 - P0) x (P2 - P0) points out of the box.
constexpr int BOX_FACES[6][4] = {
    {2, 3, 1, 0},  // minimum z
    {3, 7, 5, 1},  // maximum x
    {7, 6, 4, 5},  // maximum z
    {6, 2, 0, 4},  // minimum x
    {6, 7, 3, 2},  // maximum y
    {0, 1, 5, 4},  // minimum y
};

// How far, relative to the size of the coordinates, a ray's contact may lie outside a face and
// still count: a few units in the last place, so that a ray through a corner or along an edge
// shared by several faces cannot slip between all of them through rounding.
constexpr float RAY_EDGE_SLACK = 8 * std::numeric_limits<float>::epsilon();

float LargestMagnitude(const TVector& v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

TVector Normalised(TVector v) {
  v.Normalize();
  return v;
}

// The smaller root of a*t^2 + b*t + k (a > 0); false when there is none.
bool SmallerRoot(float a, float b, float k, float& t) {
  const float disc = b * b - 4.0f * a * k;
  if (disc < 0.0f) return false;
  t = (-b - std::sqrt(disc)) / (2.0f * a);
  return true;
}

}  // namespace

bool SweepTest::Detect(const TVector& origin, const TVector& direction, float r,
                       const SweepTarget& target, int method, HitRecord& record) {
  bool hit = false;
  switch (method) {
    case METHOD_SPHERE:
      hit = SphereSphere(origin, direction, r, target.transform.position, target.radius, record);
      break;
    case METHOD_POLYGON:
      return target.tree != nullptr &&
             target.tree->Query(origin, direction, r, target.transform, record);
    case METHOD_BOX:
      hit = SphereBox(origin, direction, r, target, record);
      break;
    default:
      return false;
  }
  if (hit) {
    record.surface = 0;
    record.index = 0;
  }
  return hit;
}

bool SweepTest::SphereSphere(const TVector& origin, const TVector& direction, float r,
                             const TVector& centre, float target_radius, HitRecord& record) {
  const float reach = r + target_radius;
  const TVector w = origin.Subtract(centre);
  const float a = direction.Dot(direction);
  if (a == 0.0f) return false;
  float t = 0.0f;
  if (!SmallerRoot(a, 2.0f * direction.Dot(w), w.Dot(w) - reach * reach, t)) return false;
  if (!(t <= record.time)) return false;
  return record.Offer(t, Normalised(w.Add(direction.Multiply(t))), direction);
}

bool SweepTest::SphereTriangle(const TVector& origin, const TVector& direction, float r,
                               const TVector& a, const TVector& b, const TVector& c,
                               HitRecord& record) {
  const TVector corners[3] = {a, b, c};
  return SpherePolygon(origin, direction, r, corners, 3, record);
}

bool SweepTest::SpherePolygon(const TVector& origin, const TVector& direction, float r,
                              const TVector* corners, int count, HitRecord& record) {
  const TVector n = Normalised(corners[1].Subtract(corners[0]).Cross(corners[2].Subtract(corners[0])));
  const float approach = n.Dot(direction);
  if (!(approach < 0.0f)) return false;  // turned away, parallel or degenerate
  const float t = (r - n.Dot(origin.Subtract(corners[0]))) / approach;
  if (t > record.time) return false;

  const TVector contact = origin.Add(direction.Multiply(t));
  float scale = LargestMagnitude(contact);
  for (int i = 0; i < count; ++i) scale = std::max(scale, LargestMagnitude(corners[i]));
  const float slack = RAY_EDGE_SLACK * scale;
  TVector inward[4];
  bool inside = true;
  bool within_slack = true;
  for (int i = 0; i < count; ++i) {
    const TVector& start = corners[i];
    const TVector& end = corners[(i + 1) % count];
    inward[i] = Normalised(n.Cross(end.Subtract(start)));
    const float depth = inward[i].Dot(contact.Subtract(start));
    if (!(depth >= 0.0f)) inside = false;
    if (!(depth >= -slack)) within_slack = false;
  }
  if (inside) return record.Offer(t, n, direction);
  // A ray has no edges to fall back on: it takes a contact just outside within rounding.
  if (!(r > 0.0f)) return within_slack && record.Offer(t, n, direction);

  bool hit = false;
  for (int i = 0; i < count; ++i) {
    if (SphereEdge(origin, direction, r, corners[i], corners[(i + 1) % count], n, inward[i],
                   record)) {
      hit = true;
    }
  }
  return hit;
}

bool SweepTest::SphereEdge(const TVector& origin, const TVector& direction, float r,
                           const TVector& p0, const TVector& p1, const TVector& n,
                           const TVector& e, HitRecord& record) {
  const TVector along = p1.Subtract(p0);
  const float length = along.Length();
  const TVector axis = Normalised(along);
  const TVector w = origin.Subtract(p0);
  // The motion in the frame (axis, n, e) anchored at p0.
  const float s0 = axis.Dot(w), ds = axis.Dot(direction);
  const float u0 = n.Dot(w), du = n.Dot(direction);
  const float v0 = e.Dot(w), dv = e.Dot(direction);

  // The cylinder around the edge's line.
  const float a = du * du + dv * dv;
  if (a == 0.0f) return false;
  float t = 0.0f;
  if (!SmallerRoot(a, 2.0f * (u0 * du + v0 * dv), u0 * u0 + v0 * v0 - r * r, t)) return false;
  if (t > record.time) return false;
  const float s = s0 + t * ds;
  if (s > length) return false;
  if (s >= 0.0f) {
    const TVector normal = n.Multiply(u0 + t * du).Add(e.Multiply(v0 + t * dv));
    return record.Offer(t, Normalised(normal), direction);
  }

  // Before the edge's start: the sphere around the corner p0.
  const float a0 = a + ds * ds;
  if (a0 == 0.0f) return false;
  if (!SmallerRoot(a0, 2.0f * (s0 * ds + u0 * du + v0 * dv),
                   s0 * s0 + u0 * u0 + v0 * v0 - r * r, t)) {
    return false;
  }
  if (t > record.time) return false;
  const TVector normal = axis.Multiply(s0 + t * ds)
                             .Add(n.Multiply(u0 + t * du))
                             .Add(e.Multiply(v0 + t * dv));
  return record.Offer(t, Normalised(normal), direction);
}

bool SweepTest::SphereBox(const TVector& origin, const TVector& direction, float r,
                          const SweepTarget& target, HitRecord& record) {
  const TargetTransform& placed = target.transform;
  TargetTransform frame;
  frame.x_axis = Normalised(placed.x_axis);
  frame.y_axis = Normalised(placed.y_axis);
  frame.z_axis = Normalised(placed.z_axis);
  frame.position = placed.position;
  TargetTransform to_box;
  if (!frame.Inverse(to_box)) return false;
  const TVector local_origin = to_box.ToWorld(origin);
  const TVector local_direction = to_box.RotateToWorld(direction);

  const float lo[3] = {target.box_x, target.box_y, target.box_z};
  const float hi[3] = {target.box_x + target.box_w, target.box_y + target.box_h,
                       target.box_z + target.box_d};
  TVector corners[8];
  for (int corner = 0; corner < 8; ++corner) {
    corners[corner] = {(corner & 1) != 0 ? hi[0] : lo[0], (corner & 2) != 0 ? hi[1] : lo[1],
                       (corner & 4) != 0 ? hi[2] : lo[2]};
  }

  HitRecord local;
  local.time = record.time;
  bool hit = false;
  for (const auto& face : BOX_FACES) {
    const TVector quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]],
                             corners[face[3]]};
    if (SpherePolygon(local_origin, local_direction, r, quad, 4, local)) hit = true;
  }
  if (!hit) return false;
  const TVector normal = Normalised(frame.RotateToWorld(local.Normal()));
  record.time = local.time;
  record.nx = normal.x;
  record.ny = normal.y;
  record.nz = normal.z;
  return true;
}
