#include "engine/geometry/TMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <unordered_map>

#include "engine/anim/B3dLoadError.h"
#include "engine/anim/TBone.h"
#include "engine/anim/TModel.h"
#include "engine/api/EntityFunctions.h"
#include "engine/core/TVector.h"
#include "engine/geometry/TTexture.h"
#include "engine/render/MeshRenderer.h"
#include "platform/FileSystem.h"

namespace {

constexpr float NO_BOUNDS = 1e9f;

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
  copy->bounds_edits = bounds_edits;
  CopyBoneSlots(copy);
  return copy;
}

namespace {

// Pairs each bone below `source` with its copy below `copy`, whose subtree mirrors it child for
// child.
void PairCopiedBones(const TEntity& source, const TEntity& copy, std::unordered_map<const TBone*, TBone*>& copies) {
  auto copied = copy.child_list.begin();
  for (const TEntity* child : source.child_list) {
    if (copied == copy.child_list.end()) return;
    if (const auto* bone = dynamic_cast<const TBone*>(child)) copies[bone] = dynamic_cast<TBone*>(*copied);
    PairCopiedBones(*child, **copied, copies);
    ++copied;
  }
}

}  // namespace

// The copy's slot k holds the copy of the bone in slot k, so that the vertices' bone numbers name
// the same bones; an empty slot, or a bone outside the copied subtree, stays empty.
void TMesh::CopyBoneSlots(TMesh* copy) const {
  std::unordered_map<const TBone*, TBone*> copies;
  PairCopiedBones(*this, *copy, copies);
  copy->bones.assign(bones.size(), nullptr);
  for (size_t slot = 0; slot < bones.size(); ++slot) {
    const auto found = copies.find(bones[slot]);
    if (found != copies.end()) copy->bones[slot] = found->second;
  }
}

// The mesh's surfaces outlive it while a copy still shares them; the destructor releases the
// animated surfaces and this mesh's share of the surface list. The bones, being children, are
// freed with the other descendants.
int TMesh::FreeEntity() { return TEntity::FreeEntity(); }

TMesh* TMesh::CreateMesh(TEntity* parent) {
  auto* mesh = new TMesh();
  mesh->class_name = "Mesh";
  mesh->AddParent(parent);
  mesh->EntityListAdd(entity_list);
  mesh->RefreshMat();
  return mesh;
}

TSurface* TMesh::CreateSurface(const TBrush* surface_brush) {
  auto* surface = new TSurface;
  if (surface_brush != nullptr) surface->brush.reset(surface_brush->Copy());
  surf_list->push_back(surface);
  ++no_surfs;
  reset_bounds = 1;
  col_tree->reset_col_tree = 1;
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

int TMesh::CopyBonesList(TEntity* ent, std::vector<TBone*>& list, int& count) {
  for (TEntity* child : ent->child_list) {
    if (auto* bone = dynamic_cast<TBone*>(child)) {
      list.push_back(bone);
      ++count;
    }
    CopyBonesList(child, list, count);
  }
  return 0;
}

// The bounds are rescanned when something marked them stale, or when a vertex of one of the
// surfaces moved since the last scan (through this mesh or any copy sharing the surfaces); the
// culling radius follows them unless MeshCullRadius fixed it.
int TMesh::GetBounds() {
  const std::uint64_t edits = SurfaceEdits();
  if (reset_bounds == 1 || edits != bounds_edits) {
    reset_bounds = 0;
    bounds_edits = edits;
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

std::uint64_t TMesh::SurfaceEdits() const {
  std::uint64_t edits = 0;
  for (const TSurface* surface : *surf_list) edits += surface->position_edits;
  return edits;
}

std::uint64_t TMesh::GeometryEdits() const {
  std::uint64_t edits = 0;
  for (const TSurface* surface : *surf_list) edits += surface->position_edits + surface->triangle_edits;
  return edits;
}

void TMesh::KeepBounds() {
  reset_bounds = 0;
  bounds_edits = SurfaceEdits();
}

int TMesh::Update() {
  MeshRenderer::DrawMesh(*this);
  return 0;
}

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
    surface->vert_norm = source->vert_norm;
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

// ---------------------------------------------------------------------------------------------
// Built-in shapes and model loading.
//
// The vertex order, positions, texture coordinates and triangle corners of every shape are part
// of its contract: markers, texture mapping and picking rely on them. Angles and texture
// coordinates advance by repeated single-precision addition, so a ring's last point lands where
// that addition takes it rather than exactly on its first.

namespace {

constexpr int MIN_SPHERE_SEGMENTS = 2;
constexpr int MIN_RING_SEGMENTS = 3;
constexpr int MAX_SEGMENTS = 100;
constexpr float FULL_TURN = 360.0f;
constexpr float FIRST_RING_ANGLE = 90.0f;  // on the +z axis

struct CubeVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

constexpr CubeVertex CUBE_VERTICES[] = {
    {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0}, {1, 1, -1, 0, 0, -1, 1, 0},
    {1, -1, -1, 0, 0, -1, 1, 1},  {-1, -1, 1, 0, 0, 1, 1, 1},  {-1, 1, 1, 0, 0, 1, 1, 0},
    {1, 1, 1, 0, 0, 1, 0, 0},     {1, -1, 1, 0, 0, 1, 0, 1},   {-1, -1, 1, 0, -1, 0, 0, 1},
    {-1, 1, 1, 0, 1, 0, 0, 0},    {1, 1, 1, 0, 1, 0, 1, 0},    {1, -1, 1, 0, -1, 0, 1, 1},
    {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},  {1, 1, -1, 0, 1, 0, 1, 1},
    {1, -1, -1, 0, -1, 0, 1, 0},  {-1, -1, 1, -1, 0, 0, 0, 1}, {-1, 1, 1, -1, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 1, 0},     {1, -1, 1, 1, 0, 0, 1, 1},   {-1, -1, -1, -1, 0, 0, 1, 1},
    {-1, 1, -1, -1, 0, 0, 1, 0},  {1, 1, -1, 1, 0, 0, 0, 0},   {1, -1, -1, 1, 0, 0, 0, 1},
};

constexpr int CUBE_TRIANGLES[][3] = {
    {0, 1, 2},    {0, 2, 3},    // z = -1
    {6, 5, 4},    {7, 6, 4},    // z = +1
    {14, 13, 9},  {10, 14, 9},  // y = +1
    {8, 12, 15},  {8, 15, 11},  // y = -1
    {22, 18, 19}, {23, 22, 19}, // x = +1
    {16, 17, 21}, {16, 21, 20}, // x = -1
};

double Radians(float degrees) { return degrees * (3.14159265358979323846 / 180.0); }

float Cos(float degrees) { return static_cast<float>(std::cos(Radians(degrees))); }

float Sin(float degrees) { return static_cast<float>(std::sin(Radians(degrees))); }

// The point of a ring of radius 1 at height y; angle 90 lies on +z, angle 180 on +x.
TVector RingPoint(float angle, float y) { return {-Cos(angle), y, Sin(angle)}; }

// The angle a ring point is made at: the angle reached by adding the step, except for the point
// that closes the ring, which is made at the first angle. A full turn of additions drifts by up
// to a few thousandths of a degree, which would leave the closing point up to 1e-5 away from
// the first one, too far for the smoothing to take the two for one position: the seam would
// crease.
float RingPointAngle(float angle, bool closes_ring) {
  return closes_ring ? FIRST_RING_ANGLE : angle;
}

// The point of the unit sphere on latitude `latitude` (0 the top pole) at `angle`.
TVector SpherePoint(int latitude, float angle, float step) {
  const float polar = static_cast<float>(latitude) * step;
  return {-Cos(angle) * Sin(polar), Cos(polar), Sin(angle) * Sin(polar)};
}

int AddFirstSetVertex(TSurface& surface, const TVector& p, float u, float v) {
  return surface.AddVertex(p.x, p.y, p.z, u, v, 0.0f);
}

int AddBothSetsVertex(TSurface& surface, const TVector& p, float u, float v) {
  const int vid = surface.AddVertex(p.x, p.y, p.z, u, v, 0.0f);
  surface.VertexTexCoords(vid, u, v, 0.0f, 1);
  return vid;
}

// A rim point of a flat end cap, mapped straight down onto the texture.
int AddCapVertex(TSurface& surface, float angle, float y) {
  const TVector p = RingPoint(angle, y);
  return AddBothSetsVertex(surface, p, p.x / 2.0f + 0.5f, p.z / 2.0f + 0.5f);
}

// Two segments: four triangles down from the top pole, four up from the bottom pole.
void BuildDoublePyramid(TSurface& surface, int slices, float step, float du) {
  const TVector top(0.0f, 1.0f, 0.0f), bottom(0.0f, -1.0f, 0.0f);
  float angle = FIRST_RING_ANGLE, u = 1.0f;
  for (int slice = 0; slice < slices; ++slice) {
    const int top_vid = AddFirstSetVertex(surface, top, u - du / 2.0f, 0.0f);
    const int bottom_vid = AddFirstSetVertex(surface, bottom, u - du / 2.0f, 1.0f);
    const int v1 = AddFirstSetVertex(surface, RingPoint(angle, 0.0f), u, 0.5f);
    angle += step;
    if (angle >= FULL_TURN) angle -= FULL_TURN;
    u -= du;
    const int v2 = AddFirstSetVertex(surface, RingPoint(angle, 0.0f), u, 0.5f);
    surface.AddTriangle(top_vid, v1, v2);
    surface.AddTriangle(v2, v1, bottom_vid);
  }
}

// The fans around both poles, one triangle of each per slice.
void BuildSphereCaps(TSurface& surface, int segments, float step, float du, float dv) {
  const TVector top(0.0f, 1.0f, 0.0f), bottom(0.0f, -1.0f, 0.0f);
  const int last_ring = segments - 1;
  float angle = FIRST_RING_ANGLE, u = 1.0f;
  for (int slice = 0; slice < 2 * segments; ++slice) {
    const int top_vid = AddFirstSetVertex(surface, top, u - du / 2.0f, 0.0f);
    const int bottom_vid = AddFirstSetVertex(surface, bottom, u - du / 2.0f, 1.0f);
    const int k = AddFirstSetVertex(surface, SpherePoint(1, angle, step), u, dv);
    const int n = AddFirstSetVertex(surface, SpherePoint(last_ring, angle, step), u, 1.0f - dv);
    angle += step;
    u -= du;
    const float closing = RingPointAngle(angle, slice == 2 * segments - 1);
    const int w = AddFirstSetVertex(surface, SpherePoint(1, closing, step), u, dv);
    const int y = AddFirstSetVertex(surface, SpherePoint(last_ring, closing, step), u, 1.0f - dv);
    surface.AddTriangle(top_vid, k, w);
    surface.AddTriangle(y, n, bottom_vid);
  }
}

// The quads between the rings next to the poles, slice by slice from the top down. Triangle
// indices are 16 bits wide, so on the largest spheres (more than 90 segments) the quads that
// would reach past vertex 65535 go on in a further surface instead of wrapping round to
// vertices near the start.
void BuildSphereBands(TMesh& mesh, TSurface* surface, int segments, float step, float du,
                      float dv) {
  constexpr int QUAD_VERTICES = 4;
  float angle = FIRST_RING_ANGLE, u = 1.0f;
  for (int slice = 0; slice < 2 * segments; ++slice) {
    const float next_angle = RingPointAngle(angle + step, slice == 2 * segments - 1);
    const float next_u = u - du;
    float v = dv;
    for (int k = 1; k <= segments - 2; ++k) {
      if (surface->CountVertices() + QUAD_VERTICES > TSurface::MAX_VERTICES) {
        surface = mesh.CreateSurface(nullptr);
      }
      TSurface& quad = *surface;
      const int n = AddBothSetsVertex(quad, SpherePoint(k, angle, step), u, v);
      const int p = AddBothSetsVertex(quad, SpherePoint(k + 1, angle, step), u, v + dv);
      const int a = AddBothSetsVertex(quad, SpherePoint(k, next_angle, step), next_u, v);
      const int b = AddBothSetsVertex(quad, SpherePoint(k + 1, next_angle, step), next_u, v + dv);
      quad.AddTriangle(a, n, p);
      quad.AddTriangle(b, a, p);
      v += dv;
    }
    angle += step;
    u -= du;
  }
}

// Both end caps as fans: top rim point k is vertex 2k, bottom rim point k vertex 2k + 1.
void BuildCylinderCaps(TSurface& caps, int segments, float step) {
  float angle = FIRST_RING_ANGLE;
  for (int k = 0; k < 2; ++k) {
    AddCapVertex(caps, angle, 1.0f);
    AddCapVertex(caps, angle, -1.0f);
    angle += step;
  }
  for (int k = 1; k <= segments - 2; ++k) {
    const int top_next = AddCapVertex(caps, angle, 1.0f);
    const int bottom_next = AddCapVertex(caps, angle, -1.0f);
    angle += step;
    caps.AddTriangle(0, 2 * k, top_next);
    caps.AddTriangle(bottom_next, 2 * k + 1, 1);
  }
}

// The top ring (vertices 0 to segments) then the bottom ring, each closing on a duplicate of
// its first point so that the texture wraps once around.
void BuildCylinderSide(TSurface& side, int segments, float step, float du) {
  for (const float y : {1.0f, -1.0f}) {
    const float v = y > 0.0f ? 0.0f : 1.0f;
    float angle = FIRST_RING_ANGLE, u = 1.0f;
    for (int k = 0; k <= segments; ++k) {
      AddBothSetsVertex(side, RingPoint(RingPointAngle(angle, k == segments), y), u, v);
      angle += step;
      u -= du;
    }
  }
  const int bottom = segments + 1;
  for (int k = 1; k <= segments; ++k) {
    side.AddTriangle(k, k - 1, bottom + k - 1);
    side.AddTriangle(bottom + k, k, bottom + k - 1);
  }
}

int AddConeApex(TSurface& side, int i, float du) {
  const float u = 1.0f - (static_cast<float>(i) + 0.5f) * du;
  return AddBothSetsVertex(side, {0.0f, 1.0f, 0.0f}, u, 0.0f);
}

// Base ring point k of the side, and with a base cap its rim point k too.
int AddConeRingVertex(TSurface& side, TSurface* base, int segments, int k, float angle,
                      float du) {
  const float u = 1.0f - static_cast<float>(k) * du;
  const int vid =
      AddBothSetsVertex(side, RingPoint(RingPointAngle(angle, k == segments), -1.0f), u, 1.0f);
  if (base != nullptr && k < segments) AddCapVertex(*base, angle, -1.0f);
  return vid;
}

// One apex copy per segment, so that each side triangle has its own texture column.
void BuildCone(TSurface& side, TSurface* base, int segments, float step, float du) {
  float angle = FIRST_RING_ANGLE;
  int apex = AddConeApex(side, 0, du);
  int ring = AddConeRingVertex(side, base, segments, 0, angle, du);
  for (int i = 0; i < segments; ++i) {
    if (i > 0) apex = AddConeApex(side, i, du);
    angle += step;
    const int next = AddConeRingVertex(side, base, segments, i + 1, angle, du);
    side.AddTriangle(next, apex, ring);
    ring = next;
  }
  if (base == nullptr) return;
  for (int k = 1; k <= segments - 2; ++k) base->AddTriangle(k + 1, k, 0);
}

// Model files named .3ds are looked for under the same name ending in .b3d.
std::string ModelFileName(std::string file) {
  const std::string old_ending = ".3ds", new_ending = ".b3d";
  if (!file.ends_with(old_ending)) return file;
  for (size_t at = file.find(old_ending); at != std::string::npos;
       at = file.find(old_ending, at + new_ending.size())) {
    file.replace(at, old_ending.size(), new_ending);
  }
  return file;
}

}  // namespace

// The loaded hierarchy is only a source: it is baked into a new mesh and freed again.
TMesh* TMesh::LoadMesh(const std::string& file, TEntity* parent, std::string& error) {
  TMesh* loaded = LoadAnimMesh(file, nullptr, error);
  if (loaded == nullptr) return nullptr;
  loaded->HideEntity();
  TMesh* mesh = loaded->CollapseAnimMesh(nullptr);
  loaded->FreeEntity();
  mesh->class_name = "Mesh";
  mesh->AddParent(parent);
  mesh->EntityListAdd(entity_list);
  mesh->RefreshMat();
  return mesh;
}

// A missing file gives a placeholder cube rather than nothing, and never under the parent.
TMesh* TMesh::LoadAnimMesh(const std::string& file, TEntity* parent, std::string& error) {
  const std::string name = ModelFileName(file);
  error.clear();
  if (!FileSystem::FileExists(name)) {
    error = name + ": file not found";
    return CreateCube(nullptr);
  }
  try {
    return TModel::LoadAnimB3D(name, parent);
  } catch (const B3dLoadError& failure) {
    error = name + ": " + failure.Describe();
    throw;
  }
}

TMesh* TMesh::CreateCube(TEntity* parent) {
  TMesh* mesh = CreateMesh(parent);
  TSurface* surface = mesh->CreateSurface(nullptr);
  const int vertices = static_cast<int>(std::size(CUBE_VERTICES));
  for (const CubeVertex& v : CUBE_VERTICES) surface->AddVertex(v.x, v.y, v.z, 0.0f, 0.0f, 0.0f);
  for (int vid = 0; vid < vertices; ++vid) {
    const CubeVertex& v = CUBE_VERTICES[vid];
    surface->VertexNormal(vid, v.nx, v.ny, v.nz);
  }
  for (const int coord_set : {0, 1}) {
    for (int vid = 0; vid < vertices; ++vid) {
      const CubeVertex& v = CUBE_VERTICES[vid];
      surface->VertexTexCoords(vid, v.u, v.v, 0.0f, coord_set);
    }
  }
  for (const auto& corners : CUBE_TRIANGLES) {
    surface->AddTriangle(corners[0], corners[1], corners[2]);
  }
  return mesh;
}

TMesh* TMesh::CreateSphere(int segments, TEntity* parent) {
  if (segments < MIN_SPHERE_SEGMENTS || segments > MAX_SEGMENTS) return nullptr;
  TMesh* mesh = CreateMesh(parent);
  TSurface* surface = mesh->CreateSurface(nullptr);
  const int slices = 2 * segments;
  const float step = FULL_TURN / static_cast<float>(slices);
  const float du = 1.0f / static_cast<float>(slices);
  const float dv = 1.0f / static_cast<float>(segments);
  if (segments == MIN_SPHERE_SEGMENTS) {
    BuildDoublePyramid(*surface, slices, step, du);
  } else {
    BuildSphereCaps(*surface, segments, step, du, dv);
    BuildSphereBands(*mesh, surface, segments, step, du, dv);
  }
  // The largest spheres continue in a second surface; smoothing them as one keeps the border
  // between the two free of a crease.
  SmoothNormals(mesh->CountedSurfaces());
  return mesh;
}

TMesh* TMesh::CreateCylinder(int segments, int solid, TEntity* parent) {
  if (segments < MIN_RING_SEGMENTS || segments > MAX_SEGMENTS) return nullptr;
  TMesh* mesh = CreateMesh(parent);
  TSurface* side = mesh->CreateSurface(nullptr);
  const float step = FULL_TURN / static_cast<float>(segments);
  const float du = 1.0f / static_cast<float>(segments);
  if (solid == 1) BuildCylinderCaps(*mesh->CreateSurface(nullptr), segments, step);
  BuildCylinderSide(*side, segments, step, du);
  mesh->UpdateNormals();
  return mesh;
}

TMesh* TMesh::CreateCone(int segments, int solid, TEntity* parent) {
  if (segments < MIN_RING_SEGMENTS || segments > MAX_SEGMENTS) return nullptr;
  TMesh* mesh = CreateMesh(parent);
  TSurface* side = mesh->CreateSurface(nullptr);
  TSurface* base = solid == 1 ? mesh->CreateSurface(nullptr) : nullptr;
  const float step = FULL_TURN / static_cast<float>(segments);
  const float du = 1.0f / static_cast<float>(segments);
  BuildCone(*side, base, segments, step, du);
  mesh->UpdateNormals();
  return mesh;
}

// ---------------------------------------------------------------------------------------------
// Transparency, decided afresh by every camera render

namespace {

// Partial alpha, multiply or add blending, forced alpha or an alpha texture in the first layer.
bool BrushIsTransparent(const TBrush& brush) {
  const TTexture* first = brush.tex[0];
  return brush.alpha < 1.0f || brush.blend == BLEND_MULTIPLY ||
         brush.blend == BLEND_ADD || (brush.fx & FX_FORCE_ALPHA) != 0 ||
         (first != nullptr && (first->flags & TEXTURE_ALPHA) != 0);
}

}  // namespace

// Once set, transparency carries on to every later surface of the list.
int TMesh::Alpha() {
  int transparent = BrushIsTransparent(*brush) ? 1 : 0;
  for (TSurface* surface : *surf_list) {
    surface->alpha_enable = 0;
    if (surface->brush != nullptr && BrushIsTransparent(*surface->brush)) transparent = 1;
    if (fade_alpha != 0.0f) transparent = 1;
    if (transparent == 1) surface->alpha_enable = 1;
  }
  return transparent;
}
