#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ZeroedAllocator.h"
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
  // The arrays that AddVertex and AddTriangle grow start zeroed without being written, so a
  // surface sized once for its final counts (ReserveSurface) is written only by its filling.
  ZeroedArray<uint16_t> tris;
  ZeroedArray<float> vert_coords;
  ZeroedArray<float> vert_tex_coords0;
  ZeroedArray<float> vert_tex_coords1;
  ZeroedArray<float> vert_norm;
  ZeroedArray<float> vert_col;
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

  // The first of the `width` values of vertex vid in `array`, or null when vid names no vertex
  // of the first `count` that the array holds.
  template <typename Array>
  static auto VertexSlot(Array& array, int width, int vid, int count) -> decltype(array.data()) {
    const bool stored = vid >= 0 && vid < count &&
                        static_cast<size_t>(vid + 1) * static_cast<size_t>(width) <= array.size();
    return stored ? array.data() + static_cast<size_t>(vid) * static_cast<size_t>(width) : nullptr;
  }

private:
  // The corners of one triangle in the order AddTriangle was given them.
  struct Corners {
    int v0, v1, v2;
  };

  std::vector<Corners> ReadTriangles() const;
  // Whether every vertex array holds its capacity's values (arrays are public and may have been
  // cut short from outside) and the capacity is above the vertex count.
  bool VertexArraysHaveRoom() const;
  void GrowVertexArrays();
  void GrowTriangleArray();
};

// The operations that a loop adding many vertices calls once per vertex or triangle (a level's
// assembly adds hundreds of thousands) are defined here, so that such a loop inlines them.

inline bool TSurface::VertexArraysHaveRoom() const {
  const auto capacity = static_cast<size_t>(vert_array_size);
  return no_verts < vert_array_size && vert_coords.size() >= capacity * 3 &&
         vert_norm.size() >= capacity * 3 && vert_tex_coords0.size() >= capacity * 2 &&
         vert_tex_coords1.size() >= capacity * 2 && vert_col.size() >= capacity * 4;
}

inline int TSurface::AddVertex(float x, float y, float z, float u, float v, float /*w*/) {
  ++no_verts;
  ++position_edits;
  if (!VertexArraysHaveRoom()) GrowVertexArrays();
  const auto vid = static_cast<size_t>(no_verts - 1);
  float* position = vert_coords.data() + vid * 3;
  position[0] = x;
  position[1] = y;
  position[2] = -z;
  float* uv = vert_tex_coords0.data() + vid * 2;
  uv[0] = u;
  uv[1] = v;
  float* colour = vert_col.data() + vid * 4;
  colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
  return no_verts - 1;
}

inline int TSurface::AddTriangle(int v0, int v1, int v2) {
  ++no_tris;
  ++triangle_edits;
  if (no_tris >= tri_array_size || tris.size() < static_cast<size_t>(tri_array_size) * 3) GrowTriangleArray();
  // Indices wrap modulo 65536; corners are stored in reverse order.
  uint16_t* corners = tris.data() + static_cast<size_t>(no_tris - 1) * 3;
  corners[0] = static_cast<uint16_t>(v2);
  corners[1] = static_cast<uint16_t>(v1);
  corners[2] = static_cast<uint16_t>(v0);
  reset_vbo |= VBO_POSITIONS | VBO_TEX_COORDS | VBO_TRIANGLES;
  return no_tris;
}

inline int TSurface::CountVertices() const { return no_verts; }

inline int TSurface::VertexColor(int vid, float r, float g, float b, float a) {
  if (float* colour = VertexSlot(vert_col, 4, vid, no_verts)) {
    colour[0] = r / 255.0f;
    colour[1] = g / 255.0f;
    colour[2] = b / 255.0f;
    colour[3] = a;
  }
  reset_vbo |= VBO_COLORS;
  return 0;
}

inline int TSurface::VertexNormal(int vid, float nx, float ny, float nz) {
  if (float* normal = VertexSlot(vert_norm, 3, vid, no_verts)) {
    normal[0] = nx;
    normal[1] = ny;
    normal[2] = -nz;
  }
  reset_vbo |= VBO_NORMALS;
  return 0;
}
