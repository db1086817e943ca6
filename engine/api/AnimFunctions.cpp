/*
 * Exposes entity animation and the world update as free functions. Commands go through
 * Forwarding::Command, which runs a lambda whose result is dropped. Queries go through
 * Forwarding::Query, which returns the TEntity method's value. UpdateWorld and ClearWorld call
 * TGlobal directly.
 */
#include "engine/api/AnimFunctions.h"

#include "engine/api/Forwarding.h"
#include "engine/core/TEntity.h"
#include "engine/render/TGlobal.h"

using Forwarding::Command;
using Forwarding::Query;

int Animate(TEntity* ent, int mode, float speed, int seq, int trans) {
  // The result of TEntity::Animate is discarded, and the wrapper returns whatever Command returns.
  return Command(ent, [&](TEntity& e) { e.Animate(mode, speed, seq, trans); });
}

int SetAnimTime(TEntity* ent, float time, int seq) {
  return Command(ent, [&](TEntity& e) { e.SetAnimTime(time, seq); });
}

int ExtractAnimSeq(TEntity* ent, int first_frame, int last_frame, int seq) {
  return Query(ent, [&](TEntity& e) { return e.ExtractAnimSeq(first_frame, last_frame, seq); });
}

int LoadAnimSeq(TEntity* ent, const std::string& file) {
  return Query(ent, [&](TEntity& e) { return e.LoadAnimSeq(file); });
}

int AnimSeq(TEntity* ent) { return Query(ent, [](TEntity& e) { return e.AnimSeq(); }); }

int AnimLength(TEntity* ent) { return Query(ent, [](TEntity& e) { return e.AnimLength(); }); }

float AnimTime(TEntity* ent) { return Query(ent, [](TEntity& e) { return e.AnimTime(); }); }

int Animating(TEntity* ent) { return Query(ent, [](TEntity& e) { return e.Animating(); }); }

// TGlobal::UpdateWorld gives back nothing here, so the wrapper returns 0 on every call.
int UpdateWorld(float speed) {
  TGlobal::UpdateWorld(speed);
  return 0;
}

int ClearWorld(int entities, int brushes, int textures) {
  TGlobal::ClearWorld(entities, brushes, textures);
  return 0;
}
