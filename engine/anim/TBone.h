#pragma once

#include <memory>

#include "engine/anim/TAnimationKeys.h"
#include "engine/core/TEntity.h"
#include "engine/core/TMatrix.h"

// One bone of a skinned mesh: its rest pose, its key frames, its current pose and the matrices
// that skinning needs. Bones are created by the model loader (TModel) below their mesh and
// listed in the mesh's `bones`; playback (TAnimation) poses them.
//
// Matrices. `mat` is the world matrix like every entity's. `mat2` is the bone's current matrix
// relative to its mesh (the product of the local matrices along the chain of bone parents) and
// `inv_mat` the inverse of its rest matrix relative to the mesh, so that `tform_mat` = mat2 *
// inv_mat takes a vertex from its rest position to its posed one, in the mesh's space.
class TBone : public TEntity {
public:
  // Rest pose relative to the parent (position with z negated, as stored).
  float n_px = 0.0f, n_py = 0.0f, n_pz = 0.0f;
  float n_sx = 0.0f, n_sy = 0.0f, n_sz = 0.0f;  // kept, not used by playback
  float n_rx = 0.0f, n_ry = 0.0f, n_rz = 0.0f;
  float n_qw = 0.0f, n_qx = 0.0f, n_qy = 0.0f, n_qz = 0.0f;  // as in the model file
  std::unique_ptr<TAnimationKeys> keys;  // none until the loader gives the bone its table
  TMatrix mat2;
  TMatrix inv_mat;
  TMatrix tform_mat;
  // Current pose: position (z negated) and rotation in the matrix convention.
  float kx = 0.0f, ky = 0.0f, kz = 0.0f;
  float kqw = 0.0f, kqx = 0.0f, kqy = 0.0f, kqz = 0.0f;

  TBone() = default;

  // Copies the subtree like every kind; the copy's matrix is its new parent's times its local
  // transform, and it gets its own keys and matrices.
  TBone* CopyEntity(TEntity* parent) override;
  // The keys go with the bone.
  int FreeEntity() override;
  static int UpdateBoneChildren(TEntity* ent);  // nothing to do: bones keep their own matrices
  int Update() override;                        // bones draw nothing
  // As for every entity; they also keep ParentBone() in step.
  int EntityParent(TEntity* new_parent, int global) override;
  int AddParent(TEntity* new_parent) override;

  // The parent when it is a bone, else none: playback chains mat2 through it on every pose.
  const TBone* ParentBone() const { return parent_bone_; }
  // The public pitch, yaw and roll of the rotation quaternion q (matrix convention) whose
  // QuatToMat matrix is `rotation`: TQuaternion::MatToEuler, remembered for the last quaternion
  // asked about. A bone often holds its rotation over several poses (equal keys, the rest pose,
  // a frame posed again), and the angles take three arctangents.
  void RotationAngles(const float (&q)[4], const TMatrix& rotation, float& pitch, float& yaw, float& roll);

protected:
  ~TBone() override = default;

private:
  const TBone* parent_bone_ = nullptr;
  bool angles_known_ = false;
  float angles_of_[4] = {};
  float angles_[3] = {};
};
