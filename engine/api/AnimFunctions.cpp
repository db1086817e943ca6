#include "engine/api/AnimFunctions.h"

#include "engine/core/TEntity.h"
#include "engine/render/TGlobal.h"

int Animate(TEntity* ent, int mode, float speed, int seq, int trans) {
  if (ent != nullptr) ent->Animate(mode, speed, seq, trans);
  return 0;
}

int SetAnimTime(TEntity* ent, float time, int seq) {
  if (ent != nullptr) ent->SetAnimTime(time, seq);
  return 0;
}

int ExtractAnimSeq(TEntity* ent, int first_frame, int last_frame, int seq) {
  return ent != nullptr ? ent->ExtractAnimSeq(first_frame, last_frame, seq) : 0;
}

int LoadAnimSeq(TEntity* ent, const std::string& file) {
  return ent != nullptr ? ent->LoadAnimSeq(file) : 0;
}

int AnimSeq(TEntity* ent) { return ent != nullptr ? ent->AnimSeq() : 0; }

int AnimLength(TEntity* ent) { return ent != nullptr ? ent->AnimLength() : 0; }

float AnimTime(TEntity* ent) { return ent != nullptr ? ent->AnimTime() : 0.0f; }

int Animating(TEntity* ent) { return ent != nullptr ? ent->Animating() : 0; }

int UpdateWorld(float speed) {
  TGlobal::UpdateWorld(speed);
  return 0;
}

int ClearWorld(int entities, int brushes, int textures) {
  TGlobal::ClearWorld(entities, brushes, textures);
  return 0;
}
