#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/api/tarvik.h"
#include "engine/geometry/TMesh.h"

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

}  // namespace
