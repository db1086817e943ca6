/*
 * Procedural mesh functions that hand each call to TMesh. Creators and loaders call static members
 * with an optional parent. The rest check the mesh themselves and return the member's result, or
 * 0, 0.0 or none when the mesh is none. Both loaders write their error text into one file-local
 * string, which ModelError hands back as a copy.
 */
#include "engine/api/MeshFunctions.h"

#include "engine/geometry/TMesh.h"

TMesh* CreateMesh(TEntity* parent) { return TMesh::CreateMesh(parent); }

namespace {

// What the last model load did, for ModelError.
std::string last_model_error;

}  // namespace

TMesh* LoadMesh(const std::string& file, TEntity* parent) {
  return TMesh::LoadMesh(file, parent, last_model_error);
}

TMesh* LoadAnimMesh(const std::string& file, TEntity* parent) {
  return TMesh::LoadAnimMesh(file, parent, last_model_error);
}

std::string ModelError() { return last_model_error; }

TMesh* CreateCube(TEntity* parent) { return TMesh::CreateCube(parent); }

TMesh* CreateSphere(int segments, TEntity* parent) { return TMesh::CreateSphere(segments, parent); }

TMesh* CreateCylinder(int segments, int solid, TEntity* parent) {
  return TMesh::CreateCylinder(segments, solid, parent);
}

TMesh* CreateCone(int segments, int solid, TEntity* parent) {
  return TMesh::CreateCone(segments, solid, parent);
}

// The copy goes under parent, which is passed on as given and may be none.
TMesh* CopyMesh(TMesh* mesh, TEntity* parent) {
  return mesh != nullptr ? mesh->CopyMesh(parent) : nullptr;
}

// Only source is tested; target reaches AddMesh unchecked.
int AddMesh(TMesh* source, TMesh* target) {
  return source != nullptr ? source->AddMesh(target) : 0;
}

// Unlike the entity commands, these wrappers return the member's own result rather than a fixed 0.
int FlipMesh(TMesh* mesh) { return mesh != nullptr ? mesh->FlipMesh() : 0; }

int PaintMesh(TMesh* mesh, TBrush* brush) { return mesh != nullptr ? mesh->PaintMesh(brush) : 0; }

int FitMesh(TMesh* mesh, float x, float y, float z, float width, float height, float depth,
            int uniform) {
  return mesh != nullptr ? mesh->FitMesh(x, y, z, width, height, depth, uniform) : 0;
}

int ScaleMesh(TMesh* mesh, float sx, float sy, float sz) {
  return mesh != nullptr ? mesh->ScaleMesh(sx, sy, sz) : 0;
}

int RotateMesh(TMesh* mesh, float pitch, float yaw, float roll) {
  return mesh != nullptr ? mesh->RotateMesh(pitch, yaw, roll) : 0;
}

int PositionMesh(TMesh* mesh, float px, float py, float pz) {
  return mesh != nullptr ? mesh->PositionMesh(px, py, pz) : 0;
}

int CountSurfaces(TMesh* mesh) { return mesh != nullptr ? mesh->CountSurfaces() : 0; }

TSurface* CreateSurface(TMesh* mesh, TBrush* brush) {
  return mesh != nullptr ? mesh->CreateSurface(brush) : nullptr;
}

TSurface* FindSurface(TMesh* mesh, TBrush* brush) {
  return mesh != nullptr ? mesh->FindSurface(brush) : nullptr;
}

TSurface* GetSurface(TMesh* mesh, int index) {
  return mesh != nullptr ? mesh->GetSurface(index) : nullptr;
}

int CountVertices(TMesh* mesh) { return mesh != nullptr ? mesh->CountVertices() : 0; }

int CountTriangles(TMesh* mesh) { return mesh != nullptr ? mesh->CountTriangles() : 0; }

float MeshDepth(TMesh* mesh) { return mesh != nullptr ? mesh->MeshDepth() : 0.0f; }

float MeshHeight(TMesh* mesh) { return mesh != nullptr ? mesh->MeshHeight() : 0.0f; }

float MeshWidth(TMesh* mesh) { return mesh != nullptr ? mesh->MeshWidth() : 0.0f; }

// Here the member's result, if any, is not used: the function returns 0 whether or not a mesh was
// given.
int UpdateNormals(TMesh* mesh) {
  if (mesh != nullptr) mesh->UpdateNormals();
  return 0;
}

// target goes to the member as given; the null test covers only mesh.
TMesh* CollapseAnimMesh(TMesh* mesh, TMesh* target) {
  return mesh != nullptr ? mesh->CollapseAnimMesh(target) : nullptr;
}
