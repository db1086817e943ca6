// Mesh-wide edits of TMesh: they work on the vertex data of the surfaces, never on the entity
// transform, and leave the animated surfaces of skinned meshes alone.
#include <algorithm>

#include "engine/geometry/TMesh.h"

namespace {

// Appends every vertex and triangle of `source` to `target`, triangles renumbered past the
// vertices `target` held before; everything goes through the accessors, in the caller's frame.
void AppendSurface(const TSurface& source, TSurface& target) {
  const int offset = target.CountVertices();
  for (int vid = 0; vid < source.CountVertices(); ++vid) {
    const int added = target.AddVertex(source.VertexX(vid), source.VertexY(vid), source.VertexZ(vid), 0, 0, 0);
    target.VertexColor(added, source.VertexRed(vid), source.VertexGreen(vid), source.VertexBlue(vid),
                       source.VertexAlpha(vid));
    target.VertexNormal(added, source.VertexNX(vid), source.VertexNY(vid), source.VertexNZ(vid));
    for (const int coord_set : {0, 1}) {
      target.VertexTexCoords(added, source.VertexU(vid, coord_set), source.VertexV(vid, coord_set),
                             source.VertexW(vid, coord_set), coord_set);
    }
  }
  for (int tri = 0; tri < source.CountTriangles(); ++tri) {
    target.AddTriangle(source.TriangleVertex(tri, 0) + offset, source.TriangleVertex(tri, 1) + offset,
                       source.TriangleVertex(tri, 2) + offset);
  }
  target.reset_vbo = TSurface::VBO_ALL;
}

// p'_k = x M[0][k] + y M[1][k] + z M[2][k] (+ M[3][k] for a point) of the triple at `xyz`.
void TransformTriple(const TMatrix& m, float* xyz, bool translate) {
  const float x = xyz[0], y = xyz[1], z = xyz[2];
  for (int k = 0; k < 3; ++k) {
    xyz[k] = x * m.grid[0][k] + y * m.grid[1][k] + z * m.grid[2][k] + (translate ? m.grid[3][k] : 0.0f);
  }
}

}  // namespace

int TMesh::AddMesh(TMesh* target) {
  if (target == nullptr) return 0;
  for (const TSurface* source : CountedSurfaces()) {
    if (source->CountVertices() == 0 && source->CountTriangles() == 0) continue;
    const auto targets = target->CountedSurfaces();
    const auto same_brush = std::find_if(targets.begin(), targets.end(), [&](const TSurface* surface) {
      return TBrush::CompareBrushes(surface->brush.get(), source->brush.get()) == 1;
    });
    if (same_brush != targets.end()) {
      AppendSurface(*source, **same_brush);
    } else {
      TSurface* added = target->CreateSurface(nullptr);
      AppendSurface(*source, *added);
      added->brush.reset(source->brush->Copy());
    }
  }
  target->reset_bounds = 1;
  target->col_tree->reset_col_tree = 1;
  return 0;
}

TMesh* TMesh::CollapseAnimMesh(TMesh* target) {
  if (target == nullptr) target = new TMesh();
  TransformMesh(mat);
  AddMesh(target);
  return CollapseChildren(this, target);
}

TMesh* TMesh::CollapseChildren(TEntity* ent, TMesh* target) {
  for (TEntity* child : ent->child_list) {
    if (auto* mesh = dynamic_cast<TMesh*>(child)) {
      mesh->TransformMesh(mesh->mat);
      mesh->AddMesh(target);
    }
    target = CollapseChildren(child, target);
  }
  return target;
}

int TMesh::TransformMesh(const TMatrix& matrix) {
  for (TSurface* surface : CountedSurfaces()) {
    const auto vertices = std::min(static_cast<size_t>(std::max(surface->no_verts, 0)),
                                   std::min(surface->vert_coords.size(), surface->vert_norm.size()) / 3);
    for (size_t vid = 0; vid < vertices; ++vid) {
      TransformTriple(matrix, &surface->vert_coords[vid * 3], true);
      TransformTriple(matrix, &surface->vert_norm[vid * 3], false);
    }
  }
  return 0;
}
