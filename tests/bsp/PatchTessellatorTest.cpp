#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "bsp/PatchTessellator.h"

namespace {

using Vertex = PatchTessellator::Vertex;

// A 5 x 3 grid (two pieces side by side) with every value different: a bent, twisted sheet.
std::vector<Vertex> TwoPieceControls() {
  std::vector<Vertex> controls;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 5; ++column) {
      float x = 100.0f * column, y = 80.0f * row;
      float z = 30.0f * static_cast<float>((column - 2) * (column - 2)) + 7.0f * row * column;
      controls.push_back({{x, y, z},
                          {0, 0, 1},
                          {0.25f * column, 0.5f * row + 0.1f * column},
                          {0.01f * column + 0.002f * row, 0.03f * row},
                          {10.0f * column, 20.0f * row, 255.0f - 9 * column * row, 0.25f * row}});
    }
  }
  return controls;
}

// The value a biquadratic piece takes at (s, t), straight from the Bezier formula: the sum over
// the 3 x 3 controls of B_i(s) B_j(t) times the control's value, B = (1-t)^2, 2t(1-t), t^2.
template <size_t Count>
std::array<double, Count> Bezier(const std::vector<Vertex>& controls, int width, int piece_column,
                                 int piece_row, double s, double t, float (Vertex::*member)[Count]) {
  auto basis = [](int k, double u) { return k == 0 ? (1 - u) * (1 - u) : k == 1 ? 2 * u * (1 - u) : u * u; };
  std::array<double, Count> sum{};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const Vertex& control = controls[static_cast<size_t>((2 * piece_row + j) * width + 2 * piece_column + i)];
      for (size_t k = 0; k < Count; ++k) sum[k] += basis(i, s) * basis(j, t) * (control.*member)[k];
    }
  }
  return sum;
}

template <size_t Count>
void ExpectNear(const float (&actual)[Count], const std::array<double, Count>& expected, double tolerance,
                const char* what) {
  for (size_t k = 0; k < Count; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " component " << k;
}

std::array<double, 3> Difference(const float (&a)[3], const float (&b)[3]) {
  return {double{a[0]} - b[0], double{a[1]} - b[1], double{a[2]} - b[2]};
}

std::array<double, 3> Cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const std::array<double, 3>& a, const float (&b)[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Every grid vertex is the Bezier formula of its piece at its parameters: the grid has N + 1
// vertices per piece side, shared where pieces meet.
TEST(PatchTessellator, VerticesFollowTheBezierFormula) {
  const std::vector<Vertex> controls = TwoPieceControls();
  PatchTessellator tessellator(4);
  tessellator.Tessellate(controls, 5, 3);
  const int columns = 2 * 4 + 1, rows = 4 + 1;
  ASSERT_EQ(tessellator.Vertices().size(), static_cast<size_t>(columns * rows));
  const struct {
    int column, row;       // on the patch's grid
    int piece;             // the piece it is evaluated in
    double s, t;           // its parameters there
  } cases[] = {
      {0, 0, 0, 0, 0},       {4, 4, 0, 1, 1},      {1, 3, 0, 0.25, 0.75}, {2, 2, 0, 0.5, 0.5},
      {5, 1, 1, 0.25, 0.25}, {7, 2, 1, 0.75, 0.5}, {8, 4, 1, 1, 1},
  };
  for (const auto& c : cases) {
    const Vertex& vertex = tessellator.Vertices()[static_cast<size_t>(c.row * columns + c.column)];
    SCOPED_TRACE(testing::Message() << "grid " << c.column << "," << c.row);
    ExpectNear(vertex.position, Bezier(controls, 5, c.piece, 0, c.s, c.t, &Vertex::position), 1e-3, "position");
    ExpectNear(vertex.uv, Bezier(controls, 5, c.piece, 0, c.s, c.t, &Vertex::uv), 1e-6, "uv");
    ExpectNear(vertex.lightmap_uv, Bezier(controls, 5, c.piece, 0, c.s, c.t, &Vertex::lightmap_uv), 1e-6, "lightmap");
    ExpectNear(vertex.color, Bezier(controls, 5, c.piece, 0, c.s, c.t, &Vertex::color), 1e-3, "colour");
  }
  // The seam: the vertices on the shared edge are both pieces' edges.
  for (int row = 0; row < rows; ++row) {
    const Vertex& seam = tessellator.Vertices()[static_cast<size_t>(row * columns + 4)];
    ExpectNear(seam.position, Bezier(controls, 5, 1, 0, 0, row / 4.0, &Vertex::position), 1e-3, "seam");
  }
}

// The normal is the unit cross product of the derivative along a row and the one along a
// column: checked against differences of the formula's positions around the vertex.
TEST(PatchTessellator, NormalsComeFromTheSurfaceDerivatives) {
  const std::vector<Vertex> controls = TwoPieceControls();
  PatchTessellator tessellator(4);
  tessellator.Tessellate(controls, 5, 3);
  const double step = 1e-4;
  for (double s : {0.0, 0.25, 0.5, 1.0}) {
    for (double t : {0.0, 0.5, 0.75}) {
      int column = static_cast<int>(s * 4), row = static_cast<int>(t * 4);
      const Vertex& vertex = tessellator.Vertices()[static_cast<size_t>(row * 9 + column)];
      auto at = [&](double ds, double dt) {
        return Bezier(controls, 5, 0, 0, s + ds, t + dt, &Vertex::position);
      };
      auto along_row = at(step, 0), back_row = at(-step, 0), along_column = at(0, step), back_column = at(0, -step);
      std::array<double, 3> du{}, dv{};
      for (int k = 0; k < 3; ++k) {
        du[static_cast<size_t>(k)] = along_row[static_cast<size_t>(k)] - back_row[static_cast<size_t>(k)];
        dv[static_cast<size_t>(k)] = along_column[static_cast<size_t>(k)] - back_column[static_cast<size_t>(k)];
      }
      std::array<double, 3> expected = Cross(du, dv);
      double length = std::sqrt(expected[0] * expected[0] + expected[1] * expected[1] + expected[2] * expected[2]);
      for (double& component : expected) component /= length;
      SCOPED_TRACE(testing::Message() << "s " << s << " t " << t);
      ExpectNear(vertex.normal, expected, 1e-3, "normal");
    }
  }
}

// Where a row of control points collapses into one point (the tip of a cone), the surface has
// no tangent plane; the normal is the one just beside it, never zero or not-a-number. A piece
// that is flat along a line falls back to the control vertices' normals.
TEST(PatchTessellator, DegeneratePiecesStillGetUnitNormals) {
  std::vector<Vertex> cone;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      float r = 100.0f * static_cast<float>(2 - row) / 2;  // the top row is the tip
      float x = column == 2 ? 0 : r, y = column == 0 ? 0 : r;
      cone.push_back({{x, y, 50.0f * row}, {0, 0, 1}, {}, {}, {}});
    }
  }
  PatchTessellator tessellator(3);
  tessellator.Tessellate(cone, 3, 3);
  for (const Vertex& vertex : tessellator.Vertices()) {
    double length = std::sqrt(Dot({vertex.normal[0], vertex.normal[1], vertex.normal[2]}, vertex.normal));
    EXPECT_NEAR(length, 1.0, 1e-5);
  }
  const Vertex& tip = tessellator.Vertices().back();
  EXPECT_GT(tip.normal[0] + tip.normal[1], 0) << "the tip's normal leans outwards like the cone's side";

  std::vector<Vertex> line(9, Vertex{{0, 0, 0}, {0, 3, 4}, {}, {}, {}});
  for (size_t k = 0; k < line.size(); ++k) line[k].position[0] = static_cast<float>(k % 3);
  tessellator.Tessellate(line, 3, 3);
  EXPECT_FLOAT_EQ(tessellator.Vertices()[4].normal[1], 0.6f);
  EXPECT_FLOAT_EQ(tessellator.Vertices()[4].normal[2], 0.8f);
}

// Two triangles per cell, wound clockwise around the normal as the level's own faces are.
TEST(PatchTessellator, CutsEachPieceIntoTrianglesWoundLikeTheLevel) {
  PatchTessellator tessellator(4);
  tessellator.Tessellate(TwoPieceControls(), 5, 3);
  EXPECT_EQ(PatchTessellator::TriangleCount(5, 3, 4), 2 * 16 * 2);
  ASSERT_EQ(tessellator.Corners().size(), static_cast<size_t>(3 * 64));
  const auto& v = tessellator.Vertices();
  for (size_t t = 0; t < tessellator.Corners().size(); t += 3) {
    const Vertex& a = v[static_cast<size_t>(tessellator.Corners()[t])];
    const Vertex& b = v[static_cast<size_t>(tessellator.Corners()[t + 1])];
    const Vertex& c = v[static_cast<size_t>(tessellator.Corners()[t + 2])];
    EXPECT_LT(Dot(Cross(Difference(b.position, a.position), Difference(c.position, a.position)), a.normal), 0)
        << "triangle " << t / 3;
  }
}

TEST(PatchTessellator, SizesWithoutPiecesMakeNothing) {
  const struct {
    int64_t width, height;
  } cases[] = {{2, 3}, {3, 4}, {0, 0}, {3, 0}, {1, 1}, {-3, 3}, {3, -5}};
  PatchTessellator tessellator(4);
  for (const auto& c : cases) {
    EXPECT_FALSE(PatchTessellator::HasPieces(c.width, c.height)) << c.width << " x " << c.height;
    EXPECT_EQ(PatchTessellator::TriangleCount(c.width, c.height, 4), 0);
  }
  tessellator.Tessellate(TwoPieceControls(), 4, 3);
  EXPECT_TRUE(tessellator.Vertices().empty());
  tessellator.Tessellate(TwoPieceControls(), 5, 5);  // 25 controls asked for, 15 given
  EXPECT_TRUE(tessellator.Corners().empty());
  // Counts of sizes no vertex table holds stay large instead of wrapping around.
  EXPECT_EQ(PatchTessellator::TriangleCount(INT32_MAX, INT32_MAX, 16), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(PatchTessellator(0).Subdivisions(), 1);
  EXPECT_EQ(PatchTessellator(99).Subdivisions(), PatchTessellator::MAX_SUBDIVISIONS);
}
