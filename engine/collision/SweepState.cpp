#include "engine/collision/SweepState.h"

#include <cmath>

#include "engine/api/CollisionFunctions.h"
#include "engine/collision/TCollisionPair.h"

namespace {

float Squeeze(float radius_x, float radius_y) {
  const float k = radius_x / radius_y;
  return (std::isfinite(k) && k > 0.0f) ? k : 1.0f;
}

float HorizontalLength(const TVector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

SweepState::SweepState(const TVector& position, const TVector& old_position, float radius_x,
                       float radius_y)
    : initial_start(old_position), k(Squeeze(radius_x, radius_y)), radius(radius_x) {
  inverse_k = 1.0f / k;
  destination = {position.x, position.y * k, position.z};
  start = {old_position.x, old_position.y * k, old_position.z};
  origin = start;
  direction = destination.Subtract(start);
  initial_direction = direction;
  remaining = direction.Length();
  remaining_horizontal = HorizontalLength(direction);
}

bool SweepState::Respond(const HitRecord& record, int response, TVector& contact) {
  const TVector n = record.Normal();
  const TVector centre = origin.Add(direction.Multiply(record.time));
  contact = centre.Subtract(n.Multiply(radius));
  contact.y *= inverse_k;

  if (hits++ == MOST_CONTACTS) return StopAtStart();

  // The plane through the centre at contact, moved off the surface; the step is cut where it
  // reaches that plane.
  const float c = n.Dot(centre) + PLANE_OFFSET;
  const float u = (c - n.Dot(origin)) / n.Dot(direction);
  if (u > 0.0f) {
    start = origin.Add(direction.Multiply(u));
    remaining *= 1.0f - u;
    remaining_horizontal *= 1.0f - u;
  }
  if (response != RESPONSE_SLIDE && response != RESPONSE_SLIDE_LEVEL) {
    destination = start;
    return false;
  }

  const TVector projected = destination.Subtract(n.Multiply(n.Dot(destination) - c));
  if (plane_count == 0) {
    destination = projected;
  } else if (plane_count == 1) {
    const Plane& first = planes[0];
    if (first.InFront(projected)) {
      destination = projected;
      plane_count = 0;
    } else if (std::fabs(first.normal.Dot(n)) >= PARALLEL) {
      // Squeezed between two parallel planes: there is nowhere to slide.
      gave_up = true;
      return false;
    } else {
      destination = OntoCrease(n, c, first);
    }
  } else {
    if (!(planes[0].InFront(projected) && planes[1].InFront(projected))) return StopAtStart();
    destination = projected;
    plane_count = 0;
  }

  TVector motion = destination.Subtract(start);
  if (!(motion.Dot(initial_direction) > 0.0f)) return StopAtStart();
  // The level slide limits only the travel across: a slide straight down a wall has none, and
  // keeps all of its fall.
  const bool level = response == RESPONSE_SLIDE_LEVEL;
  const float length = level ? HorizontalLength(motion) : motion.Length();
  const float allowed = level ? remaining_horizontal : remaining;
  if (length > allowed) motion = motion.Multiply(allowed / length);
  if (!(motion.Length() > LEAST_MOTION)) return StopAtStart();

  origin = start;
  direction = motion;
  destination = start.Add(motion);
  planes[plane_count++] = {n, -c};
  return true;
}

// Squeezing y by k takes the normals of the real world's surfaces to (nx, ny / k, nz) before
// they are made unit length again; this is the way back.
TVector SweepState::WorldNormal(const TVector& normal) const {
  TVector world{normal.x, normal.y * k, normal.z};
  world.Normalize();
  return world;
}

TVector SweepState::FinalPosition() const {
  if (gave_up) return initial_start;
  return {destination.x, destination.y * inverse_k, destination.z};
}

bool SweepState::StopAtStart() {
  destination = start;
  return false;
}

TVector SweepState::OntoCrease(const TVector& n, float c, const Plane& other) const {
  const TVector& m = other.normal;
  const float cosine = n.Dot(m);
  const float denominator = 1.0f - cosine * cosine;
  // The point of the line nearest the step's start, as the start moved along both normals by
  // how far it lies off each plane. Measured from the origin of the world instead, planes near
  // parallel (a mover between two walls) would put the point far off by rounding alone.
  const float off_new = c - n.Dot(start), off_other = -other.d - m.Dot(start);
  const TVector point = start.Add(n.Multiply((off_new - off_other * cosine) / denominator))
                            .Add(m.Multiply((off_other - off_new * cosine) / denominator));
  TVector axis = n.Cross(m);
  axis.Normalize();
  return point.Add(axis.Multiply(axis.Dot(destination.Subtract(point))));
}
