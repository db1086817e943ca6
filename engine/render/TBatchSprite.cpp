#include "engine/render/TBatchSprite.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/render/TBatchSpriteMesh.h"
#include "platform/DebugLog.h"

namespace {

constexpr int FIRST_BATCH_SLOTS = 10;
constexpr int MORE_BATCH_SLOTS = 5;  // beyond the highest number, when the table is full

// The quad's corners as multiples of the sprite matrix's x and y axes, in vertex order.
constexpr std::array<std::array<float, 2>, TBatchSpriteMesh::QUAD_VERTICES> CORNERS = {
    {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}}};

TBatchSpriteMesh* NewBatch(int id) {
  TBatchSpriteMesh* batch = TBatchSpriteMesh::Create(nullptr);
  batch->id = id;
  return batch;
}

// Writes the two triangles of the quad whose first vertex is `first` (the quad's triangles come
// two by two with its four vertices), wound so that the quad faces the camera: a mirrored
// member's corners lie in mirror image, so its triangles go the other way round.
void WindQuad(TSurface& surface, int first, bool mirrored) {
  const auto first_corner = static_cast<size_t>(first / TBatchSpriteMesh::QUAD_VERTICES) * 6;
  if (first_corner + 6 > surface.tris.size()) return;
  const std::array<int, 6> corners =
      mirrored ? std::array<int, 6>{first, first + 2, first + 1, first, first + 3, first + 2}
               : std::array<int, 6>{first, first + 1, first + 2, first, first + 2, first + 3};
  // Stored with each triangle's corners reversed, as AddTriangle stores them.
  for (size_t tri = 0; tri < 2; ++tri) {
    for (size_t corner = 0; corner < 3; ++corner) {
      surface.tris[first_corner + tri * 3 + corner] =
          static_cast<uint16_t>(corners[tri * 3 + 2 - corner]);
    }
  }
}

void Widen(float& low, float& high, float value) {
  low = std::min(low, value);
  high = std::max(high, value);
}

}  // namespace

std::vector<TBatchSpriteMesh*> TBatchSprite::batch_meshes(FIRST_BATCH_SLOTS, nullptr);
int TBatchSprite::batch_count = 0;
float TBatchSprite::batch_min_x = 0.0f;
float TBatchSprite::batch_min_y = 0.0f;
float TBatchSprite::batch_min_z = 0.0f;
float TBatchSprite::batch_max_x = 0.0f;
float TBatchSprite::batch_max_y = 0.0f;
float TBatchSprite::batch_max_z = 0.0f;
TMatrix TBatchSprite::batch_matrix;

int TBatchSprite::FreeEntity() {
  if (TBatchSpriteMesh* batch = Batch()) batch->RemoveMember(*this);
  return TSprite::FreeEntity();
}

TBatchSprite* TBatchSprite::CreateSprite(TEntity* parent) {
  auto* parent_batch = dynamic_cast<TBatchSpriteMesh*>(parent);
  int id = parent_batch != nullptr ? parent_batch->id : 0;
  if (id == 0) id = std::max(batch_count, 1);
  TBatchSpriteMesh* batch = CreateBatchMesh(id);

  auto* sprite = new TBatchSprite();
  sprite->class_name = "BatchSprite";
  sprite->UpdateMat(1);
  sprite->batch_id = id;
  if (!batch->AddMember(*sprite)) {
    DebugLog::Write("ERROR: Batch " + std::to_string(id) + " holds no more than " +
                    std::to_string(TBatchSpriteMesh::MAX_SPRITES) + " sprites");
    delete sprite;
    return nullptr;
  }
  // Under its parent with no transform of its own: drawn where the parent is.
  if (parent != nullptr && parent_batch == nullptr) sprite->EntityParent(parent, 0);
  return sprite;
}

int TBatchSprite::Copy() { return 0; }

int TBatchSprite::BatchSpriteParent(int id, TEntity* entity, int global) {
  if (id == 0) id = batch_count;
  if (id < 1 || id > batch_count) return 0;
  if (TBatchSpriteMesh* batch = batch_meshes[static_cast<size_t>(id)]) {
    batch->EntityParent(entity, global);
  }
  return 0;
}

TBatchSpriteMesh* TBatchSprite::BatchSpriteEntity(TBatchSprite* sprite) {
  if (sprite != nullptr) return sprite->Batch();
  return batch_count > 0 ? batch_meshes[static_cast<size_t>(batch_count)] : nullptr;
}

int TBatchSprite::BatchSpriteOrigin(float x, float y, float z) {
  if (TBatchSpriteMesh* batch = Batch()) batch->PositionEntity(x, y, z, 0);
  return 0;
}

// Only the batch asked for is made: the numbers below it stay free until they are asked for
// (a batch is an entity drawn every frame, so making every batch up to a large number would
// slow every frame after). A batch whose mesh was freed is made again under its number.
TBatchSpriteMesh* TBatchSprite::CreateBatchMesh(int id) {
  if (id > MAX_BATCH_ID) {
    DebugLog::Write("ERROR: Batch " + std::to_string(id) + " is past the last batch number, " +
                    std::to_string(MAX_BATCH_ID));
    return nullptr;
  }
  if (id < 1) id = std::max(batch_count, 1);
  if (id > batch_count) {
    batch_count = id;
    if (static_cast<size_t>(id) >= batch_meshes.size()) {
      batch_meshes.resize(static_cast<size_t>(id + MORE_BATCH_SLOTS), nullptr);
    }
  }
  const auto index = static_cast<size_t>(id);
  if (batch_meshes[index] == nullptr) batch_meshes[index] = NewBatch(id);
  return batch_meshes[index];
}

TBatchSpriteMesh* TBatchSprite::LoadBatchTexture(const std::string& file, int tex_flag, int id) {
  if (id < 1 || id > batch_count) id = batch_count;
  if (id == 0) id = 1;
  TBatchSpriteMesh* batch = CreateBatchMesh(id);
  TakeTexture(*batch, file, tex_flag);
  return batch;
}

int TBatchSprite::UpdateBatch(const TSprite& proxy) {
  TBatchSpriteMesh* batch = Batch();
  if (batch == nullptr || brush->alpha == 0.0f) return 0;
  TSurface& surf = *batch->surf;
  if (vertex_id < 0 || vertex_id + TBatchSpriteMesh::QUAD_VERTICES > surf.CountVertices()) return 0;
  // A hidden member stays in place, invisible.
  const bool hidden = Hidden() == 1;

  // The proxy's orientation at this member's position, relative to the batch, which is drawn
  // at its own position.
  const auto& origin = batch->mat.grid[3];
  batch_matrix.Overwrite(proxy.mat);
  for (int k = 0; k < 3; ++k) batch_matrix.grid[3][k] = mat.grid[3][k] - origin[k];
  BuildSpriteMatrix(batch_matrix);
  if (view_mode == VIEW_FREE) {
    for (int k = 0; k < 3; ++k) mat_sp.grid[3][k] -= origin[k];
  }

  const auto& axes = mat_sp.grid;
  for (int k = 0; k < TBatchSpriteMesh::QUAD_VERTICES; ++k) {
    const auto [s, t] = CORNERS[static_cast<size_t>(k)];
    const float x = axes[3][0] + s * axes[0][0] + t * axes[1][0];
    const float y = axes[3][1] + s * axes[0][1] + t * axes[1][1];
    const float z = -(axes[3][2] + s * axes[0][2] + t * axes[1][2]);  // caller's frame
    surf.VertexCoords(vertex_id + k, x, y, z);
    float* colour = &surf.vert_col[static_cast<size_t>(vertex_id + k) * 4];
    colour[0] = brush->red;
    colour[1] = brush->green;
    colour[2] = brush->blue;
    colour[3] = hidden ? 0.0f : brush->alpha;
    if (hidden) continue;
    Widen(batch_min_x, batch_max_x, x);
    Widen(batch_min_y, batch_max_y, y);
    Widen(batch_min_z, batch_max_z, z);
  }
  WindQuad(surf, vertex_id, Mirrored());
  surf.reset_vbo |= TSurface::VBO_COLORS | TSurface::VBO_TRIANGLES;
  return 0;
}

TBatchSprite* TBatchSprite::CopyEntity(TEntity* parent) {
  auto* target = dynamic_cast<TBatchSpriteMesh*>(parent);
  TBatchSprite* copy = CreateSprite(target != nullptr ? target : Batch());
  if (copy == nullptr) return nullptr;
  if (parent != nullptr && target == nullptr) copy->EntityParent(parent, 0);
  copy->px = px;
  copy->py = py;
  copy->pz = pz;
  copy->rx = rx;
  copy->ry = ry;
  copy->rz = rz;
  copy->sx = sx;
  copy->sy = sy;
  copy->sz = sz;
  copy->name = name;
  copy->order = order;
  copy->brush.reset(brush->Copy());
  CopySpriteSettings(*copy);
  copy->RefreshMat();
  for (TEntity* child : child_list) child->CopyEntity(copy);
  return copy;
}

TBatchSpriteMesh* TBatchSprite::Batch() const {
  if (batch_id < 1 || static_cast<size_t>(batch_id) >= batch_meshes.size()) return nullptr;
  return batch_meshes[static_cast<size_t>(batch_id)];
}
