#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/bspgen/BspWriter.h"

class Heightfield;

// Adds geometry to a BspWriter in the shapes a generated level is made of, face by face.
// Faces of the same topology share one run of mesh-vertex entries, because those entries
// are relative to a face's first vertex; this keeps large levels inside the mesh-vertex table.
class LevelBuilder {
public:
  using Point = std::array<float, 3>;

  explicit LevelBuilder(BspWriter& writer) : writer(writer) {}

  int32_t AddTexture(const std::string& name, int32_t flags, int32_t contents);

  // A flat polygon face (type 1) through the corners in order, fanned from the first corner.
  void AddPolygon(int32_t texture, const std::vector<Point>& corners);
  // A square of `cells` x `cells` ground cells of size `cell` from (x0, y0), as one mesh
  // face (type 3) following the heightfield.
  void AddGroundTile(int32_t texture, const Heightfield& ground, float x0, float y0, float cell,
                     int cells);
  // An axis-aligned box as one mesh face (type 3), four vertices per side for flat normals.
  void AddBox(int32_t texture, const Point& mins, const Point& maxs);
  // A closed cone standing on `base` as one mesh face (type 3).
  void AddCone(int32_t texture, const Point& base, float radius, float height, int sides);
  // A curved patch face (type 2) of 3 x 3 control points, row by row.
  void AddPatch(int32_t texture, const std::array<Point, 9>& controls);
  // A curved patch face of width x height control points (odd sizes of at least 3), row by row;
  // each control vertex gets the normal of the control grid around it.
  void AddPatch(int32_t texture, int width, int height, const std::vector<Point>& controls);

  // Ends the current model: it holds every face added since the previous model ended, and
  // its bounds are those of their vertices. Returns the model's number.
  int32_t CloseModel();

private:
  void AddFace(int32_t texture, int32_t type, const std::vector<BspWriter::Vertex>& vertices,
               const std::vector<int32_t>& run);
  int32_t SharedMeshRun(const std::vector<int32_t>& run);

  BspWriter& writer;
  std::map<std::vector<int32_t>, int32_t> runs;
  size_t model_first_face = 0;
  size_t model_first_vertex = 0;
};
