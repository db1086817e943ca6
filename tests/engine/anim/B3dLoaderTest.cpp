#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry/TTexture.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/GLTest.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"

namespace {

using Node = B3dWriter::Node;

class B3dLoaderTest : public AnimTest {};

B3dWriter::Vertex At(float x, float y, float z) {
  B3dWriter::Vertex v;
  v.position = {x, y, z};
  return v;
}

// A model whose root node holds `mesh`.
B3dWriter MeshModel(const B3dWriter::Mesh& mesh) {
  B3dWriter model;
  Node root;
  root.name = "root";
  root.mesh = mesh;
  model.nodes.push_back(root);
  return model;
}

// Six vertices along x; triangles chosen per test.
B3dWriter::Mesh Strip() {
  B3dWriter::Mesh mesh;
  for (int i = 0; i < 6; ++i) mesh.vertices.push_back(At(static_cast<float>(i), static_cast<float>(i % 2), 0));
  return mesh;
}

// The start of a hand-made file: the header, a root node and its MESH chunk, all left open.
B3dWriter::Chunks FileWithMesh() {
  B3dWriter::Chunks c;
  c.Begin("BB3D");
  c.Int(1);
  c.Begin("NODE");
  c.String("root");
  for (float v : {0, 0, 0, 1, 1, 1, 1, 0, 0, 0}) c.Float(v);
  c.Begin("MESH");
  c.Int(-1);
  return c;
}

std::string LoadError(const std::vector<uint8_t>& bytes, std::string* problem = nullptr) {
  try {
    BinaryStream stream(ByteBlock::CopyOf(bytes.data(), bytes.size()));
    TModel::LoadAnimB3D(stream, "bad.b3d", nullptr);
  } catch (const B3dLoadError& error) {
    if (problem != nullptr) *problem = error.Problem();
    return error.what();
  }
  return "loaded";
}

TEST_F(B3dLoaderTest, HeaderTagAndVersionDecideWhetherTheFileLoads) {
  B3dWriter model = MeshModel(Strip());
  EXPECT_EQ(LoadError(model.Write()), "loaded");  // version 1

  model.version = 100;
  EXPECT_EQ(LoadError(model.Write()), "Invalid b3d file version");
  model.version = 99;
  EXPECT_EQ(LoadError(model.Write()), "loaded");

  std::vector<uint8_t> bytes = MeshModel(Strip()).Write();
  std::memcpy(bytes.data(), "BB3E", 4);
  std::string problem;
  EXPECT_EQ(LoadError(bytes, &problem), "Invalid b3d file");
  EXPECT_NE(problem.find("BB3D"), std::string::npos) << problem;
  EXPECT_EQ(LoadError({'B', 'B', '3', 'D', 0, 0}), "Invalid b3d file");

  try {
    TModel::LoadAnimB3D("no/such/model.b3d", nullptr);
    ADD_FAILURE() << "a missing file loaded";
  } catch (const B3dLoadError& error) {
    EXPECT_STREQ(error.what(), "File not found");
    EXPECT_EQ(error.File(), "no/such/model.b3d");
  }
}

// Each way a model file can fail has its kind, for a caller to test rather than the message, and
// ModelError tells what the last LoadAnimMesh or LoadMesh did, the cube of a missing file too.
TEST_F(B3dLoaderTest, FailuresHaveAKindAndModelErrorSaysWhatTheLastLoadDid) {
  using Kind = B3dLoadError::Kind;
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "folder.b3d");
  B3dWriter future = MeshModel(Strip());
  future.version = 200;
  dir.Write("future.b3d", future.Write());
  dir.Write("text.b3d", std::string("not a model"));
  const std::string good = dir.Write("good.b3d", MeshModel(Strip()).Write());
  const struct {
    const char* file;
    Kind kind;
    const char* model_error;  // after the name of the file
  } cases[] = {
      {"missing.b3d", Kind::MISSING_FILE, ": file not found"},
      {"folder.b3d", Kind::UNREADABLE, ": file not found"},  // LoadAnimMesh finds no file there
      {"text.b3d", Kind::MALFORMED, ": Invalid b3d file: the file does not start with BB3D"},
      {"future.b3d", Kind::UNSUPPORTED_VERSION,
       ": Invalid b3d file version: version 200 (this reader knows versions below 100)"},
  };
  for (const auto& c : cases) {
    const std::string path = (dir.Path() / c.file).string();
    try {
      TModel::LoadAnimB3D(path, nullptr);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const B3dLoadError& error) {
      EXPECT_EQ(error.GetKind(), c.kind) << c.file;
      EXPECT_EQ(error.File(), path);
    }
    ASSERT_NE(LoadAnimMesh(good, nullptr), nullptr);
    EXPECT_EQ(ModelError(), "");
    const bool stood_in = c.kind == Kind::MISSING_FILE || c.kind == Kind::UNREADABLE;
    if (stood_in) {
      TMesh* cube = LoadAnimMesh(path, nullptr);
      ASSERT_NE(cube, nullptr);
      EXPECT_EQ(cube->CountSurfaces(), 1) << "the placeholder cube";
    } else {
      EXPECT_THROW(LoadAnimMesh(path, nullptr), B3dLoadError);
    }
    EXPECT_EQ(ModelError(), path + c.model_error);
  }
  LoadMesh((dir.Path() / "gone.3ds").string(), nullptr);
  EXPECT_EQ(ModelError(), (dir.Path() / "gone.b3d").string() + ": file not found") << "the name looked for";
}

TEST_F(B3dLoaderTest, TrisChunksGroupByBrushAndEachSurfaceKeepsOnlyItsVertices) {
  B3dWriter::Mesh mesh = Strip();
  mesh.triangles = {{0, {{0, 1, 2}}}, {0, {{1, 2, 3}}}, {1, {{3, 4, 5}}}};
  B3dWriter model = MeshModel(mesh);
  model.brushes = {{"red", 1, 0, 0, 1, 0, 1, 0, {}}, {"green", 0, 1, 0, 1, 0, 1, 0, {}}};
  TMesh* loaded = Load(model);

  ASSERT_EQ(loaded->CountSurfaces(), 2);
  TSurface* first = loaded->GetSurface(1);
  TSurface* second = loaded->GetSurface(2);
  EXPECT_EQ(first->CountVertices(), 4);
  EXPECT_EQ(first->CountTriangles(), 2);
  EXPECT_EQ(second->CountVertices(), 3);
  EXPECT_EQ(second->CountTriangles(), 1);
  // Renumbered from the first vertex the surface uses, which keeps its file number in vmin.
  for (int corner = 0; corner < 3; ++corner) EXPECT_EQ(second->TriangleVertex(0, corner), corner);
  EXPECT_FLOAT_EQ(second->VertexX(0), 3.0f);
  EXPECT_FLOAT_EQ(second->VertexX(2), 5.0f);
  EXPECT_EQ(second->vmin, 3);
  EXPECT_EQ(second->vmax, 5);
  EXPECT_FLOAT_EQ(first->brush->green, 0.0f);
  EXPECT_FLOAT_EQ(second->brush->green, 1.0f);
}

TEST(TrimVertsTest, CutsTheArraysToTheRangeTheTrianglesUse) {
  TSurface surface;
  for (int i = 0; i < 6; ++i) surface.AddVertex(static_cast<float>(i), 0, 0, 0.1f * static_cast<float>(i), 0, 0);
  surface.AddTriangle(2, 3, 4);
  surface.vmin = 2;
  surface.vmax = 4;
  TModel::TrimVerts(surface);
  EXPECT_EQ(surface.CountVertices(), 3);
  EXPECT_FLOAT_EQ(surface.VertexX(0), 2.0f);
  EXPECT_FLOAT_EQ(surface.VertexU(2, 0), 0.4f);
  for (int corner = 0; corner < 3; ++corner) EXPECT_EQ(surface.TriangleVertex(0, corner), corner);

  TSurface untouched;  // no triangles: nothing to cut
  untouched.AddVertex(1, 2, 3, 0, 0, 0);
  TModel::TrimVerts(untouched);
  EXPECT_EQ(untouched.CountVertices(), 1);
}

TEST_F(B3dLoaderTest, NormalsAreSmoothedOnlyWhenTheVerticesHaveNone) {
  // A quad in the plane y = 0 facing up; the file's normals, when present, point along +x.
  B3dWriter::Mesh mesh;
  for (const auto& v : {At(0, 0, 0), At(0, 0, 1), At(1, 0, 1), At(1, 0, 0)}) mesh.vertices.push_back(v);
  for (auto& v : mesh.vertices) v.normal = {1, 0, 0};
  mesh.triangles = {{-1, {{0, 1, 2}, {0, 2, 3}}}};

  TSurface* smoothed = Load(MeshModel(mesh))->GetSurface(1);
  mesh.vertex_flags = B3dWriter::Mesh::NORMALS;
  TSurface* kept = Load(MeshModel(mesh))->GetSurface(1);
  for (int vid = 0; vid < 4; ++vid) {
    EXPECT_NEAR(std::fabs(smoothed->VertexNY(vid)), 1.0f, 1e-5f) << vid;
    EXPECT_FLOAT_EQ(kept->VertexNX(vid), 1.0f) << vid;
    EXPECT_FLOAT_EQ(kept->VertexNY(vid), 0.0f) << vid;
  }
}

TEST_F(B3dLoaderTest, SmoothingLeavesTheNormalsOfAnEarlierVertexListAlone) {
  // One mesh, two vertex lists: the first with normals along +x, the second without.
  B3dWriter::Chunks c = FileWithMesh();
  for (const int flags : {B3dWriter::Mesh::NORMALS, 0}) {
    c.Begin("VRTS");
    c.Int(flags);
    c.Int(0);
    c.Int(0);
    for (const auto& p : {std::array<float, 3>{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) {
      for (float v : p) c.Float(v);
      if (flags != 0) for (float v : {1.0f, 0.0f, 0.0f}) c.Float(v);
    }
    c.End();
    c.Begin("TRIS");
    c.Int(-1);
    for (int vid : {0, 1, 2}) c.Int(vid);
    c.End();
  }
  c.End();
  c.End();
  c.End();
  TMesh* loaded = LoadBytes(c.bytes);
  ASSERT_EQ(loaded->CountSurfaces(), 2);
  EXPECT_FLOAT_EQ(loaded->GetSurface(1)->VertexNX(0), 1.0f);
  EXPECT_NEAR(std::fabs(loaded->GetSurface(2)->VertexNZ(0)), 1.0f, 1e-5f);
}

// Found by fuzzing: empty sets were walked one by one, 2^31 of them for every vertex.
TEST_F(B3dLoaderTest, ManyEmptyTextureCoordinateSetsCostNothing) {
  B3dWriter::Mesh mesh = Strip();
  mesh.sets = 1 << 30;
  mesh.set_size = 0;
  mesh.triangles = {{-1, {{0, 1, 2}}}};
  EXPECT_EQ(Load(MeshModel(mesh))->CountVertices(), 3);  // in well under the test's time
}

TEST_F(B3dLoaderTest, LongerTextureCoordinateSetsKeepTheirFirstValuesAndTheRecordsAligned) {
  B3dWriter::Mesh mesh;
  mesh.sets = 2;
  mesh.set_size = 4;
  for (int i = 0; i < 3; ++i) {
    B3dWriter::Vertex v = At(static_cast<float>(i), 0, 0);
    const float f = static_cast<float>(i);
    v.tex_coords = {f + 0.1f, f + 0.2f, 9, 9, f + 0.3f, f + 0.4f, 9, 9};
    mesh.vertices.push_back(v);
  }
  mesh.triangles = {{-1, {{0, 1, 2}}}};
  TSurface* surface = Load(MeshModel(mesh))->GetSurface(1);
  EXPECT_FLOAT_EQ(surface->VertexX(2), 2.0f);
  EXPECT_FLOAT_EQ(surface->VertexU(2, 0), 2.1f);
  EXPECT_FLOAT_EQ(surface->VertexV(2, 0), 2.2f);
  EXPECT_FLOAT_EQ(surface->VertexU(2, 1), 2.3f);
  EXPECT_FLOAT_EQ(surface->VertexV(2, 1), 2.4f);
}

TEST_F(B3dLoaderTest, AVertexKeepsItsFourStrongestBoneWeightsInDescendingOrder) {
  B3dWriter::Mesh mesh;
  mesh.vertices = {At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)};
  mesh.triangles = {{-1, {{0, 1, 2}}}};
  Node root;
  root.name = "root";
  root.mesh = mesh;
  root.anim = B3dWriter::Anim{0, 10, 30};
  for (float weight : {0.1f, 0.4f, 0.2f, 0.05f, 0.25f}) {
    Node bone;
    bone.name = "b";
    bone.bone = std::vector<B3dWriter::Weight>{{0, weight}};
    root.children.push_back(bone);
  }
  B3dWriter model;
  model.nodes.push_back(root);
  TMesh* loaded = Load(model);

  ASSERT_EQ(loaded->bones.size(), 5u);
  const TSurface* animated = loaded->anim_surf_list.front();
  EXPECT_EQ(animated->vert_bone1_no[0], 2);
  EXPECT_FLOAT_EQ(animated->vert_weight1[0], 0.4f);
  EXPECT_EQ(animated->vert_bone2_no[0], 5);
  EXPECT_FLOAT_EQ(animated->vert_weight2[0], 0.25f);
  EXPECT_EQ(animated->vert_bone3_no[0], 3);
  EXPECT_FLOAT_EQ(animated->vert_weight3[0], 0.2f);
  EXPECT_EQ(animated->vert_bone4_no[0], 1);
  EXPECT_FLOAT_EQ(animated->vert_weight4[0], 0.1f);
  EXPECT_EQ(animated->vert_bone1_no[1], 0);  // no weights: no bone
}

TEST_F(B3dLoaderTest, NodesNestByTheirChunkLengthsAndNodesWithoutMeshesArePivots) {
  // root { a { b }, c }, every one but the root a pivot; a is turned and moved.
  Node b, c, a, root;
  b.name = "b";
  b.position = {0, 0, 1};
  c.name = "c";
  a.name = "a";
  a.position = {2, 0, 0};
  a.rotation = B3dWriter::AxisAngle(0, 1, 0, 90);
  a.children.push_back(b);
  root.name = "root";
  root.mesh = Strip();
  root.children = {a, c};
  B3dWriter model;
  model.nodes.push_back(root);
  TMesh* loaded = Load(model);

  ASSERT_EQ(loaded->CountChildren(), 2);
  TEntity* pivot_a = loaded->GetChild(1);
  TEntity* pivot_c = loaded->GetChild(2);
  EXPECT_EQ(pivot_a->EntityName(), "a");
  EXPECT_EQ(pivot_c->EntityName(), "c");
  EXPECT_EQ(pivot_a->EntityClass(), "Mesh");
  EXPECT_EQ(dynamic_cast<TMesh*>(pivot_a)->CountSurfaces(), 0);
  ASSERT_EQ(pivot_a->CountChildren(), 1);
  TEntity* pivot_b = pivot_a->GetChild(1);
  EXPECT_EQ(pivot_b->EntityName(), "b");
  EXPECT_EQ(pivot_c->CountChildren(), 0);

  // The stored angles describe the same turn as the loaded matrix: moving the root rebuilds
  // every matrix from them and must leave b where it was, one unit from a.
  const float bx = pivot_b->EntityX(1), bz = pivot_b->EntityZ(1);
  EXPECT_NEAR(std::hypot(bx - 2.0f, bz), 1.0f, 1e-5f);
  loaded->PositionEntity(0, 0, 0, 0);
  EXPECT_NEAR(pivot_b->EntityX(1), bx, 1e-5f);
  EXPECT_NEAR(pivot_b->EntityZ(1), bz, 1e-5f);
}

TEST_F(B3dLoaderTest, KeysOfOneFrameCombineAndKeysOfNodesThatAreNotBonesAreSkipped) {
  B3dWriter model = TwoBoneModel();
  Node& lower = model.nodes[0].children[0];
  B3dWriter::Keys move;
  move.flags = B3dWriter::Keys::POSITION;
  move.keys.push_back({20, {1, 2, 3}, {1, 1, 1}, {1, 0, 0, 0}});
  lower.keys = {move, move};  // the same component twice stays a position key
  B3dWriter::Keys turn;
  turn.flags = B3dWriter::Keys::ROTATION;
  turn.keys.push_back({20, {}, {1, 1, 1}, {1, 0, 0, 0}});
  lower.keys.push_back(turn);
  Node pivot;
  pivot.name = "pivot";
  pivot.keys = {move};
  model.nodes[0].children.push_back(pivot);
  TMesh* loaded = Load(model);

  ASSERT_EQ(loaded->bones.size(), 2u);
  const TAnimationKeys& keys = *loaded->bones[0]->keys;
  EXPECT_EQ(keys.frames, 20);
  EXPECT_EQ(keys.flags.size(), 21u);
  EXPECT_EQ(keys.flags[20], TAnimationKeys::POSITION | TAnimationKeys::ROTATION);
  EXPECT_FLOAT_EQ(keys.pz[20], -3.0f);
  EXPECT_FLOAT_EQ(keys.qw[20], -1.0f);
  EXPECT_EQ(loaded->bones[1]->keys->flags[20], TAnimationKeys::ROTATION);
  EXPECT_EQ(loaded->FindChild("pivot")->EntityClass(), "Mesh");
}

// Exporters number frames from 1: the keys run to one past the ANIM frame count.
TEST_F(B3dLoaderTest, KeysPastTheAnimFrameCountLengthenTheTablesAndTheAnimation) {
  B3dWriter model = TwoBoneModel();
  for (B3dWriter::Key& key : model.nodes[0].children[0].children[0].keys[0].keys) ++key.frame;  // 1 and 21
  TMesh* mesh = Load(model);
  EXPECT_EQ(AnimLength(mesh), 21);
  const TAnimationKeys& keys = *mesh->bones[1]->keys;
  EXPECT_EQ(keys.frames, 21);
  EXPECT_EQ(keys.Entries(), 22);
  EXPECT_EQ(keys.flags[21], TAnimationKeys::ROTATION);
  SetAnimTime(mesh, 21, 0);
  EXPECT_NEAR(Deformed(mesh, 1).x, 1.0f, 1e-4f);  // upper turned 90 degrees
  SetAnimTime(mesh, 0, 0);                         // before the first key: that key holds
  EXPECT_NEAR(Deformed(mesh, 1).x, 0.0f, 1e-4f);
}

// Some exporters write a node's ANIM chunk after its child nodes, that is after the bones.
TEST_F(B3dLoaderTest, AnAnimChunkAfterTheBonesKeepsTheirWeights) {
  B3dWriter model = TwoBoneModel();
  model.nodes[0].anim_after_children = true;
  TMesh* mesh = Load(model);
  EXPECT_EQ(mesh->anim, 1);
  EXPECT_EQ(AnimLength(mesh), 20);
  SetAnimTime(mesh, 20, 0);
  EXPECT_NEAR(Deformed(mesh, 1).x, 1.0f, 1e-4f);
  EXPECT_NEAR(Deformed(mesh, 2).x, 0.5f, 1e-4f);
}

TEST_F(B3dLoaderTest, FilesThatWouldLeadOutsideATableAreRefusedAndLeaveNothingBehind) {
  // Each case spoils the two-bone model (or writes chunks by hand) in one way.
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    const char* problem;  // a word of the problem's description
  };
  auto spoiled = [](std::function<void(B3dWriter&)> spoil) {
    return [spoil] {
      B3dWriter model = TwoBoneModel();
      spoil(model);
      return model.Write();
    };
  };
  const std::vector<Case> cases = {
      {"mesh brush", spoiled([](B3dWriter& m) { m.nodes[0].mesh->brush = 0; }), "brush"},
      {"tris brush", spoiled([](B3dWriter& m) { m.nodes[0].mesh->triangles[0].brush = -2; }), "brush"},
      {"texture index", spoiled([](B3dWriter& m) { m.brushes = {{"b", 1, 1, 1, 1, 0, 1, 0, {0}}}; }), "texture"},
      {"nine layers", spoiled([](B3dWriter& m) { m.brushes = {{"b", 1, 1, 1, 1, 0, 1, 0, std::vector<int32_t>(9, -1)}}; }), "layers"},
      {"vertex index", spoiled([](B3dWriter& m) { m.nodes[0].mesh->triangles[0].corners[0][2] = 3; }), "vertex"},
      {"negative vertex", spoiled([](B3dWriter& m) { m.nodes[0].mesh->triangles[0].corners[0][0] = -1; }), "vertex"},
      {"key frame", spoiled([](B3dWriter& m) { m.nodes[0].children[0].children[0].keys[0].keys[1].frame = -1; }), "negative"},
      {"key frame past the tables' budget", spoiled([](B3dWriter& m) { m.nodes[0].children[0].children[0].keys[0].keys[1].frame = 1 << 30; }), "large"},
      {"bone before mesh", spoiled([](B3dWriter& m) { m.nodes[0].mesh.reset(); }), "MESH"},
      {"key tables", spoiled([](B3dWriter& m) { m.nodes[0].anim->frames = 1 << 30; }), "large"},
      {"truncated record", [] {
         B3dWriter::Chunks c;
         c.Begin("BB3D");
         c.Int(1);
         c.Begin("TEXS");
         c.String("t.png");
         c.Int(1);  // the rest of the record is missing
         return c.bytes;
       }, "truncated"},
      {"truncated file", [] {
         std::vector<uint8_t> bytes = TwoBoneModel().Write();
         bytes.resize(bytes.size() - 3);
         return bytes;
       }, "outside the file"},
      {"truncated name", [] {
         B3dWriter::Chunks c;
         c.Begin("BB3D");
         c.Int(1);
         c.Tag("NODE");
         c.Int(4);
         c.Tag("root");  // no terminating zero
         return c.bytes;
       }, "name"},
      {"node length", spoiled([](B3dWriter&) {}), "length"},
      {"deep nodes", [] {
         B3dWriter model;
         Node chain;
         chain.name = "n";
         for (int level = 0; level < TModel::MAX_NODE_LEVELS; ++level) {
           Node parent;
           parent.name = "n";
           parent.children.push_back(chain);
           chain = parent;
         }
         model.nodes.push_back(chain);
         return model.Write();
       }, "deeper"},
      {"many texture sets", [] {  // found by fuzzing: sets times set size overflowed
         B3dWriter::Chunks c;
         c.Begin("BB3D");
         c.Int(1);
         c.Begin("VRTS");
         for (int v : {0, 1 << 30, 1 << 30}) c.Int(v);
         for (int v = 0; v < 3; ++v) c.Float(0);
         c.End();
         c.End();
         return c.bytes;
       }, "truncated"},
      {"surface copies", [] {
         B3dWriter::Mesh mesh;
         mesh.vertices.assign(60000, At(0, 0, 0));
         for (int i = 0; i < 40; ++i) mesh.triangles.push_back({i % 2 == 0 ? -1 : 0, {{0, 1, 59999}}});
         B3dWriter model = MeshModel(mesh);
         model.brushes = {{"b", 1, 1, 1, 1, 0, 1, 0, {}}};
         return model.Write();
       }, "copy"},
      {"wide surface", [] {
         B3dWriter::Mesh mesh;
         mesh.vertices.assign(65538, At(0, 0, 0));
         mesh.triangles = {{-1, {{0, 1, 65537}}}};
         return MeshModel(mesh).Write();
       }, "65536"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.bytes();
    if (std::string(c.name) == "node length") {
      // The root node's header ends at byte 20; its length reaches one byte past the end.
      const int32_t too_long = static_cast<int32_t>(bytes.size()) - 20 + 1;
      std::memcpy(bytes.data() + 16, &too_long, 4);
    }
    std::string problem;
    EXPECT_EQ(LoadError(bytes, &problem), "Invalid b3d file") << c.name;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    EXPECT_TRUE(TEntity::entity_list.empty()) << c.name;
  }
}

// Found by fuzzing: a bone whose weights ended in a bad record was made and then lost.
TEST_F(B3dLoaderTest, ABoneWithABadWeightRecordIsRefusedWithoutLosingTheBone) {
  B3dWriter::Chunks c = FileWithMesh();
  c.Begin("VRTS");
  for (int v : {0, 0, 0}) c.Int(v);
  for (int v = 0; v < 3; ++v) c.Float(0);
  c.End();
  c.End();
  c.Begin("NODE");
  c.String("bone");
  for (float v : {0, 0, 0, 1, 1, 1, 1, 0, 0, 0}) c.Float(v);
  c.Begin("BONE");
  c.Int(0);
  c.Float(1);
  c.Int(0);  // a second record without its weight
  c.End();
  c.End();
  c.End();
  c.End();
  const std::vector<uint8_t>& bytes = c.bytes;
  std::string problem;
  EXPECT_EQ(LoadError(bytes, &problem), "Invalid b3d file");
  EXPECT_NE(problem.find("BONE chunk"), std::string::npos) << problem;
  EXPECT_TRUE(TEntity::entity_list.empty());
}

TEST_F(B3dLoaderTest, LoadMeshBakesTheHierarchyIntoOneStaticMesh) {
  TempDir dir;
  B3dWriter model = TwoBoneModel();
  Node child;
  child.name = "child";
  child.position = {10, 0, 0};
  child.mesh = Strip();
  child.mesh->triangles = {{-1, {{0, 1, 2}}}};
  model.nodes[0].children.push_back(child);
  const std::string path = dir.Write("model.b3d", model.Write());
  TPivot* parent = TPivot::CreatePivot(nullptr);

  TMesh* mesh = LoadMesh(path.substr(0, path.size() - 4) + ".3ds", parent);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetParent(), parent);
  EXPECT_EQ(mesh->CountChildren(), 0);
  EXPECT_TRUE(mesh->bones.empty());
  EXPECT_EQ(mesh->anim, 0);
  EXPECT_EQ(mesh->CountVertices(), 6);
  mesh->GetBounds();
  EXPECT_FLOAT_EQ(mesh->max_x, 12.0f);  // the child's vertex 2 at x 2, moved by 10
  // Only the pivot and the baked mesh are left in the world.
  EXPECT_EQ(TEntity::entity_list.size(), 2u);
}

TEST_F(B3dLoaderTest, CopiesOfASkinnedMeshHaveTheirOwnBonesAndPositions) {
  TMesh* source = Load(TwoBoneModel());
  source->bones[0]->HideEntity();
  auto* copy = dynamic_cast<TMesh*>(source->CopyEntity(nullptr));
  ASSERT_EQ(copy->bones.size(), 2u);
  EXPECT_NE(copy->bones[0], source->bones[0]);
  EXPECT_EQ(copy->bones[1]->GetParent(), copy->bones[0]);
  EXPECT_EQ(copy->bones[0]->hide, 0);

  SetAnimTime(copy, 20, 0);
  EXPECT_NEAR(Deformed(copy, 1).x, 1.0f, 1e-5f);
  EXPECT_NEAR(Deformed(source, 1).x, 0.0f, 1e-5f);
  copy->bones[1]->keys->qz[20] = 0.5f;
  EXPECT_NE(source->bones[1]->keys->qz[20], 0.5f);
}

// Textures are looked for beside the model, never by moving the working folder: the folder is
// the program's, and its other threads and relative paths must not see it change.
class B3dTextureTest : public GLTest {
protected:
  void TearDown() override {
    DebugLog::SetSink(nullptr);
    ClearWorld(1, 0, 1);
    GLTest::TearDown();
  }
};

// Makes `folder` the working folder while it lives.
class WorkingFolder {
public:
  explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() { std::filesystem::current_path(previous_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
  std::filesystem::path previous_;
};

TEST_F(B3dTextureTest, TexturesResolveBesideTheModelWithoutMovingTheWorkingFolder) {
  const struct {
    const char* texture;               // as the model names it
    std::vector<const char*> images;   // files there are, under the working folder
    const char* found;                 // the file loaded, "" for none
  } cases[] = {
      {"crate.png", {"models/crate.png"}, "models/crate.png"},
      {"crate.png", {"crate.png", "models/crate.png"}, "models/crate.png"},
      {"crate.png", {"crate.png"}, ""},  // the working folder is not where the model is
      {"textures/crate.png", {"models/textures/crate.png", "models/crate.png"}, "models/textures/crate.png"},
      {"textures/crate.png", {"models/crate.png", "crate.png"}, "models/crate.png"},  // bare name beside it
      {"C:\\art\\crate.png", {"models/crate.png"}, "models/crate.png"},
  };
  const std::vector<uint8_t> png = EncodePng(TestImage::Filled(4, 4, 4, 200, 100, 50));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.texture) + " -> " + c.found);
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "models/textures");
    for (const char* image : c.images) dir.Write(image, png);
    B3dWriter model = MeshModel(Strip());
    model.nodes[0].mesh->triangles = {{0, {{0, 1, 2}}}};
    // The second texture is missing: the debug line it sends comes in the middle of the load.
    model.textures = {{c.texture, 65545, 3, 0.5f, 0.25f, 2, 4, 1.5f}, {"missing.png"}};
    model.brushes = {{"crate", 1, 1, 1, 1, 0, 1, 0, {0}}};
    dir.Write("models/crate.b3d", model.Write());
    WorkingFolder working(dir.Path());
    const std::string folder = FileSystem::CurrentDir();
    std::vector<std::string> folders_during_load;
    DebugLog::SetSink([&](const std::string&) { folders_during_load.push_back(FileSystem::CurrentDir()); });

    TMesh* loaded = LoadAnimMesh("models/crate.b3d", nullptr);
    DebugLog::SetSink(nullptr);
    ASSERT_FALSE(folders_during_load.empty());
    for (const std::string& during : folders_during_load) EXPECT_EQ(during, folder);
    EXPECT_EQ(FileSystem::CurrentDir(), folder);
    TTexture* texture = loaded->GetSurface(1)->brush->tex[0];
    if (*c.found == '\0') {
      EXPECT_EQ(texture, nullptr);
      continue;
    }
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->file_abs, folder + "/" + c.found);
    EXPECT_EQ(texture->flags & 0x10009, 9);
    EXPECT_EQ(texture->coords, 1);
    EXPECT_EQ(texture->blend, 3);
    EXPECT_FLOAT_EQ(texture->u_pos, 0.5f);
    EXPECT_FLOAT_EQ(texture->v_scale, 4.0f);
    EXPECT_NEAR(texture->angle, 1.5f * 57.29577951f, 1e-3f);

    // A failed load leaves the folder alone too.
    std::vector<uint8_t> bad = model.Write();
    bad.resize(bad.size() - 2);
    dir.Write("models/bad.b3d", bad);
    EXPECT_THROW(LoadAnimMesh("models/bad.b3d", nullptr), B3dLoadError);
    EXPECT_EQ(FileSystem::CurrentDir(), folder);
  }
}

}  // namespace
