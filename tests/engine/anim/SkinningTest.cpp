// Skinning against its formula, value for value: whichever way a vertex goes (alone, or four of
// one bone at a time), its position and normal are those of the linear blend written out here
// one float operation at a time, in the order the engine documents.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "tests/engine/anim/AnimTestSupport.h"

namespace {

class SkinningTest : public AnimTest {};

// A strip of vertices in runs of one bone broken by blended ones and by lengths that are not
// multiples of four, every vertex with its own position and a normal of its own length, some
// weights below 1. Bone "root" moves and turns, its child "tip" turns about another axis.
B3dWriter StripModel() {
  // Bone of each vertex: 0 root, 1 tip, 2 both (0.7 root, 0.3 tip).
  const std::vector<int> bones = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 2, 2, 0};
  B3dWriter::Mesh strip;
  strip.vertex_flags = B3dWriter::Mesh::NORMALS;
  std::vector<B3dWriter::Weight> root_weights, tip_weights;
  for (int v = 0; v < static_cast<int>(bones.size()); ++v) {
    B3dWriter::Vertex vertex;
    const auto f = static_cast<float>(v);
    vertex.position = {0.3f * f - 2.0f, 0.25f * f, 0.1f * static_cast<float>(v % 3)};
    vertex.normal = {0.2f * static_cast<float>(v % 4), 1.0f + 0.1f * f, -0.5f};
    strip.vertices.push_back(vertex);
    const float weight = v % 5 == 4 ? 0.8f : 1.0f;
    if (bones[static_cast<size_t>(v)] == 0) root_weights.push_back({v, weight});
    if (bones[static_cast<size_t>(v)] == 1) tip_weights.push_back({v, weight});
    if (bones[static_cast<size_t>(v)] == 2) {
      root_weights.push_back({v, 0.7f});
      tip_weights.push_back({v, 0.3f});
    }
  }
  B3dWriter::Triangles triangles;  // over every vertex, which the loader keeps only then
  for (int v = 0; v + 2 < static_cast<int>(bones.size()); ++v) triangles.corners.push_back({v, v + 1, v + 2});
  strip.triangles.push_back(triangles);

  B3dWriter::Keys moving;
  moving.flags = B3dWriter::Keys::POSITION | B3dWriter::Keys::ROTATION;
  moving.keys = {{0, {0, 0, 0}, {1, 1, 1}, B3dWriter::AxisAngle(0, 0, 1, 0)},
                 {10, {1, 2, -1}, {1, 1, 1}, B3dWriter::AxisAngle(0, 0, 1, 70)}};
  B3dWriter::Keys turning;
  turning.flags = B3dWriter::Keys::ROTATION;
  turning.keys = {{0, {}, {1, 1, 1}, B3dWriter::AxisAngle(1, 0, 0, 0)},
                  {10, {}, {1, 1, 1}, B3dWriter::AxisAngle(1, 0, 0, -120)}};
  B3dWriter::Node tip;
  tip.name = "tip";
  tip.position = {0, 3, 0};
  tip.bone = tip_weights;
  tip.keys = {turning};
  B3dWriter::Node root;
  root.name = "root";
  root.bone = root_weights;
  root.keys = {moving};
  root.children = {tip};

  B3dWriter model;
  model.nodes.push_back({});
  model.nodes[0].name = "strip";
  model.nodes[0].mesh = strip;
  model.nodes[0].anim = B3dWriter::Anim{0, 10, 30};
  model.nodes[0].children = {root};
  return model;
}

// The skinning matrix of bone number `bone`, the identity for one that names no bone.
const TMatrix& SkinMatrix(const TMesh& mesh, int bone, const TMatrix& identity) {
  const auto slot = static_cast<size_t>(bone - 1);
  return bone >= 1 && slot < mesh.bones.size() && mesh.bones[slot] != nullptr ? mesh.bones[slot]->tform_mat
                                                                               : identity;
}

// Vertex `vid` skinned by the formula: x' = sum of w * (x g00 + y g10 + z g20 + g30) over the
// influences, starting from 0, and likewise y' and z'; the normal without g3, then times
// 1 / its length (0 for none).
struct Expected {
  std::array<float, 3> position, normal;
};

Expected Formula(const TMesh& mesh, const TSurface& rest, const TSurface& animated, int vid) {
  TMatrix identity;
  identity.LoadIdentity();
  const auto v = static_cast<size_t>(vid);
  const std::array<int, 4> bones = {animated.vert_bone1_no[v], animated.vert_bone2_no[v], animated.vert_bone3_no[v],
                                    animated.vert_bone4_no[v]};
  const std::array<float, 4> weights = {animated.vert_weight1[v], animated.vert_weight2[v], animated.vert_weight3[v],
                                        animated.vert_weight4[v]};
  const float* p = &rest.vert_coords[v * 3];
  const float* n = &rest.vert_norm[v * 3];
  Expected out{{0, 0, 0}, {0, 0, 0}};
  for (size_t k = 0; k < 4 && bones[k] != 0; ++k) {
    const auto& g = SkinMatrix(mesh, bones[k], identity).grid;
    for (int c = 0; c < 3; ++c) {
      out.position[c] += weights[k] * (p[0] * g[0][c] + p[1] * g[1][c] + p[2] * g[2][c] + g[3][c]);
      out.normal[c] += weights[k] * (n[0] * g[0][c] + n[1] * g[1][c] + n[2] * g[2][c]);
    }
  }
  const std::array<float, 3>& m = out.normal;
  const float length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
  const float scale = length > 0.0f ? 1.0f / length : 0.0f;
  for (float& c : out.normal) c *= scale;
  return out;
}

void ExpectFormula(TMesh* mesh, const char* when) {
  const TSurface& rest = *mesh->surf_list->front();
  const TSurface& animated = *mesh->anim_surf_list.front();
  for (int vid = 0; vid < rest.no_verts; ++vid) {
    const Expected expected = Formula(*mesh, rest, animated, vid);
    for (int c = 0; c < 3; ++c) {
      const auto i = static_cast<size_t>(vid * 3 + c);
      ASSERT_EQ(animated.vert_coords[i], expected.position[static_cast<size_t>(c)]) << when << " vertex " << vid;
      ASSERT_EQ(animated.vert_norm[i], expected.normal[static_cast<size_t>(c)]) << when << " vertex " << vid;
    }
  }
}

TEST_F(SkinningTest, EveryVertexSkinsAsTheFormulaSaysWhateverRunItIsIn) {
  TMesh* mesh = Load(StripModel());
  ASSERT_EQ(mesh->bones.size(), 2u);
  ASSERT_EQ(mesh->CountVertices(), 23);
  for (float frame : {0.0f, 3.3f, 7.5f, 10.0f}) {
    SetAnimTime(mesh, frame, 0);
    ExpectFormula(mesh, "posed");
  }
  // The tip's slot emptied: its runs hold their rest pose through the identity.
  FreeEntity(FindChild(mesh, "tip"));
  SetAnimTime(mesh, 6.0f, 0);
  ExpectFormula(mesh, "tip freed");
}

}  // namespace
