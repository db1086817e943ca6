#pragma once

#include <cstdint>

#include "tools/bspgen/BspWriter.h"
#include "tools/bspgen/LevelBuilder.h"
#include "tools/bspgen/Prng.h"

// Generates an obstacle course for collision tests: the shapes of real levels that a swept
// sphere meets edge-on, from behind or in a crease. Every face is one-sided, as in a level:
//
// - a floor of square cells with holes in it, some of them shafts down into the void, and a few
//   floor cells floating overhead;
// - free-standing strips, standing, lying or tilted, with all four edges open;
// - thin walls, two faces back to back with open ends and top, standing or floating;
// - vertical creases, two walls meeting at 25 to 155 degrees, faced into the angle or out of it;
// - ramps from 10 to 70 degrees without sides, some with a landing at the top;
// - closed boxes: pillars and low steps;
// - gratings overhead, of bars GAP apart (the walk's movers' width) in one direction or in both,
//   on the 16-unit grid that levels are built on, as real levels have them.
//
// The course lies far from the origin, where the rounding of float coordinates is coarser, and
// is the same for a seed on every machine.
class CollisionCourse {
public:
  struct Settings {
    int32_t version = 46;
    uint32_t seed = 1;
    int cells = 16;    // the floor is cells x cells squares of CELL units
    int pieces = 12;   // of each kind of shape
  };

  static constexpr float CELL = 128;
  // The gap between a grating's bars: exactly as wide as the collision walk's movers.
  static constexpr float GAP = 32;
  static constexpr float BAR = 16;  // a bar's width and depth

  static BspWriter Generate(const Settings& settings);

private:
  using Point = LevelBuilder::Point;

  explicit CollisionCourse(const Settings& settings);

  void AddFloor();
  void AddShaft(float x, float y, float bottom);
  void AddStrips();
  void AddThinWalls();
  void AddCreases();
  void AddRamps();
  void AddBoxes();
  void AddGratings();
  void AddEntities();

  // A point of the course's ground at a random place, at height z.
  Point RandomSpot(float z);
  // A unit vector along the ground at a random angle.
  Point RandomHeading();
  // A quad with corners counter-clockwise seen from its front; `facing_back` turns it round.
  void AddQuad(const Point& a, const Point& b, const Point& c, const Point& d, bool facing_back);
  // The upright rectangle over the ground line from `from` to `to`, between heights z0 and z1,
  // facing right of the direction from `from` to `to` (or left).
  void AddUpright(const Point& from, const Point& to, float z0, float z1, bool facing_left);

  Settings settings;
  BspWriter writer;
  LevelBuilder builder{writer};
  Prng random;
  int32_t texture = 0;
  float x0 = 0, y0 = 0;  // the course's corner with the smallest coordinates
};
