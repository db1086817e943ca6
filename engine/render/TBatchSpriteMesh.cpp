#include "engine/render/TBatchSpriteMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/api/EntityFunctions.h"
#include "engine/render/TBatchSprite.h"
#include "engine/render/TSprite.h"

namespace {

// Full-bright, vertex colours (each member's colour and alpha) and always blended.
constexpr int BATCH_FX = FX_FULL_BRIGHT | FX_VERTEX_COLORS | FX_FORCE_ALPHA;
// The batch is drawn wherever it is: its effects keep it out of the frustum test anyway.
constexpr float UNCULLED_RADIUS = -999999.0f;
constexpr float NO_BOUNDS = 1000000000.0f;

}  // namespace

int TBatchSpriteMesh::Update() {
  // Members are placed relative to the batch's position, unturned and unscaled.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) mat.grid[i][j] = i == j ? 1.0f : 0.0f;
  }
  // A proxy freed from outside is made again; it faces the camera from the next render on.
  if (std::find(child_list.begin(), child_list.end(), cam_sprite) == child_list.end()) {
    cam_sprite = NewProxy();
  }
  TBatchSprite::batch_min_x = TBatchSprite::batch_min_y = TBatchSprite::batch_min_z = NO_BOUNDS;
  TBatchSprite::batch_max_x = TBatchSprite::batch_max_y = TBatchSprite::batch_max_z = -NO_BOUNDS;
  for (TBatchSprite* member : sprite_list) member->UpdateBatch(*cam_sprite);
  if (!sprite_list.empty()) surf->reset_vbo |= TSurface::VBO_TRIANGLES;

  if (num_sprites > 0) {
    const float r = std::max({TBatchSprite::batch_max_x - TBatchSprite::batch_min_x,
                              TBatchSprite::batch_max_y - TBatchSprite::batch_min_y,
                              TBatchSprite::batch_max_z - TBatchSprite::batch_min_z}) /
                    2.0f;
    cull_radius = std::sqrt(3.0f * r * r);
    min_x = TBatchSprite::batch_min_x;
    min_y = TBatchSprite::batch_min_y;
    min_z = TBatchSprite::batch_min_z;
    max_x = TBatchSprite::batch_max_x;
    max_y = TBatchSprite::batch_max_y;
    max_z = TBatchSprite::batch_max_z;
    // The bounds of the live quads, not of every vertex: freed quads stay in the surface.
    KeepBounds();
  } else {
    surf->ClearSurface(1, 1);
    sprite_list.clear();
    free_stack.clear();
  }
  return TMesh::Update();
}

TBatchSpriteMesh* TBatchSpriteMesh::Create(TEntity* parent) {
  auto* batch = new TBatchSpriteMesh();
  batch->AddParent(parent);
  batch->EntityListAdd(entity_list);
  batch->RefreshMat();
  batch->surf = batch->CreateSurface(nullptr);
  batch->surf->ClearSurface(1, 1);
  batch->EntityFX(BATCH_FX);
  batch->brush->shine = 0.0f;
  batch->class_name = "BatchSpriteMesh";
  batch->cull_radius = UNCULLED_RADIUS;

  batch->cam_sprite = batch->NewProxy();
  return batch;
}

// Drawn like every sprite, but all four corners are transparent black.
TSprite* TBatchSpriteMesh::NewProxy() {
  TSprite* proxy = TSprite::CreateSprite(this);
  proxy->EntityFX(BATCH_FX);
  TSurface* quad = proxy->GetSurface(1);
  for (int vid = 0; vid < QUAD_VERTICES; ++vid) quad->VertexColor(vid, 0, 0, 0, 0);
  return proxy;
}

// The members go with their batch, as children go with their parent: nothing could draw them
// any more, and freeing the whole scene frees them too.
int TBatchSpriteMesh::FreeEntity() {
  const std::vector<TBatchSprite*> members(sprite_list.begin(), sprite_list.end());
  sprite_list.clear();
  for (TBatchSprite* member : members) {
    member->batch_id = 0;  // its quad goes with the surface
    member->FreeEntity();
  }
  auto& table = TBatchSprite::batch_meshes;
  if (id > 0 && static_cast<size_t>(id) < table.size() && table[static_cast<size_t>(id)] == this) {
    table[static_cast<size_t>(id)] = nullptr;
  }
  return TMesh::FreeEntity();
}

bool TBatchSpriteMesh::AddMember(TBatchSprite& sprite) {
  if (!free_stack.empty()) {
    sprite.vertex_id = free_stack.back();
    free_stack.pop_back();
  } else {
    if (surf->CountVertices() + QUAD_VERTICES > MAX_SPRITES * QUAD_VERTICES) return false;
    sprite.vertex_id = TSprite::AddQuad(*surf);
    surf->reset_vbo = TSurface::VBO_ALL;
  }
  ++num_sprites;
  // The bounds are the ones Update gathers from the live quads.
  KeepBounds();
  sprite.sprite_link = sprite_list.insert(sprite_list.end(), &sprite);
  return true;
}

void TBatchSpriteMesh::RemoveMember(TBatchSprite& sprite) {
  for (int k = 0; k < QUAD_VERTICES; ++k) surf->VertexColor(sprite.vertex_id + k, 0, 0, 0, 0);
  free_stack.push_back(sprite.vertex_id);
  --num_sprites;
  sprite_list.erase(sprite.sprite_link);
}
