#pragma once

#include <vector>

#include "engine/geometry/TMesh.h"
#include "platform/LinkedList.h"

class TBatchSprite;
class TSprite;

// One batch of sprites that share a texture, drawn with a single draw call: a mesh whose one
// surface holds a quad per member (TBatchSprite). Every draw rewrites the members' quads on the
// CPU, facing the camera through the hidden proxy sprite `cam_sprite` (which UpdateSprites
// turns like any sprite), and draws them unrotated at the batch's own position.
//
// A freed member leaves its quad behind, invisible, for the next member to reuse; the surface
// is emptied once the last member is gone. Quads address at most 65536 vertices, so a batch
// holds at most MAX_SPRITES members at a time.
//
// Batches are made by TBatchSprite (CreateBatchMesh, LoadBatchTexture, CreateSprite), which
// keeps them in its numbered table. Freeing a batch mesh frees its members with it and empties
// its place in the table; asking for that number again makes a new batch.
class TBatchSpriteMesh : public TMesh {
public:
  static constexpr int QUAD_VERTICES = 4;
  static constexpr int MAX_SPRITES = 65536 / QUAD_VERTICES;

  TSurface* surf = nullptr;       // the quads of every member
  std::vector<int> free_stack;    // first vertices of quads given back by freed members
  int num_sprites = 0;            // members in use
  LinkedList<TBatchSprite> sprite_list;  // members in creation order (not owning)
  int id = 0;                     // number in TBatchSprite::batch_meshes
  TSprite* cam_sprite = nullptr;  // child proxy; its matrix faces the camera

  // --- the entity operations a batch mesh overrides, and making one ---
  // Rewrites every member's quad, colour and the bounds, then draws.
  int Update() override;
  static TBatchSpriteMesh* Create(TEntity* parent);

  int FreeEntity() override;

  // Gives `sprite` a quad (one a freed member left, else a new one) and appends it to the
  // members. False, with nothing changed, when the surface has no room for another quad.
  bool AddMember(TBatchSprite& sprite);
  // Hides the member's quad for reuse and takes it off the members.
  void RemoveMember(TBatchSprite& sprite);

protected:
  ~TBatchSpriteMesh() override = default;

private:
  TSprite* NewProxy();
};
