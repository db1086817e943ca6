#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writes B3D model files from a compact description: textures, brushes and a tree of nodes,
// each with an optional mesh (vertices and triangle chunks), bone weights, key frames and an
// animation header. Used for test fixtures, fuzzing seeds, benchmarks and the demo model.
//
// Coordinates are written as given (the file's frame: x right, y up, z forward); rotations are
// quaternions (w, x, y, z). Within a node the chunks come in the order MESH, BONE, KEYS..., ANIM,
// then the child nodes; a node may put its ANIM after its children instead, as some exporters do.
class B3dWriter {
public:
  // Bytes of chunks, for whole files and for tests that build files by hand, malformed ones too.
  class Chunks {
  public:
    // Opens a chunk; its length is filled in by the matching End.
    void Begin(const std::string& tag);
    void End();
    void Tag(const std::string& tag);  // four bytes, as given
    void Int(int32_t value);
    void Float(float value);
    void String(const std::string& text);  // with its terminating zero
    std::vector<uint8_t> bytes;

  private:
    std::vector<size_t> open_;
  };

  struct Texture {
    std::string file;
    int32_t flags = 1;
    int32_t blend = 2;
    float u_pos = 0.0f, v_pos = 0.0f;
    float u_scale = 1.0f, v_scale = 1.0f;
    float rotation = 0.0f;  // radians
  };
  struct Brush {
    std::string name;
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f, shine = 0.0f;
    int32_t blend = 1;
    int32_t fx = 0;
    std::vector<int32_t> textures;  // layers; shorter lists are padded with -1
  };
  struct Vertex {
    std::array<float, 3> position{};
    std::array<float, 3> normal{0.0f, 1.0f, 0.0f};     // written when the mesh has flag 1
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};  // written when the mesh has flag 2
    std::vector<float> tex_coords;  // sets * set_size values; missing ones are written as 0
  };
  struct Triangles {
    int32_t brush = -1;
    std::vector<std::array<int32_t, 3>> corners;
  };
  struct Mesh {
    static constexpr int32_t NORMALS = 1;
    static constexpr int32_t COLOURS = 2;
    int32_t brush = -1;
    int32_t vertex_flags = 0;
    int32_t sets = 1;
    int32_t set_size = 2;
    std::vector<Vertex> vertices;
    std::vector<Triangles> triangles;  // one TRIS chunk each
  };
  struct Weight {
    int32_t vertex = 0;
    float weight = 0.0f;
  };
  struct Key {
    int32_t frame = 0;
    std::array<float, 3> position{};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 4> rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct Keys {
    static constexpr int32_t POSITION = 1;
    static constexpr int32_t SCALE = 2;
    static constexpr int32_t ROTATION = 4;
    int32_t flags = 0;  // which components each key carries
    std::vector<Key> keys;
  };
  struct Anim {
    int32_t flags = 0;
    int32_t frames = 0;
    float fps = 30.0f;
  };
  struct Node {
    std::string name;
    std::array<float, 3> position{};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 4> rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<Mesh> mesh;
    std::optional<std::vector<Weight>> bone;  // a bone node with these weights
    std::vector<Keys> keys;                   // one KEYS chunk each
    std::optional<Anim> anim;
    bool anim_after_children = false;
    std::vector<Node> children;
  };

  int32_t version = 1;
  std::vector<Texture> textures;
  std::vector<Brush> brushes;
  std::vector<Node> nodes;  // top-level nodes; a model has one root

  std::vector<uint8_t> Write() const;
  bool WriteFile(const std::string& path) const { return WriteBytes(path, Write()); }
  static bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

  // The quaternion (w, x, y, z) of a turn of `degrees` about the axis (x, y, z).
  static std::array<float, 4> AxisAngle(float x, float y, float z, float degrees);

private:
  void WriteNode(Chunks& out, const Node& node) const;
  static void WriteMesh(Chunks& out, const Mesh& mesh);
  static void WriteAnim(Chunks& out, const Node& node);
};
