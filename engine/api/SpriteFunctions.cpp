#include "engine/api/SpriteFunctions.h"

#include "engine/render/TBatchSprite.h"
#include "engine/render/TSprite.h"

TSprite* CreateSprite(TEntity* parent) { return TSprite::CreateSprite(parent); }

TSprite* LoadSprite(const std::string& file, int tex_flag, TEntity* parent) {
  return TSprite::LoadSprite(file, tex_flag, parent);
}

int RotateSprite(TSprite* sprite, float angle) {
  if (sprite != nullptr) sprite->RotateSprite(angle);
  return 0;
}

int ScaleSprite(TSprite* sprite, float x, float y) {
  if (sprite != nullptr) sprite->ScaleSprite(x, y);
  return 0;
}

int HandleSprite(TSprite* sprite, float x, float y) {
  if (sprite != nullptr) sprite->HandleSprite(x, y);
  return 0;
}

int SpriteViewMode(TSprite* sprite, int mode) {
  if (sprite != nullptr) sprite->SpriteViewMode(mode);
  return 0;
}

TBatchSprite* CreateBatchSprite(TEntity* parent) { return TBatchSprite::CreateSprite(parent); }

TBatchSpriteMesh* CreateBatchMesh(int batch_id) { return TBatchSprite::CreateBatchMesh(batch_id); }

TBatchSpriteMesh* LoadBatchTexture(const std::string& file, int tex_flag, int batch_id) {
  return TBatchSprite::LoadBatchTexture(file, tex_flag, batch_id);
}

int BatchSpriteParent(int batch_id, TEntity* entity, int global) {
  return TBatchSprite::BatchSpriteParent(batch_id, entity, global);
}

TBatchSpriteMesh* BatchSpriteEntity(TBatchSprite* sprite) {
  return TBatchSprite::BatchSpriteEntity(sprite);
}

int BatchSpriteOrigin(TBatchSprite* sprite, float x, float y, float z) {
  if (sprite != nullptr) sprite->BatchSpriteOrigin(x, y, z);
  return 0;
}
