#pragma once

#include <string>

class TBrush;
class TEntity;
class TMesh;
class TSurface;

// Procedural access to meshes. Functions given no mesh do nothing and return 0 or none.
TMesh* CreateMesh(TEntity* parent);
TMesh* LoadMesh(const std::string& file, TEntity* parent);
TMesh* LoadAnimMesh(const std::string& file, TEntity* parent);
TMesh* CreateCube(TEntity* parent);
TMesh* CreateSphere(int segments, TEntity* parent);
TMesh* CreateCylinder(int segments, int solid, TEntity* parent);
TMesh* CreateCone(int segments, int solid, TEntity* parent);
TMesh* CopyMesh(TMesh* mesh, TEntity* parent);
int AddMesh(TMesh* source, TMesh* target);
int FlipMesh(TMesh* mesh);
int PaintMesh(TMesh* mesh, TBrush* brush);
int FitMesh(TMesh* mesh, float x, float y, float z, float width, float height, float depth,
            int uniform);
int ScaleMesh(TMesh* mesh, float sx, float sy, float sz);
int RotateMesh(TMesh* mesh, float pitch, float yaw, float roll);
int PositionMesh(TMesh* mesh, float px, float py, float pz);
int CountSurfaces(TMesh* mesh);
TSurface* CreateSurface(TMesh* mesh, TBrush* brush);
TSurface* FindSurface(TMesh* mesh, TBrush* brush);
TSurface* GetSurface(TMesh* mesh, int index);
float MeshDepth(TMesh* mesh);
float MeshHeight(TMesh* mesh);
float MeshWidth(TMesh* mesh);
int UpdateNormals(TMesh* mesh);
