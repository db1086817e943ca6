#include "engine/collision/TColTree.h"

#include "engine/collision/CollisionTree.h"

TColTree::TColTree() = default;

TColTree::~TColTree() = default;

int TColTree::TreeCheck(const TMesh* mesh) {
  if (reset_col_tree == 1) {
    c_col_tree.reset();
    reset_col_tree = 0;
  }
  if (c_col_tree == nullptr && mesh != nullptr) c_col_tree = CollisionTree::Build(*mesh);
  return 0;
}
