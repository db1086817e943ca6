#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision/TColTree.h"
#include "engine/core/TEntity.h"
#include "engine/core/TMatrix.h"
#include "engine/geometry/TSurface.h"
#include "platform/LinkedList.h"

class TBone;

// The entity that carries geometry: an ordered list of surfaces with cached bounds.
//
// Ownership. The surface list is shared by a mesh and every copy made of it with CopyEntity:
// editing a surface of one edits all of them, and the surfaces are deleted with the list when
// the last mesh that shares it is freed. The animated surfaces of a skinned mesh belong to that
// mesh alone. The collision tree is shared with copies like the surfaces.
class TMesh : public TEntity {
public:
  // Bounds in the caller's frame (positive z forward), valid after GetBounds.
  float min_x = 0.0f, min_y = 0.0f, min_z = 0.0f;
  float max_x = 0.0f, max_y = 0.0f, max_z = 0.0f;
  int no_surfs = 0;  // surfaces created on this mesh
  std::shared_ptr<LinkedList<TSurface>> surf_list = NewSurfaceList();
  LinkedList<TSurface> anim_surf_list;  // per-copy deformed positions of a skinned mesh
  int no_bones = 0;                     // reserved: `bones` is authoritative
  // Bone entities in depth-first order (not owning), numbered from 1 by the vertices' bone
  // numbers. Freeing a bone empties its slot (none), so the numbers of the others stand.
  std::vector<TBone*> bones;
  TMatrix mat_sp;                       // sprite drawing matrix, all zeros until built
  std::shared_ptr<TColTree> col_tree = std::make_shared<TColTree>();
  int reset_bounds = 1;                 // 1 when the bounds must be recomputed before use
  // The sum of the surfaces' position_edits when the bounds were last computed: an edit of a
  // shared surface through another mesh makes these bounds stale too.
  std::uint64_t bounds_edits = 0;

  TMesh* CopyEntity(TEntity* parent) override;
  int FreeEntity() override;
  static TMesh* CreateMesh(TEntity* parent);
  // Loads a B3D model (a name ending in .3ds is looked for as .b3d) and bakes its whole
  // hierarchy into one static mesh attached to `parent`: no children, bones or animation.
  // Errors of the model file are given and raised as by LoadAnimMesh.
  static TMesh* LoadMesh(const std::string& file, TEntity* parent, std::string& error);
  // Loads a B3D model with its hierarchy, bones and animation below `parent` (TModel). A file
  // that does not exist gives a placeholder cube without parent; a file that cannot be used
  // raises B3dLoadError. `error` says what the load did: "" when it loaded the model, else the
  // file and why ("crate.b3d: file not found" for the cube).
  static TMesh* LoadAnimMesh(const std::string& file, TEntity* parent, std::string& error);
  // Built-in shapes spanning -1 to 1 on every axis; segment counts outside the stated ranges
  // give none and create nothing. A sphere of more than 90 segments has more vertices than one
  // surface can address and continues in a second surface.
  static TMesh* CreateCube(TEntity* parent);
  static TMesh* CreateSphere(int segments, TEntity* parent);             // 2-100
  static TMesh* CreateCylinder(int segments, int solid, TEntity* parent);  // 3-100
  static TMesh* CreateCone(int segments, int solid, TEntity* parent);      // 3-100
  // Mesh-wide edits of the vertices of surfaces 1 to CountSurfaces(), in the caller's frame; they
  // mark the touched buffers, the bounds and the collision tree stale as they go.
  //
  // A new mesh under `parent` holding this mesh's geometry (surfaces with equal brushes merged
  // as AddMesh merges them).
  TMesh* CopyMesh(TEntity* parent);
  // Appends this mesh's geometry to `target`: each non-empty surface joins the target's first
  // surface with an equal brush that has room for its vertices (TSurface::MAX_VERTICES in all),
  // or a new one with a copy of its brush. Bone data stays behind. A mesh added to itself
  // doubles.
  int AddMesh(TMesh* target);
  // Reverses every triangle's winding and every normal; the bounds stay as they are.
  int FlipMesh();
  // Copies the brush's values into every surface's brush (textures shared).
  int PaintMesh(const TBrush* paint);
  // Moves and stretches the vertices into the box with minimum corner (x, y, z) and the given
  // sides; uniform 1 keeps the mesh's proportions, centred in the box. Normals are scaled by the
  // inverse stretch (not renormalised); an axis on which the mesh or the box is flat keeps its
  // normal component.
  int FitMesh(float x, float y, float z, float width, float height, float depth, int uniform);
  // Scales the positions; normals follow the surfaces they stand on (the inverse transpose of
  // the scale) and stay unit length, also where a factor of 0 flattens the mesh.
  int ScaleMesh(float sx, float sy, float sz);
  int RotateMesh(float pitch, float yaw, float roll);  // positions and normals
  int PositionMesh(float px, float py, float pz);
  int UpdateNormals();
  TSurface* CreateSurface(const TBrush* surface_brush);
  float MeshWidth();
  float MeshHeight();
  float MeshDepth();
  int CountSurfaces() const;
  TSurface* GetSurface(int index) const;  // from 1; none outside 1..the list's length
  TSurface* FindSurface(const TBrush* look) const;
  int CountVertices() const;
  int CountTriangles() const;
  // Grows with every change of the surfaces' vertex positions or triangles, whichever mesh
  // sharing them made it: the collision tree is rebuilt when it differs from the count it was
  // built at.
  std::uint64_t GeometryEdits() const;
  // Appends every bone below `ent` to `list`, depth first in child order, counting them.
  static int CopyBonesList(TEntity* ent, std::vector<TBone*>& list, int& count);
  // Bakes this mesh and every mesh below it, each transformed by its world matrix, into
  // `target` (a new bare mesh, outside the world, when none) and returns it. The sources keep
  // their transformed vertices.
  TMesh* CollapseAnimMesh(TMesh* target);
  static TMesh* CollapseChildren(TEntity* ent, TMesh* target);
  // Transforms the stored positions (with translation) and normals (without, not renormalised)
  // of surfaces 1 to CountSurfaces() by `matrix`; marks no buffer stale, though bounds computed
  // before follow.
  int TransformMesh(const TMatrix& matrix);
  int GetBounds();
  // 1 when the mesh is drawn transparent; marks alpha_enable on its surfaces, from the first
  // surface that is transparent (by the entity brush, its own brush or fading) to the last.
  int Alpha();
  int Update() override;

  // A mesh also writes the blend mode into the brush of each of its surfaces.
  int EntityBlend(int blend) override;

protected:
  ~TMesh() override;

  // Takes the bounds as they stand as computed from the current vertices.
  void KeepBounds();
  // The largest spheres are smoothed across their surfaces with this.
  static void SmoothNormals(const std::vector<TSurface*>& surfaces);

private:
  std::uint64_t SurfaceEdits() const;
  static std::shared_ptr<LinkedList<TSurface>> NewSurfaceList();
  // The first CountSurfaces() surfaces of the list, which the counting operations cover.
  std::vector<TSurface*> CountedSurfaces() const;
  void CopyAppearance(TMesh* copy) const;
  void CopyAnimSurfaces(TMesh* copy) const;
  void CopyBoneSlots(TMesh* copy) const;
};
