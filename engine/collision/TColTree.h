#pragma once

#include <memory>

class CollisionTree;
class TMesh;

// The collision-tree handle that every mesh owns (TMesh::col_tree) and shares with its copies.
// The tree over the mesh's triangles is built by the first TreeCheck and kept until a mesh
// operation that changes geometry sets reset_col_tree; the next TreeCheck then builds it anew.
// Editing a surface's vertices directly leaves the tree as it is.
class TColTree {
public:
  std::unique_ptr<CollisionTree> c_col_tree;  // none until the tree has been built
  int reset_col_tree = 0;  // 1 when the mesh's geometry changed since the tree was built

  TColTree();
  ~TColTree();
  TColTree(const TColTree&) = delete;
  TColTree& operator=(const TColTree&) = delete;

  // Makes sure c_col_tree holds a current tree for `mesh`. Called before every pick or collision
  // test against a mesh. Returns 0.
  int TreeCheck(const TMesh* mesh);
};
