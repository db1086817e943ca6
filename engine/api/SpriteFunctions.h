#pragma once

#include <string>

class TBatchSprite;
class TBatchSpriteMesh;
class TEntity;
class TSprite;

// Procedural access to sprites and batch sprites: each function forwards to the operation of
// the same name. Commands return 0; creators and queries return the operation's result.
// Functions given no sprite do nothing and return 0.

// Sprites.
TSprite* CreateSprite(TEntity* parent);
TSprite* LoadSprite(const std::string& file, int tex_flag, TEntity* parent);
int RotateSprite(TSprite* sprite, float angle);
int ScaleSprite(TSprite* sprite, float x, float y);
int HandleSprite(TSprite* sprite, float x, float y);
int SpriteViewMode(TSprite* sprite, int mode);

// Batch sprites. CreateBatchSprite forwards to TBatchSprite::CreateSprite, whose name the sprite
// creator above already takes: it joins the batch given as parent, else the highest-numbered
// batch (none when the batch is full).
TBatchSprite* CreateBatchSprite(TEntity* parent);
TBatchSpriteMesh* CreateBatchMesh(int batch_id);
TBatchSpriteMesh* LoadBatchTexture(const std::string& file, int tex_flag, int batch_id);
int BatchSpriteParent(int batch_id, TEntity* entity, int global);
TBatchSpriteMesh* BatchSpriteEntity(TBatchSprite* sprite);
int BatchSpriteOrigin(TBatchSprite* sprite, float x, float y, float z);
