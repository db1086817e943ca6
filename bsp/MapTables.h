#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ZeroedAllocator.h"

template <typename T>
using MapTable = ZeroedTable<T>;

// The face types BSP_FaceType holds that are drawn: polygons, Bezier patches and triangle meshes
// (the fourth, billboards, never is).
constexpr int POLYGON_FACE = 1;
constexpr int PATCH_FACE = 2;
constexpr int MESH_FACE = 3;

// Parts of the last split text (the map object's SplitString).
constexpr int BSP_SPLIT_PART_COUNT = 99;

// The decoded map of one level, one table per record field, indexed by record number from 0.
// Every table has one entry more than the map object's capacity constant it belongs to; the
// reader checks record counts against these sizes before it fills anything. Number tables start
// zeroed without being written, so a level pays only for the entries it fills, not for the
// tables' full capacities. Each map object holds its own (TBSP::Tables), so levels loaded side by
// side share nothing.
class MapTables {
public:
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

  // The entity lump's text as the file holds it, one character per byte, for readers that need
  // every key of every block (the entity records keep only the keys they know).
  std::string BSP_EntityText;

  // Every table at its full capacity, filled with 0 and empty texts.
  MapTables();
  MapTables(const MapTables&) = delete;
  MapTables& operator=(const MapTables&) = delete;

  // The first and last face of `model`, clipped to the `face_count` faces the file holds, so that
  // a broken range cannot run outside the tables, nor into entries that no face of the level
  // filled.
  std::pair<int, int> ModelFaces(int model, int face_count) const;
  // Calls `visit` with every face of the first `model_count` models that the map's meshes draw,
  // in the file's order: polygons, triangle meshes and, when `patches`, patch faces.
  void ForEachDrawnFace(int model_count, int face_count, bool patches,
                        const std::function<void(int face)>& visit) const;
};
