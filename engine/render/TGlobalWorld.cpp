// TGlobal's world-wide operations that are not rendering: the world update and clearing the
// scene.
#include <algorithm>
#include <cmath>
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
  if (ending) e.anim_time = TAnimation::StartFrame(e, first, last);
}

// Ping-pong over [first, last] (of some length) by `step` >= 0 frames in direction `dir`. A
// step past an end is taken back and taken the other way (9.5 + 1 over 0..10 gives 8.5, going
// down); one past the start turns without moving. A step so long that it would pass both ends
// folds along the range like a ball between two walls, whole round trips dropped first.
void StepPingPong(float& time, int& dir, float step, float first, float last) {
  const float length = last - first;
  step = std::fmod(step, 2.0f * length);
  if (step > std::max(last - time, time - first)) {
    // Position on a loop twice the range's length: up the range, then down it.
    const float along = dir == -1 ? 2.0f * length - (time - first) : time - first;
    const float folded = std::fmod(along + step, 2.0f * length);
    dir = folded <= length ? 1 : -1;
    time = first + (folded <= length ? folded : 2.0f * length - folded);
    return;
  }
  if (dir == 1) {
    time += step;
    if (!(time <= last)) {
      time -= step;
      dir = -1;
    }
  }
  if (dir == -1) {
    time -= step;
    if (!(time >= first)) {
      time += step;
      dir = 1;
    }
  }
}

// Poses the current frame, then moves the time on by `step` as the playback mode says. A step
// that is not a finite number is not taken; a negative one plays backwards; a sequence of no
// length holds its frame.
void StepPlayback(TEntity& e, int first, int last, float step) {
  TAnimation::AnimateMesh(&e, e.anim_time, first, last);
  if (!std::isfinite(step)) step = 0.0f;
  const auto first_frame = static_cast<float>(first), last_frame = static_cast<float>(last);
  const bool held = last <= first;
  switch (e.anim_mode) {
    case 0:  // pose once
      e.anim_update = 0;
      break;
    case 1:  // loop
      e.anim_time = TAnimation::WrapFrame(e.anim_time + step, first, last);
      break;
    case 2:  // ping-pong; backwards it is the same bounce the other way round
      if (held) {
        e.anim_time = first_frame;
      } else if (step >= 0.0f) {
        StepPingPong(e.anim_time, e.anim_dir, step, first_frame, last_frame);
      } else {
        e.anim_dir = -e.anim_dir;
        StepPingPong(e.anim_time, e.anim_dir, -step, first_frame, last_frame);
        e.anim_dir = -e.anim_dir;
      }
      break;
    case 3:  // play once, then pose the end reached once more and stop
      e.anim_time += step;
      if (step >= 0.0f && !(e.anim_time <= last_frame)) {
        e.anim_time = last_frame;
        e.anim_mode = 0;
      } else if (step < 0.0f && !(e.anim_time >= first_frame)) {
        e.anim_time = first_frame;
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
