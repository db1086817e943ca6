#pragma once

#include <string>

class TBrush;
class TEntity;
class TMesh;
class TSurface;

// Meshes
//
// A mesh is an entity made of surfaces, each with its own brush. The creators attach the new
// mesh to parent (may be none). Functions given no mesh do nothing and return 0 or none.

// Creating and loading.

// A new mesh without surfaces.
TMesh* CreateMesh(TEntity* parent);
// A B3D model baked into one static mesh, without children, bones or animation; errors as for
// LoadAnimMesh.
TMesh* LoadMesh(const std::string& file, TEntity* parent);
// A B3D model with its hierarchy, bones and animation. A missing file gives a cube without
// parent (ModelError says so); a file that cannot be used raises B3dLoadError.
TMesh* LoadAnimMesh(const std::string& file, TEntity* parent);
// What the last LoadAnimMesh or LoadMesh did: "" when it loaded the model, else the file and why,
// e.g. "crate.b3d: file not found" for a missing file that a cube stood in for.
std::string ModelError();
// A cube from -1 to 1 on each axis.
TMesh* CreateCube(TEntity* parent);
// A sphere of radius 1 made of segments rings and twice as many sides (2-100).
TMesh* CreateSphere(int segments, TEntity* parent);
// A cylinder of radius 1 and height 2 with segments sides (3-100); solid 1 closes its ends.
TMesh* CreateCylinder(int segments, int solid, TEntity* parent);
// A cone of radius 1 and height 2 with segments sides (3-100); solid 1 closes its base.
TMesh* CreateCone(int segments, int solid, TEntity* parent);
// A new mesh under parent with a copy of the mesh's surfaces (not shared, unlike CopyEntity),
// merged as AddMesh merges them.
TMesh* CopyMesh(TMesh* mesh, TEntity* parent);

// Editing the geometry.

// Adds source's surfaces to target, merging those whose brushes are equal while the merged
// surface keeps to 65,536 vertices (else a new surface with the same brush); adding a mesh to
// itself doubles it.
int AddMesh(TMesh* source, TMesh* target);
// Reverses every triangle and normal, turning the mesh inside out.
int FlipMesh(TMesh* mesh);
// Copies the brush's values into every surface's brush.
int PaintMesh(TMesh* mesh, TBrush* brush);
// Moves and scales the vertices into the box at (x, y, z) of size width, height, depth;
// uniform 1 keeps the proportions.
int FitMesh(TMesh* mesh, float x, float y, float z, float width, float height, float depth,
            int uniform);
// Scales the vertices; the normals turn to stay square to the scaled surfaces.
int ScaleMesh(TMesh* mesh, float sx, float sy, float sz);
// Rotates the vertices and normals by the angles in degrees.
int RotateMesh(TMesh* mesh, float pitch, float yaw, float roll);
// Moves the vertices by (px, py, pz).
int PositionMesh(TMesh* mesh, float px, float py, float pz);
// Recomputes the vertex normals, smoothing across vertices at one position.
int UpdateNormals(TMesh* mesh);
// Bakes the mesh and its descendant meshes into target (none makes a new mesh); returns it.
TMesh* CollapseAnimMesh(TMesh* mesh, TMesh* target);

// Surfaces and size.

// Adds a surface with a copy of brush (none gives a default brush); returns it.
TSurface* CreateSurface(TMesh* mesh, TBrush* brush);
// The number of the mesh's surfaces.
int CountSurfaces(TMesh* mesh);
// The index-th surface, counting from 1; none outside 1 to CountSurfaces.
TSurface* GetSurface(TMesh* mesh, int index);
// The first surface whose brush equals brush (CompareBrushes); none if there is none.
TSurface* FindSurface(TMesh* mesh, TBrush* brush);
// The number of vertices of all the mesh's surfaces.
int CountVertices(TMesh* mesh);
// The number of triangles of all the mesh's surfaces.
int CountTriangles(TMesh* mesh);
// The mesh's extent along x.
float MeshWidth(TMesh* mesh);
// The mesh's extent along y.
float MeshHeight(TMesh* mesh);
// The mesh's extent along z.
float MeshDepth(TMesh* mesh);
