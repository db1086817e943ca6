#include "engine/render/TBatchSprite.h"

#include <algorithm>
#include <array>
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

// A batch whose mesh was freed is made again under its number when it is asked for.
TBatchSpriteMesh* TBatchSprite::CreateBatchMesh(int id) {
  while (batch_count < id || batch_count == 0) {
    ++batch_count;
    if (static_cast<size_t>(batch_count) >= batch_meshes.size()) {
      batch_meshes.resize(static_cast<size_t>(batch_count + MORE_BATCH_SLOTS), nullptr);
    }
    batch_meshes[static_cast<size_t>(batch_count)] = NewBatch(batch_count);
  }
  const auto index = static_cast<size_t>(id >= 1 ? id : batch_count);
  if (batch_meshes[index] == nullptr) batch_meshes[index] = NewBatch(static_cast<int>(index));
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
  surf.reset_vbo |= TSurface::VBO_COLORS;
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
