#pragma once

#include <string>

class BinaryStream;
class TEntity;
class TMesh;
class TSurface;

// The reader of B3D model files: textures, brushes, a hierarchy of meshes, pivots and bones
// with rest poses and key frames, and per-vertex bone weights. Never instantiated.
//
// Frames on the way in: the file is in the public frame (z forward). Node and key positions get
// z negated, vertex positions and normals go through the surface accessors (which negate z),
// and rotations (w, x, y, z) are applied as (-w, x, y, -z).
//
// Errors. A file that cannot be opened raises B3dLoadError "File not found"; a file that is not
// B3D, or whose contents would lead outside a table, raises "Invalid b3d file" with the problem
// named; a version of 100 or above raises "Invalid b3d file version". Nothing of a failed load
// stays in the world (textures it loaded stay loaded).
// Checks: brush, texture and vertex indices within their tables, at most 8 layers a brush, no
// negative key frame, MESH before TRIS and BONE, nodes nested at most MAX_NODE_LEVELS deep, no
// surface spanning more vertices than 16-bit indices reach, chunk records complete, NODE lengths
// inside the file, and key tables no larger than the file can justify. KEYS chunks of a node
// that is not a bone are read and skipped.
//
// Frames. Exporters commonly number key frames from 1, so keys run to one past the ANIM frame
// count: a bone's key table grows to its highest key frame, and sequence 0 of the mesh spans
// every keyed frame. An ANIM chunk may come before or after the node's bones and children.
class TModel {
public:
  static constexpr int MAX_NODE_LEVELS = 100;

  // Loads `file` below `parent`. Textures named in it are looked for beside it, by their name
  // and then by their bare file name (TTexture::FileFind); the current directory is never
  // changed, so a program's other threads and relative paths are not disturbed. Returns the root
  // node as a mesh.
  static TMesh* LoadAnimB3D(const std::string& file, TEntity* parent);
  // The same from bytes in memory, named `file` in errors; textures resolve against the current
  // directory.
  static TMesh* LoadAnimB3D(BinaryStream& stream, const std::string& file, TEntity* parent);
  // Cuts a surface's vertex arrays to the range vmin..vmax its triangles use and renumbers the
  // triangles from 0. A surface without triangles, or whose range is not stored, is left alone.
  static int TrimVerts(TSurface& surface);
  // Bytes up to a zero byte (or the end of the stream), one character each.
  static std::string b3dReadString(BinaryStream& stream);
  // The next four bytes (fewer at the end) as text; the stream does not advance.
  static std::string ReadTag(BinaryStream& stream);
  // 1 for the nine chunk tags the reader acts on, else 0.
  static int NewTag(const std::string& tag);
};
