#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes BSP level files of the Quake 3 family (versions 46 and 47) with the lumps the
// viewer reads: entities, textures, models, vertices, mesh vertices, faces and lightmaps. The
// other lumps are written empty. Used for test fixtures and generated levels.
class BspWriter {
public:
  static constexpr int LUMP_COUNT = 17;
  static constexpr int HEADER_SIZE = 8 + LUMP_COUNT * 8;
  enum Lump { ENTITIES = 0, TEXTURES = 1, MODELS = 7, VERTICES = 10, MESH_VERTICES = 11, FACES = 13, LIGHTMAPS = 14 };
  static constexpr int LIGHTMAP_SIDE = 128;
  static constexpr int LIGHTMAP_BYTES = LIGHTMAP_SIDE * LIGHTMAP_SIDE * 3;

  struct Texture {
    std::string name;  // raw bytes, at most 64, zero-padded in the file
    int32_t flags = 0;
    int32_t contents = 0;
  };
  struct Model {
    std::array<float, 3> mins{};
    std::array<float, 3> maxs{};
    int32_t first_face = 0;
    int32_t face_count = 0;
    int32_t first_brush = 0;
    int32_t brush_count = 0;
  };
  struct Vertex {
    std::array<float, 3> position{};
    std::array<float, 2> uv{};
    std::array<float, 2> lightmap_uv{};
    std::array<float, 3> normal{0, 0, 1};
    std::array<uint8_t, 4> color{255, 255, 255, 255};
  };
  struct Face {
    int32_t texture = 0;
    int32_t effect = -1;
    int32_t type = 1;
    int32_t first_vertex = 0;
    int32_t vertex_count = 0;
    int32_t first_mesh_vertex = 0;
    int32_t mesh_vertex_count = 0;
    int32_t lightmap = -1;
    int32_t patch_width = 0;
    int32_t patch_height = 0;
  };

  std::string magic = "IBSP";
  int32_t version = 47;
  std::string entities;  // written as is; real files end the text with a zero byte
  std::vector<Texture> textures;
  std::vector<Model> models;
  std::vector<Vertex> vertices;
  std::vector<int32_t> mesh_vertices;
  std::vector<Face> faces;
  std::vector<uint8_t> lightmaps;  // images of LIGHTMAP_SIDE x LIGHTMAP_SIDE RGB texels, rows in order

  // Appends one lightmap, every texel of one colour; returns its number.
  int32_t AddLightmap(uint8_t red, uint8_t green, uint8_t blue);

  using KeyValue = std::pair<std::string, std::string>;
  // Appends one entity block to `entities` in the layout of real files: "{" and a line feed,
  // one line "key" "value" per pair, then "}" and a line feed.
  void AddEntity(const std::vector<KeyValue>& pairs);

  // The contents of every lump, indexed by lump number.
  std::vector<std::vector<uint8_t>> EncodeLumps() const;
  // A file of the given lumps, laid out one after another behind the header, each on a
  // four-byte boundary, with the directory pointing at them.
  std::vector<uint8_t> Assemble(const std::vector<std::vector<uint8_t>>& lumps) const;
  std::vector<uint8_t> Write() const { return Assemble(EncodeLumps()); }
  bool WriteFile(const std::string& path) const { return WriteBytes(path, Write()); }
  static bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

  // Overwrites directory entry `lump` of an assembled file.
  static void SetDirectoryEntry(std::vector<uint8_t>& file, int lump, int32_t offset, int32_t length);
};
