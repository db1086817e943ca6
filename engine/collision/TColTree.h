#pragma once

#include <cstdint>
#include <memory>

class CollisionTree;
class TMesh;

// The collision-tree handle that every mesh owns (TMesh::col_tree) and shares with its copies.
// The tree over the mesh's triangles is built by the first TreeCheck and kept until the mesh's
// geometry changes: a mesh operation that changes it sets reset_col_tree, and an edit of a
// surface's vertices or triangles (through any mesh sharing the surface) shows in the mesh's
// GeometryEdits; the next TreeCheck then builds the tree anew.
class TColTree {
public:
  std::unique_ptr<CollisionTree> c_col_tree;  // none until the tree has been built
  int reset_col_tree = 0;  // 1 when the mesh's geometry changed since the tree was built
  std::uint64_t tree_edits = 0;  // the mesh's GeometryEdits when the tree was built

  TColTree();
  ~TColTree();
  TColTree(const TColTree&) = delete;
  TColTree& operator=(const TColTree&) = delete;

  // Makes sure c_col_tree holds a current tree for `mesh`. Called before every pick or collision
  // test against a mesh. Returns 0.
  int TreeCheck(const TMesh* mesh);
};
