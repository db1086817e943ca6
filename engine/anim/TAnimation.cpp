#include "engine/anim/TAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/anim/TBone.h"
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
  auto* mesh = dynamic_cast<TMesh*>(entity);
  return mesh != nullptr && mesh->anim != 0 ? mesh : nullptr;
}

// The frames with a key for one component on either side of a moment of [first, last]. Before
// the range's first key and after its last the nearest key holds, so that a range whose ends
// have no key (exporters number frames from 1) never mixes in the pose from its other end.
struct KeySpan {
  bool found = false;
  int previous = 0;  // at or before the moment, or the first key after it when none is before
  int next = 0;      // after the moment, or the last key before it when none is after
};

// The first frame from `from` down to `to` (or up to it) with a key for `component`; -1 when
// none. Only frames the tables hold can have a key, so the search is clipped to them.
int FindKey(const TAnimationKeys& keys, int component, int from, int to) {
  const int highest = keys.Entries() - 1;
  const int step = from <= to ? 1 : -1;
  if (step > 0) {
    from = std::max(from, 0);
    to = std::min(to, highest);
    if (from > to) return -1;
  } else {
    from = std::min(from, highest);
    to = std::max(to, 0);
    if (from < to) return -1;
  }
  for (int frame = from;; frame += step) {
    if ((keys.flags[static_cast<size_t>(frame)] & component) != 0) return frame;
    if (frame == to) return -1;
  }
}

KeySpan FindSpan(const TAnimationKeys& keys, int component, int frame, int first, int last) {
  KeySpan span;
  int previous = FindKey(keys, component, frame, first);
  int next = frame < last ? FindKey(keys, component, frame + 1, last) : -1;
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

// `out` gets the position `factor` of the way from `from` to `to`, and the rotation likewise
// along the shorter arc.
void Blend(Pose& out, const Pose& from, const Pose& to, float factor) {
  out.x = from.x + factor * (to.x - from.x);
  out.y = from.y + factor * (to.y - from.y);
  out.z = from.z + factor * (to.z - from.z);
  TQuaternion::Slerp(from.w, from.qx, from.qy, from.qz, to.w, to.qx, to.qy, to.qz, out.w, out.qx,
                     out.qy, out.qz, factor);
}

// The pose of a bone at `time` (within [first, last]) interpolated from its keys.
Pose InterpolatedPose(const TBone& bone, float time, int first, int last) {
  Pose pose = RestPose(bone);
  if (bone.keys == nullptr) return pose;
  const TAnimationKeys& keys = *bone.keys;
  const int frame = static_cast<int>(time);
  Pose from = pose, to = pose, blended = pose;

  const KeySpan position = FindSpan(keys, TAnimationKeys::POSITION, frame, first, last);
  if (position.found) {
    SetKeyPosition(from, keys, position.previous);
    SetKeyPosition(to, keys, position.next);
    Blend(blended, from, to, SpanFactor(position, time));
    pose.x = blended.x;
    pose.y = blended.y;
    pose.z = blended.z;
  }

  const KeySpan rotation = FindSpan(keys, TAnimationKeys::ROTATION, frame, first, last);
  if (rotation.found) {
    SetKeyRotation(from, keys, rotation.previous);
    SetKeyRotation(to, keys, rotation.next);
    Blend(blended, from, to, SpanFactor(rotation, time));
    pose.w = blended.w;
    pose.qx = blended.qx;
    pose.qy = blended.qy;
    pose.qz = blended.qz;
  }
  return pose;
}

// The pose a transition heads for: the first keys of [first, last], or the rest values.
Pose TargetPose(const TBone& bone, int first, int last) {
  Pose pose = RestPose(bone);
  if (bone.keys == nullptr) return pose;
  const TAnimationKeys& keys = *bone.keys;
  const int position = FindKey(keys, TAnimationKeys::POSITION, first, last);
  const int rotation = FindKey(keys, TAnimationKeys::ROTATION, first, last);
  if (position >= 0) SetKeyPosition(pose, keys, position);
  if (rotation >= 0) SetKeyRotation(pose, keys, rotation);
  return pose;
}

// Puts the bone into `pose`: its local fields, world matrix, mesh-relative matrix, skinning
// matrix, and the matrices of what is attached to it. Bone children are left to their own turn
// in the mesh's bone order, which visits parents first.
void ApplyPose(TBone& bone, const Pose& pose) {
  TMatrix local;
  TQuaternion::QuatToMat(pose.w, pose.qx, pose.qy, pose.qz, local);
  local.grid[3][0] = pose.x;
  local.grid[3][1] = pose.y;
  local.grid[3][2] = pose.z;
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
  TQuaternion::QuatToEuler(pose.w, pose.qx, pose.qy, pose.qz, pitch, yaw, roll);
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
  if (const auto* parent_bone = dynamic_cast<const TBone*>(bone.parent)) {
    bone.mat2 = parent_bone->mat2;
    bone.mat2.Multiply(local);
  }
  bone.tform_mat = bone.mat2;
  bone.tform_mat.Multiply(bone.inv_mat);

  for (TEntity* child : bone.child_list) {
    if (dynamic_cast<TBone*>(child) != nullptr) continue;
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

// Stands for every bone number that names no bone (an emptied slot or a number out of range),
// so that an influence whose bone is gone holds its rest pose.
const TMatrix IDENTITY_SKIN = [] {
  TMatrix identity;
  identity.LoadIdentity();
  return identity;
}();

// The skinning matrix of bone number `bone` (from 1) of `bones`. Skinning reads the bones' own
// matrices, so that a pose needs no table of them.
inline const TMatrix& SkinMatrixOf(const std::vector<TBone*>& bones, int bone) {
  const auto slot = static_cast<size_t>(static_cast<unsigned>(bone) - 1u);
  const TBone* found = slot < bones.size() ? bones[slot] : nullptr;
  return found != nullptr ? found->tform_mat : IDENTITY_SKIN;
}

// Adds `weight` times the vertex p and the normal n taken through `matrix` to `position` and
// `normal`, in the row-vector form: x' = x g[0][0] + y g[1][0] + z g[2][0] + g[3][0], and
// likewise for y' and z'; normals leave out the translation g[3].
inline void AddInfluence(const TMatrix& matrix, float weight, const float* p, const float* n, float* position,
                         float* normal) {
  const auto& g = matrix.grid;
  for (int k = 0; k < 3; ++k) {
    position[k] += weight * (p[0] * g[0][k] + p[1] * g[1][k] + p[2] * g[2][k] + g[3][k]);
    normal[k] += weight * (n[0] * g[0][k] + n[1] * g[1][k] + n[2] * g[2][k]);
  }
}

// Vertices that every array of the deformation covers.
size_t DeformableVertices(const TSurface& animated, const TSurface& rest) {
  size_t count = static_cast<size_t>(std::max(std::min(animated.no_verts, rest.no_verts), 0));
  count = std::min({count, animated.vert_coords.size() / 3, rest.vert_coords.size() / 3});
  for (const auto* bones : {&animated.vert_bone1_no, &animated.vert_bone2_no,
                            &animated.vert_bone3_no, &animated.vert_bone4_no}) {
    count = std::min(count, bones->size());
  }
  for (const auto* weights : {&animated.vert_weight1, &animated.vert_weight2,
                              &animated.vert_weight3, &animated.vert_weight4}) {
    count = std::min(count, weights->size());
  }
  return count;
}

// Skins the first `count` vertices of `rest` into `animated`: positions and normals blended
// linearly over up to four bones, normals renormalised. A vertex without a first bone keeps what
// it has. When the rest surface lacks normals the animated one keeps none either, and is drawn
// with the rest surface's.
void SkinSurface(const TSurface& rest, TSurface& animated, size_t count, const std::vector<TBone*>& bones) {
  static const float NO_NORMAL[3] = {0.0f, 0.0f, 0.0f};
  const size_t values = count * 3;
  const bool rest_normals = rest.vert_norm.size() >= values;
  if (!rest_normals) {
    animated.vert_norm.clear();
  } else if (animated.vert_norm.size() < values) {
    animated.vert_norm.assign(rest.vert_norm.begin(), rest.vert_norm.begin() + static_cast<std::ptrdiff_t>(values));
  }
  const float* rest_coords = rest.vert_coords.data();
  const float* rest_norm = rest.vert_norm.data();
  float* coords = animated.vert_coords.data();
  float* norm = rest_normals ? animated.vert_norm.data() : nullptr;
  const int* bone1 = animated.vert_bone1_no.data();
  const int* bone2 = animated.vert_bone2_no.data();
  const int* bone3 = animated.vert_bone3_no.data();
  const int* bone4 = animated.vert_bone4_no.data();
  const float* weight1 = animated.vert_weight1.data();
  const float* weight2 = animated.vert_weight2.data();
  const float* weight3 = animated.vert_weight3.data();
  const float* weight4 = animated.vert_weight4.data();

  for (size_t i = 0; i < count; ++i) {
    if (bone1[i] == 0) continue;
    const float* p = rest_coords + i * 3;
    const float* n = rest_normals ? rest_norm + i * 3 : NO_NORMAL;
    float position[3] = {0.0f, 0.0f, 0.0f}, normal[3] = {0.0f, 0.0f, 0.0f};
    AddInfluence(SkinMatrixOf(bones, bone1[i]), weight1[i], p, n, position, normal);
    // Influences are sorted by weight, so the first empty slot ends them.
    if (bone2[i] != 0) {
      AddInfluence(SkinMatrixOf(bones, bone2[i]), weight2[i], p, n, position, normal);
      if (bone3[i] != 0) {
        AddInfluence(SkinMatrixOf(bones, bone3[i]), weight3[i], p, n, position, normal);
        if (bone4[i] != 0) AddInfluence(SkinMatrixOf(bones, bone4[i]), weight4[i], p, n, position, normal);
      }
    }
    for (int k = 0; k < 3; ++k) coords[i * 3 + k] = position[k];
    if (norm == nullptr) continue;
    const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    for (int k = 0; k < 3; ++k) norm[i * 3 + k] = normal[k] * scale;
  }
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
    Pose pose{};
    Blend(pose, CurrentPose(*bone), TargetPose(*bone, first, last), blend);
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
    SkinSurface(rest, *animated, DeformableVertices(*animated, rest), mesh->bones);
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
