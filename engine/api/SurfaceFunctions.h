#pragma once

class TBrush;
class TSurface;

// Surfaces
//
// A surface holds a mesh's vertices and triangles under one brush. Vertices and triangles count
// from 0; positions and normals are in the public frame. Functions given no surface do nothing
// and return 0.

// Building.

// Appends a vertex at (x, y, z) with texture coordinates (u, v); w is ignored. Returns its
// index.
int AddVertex(TSurface* surface, float x, float y, float z, float u, float v, float w);
// Appends the triangle v0, v1, v2, clockwise seen from its front. Returns the triangle count.
int AddTriangle(TSurface* surface, int v0, int v1, int v2);
// Empties the vertices (clear_verts 1) and the triangles (clear_tris 1).
int ClearSurface(TSurface* surface, int clear_verts, int clear_tris);
// Removes triangle tri, keeping every vertex.
int RemoveTri(TSurface* surface, int tri);
// Removes the vertices no triangle uses, renumbering the rest in their order.
int RemoveVerts(TSurface* surface);
// Copies the brush's values into the surface's brush.
int PaintSurface(TSurface* surface, TBrush* brush);
// The number of vertices.
int CountVertices(TSurface* surface);
// The number of triangles.
int CountTriangles(TSurface* surface);
// The vertex at corner 0, 1 or 2 of triangle tri.
int TriangleVertex(TSurface* surface, int tri, int corner);
// The x of triangle tri's normal (not normalised).
float TriangleNX(TSurface* surface, int tri);
// The y of triangle tri's normal.
float TriangleNY(TSurface* surface, int tri);
// The z of triangle tri's normal.
float TriangleNZ(TSurface* surface, int tri);

// Vertices.

// Moves vertex vid to (x, y, z).
int VertexCoords(TSurface* surface, int vid, float x, float y, float z);
// Sets vertex vid's colour, 0-255 a channel, and alpha a, 0-1.
int VertexColor(TSurface* surface, int vid, float r, float g, float b, float a);
// Sets vertex vid's normal.
int VertexNormal(TSurface* surface, int vid, float nx, float ny, float nz);
// Sets vertex vid's texture coordinates in coord_set 0 or 1; w is ignored.
int VertexTexCoords(TSurface* surface, int vid, float u, float v, float w, int coord_set);
// Vertex vid's x.
float VertexX(TSurface* surface, int vid);
// Vertex vid's y.
float VertexY(TSurface* surface, int vid);
// Vertex vid's z.
float VertexZ(TSurface* surface, int vid);
// Vertex vid's red, 0-255.
float VertexRed(TSurface* surface, int vid);
// Vertex vid's green, 0-255.
float VertexGreen(TSurface* surface, int vid);
// Vertex vid's blue, 0-255.
float VertexBlue(TSurface* surface, int vid);
// Vertex vid's alpha, 0-1.
float VertexAlpha(TSurface* surface, int vid);
// The x of vertex vid's normal.
float VertexNX(TSurface* surface, int vid);
// The y of vertex vid's normal.
float VertexNY(TSurface* surface, int vid);
// The z of vertex vid's normal.
float VertexNZ(TSurface* surface, int vid);
// Vertex vid's u in coord_set 0 or 1.
float VertexU(TSurface* surface, int vid, int coord_set);
// Vertex vid's v in coord_set 0 or 1.
float VertexV(TSurface* surface, int vid, int coord_set);
// Always 0: vertices have no w.
float VertexW(TSurface* surface, int vid, int coord_set);
