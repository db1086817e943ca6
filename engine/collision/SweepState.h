#pragma once

#include "engine/collision/HitRecord.h"
#include "engine/core/TVector.h"

// The working state of one entity's turn in the collision pass: where its sphere is trying to
// go, where the current step starts, the travel it has left, the planes it slides along and
// the contacts it has met. Every y inside the sweep is multiplied by k = radius_x / radius_y,
// which turns the entity's ellipsoid into a sphere of radius_x.
class SweepState {
public:
  struct Plane {
    TVector normal;
    float d = 0.0f;  // the plane holds the points p with normal . p + d = 0

    bool InFront(const TVector& p) const { return normal.Dot(p) + d >= 0.0f; }
  };

  // The plane a slide follows lies this far in front of the sphere's centre at the contact, so
  // that the next step starts clear of the surface.
  static constexpr float PLANE_OFFSET = 0.001f;
  // One more, and the sweep ends where its last step began: a mover working its way down a
  // funnel keeps what it made of its move, and goes on from there at the next pass.
  static constexpr int MOST_CONTACTS = 9;
  static constexpr float PARALLEL = 0.999999f;  // |n1 . n2| from which two planes count as parallel
  static constexpr float LEAST_MOTION = 0.000001f;  // a shorter slide ends the sweep

  TVector destination;      // D: where the sphere is trying to get (y scaled)
  TVector start;            // S: where the current step starts (y scaled)
  TVector initial_start;    // the entity's position at the last pass, unscaled, for giving up
  float k = 1.0f;
  float inverse_k = 1.0f;
  float radius = 0.0f;      // the sphere's radius: radius_x
  TVector origin;           // the current step's segment
  TVector direction;
  TVector initial_direction;
  float remaining = 0.0f;             // travel length left
  float remaining_horizontal = 0.0f;  // horizontal travel length left (in x and z)
  Plane planes[2];
  int plane_count = 0;
  int hits = 0;
  bool gave_up = false;  // squeezed between parallel planes: the move is undone

  // From the entity's position now and at the last pass (both unscaled) and its radii. Radii
  // that give no finite, positive squeeze (a radius of 0) are swept as a sphere (k = 1).
  SweepState(const TVector& position, const TVector& old_position, float radius_x,
             float radius_y);

  // Applies the response to the contact in `record`: 2 and 3 slide along the surface met (3
  // no further sideways than the motion asked, though as far up or down as the surface leads),
  // anything else stops there. `contact` receives the contact point on the obstacle, unscaled.
  // True when the sweep goes on with a new step.
  bool Respond(const HitRecord& record, int response, TVector& contact);
  // A unit normal of the squeezed world as the normal of the same surface in the real one.
  TVector WorldNormal(const TVector& normal) const;
  // Where the entity ends, unscaled: back at its start when it gave up its move.
  TVector FinalPosition() const;

private:
  // Stops the sweep at the current step's start.
  bool StopAtStart();
  // D projected onto the line where the contact plane (n, c) meets the remembered plane.
  TVector OntoCrease(const TVector& n, float c, const Plane& other) const;
};
