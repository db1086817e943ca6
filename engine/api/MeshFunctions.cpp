#include "engine/api/MeshFunctions.h"

#include "engine/geometry/TMesh.h"

TMesh* CreateMesh(TEntity* parent) { return TMesh::CreateMesh(parent); }

TMesh* LoadMesh(const std::string& file, TEntity* parent) { return TMesh::LoadMesh(file, parent); }

TMesh* LoadAnimMesh(const std::string& file, TEntity* parent) {
  return TMesh::LoadAnimMesh(file, parent);
}

TMesh* CreateCube(TEntity* parent) { return TMesh::CreateCube(parent); }

TMesh* CreateSphere(int segments, TEntity* parent) { return TMesh::CreateSphere(segments, parent); }

TMesh* CreateCylinder(int segments, int solid, TEntity* parent) {
  return TMesh::CreateCylinder(segments, solid, parent);
}

TMesh* CreateCone(int segments, int solid, TEntity* parent) {
  return TMesh::CreateCone(segments, solid, parent);
}

int AddMesh(TMesh* source, TMesh* target) {
  return source != nullptr ? source->AddMesh(target) : 0;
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

float MeshDepth(TMesh* mesh) { return mesh != nullptr ? mesh->MeshDepth() : 0.0f; }

float MeshHeight(TMesh* mesh) { return mesh != nullptr ? mesh->MeshHeight() : 0.0f; }

float MeshWidth(TMesh* mesh) { return mesh != nullptr ? mesh->MeshWidth() : 0.0f; }

int UpdateNormals(TMesh* mesh) {
  if (mesh != nullptr) mesh->UpdateNormals();
  return 0;
}
