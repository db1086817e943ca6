#include "engine/collision/SweepTest.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/api/CollisionFunctions.h"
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

// A sphere whose path comes less than this deep within reach of a face, an edge, a corner or a
// sphere only grazes it and does not meet it: one that passes exactly its radius from an edge,
// as a mover dropped into a slot its own width passes both. Rounding gives such a contact a normal a
// hair off square to the motion, which stops a fall that nothing holds up or turns it into the
// opposite edge. A path that goes on in front of the face itself grazes its edges only while it
// closes in on the face by less than this over the step: both together leave the sphere no
// deeper in the face than a step may start and still be stopped.
constexpr float GRAZE = HitRecord::BEHIND_START / 2;

float LargestMagnitude(const TVector& v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

TVector Normalised(TVector v) {
  v.Normalize();
  return v;
}

// When a point moving from w0 by wd per unit of time first comes within `reach` of the origin of
// its frame (a sphere's centre, an edge's line, a corner): the smaller root of
// |w0 + t wd| = reach. A point that came within reach before `earliest` counts at `earliest`,
// as long as it lies no deeper than BEHIND_START there. False when its line never comes `graze`
// deep within reach, when it has passed through already, or lies deeper.
bool Entry(const TVector& w0, const TVector& wd, float reach, float graze, float earliest, float& t) {
  const float a = wd.Dot(wd);
  if (a == 0.0f) return false;
  const float b = 2.0f * w0.Dot(wd);
  const float disc = b * b - 4.0f * a * (w0.Dot(w0) - reach * reach);
  // disc / 4a is reach² less the square of the line's nearest distance.
  const float depth = std::min(graze, reach);
  if (!(disc >= 4.0f * a * depth * (2.0f * reach - depth))) return false;
  const float root = std::sqrt(disc);
  const float enter = (-b - root) / (2.0f * a);
  if (enter >= earliest) {
    t = enter;
    return true;
  }
  const float leave = (-b + root) / (2.0f * a);
  if (!(leave > earliest)) return false;
  if (!(w0.Add(wd.Multiply(earliest)).Length() >= reach - HitRecord::BEHIND_START)) return false;
  t = earliest;
  return true;
}

// Whether the centre's path, from `earliest` to the step's end, passes in front of the convex
// polygon itself (within all of its edges' inward half-planes) while it closes in on its plane
// by more than GRAZE: a path that grazes an edge on its way there must meet the edge, or it
// would sink into the face unseen.
bool SinksIntoFace(const TVector& origin, const TVector& direction, const TVector* corners,
                   const TVector* inward, int count, float approach, float earliest) {
  if (!(approach < -GRAZE)) return false;
  float from = earliest, to = 1.0f;
  for (int i = 0; i < count; ++i) {
    const float v0 = inward[i].Dot(origin.Subtract(corners[i])), dv = inward[i].Dot(direction);
    if (dv > 0.0f) {
      from = std::max(from, -v0 / dv);
    } else if (dv < 0.0f) {
      to = std::min(to, -v0 / dv);
    } else if (v0 < 0.0f) {
      return false;
    }
  }
  return from <= to;
}

}  // namespace

bool SweepTest::Detect(const TVector& origin, const TVector& direction, float r,
                       const SweepTarget& target, int method, HitRecord& record) {
  bool hit = false;
  switch (method) {
    case COLLISION_SPHERE:
      hit = SphereSphere(origin, direction, r, target.Placed().position, target.radius,
                         target.squeeze, record);
      break;
    case COLLISION_POLYGON:
      return target.tree != nullptr &&
             target.tree->Query(origin, direction, r, target.Placed(), record);
    case COLLISION_BOX:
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
                             const TVector& centre, float target_radius, float squeeze,
                             HitRecord& record) {
  // Stretching y by across / up turns the grown ellipsoid into a sphere of radius `across`.
  const float across = r + target_radius;
  const float up = r + target_radius * squeeze;
  const float stretch = across / up;
  if (!(stretch > 0.0f && std::isfinite(stretch))) return false;
  const auto stretched = [stretch](TVector v) {
    v.y *= stretch;
    return v;
  };
  const TVector w = origin.Subtract(centre);
  float t = 0.0f;
  const float graze = r > 0.0f ? GRAZE : 0.0f;  // a ray has no size to graze with
  if (!Entry(stretched(w), stretched(direction), across, graze, HitRecord::Earliest(direction), t) ||
      !(t <= record.time)) {
    return false;
  }
  // The ellipsoid's normal: the sphere's, with y stretched once more.
  TVector normal = stretched(stretched(w.Add(direction.Multiply(t))));
  return record.Offer(t, Normalised(normal), direction);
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
  if (!(n.Dot(n) > 0.5f)) return false;  // no area, or not a number: no front to meet
  const float earliest = HitRecord::Earliest(direction);
  const float approach = n.Dot(direction);
  const float height = n.Dot(origin.Subtract(corners[0]));  // of the centre over the plane
  const bool towards = approach < 0.0f;
  // A sphere that stays less than GRAZE deep in the plane over the whole step, as one falling
  // along a wall whose normal rounding tilts a hair towards the fall, can meet nothing of the
  // polygon but a graze: its edges and corners lie in the plane.
  if (r > 0.0f && r - height < GRAZE && r - (height + approach) < GRAZE) return false;
  float t = 0.0f;  // when the sphere touches the plane from the front, if it moves towards it
  if (towards) {
    t = (r - height) / approach;
    if (!(t <= record.time)) return false;  // nothing in the plane is met earlier
  } else if (!(r > 0.0f) || !(height + earliest * approach <= r) ||
             !(height + record.time * approach >= -HitRecord::BEHIND_START)) {
    // Along the plane or off its front, only an edge or a corner can be met, from in front, by
    // a sphere within reach of the plane.
    return false;
  }

  TVector inward[4];
  for (int i = 0; i < count; ++i) {
    inward[i] = Normalised(n.Cross(corners[(i + 1) % count].Subtract(corners[i])));
  }
  if (towards) {
    const float at = std::max(t, earliest);
    const TVector contact = origin.Add(direction.Multiply(at));
    float scale = LargestMagnitude(contact);
    for (int i = 0; i < count; ++i) scale = std::max(scale, LargestMagnitude(corners[i]));
    const float slack = RAY_EDGE_SLACK * scale;
    bool inside = true;
    bool within_slack = true;
    for (int i = 0; i < count; ++i) {
      const float depth = inward[i].Dot(contact.Subtract(corners[i]));
      if (!(depth >= 0.0f)) inside = false;
      if (!(depth >= -slack)) within_slack = false;
    }
    // A sphere that reached the plane before `earliest` meets the face only when it lies no
    // deeper than the tolerance there.
    const bool shallow = t >= earliest || r - (height + earliest * approach) <= HitRecord::BEHIND_START;
    if (inside) return shallow && record.Offer(at, n, direction);
    // A ray has no edges to fall back on: it takes a contact just outside within rounding.
    if (!(r > 0.0f)) return within_slack && shallow && record.Offer(at, n, direction);
  }

  const float graze = SinksIntoFace(origin, direction, corners, inward, count, approach, earliest) ? 0.0f : GRAZE;
  bool hit = false;
  for (int i = 0; i < count; ++i) {
    if (SphereEdge(origin, direction, r, corners[i], corners[(i + 1) % count], n, inward[i],
                   earliest, graze, record)) {
      hit = true;
    }
  }
  return hit;
}

bool SweepTest::SphereEdge(const TVector& origin, const TVector& direction, float r,
                           const TVector& p0, const TVector& p1, const TVector& n,
                           const TVector& e, float earliest, float graze, HitRecord& record) {
  const TVector along = p1.Subtract(p0);
  const float length = along.Length();
  const TVector axis = Normalised(along);
  const TVector w = origin.Subtract(p0);
  // The motion in the frame (axis, n, e) anchored at p0.
  const float s0 = axis.Dot(w), ds = axis.Dot(direction);
  const float u0 = n.Dot(w), du = n.Dot(direction);
  const float v0 = e.Dot(w), dv = e.Dot(direction);
  // Only from in front of the polygon's plane: its back is open.
  const auto from_front = [&](float t) { return u0 + t * du >= -HitRecord::BEHIND_START; };

  // The cylinder around the edge's line. The corner lies within it, so when the cylinder is met
  // later than the record's contact, so is the corner.
  float t = 0.0f;
  if (Entry({u0, v0, 0.0f}, {du, dv, 0.0f}, r, graze, earliest, t)) {
    if (!(t <= record.time)) return false;
    const float s = s0 + t * ds;
    if (s > length) return false;  // beyond the far corner, which the next edge starts from
    if (s >= 0.0f) {
      const TVector normal = n.Multiply(u0 + t * du).Add(e.Multiply(v0 + t * dv));
      return from_front(t) && record.Offer(t, Normalised(normal), direction);
    }
  }

  // Before the edge's start, or moving along its line, or inside its cylinder beyond its ends:
  // the sphere around the corner p0.
  if (!Entry({s0, u0, v0}, {ds, du, dv}, r, graze, earliest, t) || !(t <= record.time)) return false;
  const TVector normal = axis.Multiply(s0 + t * ds)
                             .Add(n.Multiply(u0 + t * du))
                             .Add(e.Multiply(v0 + t * dv));
  return from_front(t) && record.Offer(t, Normalised(normal), direction);
}

bool SweepTest::SphereBox(const TVector& origin, const TVector& direction, float r,
                          const SweepTarget& target, HitRecord& record) {
  const TargetTransform frame = target.BoxFrame();
  const float lo[3] = {target.box_x, target.box_y, target.box_z};
  const float hi[3] = {target.box_x + target.box_w, target.box_y + target.box_h,
                       target.box_z + target.box_d};
  TVector corners[8];
  for (int corner = 0; corner < 8; ++corner) {
    corners[corner] = frame.ToWorld({(corner & 1) != 0 ? hi[0] : lo[0],
                                     (corner & 2) != 0 ? hi[1] : lo[1],
                                     (corner & 4) != 0 ? hi[2] : lo[2]});
  }
  // A mirrored frame (an odd number of negative scales) turns the faces inside out: they are
  // wound the other way round.
  const bool mirrored = frame.x_axis.Dot(frame.y_axis.Cross(frame.z_axis)) < 0.0f;
  bool hit = false;
  for (const auto& face : BOX_FACES) {
    const TVector quad[4] = {corners[face[0]], corners[face[mirrored ? 3 : 1]], corners[face[2]],
                             corners[face[mirrored ? 1 : 3]]};
    if (SpherePolygon(origin, direction, r, quad, 4, record)) hit = true;
  }
  return hit;
}
