#include "engine/anim/TBone.h"

#include <algorithm>
#include <cstring>

#include "engine/core/TQuaternion.h"
#include "engine/geometry/TMesh.h"

namespace {

// Empties the mesh's slot that holds `bone`, if any; true when there was one.
bool EmptySlot(TMesh& mesh, const TBone* bone) {
  const auto slot = std::find(mesh.bones.begin(), mesh.bones.end(), bone);
  if (slot == mesh.bones.end()) return false;
  *slot = nullptr;
  return true;
}

}  // namespace

TBone* TBone::CopyEntity(TEntity* parent) {
  auto* copy = new TBone();
  CopyEntityBase(copy, parent);
  copy->n_px = n_px;
  copy->n_py = n_py;
  copy->n_pz = n_pz;
  copy->n_sx = n_sx;
  copy->n_sy = n_sy;
  copy->n_sz = n_sz;
  copy->n_rx = n_rx;
  copy->n_ry = n_ry;
  copy->n_rz = n_rz;
  copy->n_qw = n_qw;
  copy->n_qx = n_qx;
  copy->n_qy = n_qy;
  copy->n_qz = n_qz;
  if (keys != nullptr) copy->keys.reset(keys->Copy());
  copy->mat2 = mat2;
  copy->inv_mat = inv_mat;
  copy->tform_mat = tform_mat;
  copy->kx = kx;
  copy->ky = ky;
  copy->kz = kz;
  copy->kqw = kqw;
  copy->kqx = kqx;
  copy->kqy = kqy;
  copy->kqz = kqz;
  return copy;
}

// The mesh that lists the bone keeps the slot, empty, so that the bone numbers of its vertices
// keep naming the same bones. That mesh is an ancestor in every model the loader makes (the walk
// goes through ancestors being freed too, which are still linked); any other is looked for in
// the world.
int TBone::FreeEntity() {
  bool emptied = false;
  for (TEntity* ancestor = parent; ancestor != nullptr && !emptied; ancestor = ancestor->parent) {
    if (auto* mesh = dynamic_cast<TMesh*>(ancestor)) emptied = EmptySlot(*mesh, this);
  }
  for (auto it = entity_list.begin(); it != entity_list.end() && !emptied; ++it) {
    if (auto* mesh = dynamic_cast<TMesh*>(*it)) emptied = EmptySlot(*mesh, this);
  }
  return TEntity::FreeEntity();
}

int TBone::EntityParent(TEntity* new_parent, int global) {
  const int result = TEntity::EntityParent(new_parent, global);
  parent_bone_ = dynamic_cast<const TBone*>(parent);
  return result;
}

int TBone::AddParent(TEntity* new_parent) {
  const int result = TEntity::AddParent(new_parent);
  parent_bone_ = dynamic_cast<const TBone*>(parent);
  return result;
}

void TBone::RotationAngles(const float (&q)[4], const TMatrix& rotation, float& pitch, float& yaw, float& roll) {
  // Compared bit for bit: the same bits give the same angles, whatever they are.
  if (!angles_known_ || std::memcmp(q, angles_of_, sizeof angles_of_) != 0) {
    TQuaternion::MatToEuler(rotation, angles_[0], angles_[1], angles_[2]);
    std::memcpy(angles_of_, q, sizeof angles_of_);
    angles_known_ = true;
  }
  pitch = angles_[0];
  yaw = angles_[1];
  roll = angles_[2];
}

int TBone::UpdateBoneChildren(TEntity* /*ent*/) { return 0; }

int TBone::Update() { return 0; }
