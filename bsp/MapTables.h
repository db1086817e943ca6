#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ZeroedAllocator.h"

// The decoded map, one table per record field, indexed by record number from 0. Every table
// has one entry more than the map object's capacity constant it belongs to; the reader checks
// record counts against these sizes before it fills anything. Number tables start zeroed
// without being written, so the start-up pays only for the entries a level fills, not for the
// tables' full capacities.

template <typename T>
using MapTable = ZeroedTable<T>;

extern MapTable<int32_t> BSP_LumpOffset;
extern MapTable<int32_t> BSP_LumpLength;

extern std::vector<std::string> BSP_TextureName;
extern MapTable<int32_t> BSP_TextureFlags;
extern MapTable<int32_t> BSP_TextureContents;

extern MapTable<float> BSP_VertexX;
extern MapTable<float> BSP_VertexY;
extern MapTable<float> BSP_VertexZ;
extern MapTable<float> BSP_VertexU;
extern MapTable<float> BSP_VertexV;
extern MapTable<float> BSP_VertexLightU;
extern MapTable<float> BSP_VertexLightV;
extern MapTable<float> BSP_VertexNX;
extern MapTable<float> BSP_VertexNY;
extern MapTable<float> BSP_VertexNZ;
extern MapTable<int32_t> BSP_VertexRed;
extern MapTable<int32_t> BSP_VertexGreen;
extern MapTable<int32_t> BSP_VertexBlue;
extern MapTable<float> BSP_VertexAlpha;

extern MapTable<int32_t> BSP_MeshVertex;

extern MapTable<int32_t> BSP_FaceTexture;
extern MapTable<int32_t> BSP_FaceType;
// The face types BSP_FaceType holds that are drawn: polygons, Bezier patches and triangle meshes
// (the fourth, billboards, never is).
constexpr int POLYGON_FACE = 1;
constexpr int PATCH_FACE = 2;
constexpr int MESH_FACE = 3;
extern MapTable<int32_t> BSP_FaceFirstVertex;
extern MapTable<int32_t> BSP_FaceVertexCount;
extern MapTable<int32_t> BSP_FaceFirstMeshVertex;
extern MapTable<int32_t> BSP_FaceMeshVertexCount;
extern MapTable<int32_t> BSP_FaceLightmap;
extern MapTable<int32_t> BSP_FacePatchWidth;
extern MapTable<int32_t> BSP_FacePatchHeight;

extern MapTable<float> BSP_ModelMinX;
extern MapTable<float> BSP_ModelMinY;
extern MapTable<float> BSP_ModelMinZ;
extern MapTable<float> BSP_ModelMaxX;
extern MapTable<float> BSP_ModelMaxY;
extern MapTable<float> BSP_ModelMaxZ;
extern MapTable<int32_t> BSP_ModelFirstFace;
extern MapTable<int32_t> BSP_ModelLastFace;
// The first and last face of `model`, clipped to the `face_count` faces the file holds, so that a
// broken range cannot run outside the tables, nor into entries that no face of the level filled.
std::pair<int, int> ModelFaces(int model, int face_count);
// Calls `visit` with every face of the first `model_count` models that the map's meshes draw, in
// the file's order: polygons, triangle meshes and, when `patches`, patch faces.
void ForEachDrawnFace(int model_count, int face_count, bool patches, const std::function<void(int face)>& visit);

// Parts of the last split text (the map object's SplitString).
constexpr int BSP_SPLIT_PART_COUNT = 99;
extern std::vector<std::string> BSP_SplitPart;

// The entity lump's text as the file holds it, one character per byte, for readers that need
// every key of every block (the entity records keep only the keys they know).
extern std::string BSP_EntityText;

// Allocates every table at its full capacity, filled with 0 and empty texts, and empties the
// texture and entity record lists. Called once at start-up; calling it again starts afresh.
void AllocateMapTables();
