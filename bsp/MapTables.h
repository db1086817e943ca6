#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The decoded map, one table per record field, indexed by record number from 0. Every table
// has one entry more than the map object's capacity constant it belongs to; the reader checks
// record counts against these sizes before it fills anything.

extern std::vector<int32_t> BSP_LumpOffset;
extern std::vector<int32_t> BSP_LumpLength;

extern std::vector<std::string> BSP_TextureName;
extern std::vector<int32_t> BSP_TextureFlags;
extern std::vector<int32_t> BSP_TextureContents;

extern std::vector<float> BSP_VertexX;
extern std::vector<float> BSP_VertexY;
extern std::vector<float> BSP_VertexZ;
extern std::vector<float> BSP_VertexU;
extern std::vector<float> BSP_VertexV;
extern std::vector<float> BSP_VertexLightU;
extern std::vector<float> BSP_VertexLightV;
extern std::vector<float> BSP_VertexNX;
extern std::vector<float> BSP_VertexNY;
extern std::vector<float> BSP_VertexNZ;
extern std::vector<int32_t> BSP_VertexRed;
extern std::vector<int32_t> BSP_VertexGreen;
extern std::vector<int32_t> BSP_VertexBlue;
extern std::vector<float> BSP_VertexAlpha;

extern std::vector<int32_t> BSP_MeshVertex;

extern std::vector<int32_t> BSP_FaceTexture;
extern std::vector<int32_t> BSP_FaceType;
extern std::vector<int32_t> BSP_FaceFirstVertex;
extern std::vector<int32_t> BSP_FaceVertexCount;
extern std::vector<int32_t> BSP_FaceFirstMeshVertex;
extern std::vector<int32_t> BSP_FaceMeshVertexCount;
extern std::vector<int32_t> BSP_FaceLightmap;
extern std::vector<int32_t> BSP_FacePatchWidth;
extern std::vector<int32_t> BSP_FacePatchHeight;

extern std::vector<float> BSP_ModelMinX;
extern std::vector<float> BSP_ModelMinY;
extern std::vector<float> BSP_ModelMinZ;
extern std::vector<float> BSP_ModelMaxX;
extern std::vector<float> BSP_ModelMaxY;
extern std::vector<float> BSP_ModelMaxZ;
extern std::vector<int32_t> BSP_ModelFirstFace;
extern std::vector<int32_t> BSP_ModelLastFace;

// Parts of the last split text (the map object's SplitString).
constexpr int BSP_SPLIT_PART_COUNT = 99;
extern std::vector<std::string> BSP_SplitPart;

// Allocates every table at its full capacity, filled with 0 and empty texts, and empties the
// texture and entity record lists. Called once at start-up; calling it again starts afresh.
void AllocateMapTables();
