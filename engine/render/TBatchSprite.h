#pragma once

#include <string>
#include <vector>

#include "engine/core/TMatrix.h"
#include "engine/render/TSprite.h"
#include "platform/LinkedList.h"

class TBatchSpriteMesh;

// One member of a batch of sprites (TBatchSpriteMesh): a sprite without geometry of its own
// that owns four vertices of its batch's surface. It is positioned, turned, coloured and
// faded like any sprite (the batch takes the colour and alpha of the member's brush; the
// texture is the batch's), but it is never on entity_list: only its batch mesh is drawn. A
// member whose alpha is 0 keeps its quad where it was last drawn.
//
// Batches are numbered from 1 in `batch_meshes`. A member joins the batch given as its parent,
// or the highest-numbered batch (batch 1 is made when there is none); any other parent becomes
// its parent entity.
class TBatchSprite : public TSprite {
public:
  int batch_id = 0;
  int vertex_id = 0;  // first of its four vertices in the batch surface
  ListLink<TBatchSprite> sprite_link{};  // place in the batch's sprite_list

  // The highest batch number: the table holds a place for every number up to the highest made.
  static constexpr int MAX_BATCH_ID = 65535;

  static std::vector<TBatchSpriteMesh*> batch_meshes;  // by number; element 0 and gaps hold none
  static int batch_count;  // highest batch number made
  // Bounds of the quads, caller's frame, gathered while a batch rewrites them.
  static float batch_min_x, batch_min_y, batch_min_z;
  static float batch_max_x, batch_max_y, batch_max_z;
  static TMatrix batch_matrix;  // scratch

  // --- the entity operations a batch sprite overrides, then its own and its batch's ---
  // Gives the quad back to the batch, then frees the entity.
  int FreeEntity() override;
  // None when the batch is full (TBatchSpriteMesh::MAX_SPRITES).
  static TBatchSprite* CreateSprite(TEntity* parent);
  int Copy();  // does nothing
  // Parents batch `id` (0: the highest) to `entity` as EntityParent does.
  static int BatchSpriteParent(int id, TEntity* entity, int global);
  // The sprite's batch; with no sprite the highest-numbered batch. None when there is none.
  static TBatchSpriteMesh* BatchSpriteEntity(TBatchSprite* sprite);
  // Moves the sprite's batch mesh, and with it the point that member positions are drawn from.
  int BatchSpriteOrigin(float x, float y, float z);
  // Returns batch `id`, made if it does not exist (the highest for an id below 1, batch 1 when
  // there is none); the numbers below it are not made. None (and a line in the debug log) for
  // an id past MAX_BATCH_ID.
  static TBatchSpriteMesh* CreateBatchMesh(int id);
  // Textures batch `id` (the highest for one out of range, batch 1 when there is none) like
  // LoadSprite textures a sprite, and returns it.
  static TBatchSpriteMesh* LoadBatchTexture(const std::string& file, int tex_flag, int id);
  // Writes the member's quad, facing the camera as `proxy` does, with its colour, into the
  // batch surface and widens the batch bounds.
  int UpdateBatch(const TSprite& proxy);

  // A new member of the same batch with this one's transform, brush and sprite settings.
  TBatchSprite* CopyEntity(TEntity* parent) override;

protected:
  ~TBatchSprite() override = default;

private:
  TBatchSpriteMesh* Batch() const;
};
