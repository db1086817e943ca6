#include "bsp/PatchTessellator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bsp/MapTables.h"

namespace {

using Vertex = PatchTessellator::Vertex;

// The weights of the three control points of a quadratic Bezier curve at t, and their
// derivatives along t.
struct Weights {
  double value[3];
  double slope[3];
};

Weights QuadraticWeights(double t) {
  double s = 1 - t;
  return {{s * s, 2 * t * s, t * t}, {-2 * s, 2 * s - 2 * t, 2 * t}};
}

// One 3 x 3 block of control vertices: control[row][column].
using Block = const Vertex* [3][3];

// Sum over the block of weight(row, column) times the control's `member`, for `count` values.
template <size_t Count, typename Weight>
void Blend(const Block& control, float (Vertex::*member)[Count], Weight weight, double (&out)[Count]) {
  std::fill(std::begin(out), std::end(out), 0.0);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      double w = weight(row, column);
      const float* values = control[row][column]->*member;
      for (size_t k = 0; k < Count; ++k) out[k] += w * values[k];
    }
  }
}

template <size_t Count>
void Store(const double (&values)[Count], float (&out)[Count]) {
  for (size_t k = 0; k < Count; ++k) out[k] = static_cast<float>(values[k]);
}

// The normal of the piece at (s, t): the cross product of its derivatives along a row (s) and
// along a column (t), of unit length, or (0, 0, 0) where they are parallel or one vanishes.
bool SurfaceNormal(const Block& control, double s, double t, double (&normal)[3]) {
  Weights u = QuadraticWeights(s), v = QuadraticWeights(t);
  double along_row[3], along_column[3];
  Blend(control, &Vertex::position, [&](int row, int column) { return u.slope[column] * v.value[row]; }, along_row);
  Blend(control, &Vertex::position, [&](int row, int column) { return u.value[column] * v.slope[row]; }, along_column);
  double cross[3] = {along_row[1] * along_column[2] - along_row[2] * along_column[1],
                     along_row[2] * along_column[0] - along_row[0] * along_column[2],
                     along_row[0] * along_column[1] - along_row[1] * along_column[0]};
  double length = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
  double row_length = std::sqrt(along_row[0] * along_row[0] + along_row[1] * along_row[1] + along_row[2] * along_row[2]);
  double column_length =
      std::sqrt(along_column[0] * along_column[0] + along_column[1] * along_column[1] + along_column[2] * along_column[2]);
  // Directions closer than a millionth of a radian give no plane worth the name.
  if (!(length > 1e-6 * row_length * column_length)) return false;
  for (double& component : cross) component /= length;
  std::copy(std::begin(cross), std::end(cross), std::begin(normal));
  return true;
}

// Where the surface has no tangent plane (a row of control points collapsed into one point, as
// at the tip of a cone), its normal is the limit of the normals around: the one a step inside
// the piece. Where the whole piece is degenerate, the control vertices' normals are blended.
void VertexNormal(const Block& control, double s, double t, float (&out)[3]) {
  constexpr double STEP = 1e-3;
  double normal[3] = {0, 0, 0};
  if (SurfaceNormal(control, s, t, normal) ||
      SurfaceNormal(control, s < 0.5 ? s + STEP : s - STEP, t < 0.5 ? t + STEP : t - STEP, normal)) {
    Store(normal, out);
    return;
  }
  Weights u = QuadraticWeights(s), v = QuadraticWeights(t);
  Blend(control, &Vertex::normal, [&](int row, int column) { return u.value[column] * v.value[row]; }, normal);
  double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  for (double& component : normal) component = length > 0 ? component / length : 0.0;
  Store(normal, out);
}

Vertex Evaluate(const Block& control, double s, double t) {
  Weights u = QuadraticWeights(s), v = QuadraticWeights(t);
  auto weight = [&](int row, int column) { return u.value[column] * v.value[row]; };
  Vertex vertex{};
  double position[3], uv[2], lightmap_uv[2], color[4];
  Blend(control, &Vertex::position, weight, position);
  Blend(control, &Vertex::uv, weight, uv);
  Blend(control, &Vertex::lightmap_uv, weight, lightmap_uv);
  Blend(control, &Vertex::color, weight, color);
  Store(position, vertex.position);
  Store(uv, vertex.uv);
  Store(lightmap_uv, vertex.lightmap_uv);
  Store(color, vertex.color);
  VertexNormal(control, s, t, vertex.normal);
  return vertex;
}

}  // namespace

PatchTessellator::PatchTessellator(int subdivisions)
    : subdivisions(std::clamp(subdivisions, 1, MAX_SUBDIVISIONS)) {}

bool PatchTessellator::HasPieces(int64_t width, int64_t height) {
  return width >= 3 && height >= 3 && width % 2 == 1 && height % 2 == 1;
}

int64_t PatchTessellator::TriangleCount(int64_t width, int64_t height, int subdivisions) {
  if (!HasPieces(width, height)) return 0;
  int64_t per_piece = 2 * int64_t{subdivisions} * subdivisions;
  int64_t pieces_across = (width - 1) / 2, pieces_down = (height - 1) / 2;
  // Sizes far beyond any vertex table must not wrap around to a small count.
  if (pieces_across > std::numeric_limits<int64_t>::max() / pieces_down / per_piece) {
    return std::numeric_limits<int64_t>::max();
  }
  return pieces_across * pieces_down * per_piece;
}

bool PatchTessellator::IsWellFormed(const MapTables& tables, int face, int64_t vertex_count, int subdivisions) {
  int64_t width = tables.BSP_FacePatchWidth[face], height = tables.BSP_FacePatchHeight[face];
  int64_t first = tables.BSP_FaceFirstVertex[face];
  if (!HasPieces(width, height)) return false;
  // Each side is bounded before the product, so that no size can overflow it.
  int64_t columns = (width - 1) / 2 * subdivisions + 1, rows = (height - 1) / 2 * subdivisions + 1;
  if (columns > MAX_GRID_VERTICES || rows > MAX_GRID_VERTICES || columns * rows > MAX_GRID_VERTICES) return false;
  return first >= 0 && first + width * height <= vertex_count;
}

bool PatchTessellator::TessellateFace(const MapTables& tables, int face, int64_t vertex_count) {
  vertices.clear();
  corners.clear();
  if (!IsWellFormed(tables, face, vertex_count, subdivisions)) return false;
  const MapTables& t = tables;
  int width = t.BSP_FacePatchWidth[face], height = t.BSP_FacePatchHeight[face];
  auto first = static_cast<size_t>(t.BSP_FaceFirstVertex[face]);
  controls_of_face.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t k = 0; k < controls_of_face.size(); ++k) {
    size_t i = first + k;
    controls_of_face[k] = {{t.BSP_VertexX[i], t.BSP_VertexY[i], t.BSP_VertexZ[i]},
                           {t.BSP_VertexNX[i], t.BSP_VertexNY[i], t.BSP_VertexNZ[i]},
                           {t.BSP_VertexU[i], t.BSP_VertexV[i]},
                           {t.BSP_VertexLightU[i], t.BSP_VertexLightV[i]},
                           {static_cast<float>(t.BSP_VertexRed[i]), static_cast<float>(t.BSP_VertexGreen[i]),
                            static_cast<float>(t.BSP_VertexBlue[i]), t.BSP_VertexAlpha[i]}};
  }
  Tessellate(controls_of_face, width, height);
  return true;
}

void PatchTessellator::Tessellate(const std::vector<Vertex>& controls, int width, int height) {
  vertices.clear();
  corners.clear();
  if (!HasPieces(width, height) ||
      static_cast<int64_t>(controls.size()) < int64_t{width} * int64_t{height}) {
    return;
  }
  int pieces_across = (width - 1) / 2, pieces_down = (height - 1) / 2;
  int columns = pieces_across * subdivisions + 1, rows = pieces_down * subdivisions + 1;
  vertices.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int piece_row = 0; piece_row < pieces_down; ++piece_row) {
    for (int piece_column = 0; piece_column < pieces_across; ++piece_column) {
      TessellatePiece(controls, width, piece_column, piece_row, columns);
    }
  }
  AddTriangles(columns, rows);
}

// The vertices of one piece on the patch's grid. An edge shared with the piece before it in its
// row or column belongs to that piece and is not evaluated again: both pieces then use the very
// same vertices along it.
void PatchTessellator::TessellatePiece(const std::vector<Vertex>& controls, int width, int piece_column,
                                       int piece_row, int columns) {
  Block control;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      size_t index = static_cast<size_t>(2 * piece_row + row) * static_cast<size_t>(width) +
                     static_cast<size_t>(2 * piece_column + column);
      control[row][column] = &controls[index];
    }
  }
  const int n = subdivisions;
  for (int j = piece_row == 0 ? 0 : 1; j <= n; ++j) {
    for (int i = piece_column == 0 ? 0 : 1; i <= n; ++i) {
      size_t at = static_cast<size_t>(piece_row * n + j) * static_cast<size_t>(columns) +
                  static_cast<size_t>(piece_column * n + i);
      vertices[at] = Evaluate(control, static_cast<double>(i) / n, static_cast<double>(j) / n);
    }
  }
}

// Two triangles per cell, wound so that the corners turn clockwise around the normal, the
// derivative along a row crossed with the one along a column.
void PatchTessellator::AddTriangles(int columns, int rows) {
  corners.reserve(static_cast<size_t>(columns - 1) * static_cast<size_t>(rows - 1) * 6);
  for (int row = 0; row + 1 < rows; ++row) {
    for (int column = 0; column + 1 < columns; ++column) {
      int corner = row * columns + column, next_row = corner + columns;
      corners.insert(corners.end(), {corner, next_row, corner + 1, corner + 1, next_row, next_row + 1});
    }
  }
}
