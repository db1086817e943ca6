/*
 * Keeps a mesh's collision tree current: TreeCheck drops the tree when reset is flagged or the
 * mesh's edit count moved, then rebuilds it.
 */
#include "engine/collision/TColTree.h"

#include "engine/collision/CollisionTree.h"
#include "engine/geometry/TMesh.h"

TColTree::TColTree() = default;

TColTree::~TColTree() = default;

int TColTree::TreeCheck(const TMesh* mesh) {
  // With no mesh the stored count is reused, so only the reset flag can drop the tree, and none is
  // built.
  const std::uint64_t edits = mesh != nullptr ? mesh->GeometryEdits() : tree_edits;
  if (reset_col_tree == 1 || edits != tree_edits) {
    c_col_tree.reset();
    reset_col_tree = 0;
  }
  if (c_col_tree == nullptr && mesh != nullptr) {
    c_col_tree = CollisionTree::Build(*mesh);
    tree_edits = edits;
  }
  return 0;
}
