#pragma once

class TBrush;
class TSurface;

// Procedural access to surfaces. Functions given no surface do nothing and return 0.
int AddTriangle(TSurface* surface, int v0, int v1, int v2);
int AddVertex(TSurface* surface, float x, float y, float z, float u, float v, float w);
int ClearSurface(TSurface* surface, int clear_verts, int clear_tris);
int CountTriangles(TSurface* surface);
int CountVertices(TSurface* surface);
int PaintSurface(TSurface* surface, TBrush* brush);
int TriangleVertex(TSurface* surface, int tri, int corner);
float VertexAlpha(TSurface* surface, int vid);
float VertexBlue(TSurface* surface, int vid);
int VertexColor(TSurface* surface, int vid, float r, float g, float b, float a);
int VertexCoords(TSurface* surface, int vid, float x, float y, float z);
float VertexGreen(TSurface* surface, int vid);
float VertexNX(TSurface* surface, int vid);
float VertexNY(TSurface* surface, int vid);
float VertexNZ(TSurface* surface, int vid);
int VertexNormal(TSurface* surface, int vid, float nx, float ny, float nz);
float VertexRed(TSurface* surface, int vid);
int VertexTexCoords(TSurface* surface, int vid, float u, float v, float w, int coord_set);
float VertexU(TSurface* surface, int vid, int coord_set);
float VertexV(TSurface* surface, int vid, int coord_set);
float VertexW(TSurface* surface, int vid, int coord_set);
float VertexX(TSurface* surface, int vid);
float VertexY(TSurface* surface, int vid);
float VertexZ(TSurface* surface, int vid);
