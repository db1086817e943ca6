#include "bsp/MapTables.h"

#include <algorithm>

#include "bsp/TBSP.h"
#include "bsp/TBSPTexture.h"
#include "bsp/TBSPentity.h"

MapTable<int32_t> BSP_LumpOffset;
MapTable<int32_t> BSP_LumpLength;

std::vector<std::string> BSP_TextureName;
MapTable<int32_t> BSP_TextureFlags;
MapTable<int32_t> BSP_TextureContents;

MapTable<float> BSP_VertexX;
MapTable<float> BSP_VertexY;
MapTable<float> BSP_VertexZ;
MapTable<float> BSP_VertexU;
MapTable<float> BSP_VertexV;
MapTable<float> BSP_VertexLightU;
MapTable<float> BSP_VertexLightV;
MapTable<float> BSP_VertexNX;
MapTable<float> BSP_VertexNY;
MapTable<float> BSP_VertexNZ;
MapTable<int32_t> BSP_VertexRed;
MapTable<int32_t> BSP_VertexGreen;
MapTable<int32_t> BSP_VertexBlue;
MapTable<float> BSP_VertexAlpha;

MapTable<int32_t> BSP_MeshVertex;

MapTable<int32_t> BSP_FaceTexture;
MapTable<int32_t> BSP_FaceType;
MapTable<int32_t> BSP_FaceFirstVertex;
MapTable<int32_t> BSP_FaceVertexCount;
MapTable<int32_t> BSP_FaceFirstMeshVertex;
MapTable<int32_t> BSP_FaceMeshVertexCount;
MapTable<int32_t> BSP_FaceLightmap;
MapTable<int32_t> BSP_FacePatchWidth;
MapTable<int32_t> BSP_FacePatchHeight;

MapTable<float> BSP_ModelMinX;
MapTable<float> BSP_ModelMinY;
MapTable<float> BSP_ModelMinZ;
MapTable<float> BSP_ModelMaxX;
MapTable<float> BSP_ModelMaxY;
MapTable<float> BSP_ModelMaxZ;
MapTable<int32_t> BSP_ModelFirstFace;
MapTable<int32_t> BSP_ModelLastFace;

std::vector<std::string> BSP_SplitPart;
std::string BSP_EntityText;

namespace {

// A table made afresh rather than cleared, so that its entries are never written here.
template <typename Table>
void Allocate(Table& table, int capacity) {
  table = Table(static_cast<size_t>(capacity) + 1);
}

template <typename Table, typename... Tables>
void AllocateAll(int capacity, Table& first, Tables&... rest) {
  Allocate(first, capacity);
  if constexpr (sizeof...(rest) > 0) AllocateAll(capacity, rest...);
}

template <typename Record>
void DeleteRecords(LinkedList<Record>& list) {
  for (Record* record : list) delete record;
  list.clear();
}

}  // namespace

void AllocateMapTables() {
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
  BSP_SplitPart.assign(BSP_SPLIT_PART_COUNT, std::string());
  BSP_EntityText.clear();

  DeleteRecords(TBSP::BSP_TextureList);
  DeleteRecords(TBSP::BSP_EntityList);
}

std::pair<int, int> ModelFaces(int model, int face_count) {
  const auto m = static_cast<size_t>(model);
  return {std::max(BSP_ModelFirstFace[m], 0), std::min(BSP_ModelLastFace[m], face_count - 1)};
}

void ForEachDrawnFace(int model_count, int face_count, bool patches, const std::function<void(int face)>& visit) {
  for (int model = 0; model < model_count; ++model) {
    const auto [first, last] = ModelFaces(model, face_count);
    for (int face = first; face <= last; ++face) {
      const int type = BSP_FaceType[static_cast<size_t>(face)];
      if (type == POLYGON_FACE || type == MESH_FACE || (type == PATCH_FACE && patches)) visit(face);
    }
  }
}
