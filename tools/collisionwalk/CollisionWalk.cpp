#include "tools/collisionwalk/CollisionWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/api/tarvik.h"

namespace {

// Collision types of the walk.
constexpr int SPHERE = 1;
constexpr int WALKER = 2;
constexpr int LEVEL = 3;

constexpr float ACROSS = 16;  // both movers' radius across
constexpr float UP = 28;      // the walker's radius up
constexpr float SPHERE_SPEED = 10;
constexpr float WALK_SPEED = 8;
constexpr float FALL_SPEED = 6;
// How far a dropped mover falls in one step: no further than its radius, so that a step's
// path stays close to the straight line from its start to its end.
constexpr float DROP_SPEED = 16;
// How far below the walker's lowest point the floor is looked for before a step.
constexpr float FLOOR_MARGIN = 4;
// A face that a mover's path passes less than this within its reach grazes it and holds nothing
// up; one a little nearer may (the engine lets a path pass up to 0.0005 within an edge's reach).
constexpr double GRAZE = 0.0002;
// Levels are built on a grid: the edges of their brushes lie on it, and so do the middles of the
// gaps between them that are a mover's width. Every other drop lands on this grid of the level.
constexpr float GRID = 16;
// A mover is dropped in again after this many steps at most, so that falls onto every kind of
// place are checked, not only where a mover leaves the level.
constexpr int MOST_STEPS_BETWEEN_DROPS = 400;
// An impact whose normal in the world rises more than this holds a mover up: more than the
// rounding of a grazing contact's normal (about 0.0001). A mover pressed sideways into a slot its
// own width rests in the notch the slot's two edges make (a mover keeps 0.001 off what it
// touches, so for it the slot is that much too narrow), on normals rising by less than 0.01.
constexpr float HOLDS_UP = 0.001f;
// Overlaps up to this deep are rounding, not faults (a stop keeps 0.001 off a surface).
constexpr double OVERLAP_MARGIN = 0.01;
// How far beyond the level's box a mover may go before it is dropped in again.
constexpr float OUTSIDE = 2 * UP + 64;
constexpr size_t MOST_DESCRIBED = 12;

// Positions in double precision, so that the checks round far less than the engine does.
struct V3 {
  double x = 0, y = 0, z = 0;

  V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double f) const { return {x * f, y * f, z * f}; }
  double Dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
  V3 Cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double Length() const { return std::sqrt(Dot(*this)); }
};

struct Triangle {
  V3 a, b, c;
};

// The point of the triangle nearest p, found by the region of the triangle's plane p projects
// into: a corner, an edge or the inside.
V3 ClosestPoint(const V3& p, const Triangle& t) {
  const V3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
  const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
  if (d1 <= 0 && d2 <= 0) return t.a;
  const V3 bp = p - t.b;
  const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
  if (d3 >= 0 && d4 <= d3) return t.b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return t.a + ab * (d1 / (d1 - d3));
  const V3 cp = p - t.c;
  const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
  if (d6 >= 0 && d5 <= d6) return t.c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return t.a + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  const double denominator = 1 / (va + vb + vc);
  return t.a + ab * (vb * denominator) + ac * (vc * denominator);
}

// How near the segment from a to b comes to the triangle. The distance of a point moving along
// a line to a convex shape is a convex function of where it is, so a golden-section search
// finds the least.
double PathDistance(const V3& a, const V3& b, const Triangle& t) {
  const auto distance = [&](double s) {
    const V3 p = a + (b - a) * s;
    return (p - ClosestPoint(p, t)).Length();
  };
  constexpr double RATIO = 0.6180339887498949;
  double lo = 0, hi = 1;
  double m1 = hi - RATIO * (hi - lo), m2 = lo + RATIO * (hi - lo);
  double f1 = distance(m1), f2 = distance(m2);
  for (int i = 0; i < 40; ++i) {
    if (f1 < f2) {
      hi = m2, m2 = m1, f2 = f1;
      m1 = hi - RATIO * (hi - lo), f1 = distance(m1);
    } else {
      lo = m1, m1 = m2, f1 = f2;
      m2 = lo + RATIO * (hi - lo), f2 = distance(m2);
    }
  }
  return std::min({f1, f2, distance(0), distance(1)});
}

// The level's triangles in a grid of square cells over x and z, to find those near a point.
class TriangleGrid {
public:
  static constexpr int MOST_CELLS = 512;  // along each axis

  explicit TriangleGrid(const std::vector<Triangle>& triangles) {
    for (const Triangle& t : triangles) {
      for (const V3& p : {t.a, t.b, t.c}) {
        lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
        lo_z = std::min(lo_z, p.z), hi_z = std::max(hi_z, p.z);
      }
    }
    cell = std::max({32.0, (hi_x - lo_x) / MOST_CELLS, (hi_z - lo_z) / MOST_CELLS});
    columns = Cell(hi_x, lo_x) + 1;
    rows = Cell(hi_z, lo_z) + 1;
    cells.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (size_t i = 0; i < triangles.size(); ++i) {
      const Triangle& t = triangles[i];
      ForCells(std::min({t.a.x, t.b.x, t.c.x}), std::max({t.a.x, t.b.x, t.c.x}),
               std::min({t.a.z, t.b.z, t.c.z}), std::max({t.a.z, t.b.z, t.c.z}),
               [&](std::vector<int>& list) { list.push_back(static_cast<int>(i)); });
    }
    seen.assign(triangles.size(), 0);
  }

  // Calls f(triangle number) once for each triangle in the cells that the box from (x0, z0) to
  // (x1, z1) meets.
  template <typename F>
  void ForEachInBox(double x0, double x1, double z0, double z1, F f) {
    ++stamp;
    ForCells(x0, x1, z0, z1, [&](const std::vector<int>& list) {
      for (int number : list) {
        if (seen[static_cast<size_t>(number)] == stamp) continue;
        seen[static_cast<size_t>(number)] = stamp;
        f(number);
      }
    });
  }

private:
  int Cell(double v, double lo) const {
    return static_cast<int>(std::clamp(std::floor((v - lo) / cell), 0.0, double(MOST_CELLS)));
  }

  template <typename F>
  void ForCells(double x0, double x1, double z0, double z1, F f) {
    if (!(x1 >= lo_x && x0 <= hi_x && z1 >= lo_z && z0 <= hi_z)) return;
    for (int row = Cell(z0, lo_z); row <= std::min(Cell(z1, lo_z), rows - 1); ++row) {
      for (int column = Cell(x0, lo_x); column <= std::min(Cell(x1, lo_x), columns - 1); ++column) {
        f(cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)]);
      }
    }
  }

  double lo_x = INFINITY, hi_x = -INFINITY, lo_z = INFINITY, hi_z = -INFINITY;
  double cell = 32;
  int columns = 1, rows = 1;
  std::vector<std::vector<int>> cells;
  std::vector<unsigned> seen;
  unsigned stamp = 0;
};

// Uniform numbers from the standard's Mersenne twister, whose output every library gives alike.
class Random {
public:
  explicit Random(uint32_t seed) : generator(seed) {}
  float Uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(generator() >> 8) / 16777216.0f;
  }
  int Between(int lo, int hi) { return lo + static_cast<int>(generator() % static_cast<uint32_t>(hi - lo + 1)); }
  bool Half() { return Between(0, 1) == 0; }

private:
  std::mt19937 generator;
};

struct Mover {
  const char* name = "";
  TPivot* entity = nullptr;
  bool walker = false;
  double squeeze = 1;  // radius across / radius up
  TVector heading;     // unit; along the ground for the walker
  int heading_steps = 0;
  float drop_left = 0;  // how much further it is being dropped, from above the level
  int steps_to_drop = 0;  // until it is dropped in again
};

V3 Position(const Mover& mover) {
  return {EntityX(mover.entity, 1), EntityY(mover.entity, 1), EntityZ(mover.entity, 1)};
}

V3 Squeezed(const V3& p, double squeeze) { return {p.x, p.y * squeeze, p.z}; }

Triangle Squeezed(const Triangle& t, double squeeze) {
  return {Squeezed(t.a, squeeze), Squeezed(t.b, squeeze), Squeezed(t.c, squeeze)};
}

bool Finite(const V3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class LevelWalk {
public:
  // The grid is made from the triangles that Gather collects into the members declared before it.
  LevelWalk(TMesh* level, const CollisionWalk::Settings& settings)
      : level(level), settings(settings), random(settings.seed), grid(Gather(level)) {}

  CollisionWalk::Report Run() {
    if (triangles.empty()) return report;  // nowhere to walk
    const int old_type = GetEntityType(level);
    const int old_pick_mode = level->pick_mode, old_obscurer = level->obscurer;
    EntityType(level, LEVEL, 0);
    EntityPickMode(level, PICK_POLYGON, old_obscurer);
    Collisions(SPHERE, LEVEL, COLLISION_POLYGON, RESPONSE_SLIDE);
    Collisions(WALKER, LEVEL, COLLISION_POLYGON, RESPONSE_SLIDE_LEVEL);
    Mover sphere, walker;
    sphere.name = "sphere";
    walker.name = "walker";
    walker.walker = true;
    walker.squeeze = ACROSS / UP;
    for (Mover* mover : {&sphere, &walker}) {
      mover->entity = CreatePivot(nullptr);
      EntityRadius(mover->entity, ACROSS, mover->walker ? UP : 0);
      EntityType(mover->entity, mover->walker ? WALKER : SPHERE, 0);
      Drop(*mover);
    }

    for (int step = 0; step < settings.steps; ++step) {
      for (Mover* mover : {&sphere, &walker}) {
        if (mover->drop_left <= 0 && --mover->steps_to_drop <= 0) Drop(*mover);
      }
      const V3 sphere_from = Position(sphere), walker_from = Position(walker);
      const bool sphere_dropped = sphere.drop_left > 0;
      const TVector sphere_motion = NextMotion(sphere);
      const TVector walker_motion = NextMotion(walker);
      // Gravity pulls the walker, and the sphere while it is dropped.
      const bool sphere_falling = sphere_dropped && NothingBelow(sphere, sphere_from, -sphere_motion.y);
      const bool walker_falling = NothingBelow(walker, walker_from, -walker_motion.y);
      TranslateEntity(sphere.entity, sphere_motion.x, sphere_motion.y, sphere_motion.z, 1);
      TranslateEntity(walker.entity, walker_motion.x, walker_motion.y, walker_motion.z, 1);
      UpdateWorld(1);
      Check(sphere, step, sphere_from, sphere_motion, sphere_falling && !HeldUp(sphere));
      Check(walker, step, walker_from, walker_motion, walker_falling && !HeldUp(walker));
    }

    FreeEntity(sphere.entity);
    FreeEntity(walker.entity);
    ClearCollisions();
    EntityType(level, old_type, 0);
    EntityPickMode(level, old_pick_mode, old_obscurer);
    return report;
  }

private:
  // The level's triangles in the world, and the box around them.
  std::vector<Triangle>& Gather(TMesh* mesh) {
    for (int s = 1; s <= CountSurfaces(mesh); ++s) {
      TSurface* surface = GetSurface(mesh, s);
      for (int tri = 0; tri < CountTriangles(surface); ++tri) {
        Triangle t;
        for (int corner = 0; corner < 3; ++corner) {
          const int v = TriangleVertex(surface, tri, corner);
          TFormPoint(VertexX(surface, v), VertexY(surface, v), VertexZ(surface, v), mesh, nullptr);
          const V3 p{TFormedX(), TFormedY(), TFormedZ()};
          (corner == 0 ? t.a : corner == 1 ? t.b : t.c) = p;
          lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
          hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        triangles.push_back(t);
      }
    }
    return triangles;
  }

  // Puts the mover above a random place of the level, every other time one on the level's grid,
  // from where it falls onto whatever lies there (the sphere no further than a random height)
  // before it walks on.
  void Drop(Mover& mover) {
    float x = random.Uniform(float(lo.x), float(hi.x));
    float z = random.Uniform(float(lo.z), float(hi.z));
    if (random.Half()) {
      x = OnGrid(x, EntityX(level, 1));
      z = OnGrid(z, EntityZ(level, 1));
    }
    const float top = float(hi.y) + UP + 8;
    PositionEntity(mover.entity, x, top, z, 0);
    ResetEntity(mover.entity);
    const float height = float(hi.y - lo.y);
    mover.drop_left = mover.walker ? height + 3 * UP : random.Uniform(UP, height + UP);
    mover.heading_steps = 0;
    mover.steps_to_drop = random.Between(MOST_STEPS_BETWEEN_DROPS / 4, MOST_STEPS_BETWEEN_DROPS);
    ++report.drops;
  }

  // The point of the level's grid nearest v, the grid running through the level's origin.
  static float OnGrid(float v, float origin) { return origin + GRID * std::round((v - origin) / GRID); }

  TVector NextMotion(Mover& mover) {
    if (mover.drop_left > 0) {
      const float fall = std::min(mover.drop_left, DROP_SPEED);
      mover.drop_left -= fall;
      return {0, -fall, 0};
    }
    if (mover.heading_steps-- <= 0) {
      mover.heading_steps = random.Between(5, 60);
      // Half the walker's headings run along the level's axes, as walls often do.
      const float turn = random.Uniform(0, 6.2831853f);
      const float angle = mover.walker && random.Half() ? float(random.Between(0, 3)) * 1.5707963f : turn;
      if (mover.walker) {
        mover.heading = {std::cos(angle), 0, std::sin(angle)};
      } else {
        const float y = random.Uniform(-1, 1), across = std::sqrt(1 - y * y);
        mover.heading = {across * std::cos(angle), y, across * std::sin(angle)};
      }
    }
    if (!mover.walker) return mover.heading.Multiply(SPHERE_SPEED);
    return mover.heading.Multiply(WALK_SPEED).Add({0, -FALL_SPEED, 0});
  }

  // Whether nothing lies under the mover for a fall of `fall`: in its squeezed world, where it is
  // a sphere, no face comes within its reach of its centre's path down by the fall and
  // FLOOR_MARGIN more, but for grazes. Worked out from the triangles, apart from the engine.
  bool NothingBelow(const Mover& mover, const V3& from, double fall) {
    const V3 top = Squeezed(from, mover.squeeze);
    const V3 bottom = top - V3{0, (fall + FLOOR_MARGIN) * mover.squeeze, 0};
    bool nothing = true;
    grid.ForEachInBox(from.x - ACROSS, from.x + ACROSS, from.z - ACROSS, from.z + ACROSS, [&](int number) {
      const Triangle t = Squeezed(triangles[static_cast<size_t>(number)], mover.squeeze);
      if (!nothing || std::max({t.a.y, t.b.y, t.c.y}) < bottom.y - ACROSS ||
          std::min({t.a.y, t.b.y, t.c.y}) > top.y + ACROSS) {
        return;
      }
      if (PathDistance(top, bottom, t) < ACROSS - GRAZE) nothing = false;
    });
    return nothing;
  }

  // Whether one of the mover's impacts of the last step holds it up: the top of an edge or a
  // slope beside it that its step ran onto. Walls and ceilings do not.
  static bool HeldUp(const Mover& mover) {
    for (int i = 1; i <= CountCollisions(mover.entity); ++i) {
      if (CollisionNY(mover.entity, i) > HOLDS_UP) return true;
    }
    return false;
  }

  void Check(Mover& mover, int step, const V3& from, const TVector& motion, bool falling) {
    ++report.steps;
    report.contacts += CountCollisions(mover.entity);
    const V3 to = Position(mover);
    if (!Finite(to)) {
      Fault(report.not_finite, mover, step, from, motion, to, "ended at a position that is not finite");
      Drop(mover);
      return;
    }
    if (CrossesAFace(mover, from, to)) {
      Fault(report.crossings, mover, step, from, motion, to, "carried its centre across a face");
    }
    const double depth = NewOverlap(mover, from, to);
    if (depth > 0) {
      report.deepest = std::max(report.deepest, float(depth));
      char what[80];
      std::snprintf(what, sizeof what, "ended %.3f inside a face it was clear of", depth);
      Fault(report.overlaps, mover, step, from, motion, to, what);
    }
    if (falling) {
      ++report.falls;
      if (to.y > from.y + motion.y / 2) {
        Fault(report.hangs, mover, step, from, motion, to, "had nothing below and did not fall");
      }
    }
    if (to.x < lo.x - OUTSIDE || to.x > hi.x + OUTSIDE || to.z < lo.z - OUTSIDE ||
        to.z > hi.z + OUTSIDE || to.y < lo.y - OUTSIDE || to.y > hi.y + OUTSIDE) {
      Drop(mover);
    }
  }

  // Whether the straight line from `from` to `to` passes through a face from its front that the
  // mover was clear of at `from`. A mover that starts deep inside a face (it came through the
  // open back of it) may leave through its front.
  bool CrossesAFace(const Mover& mover, const V3& from, const V3& to) {
    bool crosses = false;
    grid.ForEachInBox(std::min(from.x, to.x), std::max(from.x, to.x), std::min(from.z, to.z),
                      std::max(from.z, to.z), [&](int number) {
      const Triangle& t = triangles[static_cast<size_t>(number)];
      const V3 n = (t.b - t.a).Cross(t.c - t.a);
      const double above = n.Dot(from - t.a), below = n.Dot(to - t.a);
      if (!(above > 0 && below < 0)) return;
      const V3 p = from + (to - from) * (above / (above - below));
      const bool inside = n.Dot((t.b - t.a).Cross(p - t.a)) >= 0 && n.Dot((t.c - t.b).Cross(p - t.b)) >= 0 &&
                          n.Dot((t.a - t.c).Cross(p - t.c)) >= 0;
      const Placement before = Place(mover, t, from);
      if (inside && (before.Clear() || !before.in_front)) crosses = true;
    });
    return crosses;
  }

  // Where the mover at `p` lies from the triangle, in its squeezed world where it is a sphere:
  // how far its centre is from the triangle, and whether it is in front of the plane. A triangle
  // without area has no front, and no mover is ever inside it (levels hold such slivers along
  // the edges of real triangles).
  struct Placement {
    double distance;
    bool in_front;

    bool Clear() const { return distance >= ACROSS - OVERLAP_MARGIN; }
  };

  static Placement Place(const Mover& mover, const Triangle& world, const V3& p) {
    const Triangle t = Squeezed(world, mover.squeeze);
    const V3 centre = Squeezed(p, mover.squeeze);
    const V3 n = (t.b - t.a).Cross(t.c - t.a);
    if (!(n.Length() > 0)) return {INFINITY, false};
    return {(centre - ClosestPoint(centre, t)).Length(), n.Dot(centre - t.a) >= 0};
  }

  // How deep the mover now overlaps a face from in front that it was clear of, and in front of,
  // before the step (beyond rounding); 0 when it does not.
  double NewOverlap(const Mover& mover, const V3& from, const V3& to) {
    double deepest = 0;
    grid.ForEachInBox(to.x - ACROSS, to.x + ACROSS, to.z - ACROSS, to.z + ACROSS, [&](int number) {
      const Triangle& t = triangles[static_cast<size_t>(number)];
      const Placement now = Place(mover, t, to);
      if (now.Clear() || !now.in_front) return;
      const Placement before = Place(mover, t, from);
      if (before.Clear() && before.in_front) deepest = std::max(deepest, ACROSS - now.distance);
    });
    return deepest;
  }

  void Fault(int& count, const Mover& mover, int step, const V3& from, const TVector& motion,
             const V3& to, const char* what) {
    ++count;
    if (report.faults.size() >= MOST_DESCRIBED) return;
    // Positions to the last digit of a float, so that a fault can be replayed from its line.
    char line[320];
    std::snprintf(line, sizeof line, "step %d: the %s from (%.9g, %.9g, %.9g) moved by (%.9g, %.9g, %.9g) to (%.9g, %.9g, %.9g) %s",
                  step, mover.name, from.x, from.y, from.z, motion.x, motion.y, motion.z, to.x,
                  to.y, to.z, what);
    report.faults.emplace_back(line);
  }

  TMesh* level;
  CollisionWalk::Settings settings;
  Random random;
  std::vector<Triangle> triangles;
  V3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  TriangleGrid grid;
  CollisionWalk::Report report;
};

}  // namespace

CollisionWalk::Report CollisionWalk::Walk(TMesh* level, const Settings& settings) {
  return LevelWalk(level, settings).Run();
}
