/*
 * Builds the two-bone skinned model the animation tests load, and reads where skinning put a
 * vertex. TwoBoneModel nests keyed "upper" under keyless "lower" under a root holding the
 * three-vertex mesh and ANIM frames 0 to `frames`. Deformed reads the first animated surface, so
 * it needs a mesh that has one, and it shows the last pose set.
 */
#include "tests/engine/anim/AnimTestSupport.h"

B3dWriter TwoBoneModel(int frames) {
  B3dWriter::Mesh mesh;
  for (const auto& position : {std::array<float, 3>{0, 0.5f, 0}, {0, 2, 0}, {0, 2, 0}}) {
    B3dWriter::Vertex v;
    v.position = position;
    mesh.vertices.push_back(v);
  }
  mesh.triangles.push_back({-1, {{0, 1, 2}}});

  B3dWriter::Node upper;
  upper.name = "upper";
  upper.position = {0, 1, 0};
  // Each weight is {vertex, weight}: upper holds vertex 1 fully and vertex 2 half, sharing it with
  // lower.
  upper.bone = std::vector<B3dWriter::Weight>{{1, 1.0f}, {2, 0.5f}};
  B3dWriter::Keys turn;
  turn.flags = B3dWriter::Keys::ROTATION;
  turn.keys.push_back({0, {}, {1, 1, 1}, B3dWriter::AxisAngle(0, 0, 1, 0)});
  turn.keys.push_back({frames, {}, {1, 1, 1}, B3dWriter::AxisAngle(0, 0, 1, 90)});
  upper.keys.push_back(turn);

  B3dWriter::Node lower;
  lower.name = "lower";
  lower.bone = std::vector<B3dWriter::Weight>{{0, 1.0f}, {2, 0.5f}};
  lower.children.push_back(upper);

  B3dWriter::Node root;
  root.name = "model";
  root.mesh = mesh;
  root.anim = B3dWriter::Anim{0, frames, 30.0f};
  root.children.push_back(lower);

  B3dWriter model;
  model.nodes.push_back(root);
  return model;
}

Point Deformed(TMesh* mesh, int vid) {
  const TSurface* animated = mesh->anim_surf_list.front();
  return {animated->VertexX(vid), animated->VertexY(vid), animated->VertexZ(vid)};
}
