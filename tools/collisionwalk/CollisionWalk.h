#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMesh;

// Walks collision movers through a level in seeded random directions and checks, step by step,
// what sound collisions guarantee whatever the level is made of:
//
// - no position becomes a value that is not finite;
// - no step carries a mover's centre across a face from its front;
// - no step ends with a mover overlapping a face from in front that it was clear of before
//   (by more than rounding);
// - a falling mover with nothing below it keeps falling (what is below is worked out from the
//   level's triangles, apart from the engine).
//
// Two movers walk at once, as a program's would: a sphere of radius 16 that slides (response 2)
// in any direction without gravity, and an ellipsoid 16 across and 28 up that walks and slides
// level (response 3) with gravity, as a player does. Both are dropped in from above at a random
// place when they leave the level and every few hundred steps, every other time onto the
// level's 16-unit grid, where the middles of gaps as wide as the movers lie. Both fall while
// they are dropped. The level takes part as a mesh obstacle (and is made
// pickable for the checks) while the walk lasts; at its end the level gets its collision type
// and pick mode back and every collision rule is cleared (ClearCollisions).
class CollisionWalk {
public:
  struct Settings {
    uint32_t seed = 1;
    int steps = 2000;  // of each mover
  };

  struct Report {
    int steps = 0;        // of both movers
    int contacts = 0;     // impacts recorded
    int drops = 0;        // times a mover was dropped in from above
    int falls = 0;        // steps of a falling mover with nothing below it
    int not_finite = 0;   // steps that ended at a position that is not finite
    int crossings = 0;    // steps whose centre crossed a face from its front
    int overlaps = 0;     // steps that ended overlapping a face the mover was clear of
    int hangs = 0;        // steps with nothing below that did not fall
    float deepest = 0.0f; // the deepest such overlap
    std::vector<std::string> faults;  // the first few faults, described

    int Faults() const { return not_finite + crossings + overlaps + hangs; }
  };

  // A level without triangles is not walked: the report counts no steps.
  static Report Walk(TMesh* level, const Settings& settings);
};
