/*
 * Sizes every table of a level's decoded map once, at construction, and answers range questions
 * over the face tables. The constructor gives each table its capacity plus one entries through a
 * helper that recurses over its arguments. ModelFaces clips a model's face range, and
 * ForEachDrawnFace walks those ranges, keeping only drawn face types.
 */
#include "bsp/MapTables.h"

#include <algorithm>

#include "bsp/TBSP.h"

namespace {

// A table made afresh rather than cleared, so that its entries are never written here.
template <typename Table>
void Allocate(Table& table, int capacity) {
  // The cast comes before the +1, so a capacity of INT_MAX cannot overflow. A capacity of N yields
  // N + 1 entries, indexed 0 to N.
  table = Table(static_cast<size_t>(capacity) + 1);
}

template <typename Table, typename... Tables>
void AllocateAll(int capacity, Table& first, Tables&... rest) {
  Allocate(first, capacity);
  // Without `if constexpr`, the last call would be made with no tables and would not compile.
  if constexpr (sizeof...(rest) > 0) AllocateAll(capacity, rest...);
}

}  // namespace

MapTables::MapTables() {
  AllocateAll(TBSP::BSP_MAX_LUMPS, BSP_LumpOffset, BSP_LumpLength);
  AllocateAll(TBSP::BSP_MAX_TEXTURES, BSP_TextureName);
  AllocateAll(TBSP::BSP_MAX_TEXTURES, BSP_TextureFlags, BSP_TextureContents);
  AllocateAll(TBSP::BSP_MAX_VERTS, BSP_VertexX, BSP_VertexY, BSP_VertexZ, BSP_VertexU,
              BSP_VertexV, BSP_VertexLightU, BSP_VertexLightV, BSP_VertexNX, BSP_VertexNY,
              BSP_VertexNZ, BSP_VertexAlpha);
  AllocateAll(TBSP::BSP_MAX_VERTS, BSP_VertexRed, BSP_VertexGreen, BSP_VertexBlue);
  AllocateAll(TBSP::BSP_MAX_FACES, BSP_MeshVertex, BSP_FaceTexture, BSP_FaceType,
              BSP_FaceFirstVertex, BSP_FaceVertexCount, BSP_FaceFirstMeshVertex,
              BSP_FaceMeshVertexCount, BSP_FaceLightmap, BSP_FacePatchWidth,
              BSP_FacePatchHeight);
  AllocateAll(TBSP::BSP_MAX_MODELS, BSP_ModelMinX, BSP_ModelMinY, BSP_ModelMinZ, BSP_ModelMaxX,
              BSP_ModelMaxY, BSP_ModelMaxZ);
  AllocateAll(TBSP::BSP_MAX_MODELS, BSP_ModelFirstFace, BSP_ModelLastFace);
  // The split parts get exactly BSP_SPLIT_PART_COUNT entries, not a capacity plus one.
  BSP_SplitPart.assign(BSP_SPLIT_PART_COUNT, std::string());
}

std::pair<int, int> MapTables::ModelFaces(int model, int face_count) const {
  const auto m = static_cast<size_t>(model);
  // A model stored as faces -5 to 200 in a level of 100 faces gives (0, 99). When first ends up
  // past last, callers' loops run zero times.
  return {std::max(BSP_ModelFirstFace[m], 0), std::min(BSP_ModelLastFace[m], face_count - 1)};
}

void MapTables::ForEachDrawnFace(int model_count, int face_count, bool patches,
                                 const std::function<void(int face)>& visit) const {
  for (int model = 0; model < model_count; ++model) {
    const auto [first, last] = ModelFaces(model, face_count);
    for (int face = first; face <= last; ++face) {
      const int type = BSP_FaceType[static_cast<size_t>(face)];
      // Billboards and any unknown type numbers are skipped.
      if (type == POLYGON_FACE || type == MESH_FACE || (type == PATCH_FACE && patches)) visit(face);
    }
  }
}
