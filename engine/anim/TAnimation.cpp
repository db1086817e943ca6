#include "engine/anim/TAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <typeinfo>

#include "engine/anim/SurfaceSkinning.h"
#include "engine/anim/TBone.h"
#include "engine/core/Float4.h"
#include "engine/core/TEntity.h"
#include "engine/core/TQuaternion.h"
#include "engine/geometry/TMesh.h"

namespace {

// A bone's position and rotation (matrix convention) at one moment.
struct Pose {
  float x, y, z;
  float w, qx, qy, qz;
};

Pose RestPose(const TBone& bone) {
  return {bone.n_px, bone.n_py, bone.n_pz, -bone.n_qw, bone.n_qx, bone.n_qy, -bone.n_qz};
}

Pose CurrentPose(const TBone& bone) {
  return {bone.kx, bone.ky, bone.kz, bone.kqw, bone.kqx, bone.kqy, bone.kqz};
}

// The skinned mesh behind `entity`, if it is one with animation.
TMesh* AnimatedMesh(TEntity* entity) {
  if (entity == nullptr || entity->anim == 0) return nullptr;
  // Asked on every pose: a plain mesh is told by its type's identity, without a cast's search.
  return typeid(*entity) == typeid(TMesh) ? static_cast<TMesh*>(entity) : dynamic_cast<TMesh*>(entity);
}

// The frames with a key for one component on either side of a moment of [first, last]. Before
// the range's first key and after its last the nearest key holds, so that a range whose ends
// have no key (exporters number frames from 1) never mixes in the pose from its other end.
struct KeySpan {
  bool found = false;
  int previous = 0;  // at or before the moment, or the first key after it when none is before
  int next = 0;      // after the moment, or the last key before it when none is after
};

// A bone's key tables with the last frame all of them hold, worked out once a pose rather than
// once a search.
struct KeyTable {
  explicit KeyTable(const TAnimationKeys& k) : keys(k), flags(k.flags.data()), highest(k.Entries() - 1) {}
  const TAnimationKeys& keys;
  const int* flags;
  int highest;
};

// Only frames the tables hold can have a key, so the searches are clipped to them.
//
// The first frame from `from` up to `to` with a key for `component`; -1 when none.
inline int KeyAtOrAfter(const KeyTable& table, int component, int from, int to) {
  for (int frame = std::max(from, 0), end = std::min(to, table.highest); frame <= end; ++frame) {
    if ((table.flags[frame] & component) != 0) return frame;
  }
  return -1;
}

// The first frame from `from` down to `to` with a key for `component`; -1 when none.
inline int KeyAtOrBefore(const KeyTable& table, int component, int from, int to) {
  for (int frame = std::min(from, table.highest), end = std::max(to, 0); frame >= end; --frame) {
    if ((table.flags[frame] & component) != 0) return frame;
  }
  return -1;
}

// The first frame from `from` towards `to`, whichever way, with a key for `component`.
int FindKey(const KeyTable& table, int component, int from, int to) {
  return from <= to ? KeyAtOrAfter(table, component, from, to) : KeyAtOrBefore(table, component, from, to);
}

inline KeySpan FindSpan(const KeyTable& table, int component, int frame, int first, int last) {
  KeySpan span;
  const int previous = KeyAtOrBefore(table, component, frame, first);
  const int next = frame < last ? KeyAtOrAfter(table, component, frame + 1, last) : -1;
  span.found = previous >= 0 || next >= 0;
  span.previous = previous >= 0 ? previous : next;
  span.next = next >= 0 ? next : previous;
  return span;
}

// How far `time` lies from the span's previous key towards its next, from 0 to 1; 0 when the
// span holds one key.
float SpanFactor(const KeySpan& span, float time) {
  if (span.next == span.previous) return 0.0f;
  const float factor = (time - static_cast<float>(span.previous)) / static_cast<float>(span.next - span.previous);
  return std::clamp(factor, 0.0f, 1.0f);
}

void SetKeyPosition(Pose& pose, const TAnimationKeys& keys, int frame) {
  const auto f = static_cast<size_t>(frame);
  pose.x = keys.px[f];
  pose.y = keys.py[f];
  pose.z = keys.pz[f];
}

void SetKeyRotation(Pose& pose, const TAnimationKeys& keys, int frame) {
  const auto f = static_cast<size_t>(frame);
  pose.w = keys.qw[f];
  pose.qx = keys.qx[f];
  pose.qy = keys.qy[f];
  pose.qz = keys.qz[f];
}

// `out` gets the position `factor` of the way from `from` to `to`.
void BlendPosition(Pose& out, const Pose& from, const Pose& to, float factor) {
  out.x = from.x + factor * (to.x - from.x);
  out.y = from.y + factor * (to.y - from.y);
  out.z = from.z + factor * (to.z - from.z);
}

// `out` gets the rotation `factor` of the way from `from` to `to` along the shorter arc.
void BlendRotation(Pose& out, const Pose& from, const Pose& to, float factor) {
  TQuaternion::Slerp(from.w, from.qx, from.qy, from.qz, to.w, to.qx, to.qy, to.qz, out.w, out.qx,
                     out.qy, out.qz, factor);
}

// The pose of a bone at `time` (within [first, last]) interpolated from its keys.
Pose InterpolatedPose(const TBone& bone, float time, int first, int last) {
  Pose pose = RestPose(bone);
  if (bone.keys == nullptr) return pose;
  const KeyTable table(*bone.keys);
  const int frame = static_cast<int>(time);
  Pose from{}, to{};

  const KeySpan position = FindSpan(table, TAnimationKeys::POSITION, frame, first, last);
  if (position.found) {
    SetKeyPosition(from, table.keys, position.previous);
    SetKeyPosition(to, table.keys, position.next);
    BlendPosition(pose, from, to, SpanFactor(position, time));
  }

  const KeySpan rotation = FindSpan(table, TAnimationKeys::ROTATION, frame, first, last);
  if (rotation.found) {
    SetKeyRotation(from, table.keys, rotation.previous);
    SetKeyRotation(to, table.keys, rotation.next);
    BlendRotation(pose, from, to, SpanFactor(rotation, time));
  }
  return pose;
}

// The pose a transition heads for: the first keys of [first, last], or the rest values.
Pose TargetPose(const TBone& bone, int first, int last) {
  Pose pose = RestPose(bone);
  if (bone.keys == nullptr) return pose;
  const KeyTable table(*bone.keys);
  const int position = FindKey(table, TAnimationKeys::POSITION, first, last);
  const int rotation = FindKey(table, TAnimationKeys::ROTATION, first, last);
  if (position >= 0) SetKeyPosition(pose, table.keys, position);
  if (rotation >= 0) SetKeyRotation(pose, table.keys, rotation);
  return pose;
}

// Puts the bone into `pose`: its local fields, world matrix, mesh-relative matrix, skinning
// matrix, and the matrices of what is attached to it. Bone children are left to their own turn
// in the mesh's bone order, which visits parents first.
void ApplyPose(TBone& bone, const Pose& pose) {
  TMatrix local;
  TQuaternion::QuatToMat(pose.w, pose.qx, pose.qy, pose.qz, local);
  // The translation row in one store, as the matrix's rows are read back.
  StoreFloat4(local.grid[3], Float4{pose.x, pose.y, pose.z, local.grid[3][3]});
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
  bone.RotationAngles({pose.w, pose.qx, pose.qy, pose.qz}, local, pitch, yaw, roll);
  bone.rx = -pitch;
  bone.ry = yaw;
  bone.rz = roll;
  bone.px = pose.x;
  bone.py = pose.y;
  bone.pz = pose.z;

  bone.mat2 = local;
  bone.mat = local;
  if (bone.parent != nullptr) {
    bone.mat = bone.parent->mat;
    bone.mat.Multiply(local);
  }
  if (const TBone* parent_bone = bone.ParentBone()) {
    bone.mat2 = parent_bone->mat2;
    bone.mat2.Multiply(local);
  }
  bone.tform_mat = bone.mat2;
  bone.tform_mat.Multiply(bone.inv_mat);

  for (TEntity* child : bone.child_list) {
    // Bone children are nearly always plain bones, which the type's identity tells at once.
    if (typeid(*child) == typeid(TBone) || dynamic_cast<TBone*>(child) != nullptr) continue;
    child->mat = bone.mat;
    child->UpdateMat(0);
    TEntity::UpdateChildren(child);
  }
}

void StorePose(TBone& bone, const Pose& pose) {
  bone.kx = pose.x;
  bone.ky = pose.y;
  bone.kz = pose.z;
  bone.kqw = pose.w;
  bone.kqx = pose.qx;
  bone.kqy = pose.qy;
  bone.kqz = pose.qz;
}

}  // namespace

int TAnimation::AnimateMesh(TEntity* entity, float time, int first, int last) {
  TMesh* mesh = AnimatedMesh(entity);
  if (mesh == nullptr) return 0;
  mesh->anim_render = 1;
  // A frame that is not a number poses the first frame.
  if (!(time >= static_cast<float>(first))) time = static_cast<float>(first);
  if (time > static_cast<float>(last)) time = std::max(static_cast<float>(last), static_cast<float>(first));
  for (TBone* bone : mesh->bones) {
    if (bone == nullptr) continue;
    const Pose pose = InterpolatedPose(*bone, time, first, last);
    StorePose(*bone, pose);
    ApplyPose(*bone, pose);
  }
  VertexDeform(mesh);
  return 0;
}

int TAnimation::AnimateMesh2(TEntity* entity, float blend, int first, int last) {
  TMesh* mesh = AnimatedMesh(entity);
  if (mesh == nullptr) return 0;
  for (TBone* bone : mesh->bones) {
    if (bone == nullptr) continue;
    const Pose from = CurrentPose(*bone), to = TargetPose(*bone, first, last);
    Pose pose{};
    BlendPosition(pose, from, to, blend);
    BlendRotation(pose, from, to, blend);
    ApplyPose(*bone, pose);
  }
  VertexDeform(mesh);
  mesh->anim_render = 1;
  return 0;
}

int TAnimation::VertexDeform(TMesh* mesh) {
  if (mesh == nullptr) return 0;
  auto rest_it = mesh->surf_list->begin();
  for (TSurface* animated : mesh->anim_surf_list) {
    if (rest_it == mesh->surf_list->end()) break;
    const TSurface& rest = **rest_it++;
    animated->reset_vbo |= TSurface::VBO_POSITIONS | TSurface::VBO_NORMALS;
    SurfaceSkinning::Skin(rest, *animated, mesh->bones);
  }
  return 0;
}

int TAnimation::NormaliseWeights(TMesh* mesh) {
  if (mesh == nullptr) return 0;
  for (TSurface* animated : mesh->anim_surf_list) {
    const size_t count = std::min({animated->vert_weight1.size(), animated->vert_weight2.size(),
                                   animated->vert_weight3.size(), animated->vert_weight4.size(),
                                   static_cast<size_t>(std::max(animated->no_verts, 0))});
    for (size_t i = 0; i < count; ++i) {
      float* weights[] = {&animated->vert_weight1[i], &animated->vert_weight2[i],
                          &animated->vert_weight3[i], &animated->vert_weight4[i]};
      const float sum = *weights[0] + *weights[1] + *weights[2] + *weights[3];
      if (sum >= 0.99f && sum <= 1.01f) continue;
      const float scale = sum != 0.0f ? 1.0f / sum : 1.0f;
      for (float* weight : weights) *weight *= scale;
    }
  }
  return 0;
}

float TAnimation::WrapFrame(float time, int first, int last) {
  const double length = static_cast<double>(last) - first;
  double t = time;
  if (!std::isfinite(t) || length <= 0.0) return static_cast<float>(first);
  // In one step, so that any time, however far out, takes constant work.
  if (t > last) t -= std::ceil((t - last) / length) * length;
  if (t < first) t += std::ceil((first - t) / length) * length;
  // Times so large that a sequence length is below their precision land on an end.
  return static_cast<float>(std::clamp(t, static_cast<double>(first), static_cast<double>(last)));
}

float TAnimation::StartFrame(const TEntity& ent, int first, int last) {
  return static_cast<float>(ent.anim_speed < 0.0f ? last : first);
}

bool TAnimation::SequenceExists(const TEntity& ent, int seq) {
  return seq >= 0 && static_cast<size_t>(seq) < ent.anim_seqs_first.size() &&
         static_cast<size_t>(seq) < ent.anim_seqs_last.size();
}
