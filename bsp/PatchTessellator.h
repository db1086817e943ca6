#pragma once

#include <cstdint>
#include <vector>

class MapTables;

// Tessellates the curved surfaces of a level, its patch faces. A patch is a grid of width x
// height control vertices, stored row by row from the face's first vertex, with both sizes odd
// and at least 3: every 3 x 3 block that starts on an even row and an even column is one
// biquadratic Bezier piece, so the grid holds (width - 1) / 2 x (height - 1) / 2 pieces.
//
// Each piece is cut into `subdivisions` x `subdivisions` cells of two triangles. The result is
// one grid of vertices over the whole patch: pieces that meet share the vertices of their
// common edge, so no seam opens between them. Every vertex carries what the control vertices
// carry, blended with the same Bezier weights (position, texture and lightmap coordinates and
// colour), and the normal of the surface, the cross product of its derivatives along a row and
// along a column. Triangles are wound as the level's own faces are: clockwise seen from the side
// the normals point to. Everything is in the file's axes (z up), as the map tables hold it.
//
//   PatchTessellator tessellator(PatchTessellator::DEFAULT_SUBDIVISIONS);
//   if (tessellator.TessellateFace(level.Tables(), face, level.BSP_VertexCount)) {
//     for (int corner : tessellator.Corners()) Use(tessellator.Vertices()[corner]);
//   }
class PatchTessellator {
public:
  static constexpr int DEFAULT_SUBDIVISIONS = 6;
  // A piece of 16 x 16 cells already follows its curve to a small fraction of its size.
  static constexpr int MAX_SUBDIVISIONS = 16;
  // The most vertices a patch's grid may have: what one surface's 16-bit corner numbers reach.
  // A patch is drawn as one face, so a larger one could not be drawn; and since the grid bounds
  // its triangles, no single patch can make a level larger than the map meshes take.
  static constexpr int64_t MAX_GRID_VERTICES = 65536;

  struct Vertex {
    float position[3];
    // Unit length; (0, 0, 0) only where neither the surface nor its control vertices give one.
    float normal[3];
    float uv[2];
    float lightmap_uv[2];
    // Red, green and blue on the tables' scale of 0-255, alpha 0-1.
    float color[4];
  };

  // `subdivisions` is kept within 1 to MAX_SUBDIVISIONS.
  explicit PatchTessellator(int subdivisions);

  // Whether a patch of these sizes has pieces: both odd and at least 3.
  static bool HasPieces(int64_t width, int64_t height);
  // Triangles of a patch of these sizes at `subdivisions` per piece side; 0 without pieces.
  static int64_t TriangleCount(int64_t width, int64_t height, int subdivisions);
  // Whether patch face `face` of a level's `tables` can be tessellated at `subdivisions`: sizes
  // with pieces, a grid of at most MAX_GRID_VERTICES, and control vertices all among the level's
  // `vertex_count` vertices (the tables hold more entries than a level fills).
  static bool IsWellFormed(const MapTables& tables, int face, int64_t vertex_count, int subdivisions);

  // Tessellates patch face `face` of a level's `tables`, a level of `vertex_count` vertices. A
  // face that is not well formed is not read, leaves the result empty and returns false.
  bool TessellateFace(const MapTables& tables, int face, int64_t vertex_count);
  // Tessellates a grid of width x height control vertices given row by row; their normals are
  // used only where the surface has no normal of its own. Sizes without pieces, or fewer
  // controls than they need, leave the result empty.
  void Tessellate(const std::vector<Vertex>& controls, int width, int height);

  int Subdivisions() const { return subdivisions; }
  const std::vector<Vertex>& Vertices() const { return vertices; }
  // Three vertex numbers per triangle.
  const std::vector<int>& Corners() const { return corners; }

private:
  void TessellatePiece(const std::vector<Vertex>& controls, int width, int piece_column, int piece_row,
                       int columns);
  void AddTriangles(int columns, int rows);

  int subdivisions;
  std::vector<Vertex> controls_of_face;
  std::vector<Vertex> vertices;
  std::vector<int> corners;
};
