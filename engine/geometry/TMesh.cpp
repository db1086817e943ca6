#include "engine/geometry/TMesh.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/TVector.h"

namespace {

constexpr float SAME_POSITION = 1e-6f;
constexpr float NO_BOUNDS = 1e9f;

// The unit vector along v; a zero vector (an untouched vertex, a degenerate face) stays zero
// rather than becoming a normal that is not a number.
TVector Normalised(TVector v) {
  v.Normalize();
  return v;
}

// Positions closer than SAME_POSITION on every axis share one smoothed normal.
struct PositionOrder {
  bool operator()(const TVector& a, const TVector& b) const {
    if (std::fabs(a.x - b.x) > SAME_POSITION) return a.x < b.x;
    if (std::fabs(a.y - b.y) > SAME_POSITION) return a.y < b.y;
    if (std::fabs(a.z - b.z) > SAME_POSITION) return a.z < b.z;
    return false;
  }
};

// Vertices whose position and normal slots both exist.
int VerticesWithSlots(const TSurface& surface) {
  const auto slots = std::min(surface.vert_coords.size(), surface.vert_norm.size()) / 3;
  return static_cast<int>(std::min(static_cast<size_t>(std::max(surface.no_verts, 0)), slots));
}

// Stored position (z negated) of vertex vid.
TVector StoredPosition(const TSurface& surface, int vid) {
  const auto first = static_cast<size_t>(vid) * 3;
  return {surface.vert_coords[first], surface.vert_coords[first + 1], surface.vert_coords[first + 2]};
}

// Smooths the normals of one surface: every vertex gets the normalised sum of the unit face
// normals of all triangles with a corner at its position. Works in the stored frame throughout.
void SmoothNormals(TSurface& surface) {
  const int vertices = VerticesWithSlots(surface);
  const auto triangles =
      std::min(static_cast<size_t>(std::max(surface.no_tris, 0)), surface.tris.size() / 3);
  std::map<TVector, TVector, PositionOrder> normal_at;
  for (size_t tri = 0; tri < triangles; ++tri) {
    const size_t first = tri * 3;
    const int corners[3] = {surface.tris[first], surface.tris[first + 1], surface.tris[first + 2]};
    // A triangle naming a vertex that is not stored has no face to contribute.
    if (std::any_of(std::begin(corners), std::end(corners),
                    [&](int vid) { return vid >= vertices; })) {
      continue;
    }
    const TVector p0 = StoredPosition(surface, corners[0]);
    const TVector p1 = StoredPosition(surface, corners[1]);
    const TVector p2 = StoredPosition(surface, corners[2]);
    const TVector face = Normalised(p1.Subtract(p0).Cross(p2.Subtract(p1)));
    for (const TVector& corner : {p0, p1, p2}) normal_at[corner] = normal_at[corner].Add(face);
  }
  for (int vid = 0; vid < vertices; ++vid) {
    const TVector normal = Normalised(normal_at[StoredPosition(surface, vid)]);
    const auto first = static_cast<size_t>(vid) * 3;
    surface.vert_norm[first] = normal.x;
    surface.vert_norm[first + 1] = normal.y;
    surface.vert_norm[first + 2] = normal.z;
  }
  surface.reset_vbo |= TSurface::VBO_NORMALS;
}

}  // namespace

TMesh::~TMesh() {
  for (TSurface* surface : anim_surf_list) delete surface;
}

std::shared_ptr<LinkedList<TSurface>> TMesh::NewSurfaceList() {
  return {new LinkedList<TSurface>, [](LinkedList<TSurface>* list) {
            for (TSurface* surface : *list) delete surface;
            delete list;
          }};
}

TMesh* TMesh::CopyEntity(TEntity* parent) {
  auto* copy = new TMesh();
  CopyEntityBase(copy, parent);
  CopyAppearance(copy);
  copy->min_x = min_x;
  copy->min_y = min_y;
  copy->min_z = min_z;
  copy->max_x = max_x;
  copy->max_y = max_y;
  copy->max_z = max_z;
  copy->no_surfs = no_surfs;
  copy->surf_list = surf_list;
  CopyAnimSurfaces(copy);
  copy->col_tree = col_tree;
  copy->reset_bounds = reset_bounds;
  return copy;
}

// The mesh's surfaces outlive it while a copy still shares them; the destructor releases the
// animated surfaces and this mesh's share of the surface list.
int TMesh::FreeEntity() { return TEntity::FreeEntity(); }

TMesh* TMesh::CreateMesh(TEntity* parent) {
  auto* mesh = new TMesh();
  mesh->class_name = "Mesh";
  mesh->AddParent(parent);
  mesh->EntityListAdd(entity_list);
  mesh->RefreshMat();
  return mesh;
}

int TMesh::UpdateNormals() {
  for (TSurface* surface : CountedSurfaces()) SmoothNormals(*surface);
  return 0;
}

TSurface* TMesh::CreateSurface(const TBrush* surface_brush) {
  auto* surface = new TSurface;
  if (surface_brush != nullptr) surface->brush.reset(surface_brush->Copy());
  surf_list->push_back(surface);
  ++no_surfs;
  reset_bounds = 1;
  return surface;
}

float TMesh::MeshWidth() {
  GetBounds();
  return max_x - min_x;
}

float TMesh::MeshHeight() {
  GetBounds();
  return max_y - min_y;
}

float TMesh::MeshDepth() {
  GetBounds();
  return max_z - min_z;
}

int TMesh::CountSurfaces() const { return no_surfs; }

TSurface* TMesh::GetSurface(int index) const {
  if (index < 1 || index > static_cast<int>(surf_list->size())) return nullptr;
  return *std::next(surf_list->begin(), index - 1);
}

TSurface* TMesh::FindSurface(const TBrush* look) const {
  const auto found = std::find_if(surf_list->begin(), surf_list->end(), [&](const TSurface* s) {
    return TBrush::CompareBrushes(s->brush.get(), look) == 1;
  });
  return found != surf_list->end() ? *found : nullptr;
}

int TMesh::CountVertices() const {
  int count = 0;
  for (const TSurface* surface : CountedSurfaces()) count += surface->CountVertices();
  return count;
}

int TMesh::CountTriangles() const {
  int count = 0;
  for (const TSurface* surface : CountedSurfaces()) count += surface->CountTriangles();
  return count;
}

// The bounds are rescanned only when something marked them stale; the culling radius follows
// them unless MeshCullRadius fixed it.
int TMesh::GetBounds() {
  if (reset_bounds == 1) {
    reset_bounds = 0;
    min_x = min_y = min_z = NO_BOUNDS;
    max_x = max_y = max_z = -NO_BOUNDS;
    for (const TSurface* surface : *surf_list) {
      for (int vid = 0; vid < surface->no_verts; ++vid) {
        const float x = surface->VertexX(vid), y = surface->VertexY(vid), z = surface->VertexZ(vid);
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
        min_z = std::min(min_z, z);
        max_z = std::max(max_z, z);
      }
    }
  }
  if (cull_radius >= 0.0f) {
    const float r = std::max({max_x - min_x, max_y - min_y, max_z - min_z}) / 2.0f;
    cull_radius = std::sqrt(r * r + r * r + r * r);
  }
  return 0;
}

// Drawing comes with the renderer.
int TMesh::Update() { return 0; }

int TMesh::EntityBlend(int blend) {
  TEntity::EntityBlend(blend);
  for (TSurface* surface : *surf_list) surface->brush->blend = blend;
  return 0;
}

std::vector<TSurface*> TMesh::CountedSurfaces() const {
  const auto count = std::min(static_cast<size_t>(std::max(no_surfs, 0)), surf_list->size());
  return {surf_list->begin(), std::next(surf_list->begin(), static_cast<std::ptrdiff_t>(count))};
}

void TMesh::CopyAppearance(TMesh* copy) const {
  copy->brush.reset(brush->Copy());
  copy->auto_fade = auto_fade;
  copy->fade_near = fade_near;
  copy->fade_far = fade_far;
  copy->anim = anim;
  copy->anim_render = anim_render;
  copy->anim_mode = anim_mode;
  copy->anim_time = anim_time;
  copy->anim_speed = anim_speed;
  copy->anim_seq = anim_seq;
  copy->anim_trans = anim_trans;
  copy->anim_dir = anim_dir;
  copy->anim_seqs_first = anim_seqs_first;
  copy->anim_seqs_last = anim_seqs_last;
  copy->no_seqs = no_seqs;
  copy->anim_update = anim_update;
}

// Each copy deforms its own positions; bone numbers and weights never change after loading,
// so the copy's values serve as well as shared ones.
void TMesh::CopyAnimSurfaces(TMesh* copy) const {
  for (const TSurface* source : anim_surf_list) {
    auto* surface = new TSurface;
    surface->no_verts = source->no_verts;
    surface->vert_coords = source->vert_coords;
    surface->vert_bone1_no = source->vert_bone1_no;
    surface->vert_bone2_no = source->vert_bone2_no;
    surface->vert_bone3_no = source->vert_bone3_no;
    surface->vert_bone4_no = source->vert_bone4_no;
    surface->vert_weight1 = source->vert_weight1;
    surface->vert_weight2 = source->vert_weight2;
    surface->vert_weight3 = source->vert_weight3;
    surface->vert_weight4 = source->vert_weight4;
    surface->vert_array_size = source->vert_array_size;
    surface->tri_array_size = source->tri_array_size;
    surface->vmin = source->vmin;
    surface->vmax = source->vmax;
    copy->anim_surf_list.push_back(surface);
  }
}
