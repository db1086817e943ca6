#include "bsp/MapTables.h"

#include "bsp/TBSP.h"
#include "bsp/TBSPTexture.h"
#include "bsp/TBSPentity.h"

std::vector<int32_t> BSP_LumpOffset;
std::vector<int32_t> BSP_LumpLength;

std::vector<std::string> BSP_TextureName;
std::vector<int32_t> BSP_TextureFlags;
std::vector<int32_t> BSP_TextureContents;

std::vector<float> BSP_VertexX;
std::vector<float> BSP_VertexY;
std::vector<float> BSP_VertexZ;
std::vector<float> BSP_VertexU;
std::vector<float> BSP_VertexV;
std::vector<float> BSP_VertexLightU;
std::vector<float> BSP_VertexLightV;
std::vector<float> BSP_VertexNX;
std::vector<float> BSP_VertexNY;
std::vector<float> BSP_VertexNZ;
std::vector<int32_t> BSP_VertexRed;
std::vector<int32_t> BSP_VertexGreen;
std::vector<int32_t> BSP_VertexBlue;
std::vector<float> BSP_VertexAlpha;

std::vector<int32_t> BSP_MeshVertex;

std::vector<int32_t> BSP_FaceTexture;
std::vector<int32_t> BSP_FaceType;
std::vector<int32_t> BSP_FaceFirstVertex;
std::vector<int32_t> BSP_FaceVertexCount;
std::vector<int32_t> BSP_FaceFirstMeshVertex;
std::vector<int32_t> BSP_FaceMeshVertexCount;
std::vector<int32_t> BSP_FaceLightmap;
std::vector<int32_t> BSP_FacePatchWidth;
std::vector<int32_t> BSP_FacePatchHeight;

std::vector<float> BSP_ModelMinX;
std::vector<float> BSP_ModelMinY;
std::vector<float> BSP_ModelMinZ;
std::vector<float> BSP_ModelMaxX;
std::vector<float> BSP_ModelMaxY;
std::vector<float> BSP_ModelMaxZ;
std::vector<int32_t> BSP_ModelFirstFace;
std::vector<int32_t> BSP_ModelLastFace;

std::vector<std::string> BSP_SplitPart;

namespace {

template <typename T>
void Allocate(std::vector<T>& table, int capacity) {
  table.assign(static_cast<size_t>(capacity) + 1, T{});
}

template <typename T, typename... Tables>
void AllocateAll(int capacity, std::vector<T>& first, Tables&... rest) {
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

  DeleteRecords(TBSP::BSP_TextureList);
  DeleteRecords(TBSP::BSP_EntityList);
}
