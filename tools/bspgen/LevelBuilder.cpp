/*
 * Turns shapes into the writer's vertex, mesh index, face and model arrays. Each Add call builds
 * its vertices and a counter-clockwise triangle run, with indices relative to its own first
 * vertex. AddFace then appends them as one face, flips the winding and shares identical index runs
 * across faces. CloseModel groups all faces added since the previous close into one model, so
 * faces belong to whichever model is closed next. Face type 1 is a polygon, 2 a patch and 3 a
 * mesh.
 */
#include "tools/bspgen/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "tools/bspgen/Heightfield.h"

namespace {

using Point = LevelBuilder::Point;

Point Subtract(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Point Normalized(const Point& v) {
  float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero-length vector gives straight up instead of dividing by zero.
  if (length == 0) return {0, 0, 1};
  return {v[0] / length, v[1] / length, v[2] / length};
}

Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Texture coordinates projected along the normal's dominant axis, one repeat per 128 units.
BspWriter::Vertex MakeVertex(const Point& position, const Point& normal) {
  constexpr float repeat = 128;
  float ax = std::abs(normal[0]), ay = std::abs(normal[1]), az = std::abs(normal[2]);
  BspWriter::Vertex vertex;
  vertex.position = position;
  vertex.normal = normal;
  // On ties, z wins first and then x; a 45° wall normal (0.707, 0.707, 0) projects onto (y, z).
  if (az >= ax && az >= ay) {
    // At 128 units per repeat, a position of 256 gives a coordinate of 2.
    vertex.uv = {position[0] / repeat, position[1] / repeat};
  } else if (ax >= ay) {
    vertex.uv = {position[1] / repeat, position[2] / repeat};
  } else {
    vertex.uv = {position[0] / repeat, position[2] / repeat};
  }
  return vertex;
}

// Two triangles per cell of a grid of (columns + 1) x (rows + 1) vertices stored row by row.
std::vector<int32_t> GridRun(int columns, int rows) {
  std::vector<int32_t> run;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      int32_t corner = row * (columns + 1) + column;
      int32_t above = corner + columns + 1;
      // The indices are relative to the face's first vertex: a 1 x 1 grid gives {0,1,3} and
      // {0,3,2}, counter-clockwise when columns run toward +x and rows toward +y.
      run.insert(run.end(), {corner, corner + 1, above + 1, corner, above + 1, above});
    }
  }
  return run;
}

// The normal at a control point, from its neighbours along the row and along the column.
Point PatchNormal(const std::vector<Point>& controls, int width, int height, int row, int column) {
  auto at = [&](int r, int c) { return controls[static_cast<size_t>(r * width + c)]; };
  // At an edge the neighbour clamps to the point itself, which gives a one-sided difference.
  const Point left = at(row, std::max(column - 1, 0)), right = at(row, std::min(column + 1, width - 1));
  const Point below = at(std::max(row - 1, 0), column), above = at(std::min(row + 1, height - 1), column);
  // Row direction crossed with column direction, so the normal follows the order of the grid.
  return Normalized(Cross(Subtract(right, left), Subtract(above, below)));
}

}  // namespace

int32_t LevelBuilder::AddTexture(const std::string& name, int32_t flags, int32_t contents) {
  writer.textures.push_back({name, flags, contents});
  // The index of the texture just added.
  return static_cast<int32_t>(writer.textures.size() - 1);
}

void LevelBuilder::AddPolygon(int32_t texture, const std::vector<Point>& corners) {
  // The normal comes from the first three corners. Corners must form a flat convex loop,
  // counter-clockwise seen from the front.
  Point normal = Normalized(Cross(Subtract(corners[1], corners[0]), Subtract(corners[2], corners[0])));
  std::vector<BspWriter::Vertex> vertices;
  std::vector<int32_t> run;
  for (size_t i = 0; i < corners.size(); ++i) {
    vertices.push_back(MakeVertex(corners[i], normal));
    // A fan from corner 0: four corners give {0,1,2} and {0,2,3}.
    if (i >= 2) run.insert(run.end(), {0, static_cast<int32_t>(i - 1), static_cast<int32_t>(i)});
  }
  AddFace(texture, 1, vertices, run);
}

void LevelBuilder::AddGroundTile(int32_t texture, const Heightfield& ground, float x0, float y0,
                                 float cell, int cells) {
  std::vector<BspWriter::Vertex> vertices;
  // (cells + 1)² vertices; 4 cells give 25 vertices and 32 triangles, each with the heightfield's
  // own normal.
  for (int row = 0; row <= cells; ++row) {
    for (int column = 0; column <= cells; ++column) {
      float x = x0 + column * cell, y = y0 + row * cell;
      vertices.push_back(MakeVertex({x, y, ground.Height(x, y)}, ground.Normal(x, y)));
    }
  }
  AddFace(texture, 3, vertices, GridRun(cells, cells));
}

void LevelBuilder::AddBox(int32_t texture, const Point& mins, const Point& maxs) {
  // Each side as a 1 x 1 grid: its corners in grid order, with its outward normal.
  struct Side {
    Point normal;
    std::array<Point, 4> corners;
  };
  const auto& [x0, y0, z0] = mins;
  const auto& [x1, y1, z1] = maxs;
  // Each side lists its four corners in grid order so that GridRun(1, 1) winds it
  // counter-clockwise from outside. That gives 24 vertices and 36 indices in one mesh face.
  const std::array<Side, 6> sides = {{
      {{0, 0, -1}, {{{x0, y0, z0}, {x0, y1, z0}, {x1, y0, z0}, {x1, y1, z0}}}},
      {{0, 0, 1}, {{{x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}}}},
      {{0, -1, 0}, {{{x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}}}},
      {{0, 1, 0}, {{{x1, y1, z0}, {x0, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}}},
      {{-1, 0, 0}, {{{x0, y1, z0}, {x0, y0, z0}, {x0, y1, z1}, {x0, y0, z1}}}},
      {{1, 0, 0}, {{{x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, {x1, y1, z1}}}},
  }};
  std::vector<BspWriter::Vertex> vertices;
  std::vector<int32_t> run;
  for (const auto& side : sides) {
    int32_t first = static_cast<int32_t>(vertices.size());
    for (const auto& corner : side.corners) vertices.push_back(MakeVertex(corner, side.normal));
    for (int32_t index : GridRun(1, 1)) run.push_back(first + index);
  }
  AddFace(texture, 3, vertices, run);
}

void LevelBuilder::AddCone(int32_t texture, const Point& base, float radius, float height,
                           int sides) {
  std::vector<BspWriter::Vertex> vertices;
  std::vector<int32_t> run;
  // Rim vertices take indices 0 to sides - 1, followed by the apex and then the centre of the
  // bottom.
  const int32_t apex = sides, bottom = sides + 1;
  for (int i = 0; i < sides; ++i) {
    float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
    float c = std::cos(angle), s = std::sin(angle);
    Point rim = {base[0] + radius * c, base[1] + radius * s, base[2]};
    // (h cos, h sin, r) is perpendicular to the slanted side, so rim normals lean outward by the
    // cone's steepness.
    vertices.push_back(MakeVertex(rim, Normalized({height * c, height * s, radius})));
    int32_t next = (i + 1) % sides;
    // Each segment gets one side triangle to the apex and one bottom triangle wound the other way
    // so it faces down.
    run.insert(run.end(), {i, next, apex, next, i, bottom});
  }
  vertices.push_back(MakeVertex({base[0], base[1], base[2] + height}, {0, 0, 1}));
  vertices.push_back(MakeVertex(base, {0, 0, -1}));
  AddFace(texture, 3, vertices, run);
}

void LevelBuilder::AddPatch(int32_t texture, const std::array<Point, 9>& controls) {
  AddPatch(texture, 3, 3, std::vector<Point>(controls.begin(), controls.end()));
}

void LevelBuilder::AddPatch(int32_t texture, int width, int height, const std::vector<Point>& controls) {
  std::vector<BspWriter::Vertex> vertices;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      vertices.push_back(MakeVertex(controls[static_cast<size_t>(row * width + column)],
                                    PatchNormal(controls, width, height, row, column)));
    }
  }
  AddFace(texture, 2, vertices, {});
  // Patches carry no mesh indices. Their grid size is set on the face AddFace has just pushed.
  writer.faces.back().patch_width = width;
  writer.faces.back().patch_height = height;
}

int32_t LevelBuilder::CloseModel() {
  BspWriter::Model model;
  model.first_face = static_cast<int32_t>(model_first_face);
  // The model covers every face added since the last close.
  model.face_count = static_cast<int32_t>(writer.faces.size() - model_first_face);
  // With no new vertices, the bounds keep Model's default values.
  if (model_first_vertex < writer.vertices.size()) {
    model.mins = model.maxs = writer.vertices[model_first_vertex].position;
  }
  for (size_t i = model_first_vertex; i < writer.vertices.size(); ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      model.mins[axis] = std::min(model.mins[axis], writer.vertices[i].position[axis]);
      model.maxs[axis] = std::max(model.maxs[axis], writer.vertices[i].position[axis]);
    }
  }
  writer.models.push_back(model);
  // The marks move to the current ends, so the next model starts empty.
  model_first_face = writer.faces.size();
  model_first_vertex = writer.vertices.size();
  return static_cast<int32_t>(writer.models.size() - 1);
}

void LevelBuilder::AddFace(int32_t texture, int32_t type,
                           const std::vector<BspWriter::Vertex>& vertices,
                           const std::vector<int32_t>& run) {
  BspWriter::Face face;
  face.texture = texture;
  face.type = type;
  // Recorded before the insertion, so it points at this face's first vertex.
  face.first_vertex = static_cast<int32_t>(writer.vertices.size());
  face.vertex_count = static_cast<int32_t>(vertices.size());
  // The shapes are built counter-clockwise seen from their front; Quake 3 levels wind their
  // triangles clockwise, so each triangle is written with its last two corners swapped.
  std::vector<int32_t> clockwise = run;
  for (size_t corner = 0; corner + 2 < clockwise.size(); corner += 3) std::swap(clockwise[corner + 1], clockwise[corner + 2]);
  // An empty run, as for patches, leaves the mesh array untouched.
  face.first_mesh_vertex = clockwise.empty() ? 0 : SharedMeshRun(clockwise);
  face.mesh_vertex_count = static_cast<int32_t>(clockwise.size());
  writer.vertices.insert(writer.vertices.end(), vertices.begin(), vertices.end());
  writer.faces.push_back(face);
}

int32_t LevelBuilder::SharedMeshRun(const std::vector<int32_t>& run) {
  // Keyed by the whole run, so only new runs are appended. Every box shares one 36-index run, and
  // all ground tiles with the same cell count share another.
  auto [found, inserted] = runs.try_emplace(run, static_cast<int32_t>(writer.mesh_vertices.size()));
  if (inserted) writer.mesh_vertices.insert(writer.mesh_vertices.end(), run.begin(), run.end());
  return found->second;
}
