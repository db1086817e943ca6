#pragma once

#include "engine/collision/TargetTransform.h"

class CollisionTree;
class TEntity;

// What a moving sphere is tested against: a target entity's placement with the data each test
// method reads. The box is the minimum corner and the size, in the target's local frame.
struct SweepTarget {
  TargetTransform transform;
  float radius = 0.0f;                             // sphere method
  float box_x = 0.0f, box_y = 0.0f, box_z = 0.0f;  // box method
  float box_w = 0.0f, box_h = 0.0f, box_d = 0.0f;
  const CollisionTree* tree = nullptr;  // polygon method; none for a target that is no mesh

  // The target as `entity` stands now: its world placement, its collision radius and box, and,
  // for a mesh, its collision tree brought up to date (whatever the method, so the tree is
  // current whenever a mesh is tested). False when the method needs triangles and the entity
  // is not a mesh.
  static bool FromEntity(TEntity& entity, int method, SweepTarget& target);
};
