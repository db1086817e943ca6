#pragma once

class TBrush;
class TEntity;
class TMesh;
class TSurface;

// Procedural access to meshes. Functions given no mesh do nothing and return 0 or none.
TMesh* CreateMesh(TEntity* parent);
int CountSurfaces(TMesh* mesh);
TSurface* CreateSurface(TMesh* mesh, TBrush* brush);
TSurface* FindSurface(TMesh* mesh, TBrush* brush);
TSurface* GetSurface(TMesh* mesh, int index);
float MeshDepth(TMesh* mesh);
float MeshHeight(TMesh* mesh);
float MeshWidth(TMesh* mesh);
int UpdateNormals(TMesh* mesh);
