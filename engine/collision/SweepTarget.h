#pragma once

#include "engine/collision/TargetTransform.h"

class CollisionTree;
class TEntity;

// What a moving sphere is tested against: a target entity's placement with the data each test
// method reads. The box is the minimum corner and the size, in the target's local frame.
//
// A collision sweep squeezes the world vertically (every y times `squeeze`) so that its
// ellipsoid becomes a sphere; the target keeps its real placement and each test squeezes what
// it reads, so that the box can drop the entity's scale before the squeeze rather than after.
struct SweepTarget {
  TargetTransform transform;  // the entity's world placement, unsqueezed
  float squeeze = 1.0f;       // the sweep's vertical scale of the world; 1 for picks
  float radius = 0.0f;                             // sphere method
  float box_x = 0.0f, box_y = 0.0f, box_z = 0.0f;  // box method
  float box_w = 0.0f, box_h = 0.0f, box_d = 0.0f;
  const CollisionTree* tree = nullptr;  // polygon method; none for a target that is no mesh

  // The target as `entity` stands now: its world placement, its collision radius and box, and,
  // for a mesh, its collision tree brought up to date (whatever the method, so the tree is
  // current whenever a mesh is tested). False when the method needs triangles and the entity
  // is not a mesh.
  static bool FromEntity(TEntity& entity, int method, SweepTarget& target);

  // The placement in the squeezed world.
  TargetTransform Placed() const;
  // The box's frame in the squeezed world: the placement's axes made unit length (the box
  // ignores the entity's scale), then squeezed.
  TargetTransform BoxFrame() const;
};
