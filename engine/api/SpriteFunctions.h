#pragma once

#include <string>

class TBatchSprite;
class TBatchSpriteMesh;
class TEntity;
class TSprite;

// Sprites
//
// A sprite is a textured square that turns to face the camera; a batch draws many sprites
// sharing one texture as a single mesh. Commands return 0; creators and queries return the
// operation's result. Functions given no sprite do nothing and return 0.

// Sprites.

// A new sprite under parent (may be none), two units across.
TSprite* CreateSprite(TEntity* parent);
// A sprite showing the image in file (tex_flag as for LoadTexture); drawn additively unless
// tex_flag has TEXTURE_ALPHA or TEXTURE_MASKED.
TSprite* LoadSprite(const std::string& file, int tex_flag, TEntity* parent);
// Rolls the sprite by angle degrees in the screen plane (not in view mode 2).
int RotateSprite(TSprite* sprite, float angle);
// Scales the sprite's square by (x, y); a negative factor mirrors it on that axis.
int ScaleSprite(TSprite* sprite, float x, float y);
// Sets the sprite's handle: the offset, in quad units, of the point of the square that lies on
// the sprite's position (not in view mode 2).
int HandleSprite(TSprite* sprite, float x, float y);
// Sets how the sprite turns: 1 faces the camera, 2 keeps its own orientation.
int SpriteViewMode(TSprite* sprite, int mode);

// Batch sprites: batches are numbered from 1; a batch_id of no batch means the last one made.

// A new sprite of the batch given as parent, else of the last batch (batch 1 when there is
// none), and a child of parent when that is another entity; none when the batch is full.
// TBatchSprite::CreateSprite, under a name of its own: CreateSprite is the plain sprite's.
TBatchSprite* CreateBatchSprite(TEntity* parent);
// Returns the mesh of batch batch_id (1 to 65,535), making the batch if it does not exist (and
// no other); below 1 means the last batch made, batch 1 when there is none; none past 65,535.
TBatchSpriteMesh* CreateBatchMesh(int batch_id);
// Gives batch batch_id the texture in file, drawn additively unless tex_flag has TEXTURE_ALPHA
// or TEXTURE_MASKED; returns the batch's mesh.
TBatchSpriteMesh* LoadBatchTexture(const std::string& file, int tex_flag, int batch_id);
// Attaches batch batch_id's mesh to entity.
int BatchSpriteParent(int batch_id, TEntity* entity, int global);
// The mesh of the sprite's batch (for no sprite the last batch's).
TBatchSpriteMesh* BatchSpriteEntity(TBatchSprite* sprite);
// Places the sprite's batch mesh at (x, y, z) in its parent's space.
int BatchSpriteOrigin(TBatchSprite* sprite, float x, float y, float z);
