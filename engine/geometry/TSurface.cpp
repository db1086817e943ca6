/*
 * Implements the surface's stored-geometry operations. Each per-vertex accessor reads or writes
 * one vertex's slice of a flat array through VertexSlot, so an out-of-range number reads 0 and
 * writes nothing. The z negation and the 0..255 colour scaling are applied here on the way in and
 * out. RemoveTri and RemoveVerts read every triangle back in caller order through ReadTriangles,
 * clear, and re-add through AddTriangle, which reverses the corners again. Arrays grow by
 * doubling, position and triangle changes bump the edit counters, and set reset_vbo bits tell the
 * renderer which buffers to upload again.
 */
#include "engine/geometry/TSurface.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/MeshRenderer.h"

namespace {

// A template so that one body serves both const and non-const surfaces. Any set other than 0 or 1
// gives null, which the callers turn into a read of 0 or into no write.
template <typename Surface>
auto TexCoordSet(Surface& surface, int coord_set) -> decltype(&surface.vert_tex_coords0) {
  if (coord_set == 0) return &surface.vert_tex_coords0;
  if (coord_set == 1) return &surface.vert_tex_coords1;
  return nullptr;
}

// For example, VertexY reads slot[1] of vertex vid's three position floats. The result is 0 when
// vid is out of range or the array is too short to hold that vertex.
float Component(const ZeroedArray<float>& array, int width, int vid, int no_verts, int component) {
  const float* slot = TSurface::VertexSlot(array, width, vid, no_verts);
  return slot != nullptr ? slot[component] : 0.0f;
}

// Returns a capacity strictly above count, so the next vertex or triangle fits. For example,
// capacity 1 and count 5 go 1→2→4→8 and return 8.
int DoubledUntilAbove(int capacity, int count) {
  while (capacity <= count) capacity *= 2;
  return capacity;
}

// Grows only: arrays of a copied or partly filled surface may already be longer.
template <typename Array>
void GrowTo(Array& array, int capacity, int width) {
  // Multiplying in size_t keeps a large capacity times width from overflowing int.
  const size_t size = static_cast<size_t>(capacity) * static_cast<size_t>(width);
  if (array.size() < size) array.resize(size);
}

// Moves the entry of each kept old vertex down to its new number; kept[n] is the old number
// of new vertex n, in increasing order. Arrays that do not cover every kept vertex stay as
// they are.
template <typename Value>
void CompactVertexArray(std::vector<Value>& array, const std::vector<int>& kept) {
  // Copying forward is safe because kept increases and kept[n] >= n, so no entry still to be read
  // is overwritten. For example, kept {0,2,5} sets array[1]=array[2] and array[2]=array[5]. The
  // array is not shortened.
  if (kept.empty() || array.size() <= static_cast<size_t>(kept.back())) return;
  for (size_t n = 0; n < kept.size(); ++n) array[n] = array[static_cast<size_t>(kept[n])];
}

}  // namespace

TSurface::~TSurface() { FreeVBO(); }

// Orders surfaces by alpha_enable alone: 1 when this surface has the larger value, -1 when
// smaller, and 0 when they are equal or other is null.
int TSurface::Compare(const TSurface* other) const {
  if (other == nullptr) return 0;
  if (alpha_enable > other->alpha_enable) return 1;
  if (alpha_enable < other->alpha_enable) return -1;
  return 0;
}

// Copies the arrays and the brush. vbo_id, reset_vbo, alpha_enable and the edit counters keep
// their defaults, so the copy owns no buffers and has all of them marked for upload.
TSurface* TSurface::Copy() const {
  auto* copy = new TSurface;
  copy->no_verts = no_verts;
  copy->no_tris = no_tris;
  copy->tris = tris;
  copy->vert_coords = vert_coords;
  copy->vert_tex_coords0 = vert_tex_coords0;
  copy->vert_tex_coords1 = vert_tex_coords1;
  copy->vert_norm = vert_norm;
  copy->vert_col = vert_col;
  copy->vert_bone1_no = vert_bone1_no;
  copy->vert_bone2_no = vert_bone2_no;
  copy->vert_bone3_no = vert_bone3_no;
  copy->vert_bone4_no = vert_bone4_no;
  copy->vert_weight1 = vert_weight1;
  copy->vert_weight2 = vert_weight2;
  copy->vert_weight3 = vert_weight3;
  copy->vert_weight4 = vert_weight4;
  copy->brush.reset(brush->Copy());
  copy->vert_array_size = vert_array_size;
  copy->tri_array_size = tri_array_size;
  copy->vmin = vmin;
  copy->vmax = vmax;
  return copy;
}

int TSurface::PaintSurface(const TBrush* paint) {
  // Assigns into the existing brush object rather than replacing it.
  if (paint != nullptr) *brush = *paint;
  return 0;
}

// The capacities drop back to 1 together with the emptied arrays, so the next AddVertex or
// AddTriangle grows them again. The bone and weight arrays are not cleared. All buffers are marked
// stale even when both flags are 0.
int TSurface::ClearSurface(int clear_verts, int clear_tris) {
  if (clear_verts) {
    no_verts = 0;
    vert_coords.clear();
    vert_tex_coords0.clear();
    vert_tex_coords1.clear();
    vert_norm.clear();
    vert_col.clear();
    vert_array_size = 1;
    ++position_edits;
  }
  if (clear_tris) {
    no_tris = 0;
    tris.clear();
    tri_array_size = 1;
    ++triangle_edits;
  }
  reset_vbo = VBO_ALL;
  return 0;
}

int TSurface::CountTriangles() const { return no_tris; }

int TSurface::StoredVertices() const {
  // For example, with no_verts 10, 30 floats of positions and 24 of normals, this returns 8. A
  // negative no_verts counts as 0.
  const auto slots = std::min(vert_coords.size(), vert_norm.size()) / 3;
  return static_cast<int>(std::min(static_cast<size_t>(std::max(no_verts, 0)), slots));
}

int TSurface::VertexCoords(int vid, float x, float y, float z) {
  if (float* position = VertexSlot(vert_coords, 3, vid, no_verts)) {
    position[0] = x;
    position[1] = y;
    position[2] = -z;
  }
  ++position_edits;
  reset_vbo |= VBO_POSITIONS;
  return 0;
}

// w is ignored because only two values per vertex are stored. Changing texture coordinates does
// not count as a position edit, since the bounds do not depend on them.
int TSurface::VertexTexCoords(int vid, float u, float v, float /*w*/, int coord_set) {
  ZeroedArray<float>* set = TexCoordSet(*this, coord_set);
  if (float* uv = set != nullptr ? VertexSlot(*set, 2, vid, no_verts) : nullptr) {
    uv[0] = u;
    uv[1] = v;
  }
  reset_vbo |= VBO_TEX_COORDS;
  return 0;
}

float TSurface::VertexX(int vid) const { return Component(vert_coords, 3, vid, no_verts, 0); }

float TSurface::VertexY(int vid) const { return Component(vert_coords, 3, vid, no_verts, 1); }

float TSurface::VertexZ(int vid) const { return -Component(vert_coords, 3, vid, no_verts, 2); }

// Colours are stored in the 0..1 range and read back on the 0..255 scale. Alpha is stored and read
// unscaled.
float TSurface::VertexRed(int vid) const { return Component(vert_col, 4, vid, no_verts, 0) * 255.0f; }

float TSurface::VertexGreen(int vid) const {
  return Component(vert_col, 4, vid, no_verts, 1) * 255.0f;
}

float TSurface::VertexBlue(int vid) const {
  return Component(vert_col, 4, vid, no_verts, 2) * 255.0f;
}

float TSurface::VertexAlpha(int vid) const { return Component(vert_col, 4, vid, no_verts, 3); }

float TSurface::VertexNX(int vid) const { return Component(vert_norm, 3, vid, no_verts, 0); }

float TSurface::VertexNY(int vid) const { return Component(vert_norm, 3, vid, no_verts, 1); }

float TSurface::VertexNZ(int vid) const { return -Component(vert_norm, 3, vid, no_verts, 2); }

float TSurface::VertexU(int vid, int coord_set) const {
  const ZeroedArray<float>* set = TexCoordSet(*this, coord_set);
  return set != nullptr ? Component(*set, 2, vid, no_verts, 0) : 0.0f;
}

float TSurface::VertexV(int vid, int coord_set) const {
  const ZeroedArray<float>* set = TexCoordSet(*this, coord_set);
  return set != nullptr ? Component(*set, 2, vid, no_verts, 1) : 0.0f;
}

float TSurface::VertexW(int /*vid*/, int /*coord_set*/) const { return 0.0f; }

int TSurface::TriangleVertex(int tri, int corner) const {
  const bool stored = tri >= 0 && tri < no_tris && corner >= 0 && corner <= 2 &&
                      static_cast<size_t>(tri + 1) * 3 <= tris.size();
  // Reading from index 2 - corner undoes the reversed order that AddTriangle stores.
  return stored ? tris[static_cast<size_t>(tri) * 3 + static_cast<size_t>(2 - corner)] : 0;
}

// Normals are smoothed by the mesh (TMesh::UpdateNormals), one surface at a time.
int TSurface::UpdateNormals() { return 0; }

// The x component of the cross product (v1 - v0) × (v2 - v1) in the caller's frame, not
// normalised. A degenerate triangle gives 0.
float TSurface::TriangleNX(int tri) const {
  const int v0 = TriangleVertex(tri, 0), v1 = TriangleVertex(tri, 1), v2 = TriangleVertex(tri, 2);
  return (VertexY(v1) - VertexY(v0)) * (VertexZ(v2) - VertexZ(v1)) -
         (VertexZ(v1) - VertexZ(v0)) * (VertexY(v2) - VertexY(v1));
}

float TSurface::TriangleNY(int tri) const {
  const int v0 = TriangleVertex(tri, 0), v1 = TriangleVertex(tri, 1), v2 = TriangleVertex(tri, 2);
  return (VertexZ(v1) - VertexZ(v0)) * (VertexX(v2) - VertexX(v1)) -
         (VertexX(v1) - VertexX(v0)) * (VertexZ(v2) - VertexZ(v1));
}

float TSurface::TriangleNZ(int tri) const {
  const int v0 = TriangleVertex(tri, 0), v1 = TriangleVertex(tri, 1), v2 = TriangleVertex(tri, 2);
  return (VertexX(v1) - VertexX(v0)) * (VertexY(v2) - VertexY(v1)) -
         (VertexY(v1) - VertexY(v0)) * (VertexX(v2) - VertexX(v1));
}

// The renderer works from reset_vbo to decide what to upload.
int TSurface::UpdateVBO() {
  MeshRenderer::UpdateBuffers(*this);
  return 0;
}

int TSurface::FreeVBO() {
  MeshRenderer::FreeBuffers(*this);
  return 0;
}

// Rebuilds the triangle list without triangle tri and leaves the vertices untouched. An
// out-of-range tri removes nothing, but the triangles are still cleared and re-added, which bumps
// triangle_edits.
int TSurface::RemoveTri(TSurface* surface, int tri) {
  const std::vector<Corners> triangles = surface->ReadTriangles();
  surface->ClearSurface(0, 1);
  for (size_t t = 0; t < triangles.size(); ++t) {
    if (static_cast<int>(t) == tri) continue;
    surface->AddTriangle(triangles[t].v0, triangles[t].v1, triangles[t].v2);
  }
  return 0;
}

// Keeps every vertex's alpha and moves the bone numbers and weights along with their
// vertices, so that removing unused vertices changes nothing about the ones that stay.
int TSurface::RemoveVerts(TSurface* surface) {
  const std::vector<Corners> triangles = surface->ReadTriangles();
  const int old_count = surface->no_verts;
  // Marks each vertex that some triangle names; a vertex left unmarked is dropped.
  std::vector<bool> used(static_cast<size_t>(old_count), false);
  for (const Corners& corners : triangles) {
    for (int vid : {corners.v0, corners.v1, corners.v2}) {
      // A triangle naming a vertex that is not stored cannot be renumbered: leave all as is.
      if (vid >= old_count) return 0;
      used[static_cast<size_t>(vid)] = true;
    }
  }

  // The copy is taken before clearing, because the vertex accessors below must read the old data.
  const std::unique_ptr<TSurface> old(surface->Copy());
  surface->ClearSurface(1, 1);
  std::vector<int> new_index(static_cast<size_t>(old_count), 0);
  std::vector<int> kept;
  for (int vid = 0; vid < old_count; ++vid) {
    if (!used[static_cast<size_t>(vid)]) continue;
    // AddVertex numbers vertices consecutively from 0, so n equals kept.size() before the push,
    // which is what CompactVertexArray assumes.
    const int n = surface->AddVertex(old->VertexX(vid), old->VertexY(vid), old->VertexZ(vid),
                                     old->VertexU(vid, 0), old->VertexV(vid, 0), 0.0f);
    surface->VertexNormal(n, old->VertexNX(vid), old->VertexNY(vid), old->VertexNZ(vid));
    surface->VertexColor(n, old->VertexRed(vid), old->VertexGreen(vid), old->VertexBlue(vid),
                         old->VertexAlpha(vid));
    surface->VertexTexCoords(n, old->VertexU(vid, 1), old->VertexV(vid, 1), 0.0f, 1);
    new_index[static_cast<size_t>(vid)] = n;
    kept.push_back(vid);
  }
  // The bone arrays survive ClearSurface, so they are compacted in place to match the new
  // numbering.
  for (auto* bones : {&surface->vert_bone1_no, &surface->vert_bone2_no, &surface->vert_bone3_no,
                      &surface->vert_bone4_no}) {
    CompactVertexArray(*bones, kept);
  }
  for (auto* weights : {&surface->vert_weight1, &surface->vert_weight2, &surface->vert_weight3,
                        &surface->vert_weight4}) {
    CompactVertexArray(*weights, kept);
  }

  // Every corner was checked above to be below old_count and marked as used, so new_index holds a
  // kept vertex for each one.
  for (const Corners& corners : triangles) {
    surface->AddTriangle(new_index[static_cast<size_t>(corners.v0)],
                         new_index[static_cast<size_t>(corners.v1)],
                         new_index[static_cast<size_t>(corners.v2)]);
  }
  return 0;
}

// The corners are returned in the order AddTriangle was given them. A triangle that is counted but
// not stored reads as 0, 0, 0.
std::vector<TSurface::Corners> TSurface::ReadTriangles() const {
  std::vector<Corners> triangles;
  triangles.reserve(static_cast<size_t>(no_tris));
  for (int tri = 0; tri < no_tris; ++tri) {
    triangles.push_back({TriangleVertex(tri, 0), TriangleVertex(tri, 1), TriangleVertex(tri, 2)});
  }
  return triangles;
}

// The capacities stay above the counts, as AddVertex and AddTriangle keep them, so that the
// reserved vertices and triangles are added without growing.
int TSurface::ReserveSurface(int vertices, int triangles) {
  // Uses >= so that the capacity stays above the count. For example, ReserveSurface(100, 50) on an
  // empty surface sets the capacities to 101 and 51.
  if (vertices >= vert_array_size) {
    vert_array_size = vertices + 1;
    GrowVertexArrays();
  }
  if (triangles >= tri_array_size) {
    tri_array_size = triangles + 1;
    GrowTriangleArray();
  }
  return 0;
}

// Capacity doubles so that building a surface of n vertices costs O(n) copying in all.
void TSurface::GrowVertexArrays() {
  // Grows all five arrays to the same vertex capacity, with no effect on arrays that are already
  // longer.
  vert_array_size = DoubledUntilAbove(vert_array_size, no_verts);
  GrowTo(vert_coords, vert_array_size, 3);
  GrowTo(vert_norm, vert_array_size, 3);
  GrowTo(vert_tex_coords0, vert_array_size, 2);
  GrowTo(vert_tex_coords1, vert_array_size, 2);
  GrowTo(vert_col, vert_array_size, 4);
}

void TSurface::GrowTriangleArray() {
  tri_array_size = DoubledUntilAbove(tri_array_size, no_tris);
  GrowTo(tris, tri_array_size, 3);
}
