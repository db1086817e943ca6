#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EntityHandle.h"
#include "platform/LinkedList.h"

class Bank;
class BinaryStream;
class MapTables;
class PatchTessellator;
class TBSPTexture;
class TBSPentity;
class TMesh;
class TSurface;

// The map object: reads a BSP level of the Quake 3 family (versions 46 and 47) into the map
// tables, parses its entity text and texture names, assembles the polygon and mesh faces into
// the two map meshes, and keeps the counts, the exclusion words and the map's bounds, sizes and
// centring offsets. Texts from the file hold one character per byte (Latin-1). With
// BSP_PatchSubdivisions set before LoadBSP, the curved patch faces are tessellated into the
// meshes too (PatchTessellator) and the report counts them after the face count.
// A file that cannot be used raises MapLoadError before anything is written outside a table.
//
// The map object is the level's owner: its tables (Tables), its texture and entity records and
// the meshes its assembly builds are its own and go with it, so that levels can be loaded side
// by side. A map object loads one level. Its meshes may be freed before it (FreeEntity,
// ClearWorld): it frees only what is still there.
class TBSP {
public:
  static constexpr int BSP_MAX_LUMPS = 16;
  static constexpr int BSP_MAX_TEXTURES = 1020;
  static constexpr int BSP_MAX_VERTS = 262140;
  static constexpr int BSP_MAX_FACES = 262140;
  static constexpr int BSP_MAX_MODELS = 4092;
  // Bytes of a level file, or of an entry of an archive, which is inflated into memory whole.
  // The lumps the loader reads take at most 41 MB; the rest allows for lumps it skips.
  static constexpr int64_t BSP_MAX_FILE_SIZE = int64_t{256} << 20;
  // Bytes of entity text read; the games themselves refuse a quarter of this.
  static constexpr int BSP_MAX_ENTITY_TEXT = 1 << 20;
  // Work the assembly takes on: faces visited through the models' ranges, and triangles of
  // polygon and mesh faces. Real levels stay far below; a file past either is refused, since
  // ranges and mesh-vertex runs may be shared and would otherwise multiply without bound.
  static constexpr int64_t BSP_MAX_FACE_VISITS = int64_t{4} * (BSP_MAX_FACES + 1);
  static constexpr int64_t BSP_MAX_TRIANGLES = int64_t{1} << 20;

  // Every texture record in creation order, and every entity record that did not remove itself;
  // the map object deletes them with itself.
  LinkedList<TBSPTexture> BSP_TextureList;
  LinkedList<TBSPentity> BSP_EntityList;

  int32_t BSP_EntityCount = 0;
  int32_t BSP_TextureCount = 0;
  int32_t BSP_ModelCount = 0;
  int32_t BSP_VertexCount = 0;
  int32_t BSP_FaceCount = 0;
  int32_t BSP_CalcTime = 0;
  std::string BSP_Header;
  int32_t BSP_Version = 0;
  std::vector<std::string> BSP_TextureExcludes;
  float BSP_MinX = 0, BSP_MinY = 0, BSP_MinZ = 0;
  float BSP_MaxX = 0, BSP_MaxY = 0, BSP_MaxZ = 0;
  int32_t BSP_X1 = 0, BSP_X2 = 0, BSP_Y1 = 0, BSP_Y2 = 0;
  int32_t BSP_MapSizeX = 0, BSP_MapSizeY = 0;
  int32_t BSP_OffX = 0, BSP_OffZ = 0;
  // Subdivisions of each side of every Bezier piece of the patch faces, 1 to
  // PatchTessellator::MAX_SUBDIVISIONS (more count as that); 0 leaves the patch faces out.
  int32_t BSP_PatchSubdivisions = 0;
  // Figures of the loading report that the fields above do not keep, for programs that read the
  // report (LevelFunctions.h): the map meshes' surfaces, triangles and vertices, the words counted
  // by the exclusion test and the times in ms.
  int32_t BSP_MeshSurfaces = 0, BSP_MeshTriangles = 0, BSP_MeshVertices = 0;
  int32_t BSP_ExclusionCount = 0;
  int32_t BSP_ParseTime = 0, BSP_AssemblyTime = 0, BSP_BuildTime = 0;

  // The two map meshes the assembly builds: the same triangles, one drawn full-bright and one
  // carrying the class colour of each face; none before the assembly and once freed.
  EntityHandle<TMesh> bright_mesh;
  EntityHandle<TMesh> color_mesh;
  // The face each triangle of the map meshes was made from, surface after surface, triangle after
  // triangle: what a view needs to tell the faces apart by their texture. Whatever adds triangles
  // to the map meshes adds their faces here in the same order.
  std::vector<int32_t> map_triangle_faces;

  TBSP();
  TBSP(const TBSP&) = delete;
  TBSP& operator=(const TBSP&) = delete;
  virtual ~TBSP();

  // The level's tables: made at the first use, and afresh by LoadBSP.
  MapTables& Tables();
  const MapTables& Tables() const;

  // The game family of a BSP version: "Quake 3" (46), "RTCW/ET" (47) or "Unknown".
  static std::string VersionName(int version);

  // Loads a level file, or the level ENTRY of an archive named as ARCHIVE.pk3:ENTRY.
  int LoadBSP(const std::string& path);
  // The same, leaving the level's bytes in `level` for a reader of lumps the map does not use.
  int LoadBSP(const std::string& path, std::unique_ptr<BinaryStream>& level);
  // Loads a level held in memory; `name` stands for its file in the report and in errors.
  int LoadBSP(const std::string& name, BinaryStream& stream);
  int Q3BSP_AssembleModel();
  // BSP_PatchSubdivisions within its range: 0 when patch faces are left out.
  int PatchSubdivisions() const;
  int LoadTextures();
  std::string ReadChar(BinaryStream& stream, int count);
  // Hands every entity block of the entity lump's text to ParseEntity.
  void ParseEntities(const Bank& buffer);
  int ParseEntity(const Bank& buffer, int start);
  std::string PatchUTF(const std::string& text);
  std::string GetSingleValue(const std::string& key, const std::string& text);
  std::string SearchBetween(const std::string& text, const std::string& first,
                            const std::string& second, int start);
  std::string GetSingleText(const std::string& key, const std::string& text);
  float RoundValue(float value);
  int GetEntityValues(TBSPentity* entity, const std::string& text);
  int SplitString(const std::string& text, const std::string& separator);

private:
  // A map mesh the assembly fills, its surfaces sized beforehand.
  class MeshFill;
  // One corner of a triangle in the file's axes, with its normal of unit length.
  struct Corner {
    float x, y, z, u, v, nx, ny, nz;
  };

  int ReadLevel(const std::string& path, BinaryStream& stream, int start_time);
  void ReadEntities(BinaryStream& stream);
  void ReadTextures(BinaryStream& stream);
  void ReadModels(BinaryStream& stream);
  void ReadVertices(BinaryStream& stream);
  void ReadMeshVertices(BinaryStream& stream);
  void ReadFaces(BinaryStream& stream);
  void CheckAssemblyWork(const std::string& path) const;
  void PrintPatchCount() const;
  void AddFaceTriangles(int face, const std::array<float, 3>& rgb, MeshFill& fill);
  void AddPatchTriangles(int face, const std::array<float, 3>& rgb, PatchTessellator& tessellator, MeshFill& fill);
  void AddMapTriangle(const Corner (&corners)[3], const std::array<float, 3>& rgb, MeshFill& fill);
  void WidenBounds(float x, float y, float z);
  void PlaceMap();

  // None until first needed: the texture and entity records derive from the map object without
  // using its fields, and carry no tables.
  mutable std::unique_ptr<MapTables> tables;
};
