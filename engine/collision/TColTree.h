#pragma once

// The collision-tree handle that every mesh owns (TMesh::col_tree) and shares with its copies.
// Mesh operations that change geometry set reset_col_tree so that the tree over the mesh's
// triangles is rebuilt before the next pick or collision test uses it; editing a surface's
// vertices directly leaves the tree as it is.
class TColTree {
public:
  int reset_col_tree = 0;  // 1 when the mesh's geometry changed since the tree was built
};
