#pragma once

#include "engine/collision/HitRecord.h"
#include "engine/collision/SweepTarget.h"
#include "engine/core/TVector.h"

// The geometric core shared by picking and collisions: a sphere of radius r (a ray when r is 0)
// moving from origin to origin + direction, in world coordinates of the public frame, against a
// sphere, the triangles of a mesh or an oriented box. Each test offers its earliest contact to
// the record (see HitRecord::Offer) and says whether the record took it. Degenerate input
// (zero-length motion, zero-area triangles, zero-length edges, values that are not numbers)
// finds nothing. A ray (r = 0) also takes a contact that lies outside a face by no more than
// rounding, so that a ray through a corner or an edge shared by several faces cannot slip
// between all of them. Nothing here allocates.
//
// A sphere that already overlaps an obstacle at the start is stopped by it only while the
// overlap is no deeper than HitRecord::BEHIND_START, and then at the start (see
// HitRecord::Earliest): so a sphere resting on a surface within rounding stays on it, and one
// put deep inside an obstacle can move out of it.
class SweepTest {
public:
  // The test named by `method` (COLLISION_SPHERE, COLLISION_POLYGON, COLLISION_BOX; a pick mode
  // names the test of the same number), against the target in its squeezed world (SweepTarget);
  // any other method finds nothing. Sphere and box contacts name no triangle: they leave surface and
  // index at 0.
  static bool Detect(const TVector& origin, const TVector& direction, float r,
                     const SweepTarget& target, int method, HitRecord& record);

  // The target sphere of `target_radius` around `centre` in a world squeezed vertically by
  // `squeeze`, where it is an ellipsoid of that radius across and target_radius * squeeze up.
  // The moving sphere meets the ellipsoid whose radii are both grown by r: exact for a sphere
  // (squeeze 1), and exact on top, below and at the sides for an ellipsoid.
  static bool SphereSphere(const TVector& origin, const TVector& direction, float r,
                           const TVector& centre, float target_radius, float squeeze,
                           HitRecord& record);
  // Only the front counts: the side that the normal (b - a) x (c - a) points to. The edges and
  // corners are met from in front of the triangle's plane (or within BEHIND_START behind it),
  // also by a sphere moving along the plane or away from it: a sphere gliding edge-on into a
  // lone face is stopped by its edge.
  static bool SphereTriangle(const TVector& origin, const TVector& direction, float r,
                             const TVector& a, const TVector& b, const TVector& c,
                             HitRecord& record);
  // The box's frame ignores the target's scale; the faces are tested where they lie in the
  // squeezed world, so the normal comes back in its coordinates.
  static bool SphereBox(const TVector& origin, const TVector& direction, float r,
                        const SweepTarget& target, HitRecord& record);

private:
  // A flat convex polygon of 3 or 4 corners: its face, then (for a sphere) its edges and corners.
  static bool SpherePolygon(const TVector& origin, const TVector& direction, float r,
                            const TVector* corners, int count, HitRecord& record);
  // The sphere against the edge p0-p1 of a polygon with normal n, e being the edge's inward
  // normal; past the edge's start the sphere meets the corner p0 instead. The far corner is
  // the next edge's start. `earliest` is HitRecord::Earliest of the motion; a path that comes
  // less than `graze` within the edge's or the corner's reach does not meet it.
  static bool SphereEdge(const TVector& origin, const TVector& direction, float r,
                         const TVector& p0, const TVector& p1, const TVector& n, const TVector& e,
                         float earliest, float graze, HitRecord& record);
};
