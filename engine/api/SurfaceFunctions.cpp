/*
 * Wraps TSurface for callers holding raw pointers. Each function tests surface for null and then
 * calls the matching member; RemoveTri and RemoveVerts are instead statics that take the pointer.
 * A null surface yields 0 or 0.0f without touching anything. Vertex and triangle indices reach
 * TSurface unchanged, so any range check is the member's.
 */
#include "engine/api/SurfaceFunctions.h"

#include "engine/geometry/TSurface.h"

// The member's result passes straight back; v0, v1 and v2 are not checked here against the vertex
// count.
int AddTriangle(TSurface* surface, int v0, int v1, int v2) {
  return surface != nullptr ? surface->AddTriangle(v0, v1, v2) : 0;
}

// This returns whatever TSurface::AddVertex returns, or 0 for no surface. Since vertices count
// from 0, a result of 0 alone cannot tell a null surface from the first vertex added.
int AddVertex(TSurface* surface, float x, float y, float z, float u, float v, float w) {
  return surface != nullptr ? surface->AddVertex(x, y, z, u, v, w) : 0;
}

// Unlike most calls here, the member's own return is not passed on: 0 comes back whether or not
// surface was null.
int ClearSurface(TSurface* surface, int clear_verts, int clear_tris) {
  if (surface != nullptr) surface->ClearSurface(clear_verts, clear_tris);
  return 0;
}

int CountTriangles(TSurface* surface) { return surface != nullptr ? surface->CountTriangles() : 0; }

int CountVertices(TSurface* surface) { return surface != nullptr ? surface->CountVertices() : 0; }

// These are static members taking the surface pointer, and they are called only after the null
// test.
int RemoveTri(TSurface* surface, int tri) {
  return surface != nullptr ? TSurface::RemoveTri(surface, tri) : 0;
}

int RemoveVerts(TSurface* surface) {
  return surface != nullptr ? TSurface::RemoveVerts(surface) : 0;
}

int PaintSurface(TSurface* surface, TBrush* brush) {
  return surface != nullptr ? surface->PaintSurface(brush) : 0;
}

// A null surface gives vertex 0 here, the same value as a real corner that uses vertex 0.
int TriangleVertex(TSurface* surface, int tri, int corner) {
  return surface != nullptr ? surface->TriangleVertex(tri, corner) : 0;
}

float TriangleNX(TSurface* surface, int tri) {
  return surface != nullptr ? surface->TriangleNX(tri) : 0.0f;
}

float TriangleNY(TSurface* surface, int tri) {
  return surface != nullptr ? surface->TriangleNY(tri) : 0.0f;
}

float TriangleNZ(TSurface* surface, int tri) {
  return surface != nullptr ? surface->TriangleNZ(tri) : 0.0f;
}

// For a null surface every float getter returns 0.0f, so VertexRed, VertexGreen, VertexBlue and
// VertexAlpha together read as black and fully transparent.
float VertexAlpha(TSurface* surface, int vid) {
  return surface != nullptr ? surface->VertexAlpha(vid) : 0.0f;
}

float VertexBlue(TSurface* surface, int vid) {
  return surface != nullptr ? surface->VertexBlue(vid) : 0.0f;
}

int VertexColor(TSurface* surface, int vid, float r, float g, float b, float a) {
  return surface != nullptr ? surface->VertexColor(vid, r, g, b, a) : 0;
}

int VertexCoords(TSurface* surface, int vid, float x, float y, float z) {
  return surface != nullptr ? surface->VertexCoords(vid, x, y, z) : 0;
}

float VertexGreen(TSurface* surface, int vid) {
  return surface != nullptr ? surface->VertexGreen(vid) : 0.0f;
}

float VertexNX(TSurface* surface, int vid) {
  return surface != nullptr ? surface->VertexNX(vid) : 0.0f;
}

float VertexNY(TSurface* surface, int vid) {
  return surface != nullptr ? surface->VertexNY(vid) : 0.0f;
}

float VertexNZ(TSurface* surface, int vid) {
  return surface != nullptr ? surface->VertexNZ(vid) : 0.0f;
}

int VertexNormal(TSurface* surface, int vid, float nx, float ny, float nz) {
  return surface != nullptr ? surface->VertexNormal(vid, nx, ny, nz) : 0;
}

float VertexRed(TSurface* surface, int vid) {
  return surface != nullptr ? surface->VertexRed(vid) : 0.0f;
}

// coord_set goes to the member as given, with no check here.
int VertexTexCoords(TSurface* surface, int vid, float u, float v, float w, int coord_set) {
  return surface != nullptr ? surface->VertexTexCoords(vid, u, v, w, coord_set) : 0;
}

float VertexU(TSurface* surface, int vid, int coord_set) {
  return surface != nullptr ? surface->VertexU(vid, coord_set) : 0.0f;
}

float VertexV(TSurface* surface, int vid, int coord_set) {
  return surface != nullptr ? surface->VertexV(vid, coord_set) : 0.0f;
}

float VertexW(TSurface* surface, int vid, int coord_set) {
  return surface != nullptr ? surface->VertexW(vid, coord_set) : 0.0f;
}

float VertexX(TSurface* surface, int vid) { return surface != nullptr ? surface->VertexX(vid) : 0.0f; }

float VertexY(TSurface* surface, int vid) { return surface != nullptr ? surface->VertexY(vid) : 0.0f; }

float VertexZ(TSurface* surface, int vid) { return surface != nullptr ? surface->VertexZ(vid) : 0.0f; }
