#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/TBrush.h"

// One drawable batch of a mesh: growable vertex arrays laid out exactly as the GL client
// arrays consume them, 16-bit triangle indices and the surface's own brush.
//
// Geometry is stored in the renderer's right-handed frame: z of positions and normals is
// negated and each triangle's corners are reversed on the way in and restored on the way out,
// so callers work with positive z forward throughout.
//
// Vertex and triangle numbers are the caller's to keep in range; a number that names no
// stored vertex or triangle reads as 0 and writes nothing.
class TSurface {
public:
  // Bits of reset_vbo: which vertex buffers must be uploaded again.
  static constexpr int VBO_POSITIONS = 1;
  static constexpr int VBO_TEX_COORDS = 2;
  static constexpr int VBO_NORMALS = 4;
  static constexpr int VBO_COLORS = 8;
  static constexpr int VBO_TRIANGLES = 16;
  static constexpr int VBO_ALL = -1;
  // The most vertices one surface can draw: its triangles name them with 16-bit indices.
  static constexpr int MAX_VERTICES = 65536;

  int no_verts = 0;
  int no_tris = 0;
  std::vector<uint16_t> tris;
  std::vector<float> vert_coords;
  std::vector<float> vert_tex_coords0;
  std::vector<float> vert_tex_coords1;
  std::vector<float> vert_norm;
  std::vector<float> vert_col;
  std::vector<int> vert_bone1_no;
  std::vector<int> vert_bone2_no;
  std::vector<int> vert_bone3_no;
  std::vector<int> vert_bone4_no;
  std::vector<float> vert_weight1;
  std::vector<float> vert_weight2;
  std::vector<float> vert_weight3;
  std::vector<float> vert_weight4;
  std::unique_ptr<TBrush> brush = std::make_unique<TBrush>();
  // GL buffer names: positions, UV set 0, UV set 1, normals, colours, triangle indices.
  std::array<unsigned int, 7> vbo_id{};
  int vert_array_size = 1;
  int tri_array_size = 1;
  int vmin = 1000000;
  int vmax = 0;
  int reset_vbo = VBO_ALL;
  int alpha_enable = 0;
  // Count the changes of vertex positions and of triangles. A surface does not know the meshes
  // that share it, so each mesh compares the sums over its surfaces with the sums its bounds
  // (positions) and its collision tree (both) were made from.
  std::uint64_t position_edits = 0;
  std::uint64_t triangle_edits = 0;

  TSurface() = default;
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;
  // Releases the surface's vertex buffers.
  ~TSurface();

  int Compare(const TSurface* other) const;
  TSurface* Copy() const;
  int PaintSurface(const TBrush* paint);
  int ClearSurface(int clear_verts, int clear_tris);
  int AddVertex(float x, float y, float z, float u, float v, float w);
  int AddTriangle(int v0, int v1, int v2);
  int CountVertices() const;
  int CountTriangles() const;
  // The vertices whose position and normal are both stored (no_verts unless the arrays were cut
  // short from outside): the ones that operations writing the arrays directly may touch.
  int StoredVertices() const;
  int VertexCoords(int vid, float x, float y, float z);
  int VertexColor(int vid, float r, float g, float b, float a);
  int VertexNormal(int vid, float nx, float ny, float nz);
  int VertexTexCoords(int vid, float u, float v, float w, int coord_set);
  float VertexX(int vid) const;
  float VertexY(int vid) const;
  float VertexZ(int vid) const;
  float VertexRed(int vid) const;
  float VertexGreen(int vid) const;
  float VertexBlue(int vid) const;
  float VertexAlpha(int vid) const;
  float VertexNX(int vid) const;
  float VertexNY(int vid) const;
  float VertexNZ(int vid) const;
  float VertexU(int vid, int coord_set) const;
  float VertexV(int vid, int coord_set) const;
  float VertexW(int vid, int coord_set) const;
  int TriangleVertex(int tri, int corner) const;
  int UpdateNormals();
  float TriangleNX(int tri) const;
  float TriangleNY(int tri) const;
  float TriangleNZ(int tri) const;
  // Creates the six buffers when there are none and uploads the ones reset_vbo marks stale.
  // Needs a current GL context.
  int UpdateVBO();
  // Deletes the buffers, if any; the surface can be drawn again afterwards.
  int FreeVBO();
  static int RemoveTri(TSurface* surface, int tri);
  static int RemoveVerts(TSurface* surface);
  // Makes room for `vertices` vertices and `triangles` triangles in one step, so that a caller
  // that knows its final counts fills the arrays without their growing (and being copied) on
  // the way. Never shrinks.
  int ReserveSurface(int vertices, int triangles);

private:
  // The corners of one triangle in the order AddTriangle was given them.
  struct Corners {
    int v0, v1, v2;
  };

  std::vector<Corners> ReadTriangles() const;
  void GrowVertexArrays();
  void GrowTriangleArray();
};
