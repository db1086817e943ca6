// TGlobal's world-wide operations that are not rendering: the world update and clearing the
// scene.
#include <vector>

#include "engine/anim/TAnimation.h"
#include "engine/collision/TCollisionPair.h"
#include "engine/collision/TPick.h"
#include "engine/core/TEntity.h"
#include "engine/geometry/TTexture.h"
#include "engine/render/TGlobal.h"

namespace {

// One transition step: the blend factor moves towards 1 over the steps that remain. When the
// last step is reached the sequence restarts from its first frame at the next update.
void StepTransition(TEntity& e, int first, int last) {
  --e.anim_trans;
  const bool ending = e.anim_trans == 1;
  if (e.anim_trans <= 0) return;
  e.anim_time += (1.0f - e.anim_time) / static_cast<float>(e.anim_trans);
  TAnimation::AnimateMesh2(&e, e.anim_time, first, last);
  if (ending) e.anim_time = static_cast<float>(first);
}

// Poses the current frame, then moves the time on by `step` as the playback mode says.
void StepPlayback(TEntity& e, int first, int last, float step) {
  TAnimation::AnimateMesh(&e, e.anim_time, first, last);
  const auto first_frame = static_cast<float>(first), last_frame = static_cast<float>(last);
  switch (e.anim_mode) {
    case 0:  // pose once
      e.anim_update = 0;
      break;
    case 1:  // loop
      e.anim_time += step;
      if (!(e.anim_time <= last_frame)) e.anim_time = first_frame + (e.anim_time - last_frame);
      break;
    case 2:  // ping-pong
      if (e.anim_dir == 1) {
        e.anim_time += step;
        if (!(e.anim_time <= last_frame)) {
          e.anim_time -= step;
          e.anim_dir = -1;
        }
      }
      if (e.anim_dir == -1) {
        e.anim_time -= step;
        if (!(e.anim_time >= first_frame)) {
          e.anim_time += step;
          e.anim_dir = 1;
        }
      }
      break;
    case 3:  // play once, then pose the last frame once more and stop
      e.anim_time += step;
      if (!(e.anim_time <= last_frame)) {
        e.anim_time = last_frame;
        e.anim_mode = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace

int TGlobal::UpdateWorld(float speed) {
  // Collisions first: they move colliding entities back or along what they hit, record their
  // impacts and keep each entity's position for the next sweep, before anything animates.
  TCollisionPair::UpdateCollisions();

  for (TEntity* e : TEntity::entity_list) {
    if (e->anim == 0 || e->anim_update != 1 || !TAnimation::SequenceExists(*e, e->anim_seq)) continue;
    const int first = e->anim_seqs_first[static_cast<size_t>(e->anim_seq)];
    const int last = e->anim_seqs_last[static_cast<size_t>(e->anim_seq)];
    if (e->anim_trans > 0) {
      StepTransition(*e, first, last);
      if (e->anim_trans > 0) continue;
    }
    StepPlayback(*e, first, last, e->anim_speed * speed);
  }
  return 0;
}

int TGlobal::ClearWorld(int entities, int /*brushes*/, int textures) {
  if (entities != 0) {
    // Freeing an entity takes its descendants out of the list too, so the list is emptied from
    // the front rather than walked.
    while (!TEntity::entity_list.empty()) TEntity::entity_list.front()->FreeEntity();
    ClearCollisions();
    TPick::ClearPickList();
  }
  if (textures != 0) {
    const std::vector<TTexture*> loaded(TTexture::texture_list.begin(), TTexture::texture_list.end());
    for (TTexture* texture : loaded) texture->FreeTexture();
  }
  return 0;
}
