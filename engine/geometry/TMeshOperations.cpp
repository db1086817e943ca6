// Mesh-wide edits of TMesh: they work on the vertex data of the surfaces, never on the entity
// transform, and leave the animated surfaces of skinned meshes alone.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/TVector.h"
#include "engine/geometry/TMesh.h"

namespace {

// A surface of a mesh being added, with its counts taken before anything was added: a mesh
// added to itself appends to the very surfaces it reads.
struct SourcePart {
  const TSurface* surface;
  int vertices, triangles;
};

// Appends the first part.vertices vertices and part.triangles triangles of the part's surface to
// `target`, triangles renumbered past the vertices `target` held before; everything goes through
// the accessors, in the caller's frame.
void AppendSurface(const SourcePart& part, TSurface& target) {
  const TSurface& source = *part.surface;
  const int offset = target.CountVertices();
  for (int vid = 0; vid < part.vertices; ++vid) {
    const int added = target.AddVertex(source.VertexX(vid), source.VertexY(vid), source.VertexZ(vid), 0, 0, 0);
    target.VertexColor(added, source.VertexRed(vid), source.VertexGreen(vid), source.VertexBlue(vid),
                       source.VertexAlpha(vid));
    target.VertexNormal(added, source.VertexNX(vid), source.VertexNY(vid), source.VertexNZ(vid));
    for (const int coord_set : {0, 1}) {
      target.VertexTexCoords(added, source.VertexU(vid, coord_set), source.VertexV(vid, coord_set),
                             source.VertexW(vid, coord_set), coord_set);
    }
  }
  for (int tri = 0; tri < part.triangles; ++tri) {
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

// Calls edit(position, normal) with the stored triples (z negated) of every vertex of the
// surface, and counts the surface's positions as edited.
template <typename Edit>
void EditVertices(TSurface& surface, Edit edit) {
  const auto vertices = static_cast<size_t>(surface.StoredVertices());
  for (size_t vid = 0; vid < vertices; ++vid) {
    edit(&surface.vert_coords[vid * 3], &surface.vert_norm[vid * 3]);
  }
  ++surface.position_edits;
}

// Applies `edit` to every vertex of `surfaces` (those of `mesh`), marks the buffers named by
// `changed` stale, and the mesh's bounds and collision tree with them.
template <typename Edit>
void EditMesh(TMesh& mesh, const std::vector<TSurface*>& surfaces, int changed, Edit edit) {
  for (TSurface* surface : surfaces) {
    EditVertices(*surface, edit);
    surface->reset_vbo |= changed;
  }
  mesh.reset_bounds = 1;
  mesh.col_tree->reset_col_tree = 1;
}

// The surface of `surfaces` that part joins: the first whose brush equals the part's and whose
// vertices, with the part's, can all be named by 16-bit triangle indices; none when there is
// none.
TSurface* SurfaceToJoin(const std::vector<TSurface*>& surfaces, const SourcePart& part) {
  const auto found = std::find_if(surfaces.begin(), surfaces.end(), [&](const TSurface* surface) {
    return TBrush::CompareBrushes(surface->brush.get(), part.surface->brush.get()) == 1 &&
           surface->CountVertices() + part.vertices <= TSurface::MAX_VERTICES;
  });
  return found != surfaces.end() ? *found : nullptr;
}

// Below this a box side or a vertex extent counts as flat.
constexpr float FLAT = 0.0001f;
// Where the vertex scan of FitMesh starts.
constexpr float SCAN_START = 1410065408.0f;

// How much larger the mesh's extent is than the box side; 0 for a flat mesh, so that a mesh
// without extent on some axis never divides 0 by 0.
float FitRatio(float mesh_size, float box_size) {
  return mesh_size == 0.0f ? 0.0f : mesh_size / box_size;
}

// The factor of a normal component when the positions of that axis are stretched from `extent`
// to `box_size`: the inverse of the stretch. An axis that is flat before or after (its positions
// all collapse onto one value) is not stretched in any direction the normals could follow, so
// its normal component stays: scaling it by 0 would leave a flat mesh without normals.
float FitNormalFactor(float mesh_size, float extent, float box_size) {
  const bool flat = (extent > -FLAT && extent < FLAT) || box_size == 0.0f;
  return flat ? 1.0f : mesh_size / box_size;
}

// What the normals of a mesh scaled by (sx, sy, sz) are multiplied by before they are made unit
// length again. A normal follows the inverse transpose of the scale, (1/sx, 1/sy, 1/sz); the
// products (sy sz, sx sz, sx sy) point the same way without dividing, so that a factor of 0
// (flattening the mesh onto a plane) turns the normals to that plane's. The sign of sx sy sz
// (a 0 counting as positive) keeps them pointing outwards when the scale mirrors the mesh.
TVector NormalScale(float sx, float sy, float sz) {
  const int negative = (sx < 0.0f ? 1 : 0) + (sy < 0.0f ? 1 : 0) + (sz < 0.0f ? 1 : 0);
  const float sign = negative % 2 == 0 ? 1.0f : -1.0f;
  return {sign * sy * sz, sign * sx * sz, sign * sx * sy};
}

}  // namespace

TMesh* TMesh::CopyMesh(TEntity* parent) {
  TMesh* copy = CreateMesh(parent);
  AddMesh(copy);
  return copy;
}

int TMesh::AddMesh(TMesh* target) {
  if (target == nullptr) return 0;
  std::vector<SourcePart> parts;
  for (const TSurface* source : CountedSurfaces()) {
    parts.push_back({source, source->CountVertices(), source->CountTriangles()});
  }
  for (const SourcePart& part : parts) {
    if (part.vertices == 0 && part.triangles == 0) continue;
    if (TSurface* joined = SurfaceToJoin(target->CountedSurfaces(), part)) {
      AppendSurface(part, *joined);
    } else {
      TSurface* added = target->CreateSurface(nullptr);
      AppendSurface(part, *added);
      added->brush.reset(part.surface->brush->Copy());
    }
  }
  target->reset_bounds = 1;
  target->col_tree->reset_col_tree = 1;
  return 0;
}

int TMesh::FlipMesh() {
  for (TSurface* surface : CountedSurfaces()) {
    auto& tris = surface->tris;
    const auto triangles =
        std::min(static_cast<size_t>(std::max(surface->no_tris, 0)), tris.size() / 3);
    for (size_t tri = 0; tri < triangles; ++tri) std::swap(tris[tri * 3], tris[tri * 3 + 2]);
    const auto values = static_cast<size_t>(surface->StoredVertices()) * 3;
    for (size_t value = 0; value < values; ++value) surface->vert_norm[value] *= -1.0f;
    surface->reset_vbo |= TSurface::VBO_NORMALS | TSurface::VBO_TRIANGLES;
  }
  col_tree->reset_col_tree = 1;
  return 0;
}

int TMesh::PaintMesh(const TBrush* paint) {
  if (paint == nullptr) return 0;
  for (TSurface* surface : *surf_list) surface->PaintSurface(paint);
  return 0;
}

int TMesh::FitMesh(float x, float y, float z, float width, float height, float depth,
                   int uniform) {
  if (CountVertices() == 0) return 0;
  if (uniform == 1) {
    const float mesh_width = MeshWidth(), mesh_height = MeshHeight(), mesh_depth = MeshDepth();
    const float wr = FitRatio(mesh_width, width), hr = FitRatio(mesh_height, height),
                dr = FitRatio(mesh_depth, depth);
    // The box shrinks on the two other axes to the mesh's proportions, centred in the box asked
    // for.
    if (wr >= hr && wr >= dr && wr != 0.0f) {
      y += (height - mesh_height / wr) / 2.0f;
      z += (depth - mesh_depth / wr) / 2.0f;
      height = mesh_height / wr;
      depth = mesh_depth / wr;
    } else if (hr > dr) {
      x += (width - mesh_width / hr) / 2.0f;
      z += (depth - mesh_depth / hr) / 2.0f;
      width = mesh_width / hr;
      depth = mesh_depth / hr;
    } else if (dr != 0.0f) {
      x += (width - mesh_width / dr) / 2.0f;
      y += (height - mesh_height / dr) / 2.0f;
      width = mesh_width / dr;
      height = mesh_height / dr;
    }
  }
  const float mesh_width = MeshWidth(), mesh_height = MeshHeight(), mesh_depth = MeshDepth();

  TVector low(SCAN_START, SCAN_START, SCAN_START), high(-SCAN_START, -SCAN_START, -SCAN_START);
  const auto surfaces = CountedSurfaces();
  for (const TSurface* surface : surfaces) {
    for (int vid = 0; vid < surface->CountVertices(); ++vid) {
      const TVector p(surface->VertexX(vid), surface->VertexY(vid), surface->VertexZ(vid));
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
  }
  const TVector extent = high.Subtract(low);
  // Where the coordinate lies between the minimum and the maximum, 0 on a flat axis.
  auto along = [](float coordinate, float minimum, float size) {
    return size > -FLAT && size < FLAT ? 0.0f : (coordinate - minimum) / size;
  };
  const TVector normal_factor(FitNormalFactor(mesh_width, extent.x, width),
                              FitNormalFactor(mesh_height, extent.y, height),
                              FitNormalFactor(mesh_depth, extent.z, depth));
  for (TSurface* surface : surfaces) {
    for (int vid = 0; vid < surface->CountVertices(); ++vid) {
      surface->VertexCoords(vid, x + width * along(surface->VertexX(vid), low.x, extent.x),
                            y + height * along(surface->VertexY(vid), low.y, extent.y),
                            z + depth * along(surface->VertexZ(vid), low.z, extent.z));
      surface->VertexNormal(vid, surface->VertexNX(vid) * normal_factor.x,
                            surface->VertexNY(vid) * normal_factor.y,
                            surface->VertexNZ(vid) * normal_factor.z);
    }
  }
  reset_bounds = 1;
  col_tree->reset_col_tree = 1;
  return 0;
}

int TMesh::ScaleMesh(float sx, float sy, float sz) {
  const TVector normal_factor = NormalScale(sx, sy, sz);
  EditMesh(*this, CountedSurfaces(), TSurface::VBO_POSITIONS | TSurface::VBO_NORMALS,
           [&](float* position, float* normal) {
             position[0] *= sx;
             position[1] *= sy;
             position[2] *= sz;
             TVector scaled(normal[0] * normal_factor.x, normal[1] * normal_factor.y,
                            normal[2] * normal_factor.z);
             scaled.Normalize();
             normal[0] = scaled.x;
             normal[1] = scaled.y;
             normal[2] = scaled.z;
           });
  return 0;
}

int TMesh::RotateMesh(float pitch, float yaw, float roll) {
  TMatrix turn;
  turn.LoadIdentity();
  turn.Rotate(-pitch, yaw, roll);
  EditMesh(*this, CountedSurfaces(), TSurface::VBO_POSITIONS | TSurface::VBO_NORMALS,
           [&](float* position, float* normal) {
             TransformTriple(turn, position, true);
             TransformTriple(turn, normal, false);
           });
  return 0;
}

int TMesh::PositionMesh(float px, float py, float pz) {
  EditMesh(*this, CountedSurfaces(), TSurface::VBO_POSITIONS, [&](float* position, float*) {
    position[0] += px;
    position[1] += py;
    position[2] -= pz;  // stored z is negated
  });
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

// Counts the positions as edited, so that bounds computed before follow the move; the buffers
// are left for the callers, which read the result through the accessors.
int TMesh::TransformMesh(const TMatrix& matrix) {
  for (TSurface* surface : CountedSurfaces()) {
    EditVertices(*surface, [&](float* position, float* normal) {
      TransformTriple(matrix, position, true);
      TransformTriple(matrix, normal, false);
    });
  }
  return 0;
}
