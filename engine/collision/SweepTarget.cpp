/*
 * Fills a SweepTarget from an entity: its placement matrix, radius and box, and for a mesh with a
 * collision tree, that tree's CollisionTree after TreeCheck. FromEntity returns false only when
 * polygon collision is asked of an entity without such a tree. Placed and BoxFrame give the
 * transform with y scaled by squeeze; BoxFrame first makes each axis unit length, which drops the
 * entity's scale.
 */
#include "engine/collision/SweepTarget.h"

#include "engine/api/CollisionFunctions.h"
#include "engine/collision/SweepTest.h"
#include "engine/collision/TColTree.h"
#include "engine/geometry/TMesh.h"

namespace {

TVector Normalised(TVector v) {
  v.Normalize();
  return v;
}

}  // namespace

bool SweepTarget::FromEntity(TEntity& entity, int method, SweepTarget& target) {
  // Reset first, so fields from an earlier use of the target, such as a tree, do not carry over.
  target = SweepTarget{};
  target.transform = TargetTransform::FromMatrix(entity.mat);
  target.radius = entity.radius_x;
  target.box_x = entity.box_x;
  target.box_y = entity.box_y;
  target.box_z = entity.box_z;
  target.box_w = entity.box_w;
  target.box_h = entity.box_h;
  target.box_d = entity.box_d;
  auto* mesh = dynamic_cast<TMesh*>(&entity);
  if (mesh == nullptr || mesh->col_tree == nullptr) return method != COLLISION_POLYGON;
  mesh->col_tree->TreeCheck(mesh);
  target.tree = mesh->col_tree->c_col_tree.get();
  return true;
}

TargetTransform SweepTarget::Placed() const {
  TargetTransform placed = transform;
  placed.ScaleY(squeeze);
  return placed;
}

TargetTransform SweepTarget::BoxFrame() const {
  TargetTransform frame = transform;
  frame.x_axis = Normalised(frame.x_axis);
  frame.y_axis = Normalised(frame.y_axis);
  frame.z_axis = Normalised(frame.z_axis);
  frame.ScaleY(squeeze);
  return frame;
}
