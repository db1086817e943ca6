#pragma once

#include "engine/core/TVector.h"

// The nearest contact found so far by one search (a pick, or one step of a collision sweep).
// A search starts with a fresh record, so only contacts within the segment (time up to 1) can
// win; every test offers its contacts through Offer.
struct HitRecord {
  // How far behind the segment's start a contact may lie, measured along the move: a sphere
  // that starts touching a surface (within rounding) must still be stopped by it, but a contact
  // found by running a gliding move far backwards is no contact of this move.
  static constexpr float BEHIND_START = 0.001f;

  float time = 1.0f;                   // segment parameter of the contact
  float nx = 0.0f, ny = 0.0f, nz = 0.0f;  // unit normal, from the obstacle towards the sphere
  int surface = 0;  // surface number (from 1) of the triangle hit; mesh tests only
  int index = 0;    // triangle index within that surface; mesh tests only

  // The earliest segment parameter a contact may have on a move along `direction`: BEHIND_START
  // behind the start. A test whose contact began earlier (the sphere already overlapped the
  // obstacle) takes it at this time instead, when the overlap there is no deeper than
  // BEHIND_START.
  static float Earliest(const TVector& direction);
  // Accepts the contact (t, n) of a sphere moving along `direction` when it is no later than the
  // one held, no earlier than Earliest(direction), and the sphere moves towards the surface.
  // Anything not a number fails these tests.
  bool Offer(float t, const TVector& n, const TVector& direction);
  TVector Normal() const { return {nx, ny, nz}; }
};
