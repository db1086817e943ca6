/*
 * Forwards sprite and batch-sprite calls. Plain sprite commands reach the TSprite member through
 * Forwarding::Command. Batch functions call TBatchSprite's statics, which address batches by
 * batch_id rather than through one sprite object.
 */
#include "engine/api/SpriteFunctions.h"

#include "engine/api/Forwarding.h"
#include "engine/render/TBatchSprite.h"
#include "engine/render/TSprite.h"

using Forwarding::Command;

TSprite* CreateSprite(TEntity* parent) { return TSprite::CreateSprite(parent); }

TSprite* LoadSprite(const std::string& file, int tex_flag, TEntity* parent) {
  return TSprite::LoadSprite(file, tex_flag, parent);
}

int RotateSprite(TSprite* sprite, float angle) {
  return Command(sprite, [&](TSprite& s) { s.RotateSprite(angle); });
}

int ScaleSprite(TSprite* sprite, float x, float y) {
  return Command(sprite, [&](TSprite& s) { s.ScaleSprite(x, y); });
}

int HandleSprite(TSprite* sprite, float x, float y) {
  return Command(sprite, [&](TSprite& s) { s.HandleSprite(x, y); });
}

int SpriteViewMode(TSprite* sprite, int mode) {
  return Command(sprite, [&](TSprite& s) { s.SpriteViewMode(mode); });
}

// This gets its own name because CreateSprite is already the plain sprite's function; both call a
// static CreateSprite on their own class.
TBatchSprite* CreateBatchSprite(TEntity* parent) { return TBatchSprite::CreateSprite(parent); }

TBatchSpriteMesh* CreateBatchMesh(int batch_id) { return TBatchSprite::CreateBatchMesh(batch_id); }

TBatchSpriteMesh* LoadBatchTexture(const std::string& file, int tex_flag, int batch_id) {
  return TBatchSprite::LoadBatchTexture(file, tex_flag, batch_id);
}

int BatchSpriteParent(int batch_id, TEntity* entity, int global) {
  return TBatchSprite::BatchSpriteParent(batch_id, entity, global);
}

// sprite goes to the static unchecked, unlike the Command-based calls.
TBatchSpriteMesh* BatchSpriteEntity(TBatchSprite* sprite) {
  return TBatchSprite::BatchSpriteEntity(sprite);
}

// This reaches the sprite through Command, like the plain sprite commands, and returns Command's
// result.
int BatchSpriteOrigin(TBatchSprite* sprite, float x, float y, float z) {
  return Command(sprite, [&](TBatchSprite& s) { s.BatchSpriteOrigin(x, y, z); });
}
