#pragma once

#include <vector>

class TBone;
class TSurface;

// Skinning of one animated surface: each vertex of the rest surface taken through the skinning
// matrices (tform_mat) of up to four bones and blended by its weights into the animated surface,
// normals with it and renormalised. Used by TAnimation::VertexDeform on every pose.
//
// The bones are read where they are, numbered from 1 as the vertices number them; a number that
// names no bone (an emptied slot, or one out of range) stands for the identity, so that an
// influence whose bone is gone holds its rest pose. A vertex without a first bone keeps what the
// animated surface holds. Nothing is allocated once the animated surface has its normals.
class SurfaceSkinning {
public:
  static void Skin(const TSurface& rest, TSurface& animated, const std::vector<TBone*>& bones);
};
