#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/tarvik.h"
#include "engine/geometry/TMesh.h"
#include "tests/support/TempDir.h"
#include "tools/b3dgen/B3dWriter.h"

namespace {

// Frees every mesh a test made, whatever it asserted.
class MeshOperationsTest : public ::testing::Test {
protected:
  TMesh* Track(TMesh* mesh) {
    made.push_back(mesh);
    return mesh;
  }
  void TearDown() override {
    for (TMesh* mesh : made) mesh->FreeEntity();
  }

  std::vector<TMesh*> made;
};

TEST_F(MeshOperationsTest, AddMeshMergesSurfacesWithEqualBrushesAndRenumbersTriangles) {
  TMesh* cube = Track(CreateCube(nullptr));
  TMesh* target = Track(CreateMesh(nullptr));
  AddMesh(cube, target);
  AddMesh(cube, target);
  ASSERT_EQ(CountSurfaces(target), 1);
  TSurface* merged = GetSurface(target, 1);
  EXPECT_EQ(merged->CountVertices(), 48);
  EXPECT_EQ(merged->CountTriangles(), 24);
  TSurface* source = GetSurface(cube, 1);
  for (int tri = 0; tri < 12; ++tri) {
    for (int corner = 0; corner < 3; ++corner) {
      EXPECT_EQ(merged->TriangleVertex(tri + 12, corner), source->TriangleVertex(tri, corner) + 24);
    }
  }
  // Every vertex property travels: position, normal, colour and both UV sets.
  source->VertexColor(5, 10, 20, 30, 0.5f);
  source->VertexTexCoords(5, 0.25f, 0.75f, 0, 1);
  AddMesh(cube, target);
  EXPECT_FLOAT_EQ(merged->VertexX(48 + 5), source->VertexX(5));
  EXPECT_FLOAT_EQ(merged->VertexZ(48 + 5), source->VertexZ(5));
  EXPECT_FLOAT_EQ(merged->VertexNZ(48 + 5), source->VertexNZ(5));
  EXPECT_NEAR(merged->VertexGreen(48 + 5), 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(merged->VertexAlpha(48 + 5), 0.5f);
  EXPECT_FLOAT_EQ(merged->VertexV(48 + 5, 1), 0.75f);
  EXPECT_EQ(target->reset_bounds, 1);
  EXPECT_EQ(target->col_tree->reset_col_tree, 1);
}

TEST_F(MeshOperationsTest, AddMeshSkipsOnlySurfacesWithoutVerticesAndTriangles) {
  TMesh* source = Track(CreateMesh(nullptr));
  TBrush* red = CreateBrush(255, 0, 0);
  CreateSurface(source, nullptr);                         // empty: skipped
  AddVertex(CreateSurface(source, red), 1, 2, 3, 0, 0, 0);  // a vertex, no triangle: copied
  TMesh* target = Track(CreateMesh(nullptr));
  AddMesh(source, target);
  ASSERT_EQ(CountSurfaces(target), 1);
  EXPECT_EQ(GetSurface(target, 1)->CountVertices(), 1);
  EXPECT_EQ(TBrush::CompareBrushes(GetSurface(target, 1)->brush.get(), red), 1);
  EXPECT_NE(GetSurface(target, 1)->brush.get(), GetSurface(source, 2)->brush.get());
  FreeBrush(red);
}

TEST_F(MeshOperationsTest, CollapseBakesEachWorldTransformIntoOneMeshOutsideTheWorld) {
  TMesh* root = Track(CreateCube(nullptr));
  PositionEntity(root, 10, 0, 0, 0);
  TPivot* joint = CreatePivot(root);
  PositionEntity(joint, 0, 5, 0, 0);
  TMesh* leaf = CreateCube(joint);
  ScaleEntity(leaf, 2, 2, 2, 0);

  TMesh* collapsed = root->CollapseAnimMesh(nullptr);
  ASSERT_NE(collapsed, nullptr);
  EXPECT_EQ(collapsed->GetParent(), nullptr);
  EXPECT_EQ(std::find(TEntity::entity_list.begin(), TEntity::entity_list.end(), collapsed),
            TEntity::entity_list.end());
  ASSERT_EQ(collapsed->CountSurfaces(), 1);
  EXPECT_EQ(collapsed->CountVertices(), 48);
  collapsed->GetBounds();
  // The root cube spans 9..11 in x; the leaf, scaled by 2 about (10, 5, 0), 8..12 and 3..7.
  EXPECT_FLOAT_EQ(collapsed->min_x, 8.0f);
  EXPECT_FLOAT_EQ(collapsed->max_x, 12.0f);
  EXPECT_FLOAT_EQ(collapsed->min_y, -1.0f);
  EXPECT_FLOAT_EQ(collapsed->max_y, 7.0f);
  EXPECT_FLOAT_EQ(collapsed->min_z, -2.0f);
  EXPECT_FLOAT_EQ(collapsed->max_z, 2.0f);
  // Normals turn with the matrix but are not renormalised: the scaled leaf's are 2 long.
  EXPECT_FLOAT_EQ(GetSurface(collapsed, 1)->VertexNZ(24), -2.0f);
  Track(collapsed);
}

TEST_F(MeshOperationsTest, TransformMeshAppliesRotationToPositionsAndNormals) {
  TMesh* cube = Track(CreateCube(nullptr));
  TMatrix turn;
  turn.LoadIdentity();
  turn.RotateYaw(90);
  turn.Translate(0, 3, 0);
  cube->TransformMesh(turn);
  TSurface* surface = GetSurface(cube, 1);
  // Vertex 0 is (-1, -1, -1) with normal (0, 0, -1): the yaw turns the normal onto the x axis
  // and the translation lifts the vertex by 3.
  EXPECT_NEAR(surface->VertexNX(0), 1.0f, 1e-6f);
  EXPECT_NEAR(surface->VertexNZ(0), 0.0f, 1e-6f);
  EXPECT_NEAR(surface->VertexY(0), 2.0f, 1e-6f);
}

TVector Position(const TSurface* s, int vid) {
  return {s->VertexX(vid), s->VertexY(vid), s->VertexZ(vid)};
}

TVector Normal(const TSurface* s, int vid) {
  return {s->VertexNX(vid), s->VertexNY(vid), s->VertexNZ(vid)};
}

void ExpectVector(const TVector& actual, float x, float y, float z) {
  EXPECT_NEAR(actual.x, x, 1e-5f);
  EXPECT_NEAR(actual.y, y, 1e-5f);
  EXPECT_NEAR(actual.z, z, 1e-5f);
}

TEST_F(MeshOperationsTest, CopyMeshMergesEqualBrushesAndIsIndependentOfItsSource) {
  TMesh* source = Track(CreateCube(nullptr));
  TPivot* parent = CreatePivot(nullptr);
  // A second surface that looks like the first: the copy merges them.
  TSurface* second = CreateSurface(source, nullptr);
  AddVertex(second, 5, 5, 5, 0, 0, 0);
  AddTriangle(second, 0, 0, 0);
  TMesh* copy = CopyMesh(source, parent);
  EXPECT_EQ(copy->GetParent(), parent);
  EXPECT_EQ(copy->EntityClass(), "Mesh");
  ASSERT_EQ(CountSurfaces(copy), 1);
  EXPECT_EQ(copy->CountVertices(), 25);
  EXPECT_EQ(copy->CountTriangles(), 13);
  EXPECT_EQ(GetSurface(copy, 1)->TriangleVertex(12, 0), 24);

  // Nothing is shared: editing the copy's vertices or brushes leaves the source as it was.
  VertexCoords(GetSurface(copy, 1), 0, 7, 7, 7);
  BrushColor(GetSurface(copy, 1)->brush.get(), 255, 0, 0);
  EXPECT_FLOAT_EQ(GetSurface(source, 1)->VertexX(0), -1.0f);
  EXPECT_FLOAT_EQ(GetSurface(source, 1)->brush->green, 1.0f);
  EXPECT_FLOAT_EQ(MeshWidth(source), 6.0f);
  EXPECT_EQ(CopyMesh(nullptr, parent), nullptr);
  parent->FreeEntity();
}

TEST_F(MeshOperationsTest, AMeshAddedToItselfDoubles) {
  TMesh* cube = Track(CreateCube(nullptr));
  const auto triangles = GetSurface(cube, 1)->tris;
  EXPECT_EQ(AddMesh(cube, cube), 0);
  ASSERT_EQ(CountSurfaces(cube), 1);
  const TSurface* doubled = GetSurface(cube, 1);
  EXPECT_EQ(doubled->CountVertices(), 48);
  ASSERT_EQ(doubled->CountTriangles(), 24);
  for (int tri = 0; tri < 12; ++tri) {
    for (int corner = 0; corner < 3; ++corner) {
      const int first = doubled->TriangleVertex(tri, corner);
      const int second = doubled->TriangleVertex(tri + 12, corner);
      EXPECT_EQ(second, first + 24);
      const TVector at = Position(doubled, first);
      ExpectVector(Position(doubled, second), at.x, at.y, at.z);
    }
  }
  EXPECT_TRUE(std::equal(triangles.begin(), triangles.begin() + 36, doubled->tris.begin()));

  // Two surfaces with equal brushes: the second joins the first, which has grown by then; each
  // is still added once, as it was before the call.
  TMesh* two = Track(CreateCube(nullptr));
  TSurface* second = CreateSurface(two, nullptr);
  AddVertex(second, 5, 5, 5, 0, 0, 0);
  AddTriangle(second, 0, 0, 0);
  AddMesh(two, two);
  EXPECT_EQ(two->CountVertices(), 50);
  EXPECT_EQ(two->CountTriangles(), 26);
  EXPECT_EQ(GetSurface(two, 1)->CountVertices(), 49);
  EXPECT_EQ(GetSurface(two, 2)->CountVertices(), 1);
}

// Every triangle names a vertex of its own surface, and the triangles of `copy`, surface after
// surface, have the corners of those of `source` (positions within rounding).
void ExpectSameTriangles(TMesh* copy, TMesh* source) {
  std::vector<std::array<TVector, 3>> wanted, seen;
  for (TMesh* mesh : {source, copy}) {
    auto& corners = mesh == source ? wanted : seen;
    for (int index = 1; index <= CountSurfaces(mesh); ++index) {
      const TSurface* surface = GetSurface(mesh, index);
      ASSERT_LE(surface->CountVertices(), TSurface::MAX_VERTICES);
      for (int tri = 0; tri < surface->CountTriangles(); ++tri) {
        std::array<TVector, 3> triangle;
        for (int corner = 0; corner < 3; ++corner) {
          const int vid = surface->TriangleVertex(tri, corner);
          ASSERT_LT(vid, surface->CountVertices());
          triangle[static_cast<size_t>(corner)] = Position(surface, vid);
        }
        corners.push_back(triangle);
      }
    }
  }
  ASSERT_EQ(seen.size(), wanted.size());
  int apart = 0;
  for (size_t tri = 0; tri < seen.size(); ++tri) {
    for (size_t corner = 0; corner < 3; ++corner) {
      apart += seen[tri][corner].Subtract(wanted[tri][corner]).Length() > 1e-5f ? 1 : 0;
    }
  }
  EXPECT_EQ(apart, 0);
}

TEST_F(MeshOperationsTest, MergedSurfacesKeepTo16BitIndices) {
  // 79,600 vertices in two surfaces of equal brushes: merged they would not fit one.
  TMesh* sphere = Track(CreateSphere(100, nullptr));
  TMesh* copy = Track(CopyMesh(sphere, nullptr));
  EXPECT_EQ(CountSurfaces(copy), 2);
  EXPECT_EQ(copy->CountVertices(), 79600);
  ExpectSameTriangles(copy, sphere);

  // The first surface has no room for itself; the second joins itself.
  AddMesh(copy, copy);
  EXPECT_EQ(CountSurfaces(copy), 3);
  EXPECT_EQ(copy->CountVertices(), 2 * 79600);
  EXPECT_EQ(copy->CountTriangles(), 2 * 39600);
  for (int index = 1; index <= 3; ++index) {
    const TSurface* surface = GetSurface(copy, index);
    EXPECT_LE(surface->CountVertices(), TSurface::MAX_VERTICES);
    const auto corners = surface->tris.begin() + 3 * surface->CountTriangles();
    EXPECT_LT(*std::max_element(surface->tris.begin(), corners), surface->CountVertices());
  }
}

// A model of two meshes of 40,000 vertices each, with equal (default) brushes: baked into one
// mesh, they need two surfaces.
TEST_F(MeshOperationsTest, LoadMeshBakesLargeModelsIntoSurfacesThatFit) {
  constexpr int VERTICES = 40000;
  B3dWriter::Mesh strip;
  for (int vid = 0; vid < VERTICES; ++vid) {
    B3dWriter::Vertex vertex;
    vertex.position = {static_cast<float>(vid) * 0.001f, static_cast<float>(vid % 2), 0.0f};
    strip.vertices.push_back(vertex);
  }
  strip.triangles.emplace_back();
  for (int first = 0; first + 2 < VERTICES; ++first) {
    strip.triangles.back().corners.push_back({first, first + 1, first + 2});
  }
  B3dWriter model;
  model.nodes.emplace_back();
  model.nodes.back().mesh = strip;
  model.nodes.back().children.emplace_back();
  model.nodes.back().children.back().position = {0.0f, 0.0f, 10.0f};
  model.nodes.back().children.back().mesh = strip;
  const TempDir dir;
  const std::string file = dir.Write("strips.b3d", model.Write());

  TMesh* loaded = Track(LoadMesh(file, nullptr));
  ASSERT_EQ(CountSurfaces(loaded), 2);
  for (int index = 1; index <= 2; ++index) {
    const TSurface* surface = GetSurface(loaded, index);
    ASSERT_EQ(surface->CountVertices(), VERTICES);
    ASSERT_EQ(surface->CountTriangles(), VERTICES - 2);
    const int last = VERTICES - 3;
    EXPECT_EQ(surface->TriangleVertex(last, 2), VERTICES - 1);
    EXPECT_FLOAT_EQ(surface->VertexZ(surface->TriangleVertex(last, 2)), index == 1 ? 0.0f : 10.0f);
  }
}

TEST_F(MeshOperationsTest, FlipMeshReversesWindingAndNormalsAndTwiceRestoresThem) {
  TMesh* cube = Track(CreateCube(nullptr));
  TSurface* surface = GetSurface(cube, 1);
  cube->GetBounds();
  surface->reset_vbo = 0;
  EXPECT_EQ(FlipMesh(cube), 0);
  // Triangle 0 was (0, 1, 2): now (2, 1, 0), facing inwards.
  EXPECT_EQ(surface->TriangleVertex(0, 0), 2);
  EXPECT_EQ(surface->TriangleVertex(0, 1), 1);
  EXPECT_EQ(surface->TriangleVertex(0, 2), 0);
  ExpectVector(Normal(surface, 4), 0, 0, -1);
  EXPECT_GT(surface->TriangleNZ(0), 0.0f);  // the z = -1 face now faces +z
  EXPECT_EQ(surface->reset_vbo, TSurface::VBO_NORMALS | TSurface::VBO_TRIANGLES);
  EXPECT_EQ(cube->reset_bounds, 0);
  EXPECT_EQ(cube->col_tree->reset_col_tree, 1);

  const auto flipped = surface->tris;
  FlipMesh(cube);
  const TSurface* fresh = GetSurface(Track(CreateCube(nullptr)), 1);
  EXPECT_EQ(surface->tris, fresh->tris);
  EXPECT_EQ(surface->vert_norm, fresh->vert_norm);
  EXPECT_NE(surface->tris, flipped);
}

TEST_F(MeshOperationsTest, PaintMeshCopiesTheBrushIntoEverySurface) {
  TMesh* mesh = Track(CreateCube(nullptr));
  CreateSurface(mesh, nullptr);
  TBrush* paint = CreateBrush(0, 255, 0);
  TTexture texture;
  BrushTexture(paint, &texture, 0, 1);
  EXPECT_EQ(PaintMesh(mesh, paint), 0);
  BrushColor(paint, 255, 0, 0);  // later changes stay with the brush
  for (int index = 1; index <= 2; ++index) {
    const TBrush* brush = GetSurface(mesh, index)->brush.get();
    EXPECT_FLOAT_EQ(brush->red, 0.0f);
    EXPECT_FLOAT_EQ(brush->green, 1.0f);
    EXPECT_EQ(brush->tex[1], &texture);
    EXPECT_EQ(brush->no_texs, 2);
  }
  FreeBrush(paint);
}

TEST_F(MeshOperationsTest, ScaleRotateAndPositionMoveTheVertices) {
  TMesh* cube = Track(CreateCube(nullptr));
  TSurface* surface = GetSurface(cube, 1);
  ScaleMesh(cube, 2, 2, 2);
  EXPECT_FLOAT_EQ(MeshWidth(cube), 4.0f);
  EXPECT_FLOAT_EQ(Normal(surface, 4).Length(), 1.0f);
  ScaleMesh(cube, 0.5f, 0.5f, 0.5f);

  PositionMesh(cube, 0, 0, 5);
  cube->GetBounds();
  EXPECT_FLOAT_EQ(cube->min_z, 4.0f);
  EXPECT_FLOAT_EQ(cube->max_z, 6.0f);
  PositionMesh(cube, 0, 0, -5);

  // Vertex 4 is (-1, -1, 1) facing +z; a yaw of 90 turns +z towards -x, like an entity's yaw.
  RotateMesh(cube, 0, 90, 0);
  ExpectVector(Position(surface, 4), -1, -1, -1);
  ExpectVector(Normal(surface, 4), -1, 0, 0);
  // A pitch of 90 tilts +z down to -y, like an entity's pitch.
  TMesh* pitched = Track(CreateCube(nullptr));
  RotateMesh(pitched, 90, 0, 0);
  ExpectVector(Normal(GetSurface(pitched, 1), 4), 0, -1, 0);
}

// The normals of a sphere squashed to a quarter of its height stand square to the squashed
// surface, an ellipsoid whose normal at (x, y, z) points along (x, 16 y, z).
TEST_F(MeshOperationsTest, ScaleMeshTurnsNormalsWithTheSurface) {
  TMesh* sphere = Track(CreateSphere(16, nullptr));
  ScaleMesh(sphere, 1, 0.25f, 1);
  const TSurface* surface = GetSurface(sphere, 1);
  float worst = 1.0f;
  for (int vid = 0; vid < surface->CountVertices(); ++vid) {
    const TVector p = Position(surface, vid);
    TVector ellipsoid(p.x, 16.0f * p.y, p.z);
    ellipsoid.Normalize();
    ASSERT_NEAR(Normal(surface, vid).Length(), 1.0f, 1e-5f) << "vertex " << vid;
    worst = std::min(worst, Normal(surface, vid).Dot(ellipsoid));
  }
  EXPECT_GT(worst, std::cos(2.0f * 3.14159265f / 180.0f));  // within 2 degrees

  // Mirrored, a normal mirrors with its face; flattened, the top stays the top.
  TMesh* cube = Track(CreateCube(nullptr));
  ScaleMesh(cube, -1, 1, 1);
  ExpectVector(Position(GetSurface(cube, 1), 18), -1, 1, 1);
  ExpectVector(Normal(GetSurface(cube, 1), 18), -1, 0, 0);
  ScaleMesh(cube, 1, 0, 1);
  ExpectVector(Normal(GetSurface(cube, 1), 9), 0, 1, 0);
  ExpectVector(Normal(GetSurface(cube, 1), 8), 0, -1, 0);
}

TEST_F(MeshOperationsTest, FitMeshStretchesIntoTheBoxOrKeepsProportions) {
  TMesh* cube = Track(CreateCube(nullptr));
  TSurface* surface = GetSurface(cube, 1);
  FitMesh(cube, 0, 0, 0, 10, 10, 10, 0);
  for (int vid = 0; vid < 24; ++vid) {
    for (const float coordinate :
         {VertexX(surface, vid), VertexY(surface, vid), VertexZ(surface, vid)}) {
      EXPECT_TRUE(coordinate == 0.0f || coordinate == 10.0f) << "vertex " << vid;
    }
  }
  // Normals shrink by the stretch (2 to 10), not renormalised.
  ExpectVector(Normal(surface, 4), 0, 0, 0.2f);

  TMesh* uniform = Track(CreateCube(nullptr));
  FitMesh(uniform, 0, 0, 0, 10, 2, 10, 1);
  uniform->GetBounds();
  ExpectVector({uniform->min_x, uniform->min_y, uniform->min_z}, 4, 0, 4);
  ExpectVector({uniform->max_x, uniform->max_y, uniform->max_z}, 6, 2, 6);
  ExpectVector(Normal(GetSurface(uniform, 1), 4), 0, 0, 1);
}

TEST_F(MeshOperationsTest, FitMeshFlattensAFlatMeshWithoutLosingItsNormals) {
  TMesh* quad = Track(CreateMesh(nullptr));
  TSurface* surface = CreateSurface(quad, nullptr);
  for (const auto& [x, z] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 0}}) {
    AddVertex(surface, float(x), 3, float(z), 0, 0, 0);
  }
  AddTriangle(surface, 0, 1, 2);
  AddTriangle(surface, 0, 2, 3);
  UpdateNormals(quad);
  FitMesh(quad, -5, 7, -5, 10, 4, 10, 0);
  for (int vid = 0; vid < 4; ++vid) {
    EXPECT_FLOAT_EQ(VertexY(surface, vid), 7.0f) << "vertex " << vid;
    ExpectVector(Normal(surface, vid), 0, 1, 0);
  }
  ExpectVector(Position(surface, 2), 5, 7, 5);
  FitMesh(quad, 0, 0, 0, 2, 2, 2, 1);  // proportions of a flat mesh: square, one unit high
  ExpectVector(Position(surface, 2), 2, 1, 2);
  ExpectVector(Normal(surface, 2), 0, 1, 0);
}

// What each edit marks stale, on a cube whose buffers, bounds and tree are all up to date.
TEST_F(MeshOperationsTest, EditsMarkWhatTheyChange) {
  struct Case {
    const char* name;
    void (*edit)(TMesh*);
    int buffers, bounds, tree;
  };
  const Case cases[] = {
      {"ScaleMesh", [](TMesh* m) { ScaleMesh(m, 2, 1, 1); }, 1 | 4, 1, 1},
      {"PositionMesh", [](TMesh* m) { PositionMesh(m, 1, 0, 0); }, 1, 1, 1},
      {"RotateMesh", [](TMesh* m) { RotateMesh(m, 0, 30, 0); }, 1 | 4, 1, 1},
      {"FitMesh", [](TMesh* m) { FitMesh(m, 0, 0, 0, 1, 1, 1, 0); }, 1 | 4, 1, 1},
      {"FlipMesh", [](TMesh* m) { FlipMesh(m); }, 4 | 16, 0, 1},
      {"PaintMesh", [](TMesh* m) { PaintMesh(m, m->brush.get()); }, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TMesh* cube = Track(CreateCube(nullptr));
    cube->GetBounds();
    GetSurface(cube, 1)->reset_vbo = 0;
    cube->col_tree->reset_col_tree = 0;
    c.edit(cube);
    EXPECT_EQ(GetSurface(cube, 1)->reset_vbo, c.buffers) << c.name;
    EXPECT_EQ(cube->reset_bounds, c.bounds) << c.name;
    EXPECT_EQ(cube->col_tree->reset_col_tree, c.tree) << c.name;
  }
}

TEST_F(MeshOperationsTest, FunctionsGivenNoMeshDoNothing) {
  EXPECT_EQ(FlipMesh(nullptr), 0);
  EXPECT_EQ(PaintMesh(nullptr, nullptr), 0);
  EXPECT_EQ(FitMesh(nullptr, 0, 0, 0, 1, 1, 1, 1), 0);
  EXPECT_EQ(ScaleMesh(nullptr, 1, 1, 1), 0);
  EXPECT_EQ(RotateMesh(nullptr, 1, 1, 1), 0);
  EXPECT_EQ(PositionMesh(nullptr, 1, 1, 1), 0);
  TMesh* empty = Track(CreateMesh(nullptr));
  EXPECT_EQ(FitMesh(empty, 0, 0, 0, 1, 1, 1, 1), 0);
  EXPECT_EQ(PaintMesh(empty, nullptr), 0);
}

}  // namespace
