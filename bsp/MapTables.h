#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

// The decoded map, one table per record field, indexed by record number from 0. Every table
// has one entry more than the map object's capacity constant it belongs to; the reader checks
// record counts against these sizes before it fills anything.

// Memory of a number table: taken from the system already zeroed (large tables are fresh pages
// that cost nothing until written) and not written when the table is made, so the start-up
// pays only for the entries a level fills, not for the tables' full capacities.
template <typename T>
struct ZeroedAllocator {
  using value_type = T;

  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}

  T* allocate(size_t count) {
    void* memory = std::calloc(count, sizeof(T));
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t) { std::free(memory); }
  // A new entry is already 0; only entries made from a value are written.
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Arguments>
  void construct(U* entry, Arguments&&... arguments) {
    ::new (static_cast<void*>(entry)) U(std::forward<Arguments>(arguments)...);
  }
  bool operator==(const ZeroedAllocator&) const = default;
};

template <typename T>
using MapTable = std::vector<T, ZeroedAllocator<T>>;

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

// Parts of the last split text (the map object's SplitString).
constexpr int BSP_SPLIT_PART_COUNT = 99;
extern std::vector<std::string> BSP_SplitPart;

// The entity lump's text as the file holds it, one character per byte, for readers that need
// every key of every block (the entity records keep only the keys they know).
extern std::string BSP_EntityText;

// Allocates every table at its full capacity, filled with 0 and empty texts, and empties the
// texture and entity record lists. Called once at start-up; calling it again starts afresh.
void AllocateMapTables();
