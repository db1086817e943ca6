#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tools/bspgen/CollisionCourse.h"

namespace {

struct Shapes {
  int floors = 0, ceilings = 0, walls = 0, slopes = 0;
  int below_floor = 0;  // vertices of the shafts
};

// The triangles of the course by the way they face (the file's z is up). The file winds them
// clockwise seen from the front.
Shapes CountShapes(const BspWriter& level) {
  Shapes shapes;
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
      } else {
        ++shapes.slopes;
      }
    }
  }
  for (const auto& vertex : level.vertices) shapes.below_floor += vertex.position[2] < -100 ? 1 : 0;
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
  EXPECT_EQ(course.models.size(), 1u);

  CollisionCourse::Settings other;
  other.seed = 2;
  EXPECT_EQ(CollisionCourse::Generate({}).Write(), course.Write());
  EXPECT_NE(CollisionCourse::Generate(other).Write(), course.Write());
}
