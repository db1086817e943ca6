// TEntity's animation operations: sequences (frame ranges) and starting, posing and querying
// playback. The world update advances playback (TGlobal::UpdateWorld); TAnimation poses.
#include "engine/anim/TAnimation.h"
#include "engine/anim/TBone.h"
#include "engine/anim/TModel.h"
#include "engine/core/TEntity.h"
#include "engine/geometry/TMesh.h"
#include "platform/FileSystem.h"

namespace {

int AddSequence(TEntity& ent, int first, int last) {
  ++ent.no_seqs;
  ent.anim_seqs_first.resize(static_cast<size_t>(ent.no_seqs) + 1);
  ent.anim_seqs_last.resize(static_cast<size_t>(ent.no_seqs) + 1);
  ent.anim_seqs_first.back() = first;
  ent.anim_seqs_last.back() = last;
  return ent.no_seqs;
}

// The bone of the loaded model that takes over the keys of `bone`: its namesake, if a bone.
TBone* Namesake(TEntity& loaded, const TBone& bone) {
  return dynamic_cast<TBone*>(loaded.FindChild(bone.name));
}

}  // namespace

int TEntity::LoadAnimSeq(const std::string& file) {
  auto* mesh = dynamic_cast<TMesh*>(this);
  if (!FileSystem::FileExists(file)) return 0;
  TMesh* loaded = TModel::LoadAnimB3D(file, nullptr);
  if (loaded == nullptr) return 0;
  if (mesh == nullptr || anim == 0 || loaded->anim == 0) {
    loaded->FreeEntity();
    return 0;
  }
  const int old_last = anim_seqs_last[0];
  const int added = loaded->anim_seqs_last[0];
  const int seq = AddSequence(*this, old_last, old_last + added);
  anim_seqs_last[0] = old_last + added;
  for (TBone* bone : mesh->bones) {
    if (bone == nullptr || bone->keys == nullptr) continue;
    const TBone* source = Namesake(*loaded, *bone);
    if (source == nullptr || source->keys == nullptr) continue;
    // The new keys start at the old last frame, which the two sequences share; a table that an
    // earlier sequence file left short is padded with frames without keys up to there.
    bone->keys->Resize(old_last);
    bone->keys->Append(*source->keys);
    bone->keys->frames = anim_seqs_last[0];
  }
  loaded->FreeEntity();
  return seq;
}

int TEntity::ExtractAnimSeq(int first_frame, int last_frame, int seq) {
  // A range that ends before it starts would play backwards from a negative length; like a
  // sequence that does not exist, it adds nothing.
  if (!TAnimation::SequenceExists(*this, seq) || last_frame < first_frame) return 0;
  const int offset = seq != 0 ? anim_seqs_first[static_cast<size_t>(seq)] : 0;
  return AddSequence(*this, first_frame + offset, last_frame + offset);
}

int TEntity::Animate(int mode, float speed, int seq, int trans) {
  if (!TAnimation::SequenceExists(*this, seq)) return 0;
  anim_mode = mode;
  anim_speed = speed;
  anim_seq = seq;
  anim_trans = trans;
  // A transition of one update has no step in between: playback starts at once.
  const int first = anim_seqs_first[static_cast<size_t>(seq)];
  const int last = anim_seqs_last[static_cast<size_t>(seq)];
  anim_time = trans > 1 ? 0.0f : TAnimation::StartFrame(*this, first, last);
  anim_update = 1;
  return 0;
}

int TEntity::SetAnimTime(float time, int seq) {
  if (!TAnimation::SequenceExists(*this, seq)) return 0;
  anim_mode = -1;
  anim_speed = 0.0f;
  anim_seq = seq;
  anim_trans = 0;
  anim_update = 0;
  const int first = anim_seqs_first[static_cast<size_t>(seq)];
  const int last = anim_seqs_last[static_cast<size_t>(seq)];
  const float t = TAnimation::WrapFrame(time + static_cast<float>(first), first, last);
  TAnimation::AnimateMesh(this, t, first, last);
  anim_time = t;
  return 0;
}

int TEntity::AnimSeq() { return anim_seq; }

int TEntity::AnimLength() {
  if (!TAnimation::SequenceExists(*this, anim_seq)) return 0;
  return anim_seqs_last[static_cast<size_t>(anim_seq)] - anim_seqs_first[static_cast<size_t>(anim_seq)];
}

float TEntity::AnimTime() {
  if (anim_trans > 0) return 0.0f;
  if (anim_mode <= 0 && anim_mode != -1) return 0.0f;
  if (!TAnimation::SequenceExists(*this, anim_seq)) return 0.0f;
  return anim_time - static_cast<float>(anim_seqs_first[static_cast<size_t>(anim_seq)]);
}

int TEntity::Animating() { return anim_trans > 0 || anim_mode > 0 ? 1 : 0; }
