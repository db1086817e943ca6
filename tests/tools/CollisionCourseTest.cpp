#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "tools/bspgen/CollisionCourse.h"

namespace {

struct Shapes {
  int floors = 0, ceilings = 0, walls = 0, slopes = 0;
  int below_floor = 0;  // vertices of the shafts
  // Gaps exactly as wide as the collision walk's movers between walls facing each other along
  // the file's x and along its y: a grating's.
  int gaps_x = 0, gaps_y = 0;
};

// At how many places a wall facing up an axis faces one facing down it GAP further on.
int GapsBetween(const std::set<float>& facing_up_the_axis, const std::set<float>& facing_down_it) {
  int gaps = 0;
  for (float c : facing_up_the_axis) gaps += facing_down_it.count(c + CollisionCourse::GAP) > 0 ? 1 : 0;
  return gaps;
}

// The triangles of the course by the way they face (the file's z is up). The file winds them
// clockwise seen from the front.
Shapes CountShapes(const BspWriter& level) {
  Shapes shapes;
  std::set<float> walls_at[2][2];  // [axis x or y][facing + or -]: where they stand on it
  for (const auto& face : level.faces) {
    for (int corner = 0; corner + 2 < face.mesh_vertex_count; corner += 3) {
      std::array<float, 3> p[3];
      for (int k = 0; k < 3; ++k) {
        const auto first = static_cast<size_t>(face.first_mesh_vertex + corner + k);
        p[k] = level.vertices.at(static_cast<size_t>(face.first_vertex + level.mesh_vertices.at(first))).position;
      }
      const float ux = p[2][0] - p[0][0], uy = p[2][1] - p[0][1], uz = p[2][2] - p[0][2];
      const float vx = p[1][0] - p[0][0], vy = p[1][1] - p[0][1], vz = p[1][2] - p[0][2];
      const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      const float up = nz / std::sqrt(nx * nx + ny * ny + nz * nz);
      if (up > 0.999f) {
        ++shapes.floors;
      } else if (up < -0.999f) {
        ++shapes.ceilings;
      } else if (std::fabs(up) < 0.001f) {
        ++shapes.walls;
        const float length = std::sqrt(nx * nx + ny * ny);
        for (int axis = 0; axis < 2; ++axis) {
          const float along = (axis == 0 ? nx : ny) / length;
          if (std::fabs(along) > 0.999f) walls_at[axis][along > 0 ? 0 : 1].insert(p[0][axis]);
        }
      } else {
        ++shapes.slopes;
      }
    }
  }
  for (const auto& vertex : level.vertices) shapes.below_floor += vertex.position[2] < -100 ? 1 : 0;
  shapes.gaps_x = GapsBetween(walls_at[0][0], walls_at[0][1]);
  shapes.gaps_y = GapsBetween(walls_at[1][0], walls_at[1][1]);
  return shapes;
}

}  // namespace

// Every kind of shape is there, on both sides of the faces; a seed gives the same course every
// time and another seed another course.
TEST(CollisionCourseTest, HoldsEveryShapeAndFollowsItsSeed) {
  const BspWriter course = CollisionCourse::Generate({});
  const Shapes shapes = CountShapes(course);
  EXPECT_GT(shapes.floors, 200);   // floor cells, lying strips, landings, box tops
  EXPECT_GT(shapes.ceilings, 0);   // lying strips turned over, box bottoms
  EXPECT_GT(shapes.walls, 60);     // standing strips, thin walls, creases, shafts, box sides
  EXPECT_GT(shapes.slopes, 15);    // tilted strips and ramps
  EXPECT_GT(shapes.below_floor, 0);
  EXPECT_GE(shapes.gaps_x, 5);      // a grating's six bars have five gaps between them,
  EXPECT_GE(shapes.gaps_y, 5);      // and every other grating has bars across as well
  EXPECT_EQ(course.models.size(), 1u);

  CollisionCourse::Settings other;
  other.seed = 2;
  EXPECT_EQ(CollisionCourse::Generate({}).Write(), course.Write());
  EXPECT_NE(CollisionCourse::Generate(other).Write(), course.Write());
}
