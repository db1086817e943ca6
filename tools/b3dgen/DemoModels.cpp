#include "tools/b3dgen/DemoModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Node = B3dWriter::Node;
using Keys = B3dWriter::Keys;

constexpr double PI = 3.14159265358979323846;

// A ring of `sides` vertices of radius `radius` at height y, appended to `mesh`; returns the
// number of its first vertex.
int AddRing(B3dWriter::Mesh& mesh, int sides, float radius, float y) {
  const int first = static_cast<int>(mesh.vertices.size());
  for (int k = 0; k < sides; ++k) {
    const double angle = 2.0 * PI * k / sides + PI / sides;
    B3dWriter::Vertex v;
    v.position = {static_cast<float>(radius * std::cos(angle)), y, static_cast<float>(radius * std::sin(angle))};
    v.tex_coords = {static_cast<float>(k) / static_cast<float>(sides), y};
    mesh.vertices.push_back(v);
  }
  return first;
}

// The side wall between two rings, wound to face outwards.
void Connect(B3dWriter::Triangles& chunk, int lower, int upper, int sides) {
  for (int k = 0; k < sides; ++k) {
    const int next = (k + 1) % sides;
    chunk.corners.push_back({lower + k, upper + k, upper + next});
    chunk.corners.push_back({lower + k, upper + next, lower + next});
  }
}

// A flat cap over a ring, facing down (bottom) or up.
void Cap(B3dWriter::Triangles& chunk, int ring, int sides, bool bottom) {
  for (int k = 1; k + 1 < sides; ++k) {
    if (bottom) {
      chunk.corners.push_back({ring, ring + k, ring + k + 1});
    } else {
      chunk.corners.push_back({ring, ring + k + 1, ring + k});
    }
  }
}

Node BoneNode(const std::string& name, float y, std::vector<B3dWriter::Weight> weights) {
  Node node;
  node.name = name;
  node.position = {0.0f, y, 0.0f};
  node.bone = std::move(weights);
  return node;
}

// Rotation keys turning about one axis through the given angles at the given frames.
Keys Turns(float x, float y, float z, const std::vector<std::pair<int, float>>& frames_degrees) {
  Keys keys;
  keys.flags = Keys::ROTATION;
  for (const auto& [frame, degrees] : frames_degrees) {
    B3dWriter::Key key;
    key.frame = frame;
    key.rotation = B3dWriter::AxisAngle(x, y, z, degrees);
    keys.keys.push_back(key);
  }
  return keys;
}

// Weights of a chain of `bones` bones of length `segment` each along y: every vertex to the four
// bones whose middles are nearest, weighted by nearness. One list of weights per bone.
std::vector<std::vector<B3dWriter::Weight>> ChainWeights(const B3dWriter::Mesh& mesh, int bones, float segment) {
  std::vector<std::vector<B3dWriter::Weight>> weights(static_cast<size_t>(bones));
  for (int vid = 0; vid < static_cast<int>(mesh.vertices.size()); ++vid) {
    const float y = mesh.vertices[static_cast<size_t>(vid)].position[1];
    std::vector<std::pair<float, int>> nearest;
    for (int b = 0; b < bones; ++b) nearest.push_back({std::fabs((static_cast<float>(b) + 0.5f) * segment - y), b});
    std::sort(nearest.begin(), nearest.end());
    const size_t influences = std::min<size_t>(4, nearest.size());
    float total = 0.0f;
    for (size_t i = 0; i < influences; ++i) total += 1.0f / (nearest[i].first + segment);
    for (size_t i = 0; i < influences; ++i) {
      const float weight = (1.0f / (nearest[i].first + segment)) / total;
      weights[static_cast<size_t>(nearest[i].second)].push_back({vid, weight});
    }
  }
  return weights;
}

// A model of `mesh` skinned to a chain of `bones` bones of length `segment` each along y,
// "bone0" (at the origin) to "bone<n-1>", each weighted to the vertices nearest it and bending
// back and forth about `axis` over frames 0..`frames`.
B3dWriter ChainModel(const std::string& name, B3dWriter::Mesh mesh, int bones, float segment,
                     const std::array<float, 3>& axis, int frames) {
  const std::vector<std::vector<B3dWriter::Weight>> weights = ChainWeights(mesh, bones, segment);
  // From the tip down, so that each bone can take its child.
  Node chain;
  for (int b = bones - 1; b >= 0; --b) {
    Node node = BoneNode("bone" + std::to_string(b), b == 0 ? 0.0f : segment, weights[static_cast<size_t>(b)]);
    const float bend = 10.0f + static_cast<float>(b % 3) * 5.0f;
    node.keys.push_back(Turns(axis[0], axis[1], axis[2], {{0, 0}, {frames / 2, bend}, {frames, -bend}}));
    if (b < bones - 1) node.children.push_back(chain);
    chain = node;
  }
  B3dWriter model;
  Node root;
  root.name = name;
  root.mesh = std::move(mesh);
  root.anim = B3dWriter::Anim{0, frames, 30.0f};
  root.children.push_back(chain);
  model.nodes.push_back(root);
  return model;
}

}  // namespace

B3dWriter DemoModels::Arm() {
  constexpr int SIDES = 4;
  constexpr float RADIUS = 0.4f;
  B3dWriter model;
  model.brushes.push_back({"orange", 1.0f, 0.55f, 0.15f, 1.0f, 0.0f, 1, 0, {}});
  model.brushes.push_back({"blue", 0.2f, 0.45f, 1.0f, 1.0f, 0.0f, 1, 0, {}});

  B3dWriter::Mesh mesh;
  std::vector<int> rings;
  for (int level = 0; level <= 5; ++level) {
    rings.push_back(AddRing(mesh, SIDES, level == 5 ? RADIUS * 0.6f : RADIUS, static_cast<float>(level)));
  }
  // Bands: rings 0-2 orange, 2-4 blue, 4-5 orange, each its own surface.
  B3dWriter::Triangles lower{0, {}}, middle{1, {}}, top{0, {}};
  Cap(lower, rings[0], SIDES, true);
  Connect(lower, rings[0], rings[1], SIDES);
  Connect(lower, rings[1], rings[2], SIDES);
  Connect(middle, rings[2], rings[3], SIDES);
  Connect(middle, rings[3], rings[4], SIDES);
  Connect(top, rings[4], rings[5], SIDES);
  Cap(top, rings[5], SIDES, false);
  mesh.triangles = {lower, middle, top};

  // Weights per ring: which bones hold it and how much (joints at rings 2 and 4).
  std::vector<B3dWriter::Weight> upper, fore, hand;
  auto weigh = [&](std::vector<B3dWriter::Weight>& bone, int ring, float weight) {
    for (int k = 0; k < SIDES; ++k) bone.push_back({rings[static_cast<size_t>(ring)] + k, weight});
  };
  weigh(upper, 0, 1.0f);
  weigh(upper, 1, 1.0f);
  weigh(upper, 2, 0.5f);
  weigh(fore, 2, 0.5f);
  weigh(fore, 3, 1.0f);
  weigh(fore, 4, 0.5f);
  weigh(hand, 4, 0.5f);
  weigh(hand, 5, 1.0f);

  Node hand_node = BoneNode("hand", 2.0f, hand);
  hand_node.keys.push_back(Turns(0, 0, 1, {{0, 0}, {8, 40}, {23, -40}, {30, 0}, {45, 30}, {60, 0}}));
  Node fore_node = BoneNode("fore", 2.0f, fore);
  fore_node.keys.push_back(Turns(0, 0, 1, {{0, 0}, {8, 45}, {23, -45}, {30, 0}, {45, 40}, {60, 0}}));
  fore_node.children.push_back(hand_node);
  Node upper_node = BoneNode("upper", 0.0f, upper);
  upper_node.keys.push_back(Turns(1, 0, 0, {{0, 0}, {30, 0}, {45, 35}, {60, 0}}));
  // The whole arm rises a little while it bows.
  Keys lift;
  lift.flags = Keys::POSITION;
  for (const auto& [frame, height] : std::vector<std::pair<int, float>>{{0, 0.0f}, {30, 0.0f}, {45, 0.5f}, {60, 0.0f}}) {
    B3dWriter::Key key;
    key.frame = frame;
    key.position = {0.0f, height, 0.0f};
    lift.keys.push_back(key);
  }
  upper_node.keys.push_back(lift);
  upper_node.children.push_back(fore_node);

  Node root;
  root.name = "arm";
  root.mesh = mesh;
  root.anim = B3dWriter::Anim{0, 60, 30.0f};
  root.children.push_back(upper_node);
  model.nodes.push_back(root);
  return model;
}

B3dWriter DemoModels::Tentacle(int rings, int sides, int bones) {
  constexpr float RADIUS = 0.5f;
  constexpr int FRAMES = 30;
  const float length = static_cast<float>(rings - 1) * 0.1f;
  const float segment = length / static_cast<float>(bones);

  B3dWriter::Mesh mesh;
  B3dWriter::Triangles wall;
  for (int ring = 0; ring < rings; ++ring) {
    const int first = AddRing(mesh, sides, RADIUS, static_cast<float>(ring) * 0.1f);
    if (ring > 0) Connect(wall, first - sides, first, sides);
  }
  mesh.triangles = {wall};

  return ChainModel("tentacle", std::move(mesh), bones, segment, {0, 0, 1}, FRAMES);
}

B3dWriter DemoModels::Grid(int columns, int rows, int bones) {
  constexpr float SPACING = 0.1f;
  constexpr int FRAMES = 30;
  const float length = static_cast<float>(rows - 1) * SPACING;
  const float segment = length / static_cast<float>(bones);

  B3dWriter::Mesh mesh;
  mesh.vertex_flags = B3dWriter::Mesh::NORMALS;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      B3dWriter::Vertex v;
      v.position = {static_cast<float>(column) * SPACING, static_cast<float>(row) * SPACING, 0.0f};
      v.normal = {0.0f, 0.0f, 1.0f};
      v.tex_coords = {static_cast<float>(column) / static_cast<float>(columns - 1),
                      static_cast<float>(row) / static_cast<float>(rows - 1)};
      mesh.vertices.push_back(v);
    }
  }
  B3dWriter::Triangles sheet;
  for (int row = 0; row + 1 < rows; ++row) {
    for (int column = 0; column + 1 < columns; ++column) {
      const int corner = row * columns + column;
      sheet.corners.push_back({corner, corner + columns, corner + columns + 1});
      sheet.corners.push_back({corner, corner + columns + 1, corner + 1});
    }
  }
  mesh.triangles = {sheet};

  return ChainModel("grid", std::move(mesh), bones, segment, {1, 0, 0}, FRAMES);
}

std::vector<std::pair<std::string, B3dWriter>> DemoModels::Samples() {
  // A textured quad of two brushes, two UV sets, normals and colours.
  B3dWriter textured;
  textured.textures.push_back({"crate.png", 65545, 2, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f});
  textured.textures.push_back({"detail.png", 1, 5, 0.5f, 0.5f, 2.0f, 2.0f, 0.3f});
  textured.brushes.push_back({"both", 1, 1, 1, 1, 0.2f, 1, 0, {0, 1}});
  textured.brushes.push_back({"plain", 0.5f, 0.5f, 0.5f, 0.8f, 0, 3, 2, {-1}});
  B3dWriter::Mesh quad;
  quad.brush = 0;
  quad.vertex_flags = B3dWriter::Mesh::NORMALS | B3dWriter::Mesh::COLOURS;
  quad.sets = 2;
  quad.set_size = 2;
  for (int k = 0; k < 4; ++k) {
    B3dWriter::Vertex v;
    const auto u = static_cast<float>(k & 1), w = static_cast<float>(k >> 1);
    v.position = {u, w, 0.0f};
    v.normal = {0.0f, 0.0f, -1.0f};
    v.colour = {u, w, 0.5f, 1.0f};
    v.tex_coords = {u, w, u * 2.0f, w * 2.0f};
    quad.vertices.push_back(v);
  }
  quad.triangles = {{0, {{0, 2, 3}}}, {0, {{0, 3, 1}}}, {1, {{1, 3, 2}}}};
  Node quad_node;
  quad_node.name = "quad";
  quad_node.mesh = quad;
  Node nested;
  nested.name = "outer";
  nested.children.push_back(Node{});
  nested.children.back().name = "inner";
  quad_node.children.push_back(nested);
  textured.nodes.push_back(quad_node);

  // One bone with KEYS chunks of every flag combination, and a pivot with keys of its own.
  B3dWriter keyed = Tentacle(3, 3, 1);
  Node& bone = keyed.nodes[0].children[0];
  bone.keys.clear();
  for (int32_t flags = 1; flags <= 7; ++flags) {
    Keys chunk;
    chunk.flags = flags;
    for (int frame : {0, flags * 4}) {
      B3dWriter::Key key;
      key.frame = frame;
      key.position = {0.0f, static_cast<float>(frame) * 0.1f, 0.0f};
      key.scale = {1.0f, 1.0f + static_cast<float>(frame) * 0.01f, 1.0f};
      key.rotation = B3dWriter::AxisAngle(1, 0, 0, static_cast<float>(frame));
      chunk.keys.push_back(key);
    }
    bone.keys.push_back(chunk);
  }
  Node keyed_pivot;
  keyed_pivot.name = "spinner";
  keyed_pivot.keys.push_back(bone.keys.back());
  keyed.nodes[0].children.push_back(keyed_pivot);

  // As exporters write them: key frames numbered from 1, one past the ANIM frame count, and the
  // ANIM chunk after the child nodes.
  B3dWriter exported = Tentacle(4, 3, 3);
  exported.nodes[0].anim_after_children = true;
  for (Node* node = &exported.nodes[0].children[0];; node = &node->children[0]) {
    for (B3dWriter::Key& key : node->keys[0].keys) ++key.frame;
    if (node->children.empty()) break;
  }

  return {{"arm.b3d", Arm()},       {"textured.b3d", textured},          {"keyed.b3d", keyed},
          {"tentacle.b3d", Tentacle(4, 3, 3)}, {"exported.b3d", exported}};
}
