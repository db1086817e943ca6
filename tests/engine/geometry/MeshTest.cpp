#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/api/tarvik.h"
#include "engine/core/TEntity.h"
#include "engine/geometry/TMesh.h"

namespace {

bool InWorld(const TEntity* entity) {
  return std::find(TEntity::entity_list.begin(), TEntity::entity_list.end(), entity) !=
         TEntity::entity_list.end();
}

// Adds an axis-aligned box from (x0, y0, z0) to (x1, y1, z1) as eight corners and one triangle,
// which is all the bounds need.
void AddBoxCorners(TSurface* surface, float x0, float y0, float z0, float x1, float y1, float z1) {
  for (int i = 0; i < 8; ++i) {
    AddVertex(surface, i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0, 0, 0, 0);
  }
  AddTriangle(surface, 0, 1, 2);
}

class MeshTest : public ::testing::Test {
protected:
  void SetUp() override { mesh = CreateMesh(nullptr); }
  void TearDown() override { mesh->FreeEntity(); }

  TMesh* mesh = nullptr;
};

TEST_F(MeshTest, NewMeshIsAnEmptyRegisteredEntity) {
  EXPECT_EQ(mesh->EntityClass(), "Mesh");
  EXPECT_TRUE(InWorld(mesh));
  EXPECT_FLOAT_EQ(mesh->GetMatElement(0, 0), 1.0f);
  EXPECT_EQ(CountSurfaces(mesh), 0);
  EXPECT_EQ(mesh->CountVertices(), 0);
  EXPECT_EQ(mesh->CountTriangles(), 0);
  ASSERT_NE(mesh->col_tree, nullptr);
  EXPECT_EQ(mesh->col_tree->reset_col_tree, 0);
  // No vertices leave the bounds inverted at +-1e9.
  EXPECT_FLOAT_EQ(MeshWidth(mesh), -2e9f);
  EXPECT_FLOAT_EQ(mesh->min_y, 1e9f);
  EXPECT_FLOAT_EQ(mesh->max_z, -1e9f);
}

TEST_F(MeshTest, CreatedUnderAParent) {
  mesh->PositionEntity(5, 0, 0, 0);
  TMesh* child = CreateMesh(mesh);
  EXPECT_EQ(child->GetParent(), mesh);
  EXPECT_EQ(mesh->CountChildren(), 1);
  EXPECT_FLOAT_EQ(child->EntityX(1), 5.0f);
}

TEST_F(MeshTest, SurfacesAreNumberedFromOneInCreationOrder) {
  TSurface* first = CreateSurface(mesh, nullptr);
  TBrush* red = CreateBrush(255, 0, 0);
  TSurface* second = CreateSurface(mesh, red);
  EXPECT_EQ(CountSurfaces(mesh), 2);
  EXPECT_EQ(GetSurface(mesh, 1), first);
  EXPECT_EQ(GetSurface(mesh, 2), second);
  EXPECT_EQ(GetSurface(mesh, 3), nullptr);
  EXPECT_EQ(GetSurface(mesh, 0), nullptr);
  EXPECT_EQ(GetSurface(mesh, -1), nullptr);

  // The surface takes a copy of the brush.
  EXPECT_NE(second->brush.get(), red);
  EXPECT_FLOAT_EQ(second->brush->green, 0.0f);
  EXPECT_EQ(FindSurface(mesh, red), second);
  BrushColor(red, 0, 0, 255);
  EXPECT_EQ(FindSurface(mesh, red), nullptr);
  BrushColor(red, 255, 255, 255);
  EXPECT_EQ(FindSurface(mesh, red), first);
  FreeBrush(red);
}

TEST_F(MeshTest, CountsSumOverSurfaces) {
  AddBoxCorners(CreateSurface(mesh, nullptr), 0, 0, 0, 1, 1, 1);
  TSurface* second = CreateSurface(mesh, nullptr);
  AddBoxCorners(second, 0, 0, 0, 1, 1, 1);
  AddTriangle(second, 3, 4, 5);
  EXPECT_EQ(mesh->CountVertices(), 16);
  EXPECT_EQ(mesh->CountTriangles(), 3);
}

TEST_F(MeshTest, BoundsSpanAllSurfacesInTheCallersFrame) {
  AddBoxCorners(CreateSurface(mesh, nullptr), -1, 0, 2, 1, 3, 4);
  AddBoxCorners(CreateSurface(mesh, nullptr), 0, -2, 5, 0, 0, 5);
  EXPECT_FLOAT_EQ(MeshWidth(mesh), 2.0f);
  EXPECT_FLOAT_EQ(MeshHeight(mesh), 5.0f);
  EXPECT_FLOAT_EQ(MeshDepth(mesh), 3.0f);
  EXPECT_FLOAT_EQ(mesh->min_z, 2.0f);
  EXPECT_FLOAT_EQ(mesh->max_z, 5.0f);
  EXPECT_EQ(mesh->reset_bounds, 0);
  // Half the largest extent, r = 2.5, taken as the corner of a cube: r * sqrt(3).
  EXPECT_FLOAT_EQ(mesh->cull_radius, 2.5f * std::sqrt(3.0f));
}

TEST_F(MeshTest, CullRadiusOfAUnitCubeUnlessFixed) {
  AddBoxCorners(CreateSurface(mesh, nullptr), -1, -1, -1, 1, 1, 1);
  mesh->GetBounds();
  EXPECT_NEAR(mesh->cull_radius, 1.7320508f, 1e-6f);

  mesh->MeshCullRadius(10);
  mesh->reset_bounds = 1;
  mesh->GetBounds();
  EXPECT_FLOAT_EQ(mesh->cull_radius, -10.0f);
}

TEST_F(MeshTest, EntityBlendReachesEverySurface) {
  TSurface* a = CreateSurface(mesh, nullptr);
  TSurface* b = CreateSurface(mesh, nullptr);
  mesh->EntityBlend(BLEND_ADD);
  EXPECT_EQ(mesh->brush->blend, 3);
  EXPECT_EQ(a->brush->blend, 3);
  EXPECT_EQ(b->brush->blend, 3);
}

// Normals in the caller's frame.
void ExpectNormal(TSurface* surface, int vid, float nx, float ny, float nz) {
  EXPECT_NEAR(VertexNX(surface, vid), nx, 1e-6f) << "vertex " << vid;
  EXPECT_NEAR(VertexNY(surface, vid), ny, 1e-6f) << "vertex " << vid;
  EXPECT_NEAR(VertexNZ(surface, vid), nz, 1e-6f) << "vertex " << vid;
}

TEST_F(MeshTest, SmoothedQuadFacesItsWinding) {
  TSurface* surface = CreateSurface(mesh, nullptr);
  AddVertex(surface, 0, 0, 0, 0, 0, 0);
  AddVertex(surface, 0, 0, 1, 0, 0, 0);
  AddVertex(surface, 1, 0, 1, 0, 0, 0);
  AddVertex(surface, 1, 0, 0, 0, 0, 0);
  AddTriangle(surface, 0, 1, 2);
  AddTriangle(surface, 0, 2, 3);
  surface->reset_vbo = 0;
  EXPECT_EQ(UpdateNormals(mesh), 0);
  for (int vid = 0; vid < 4; ++vid) ExpectNormal(surface, vid, 0, 1, 0);
  EXPECT_EQ(surface->reset_vbo, TSurface::VBO_NORMALS);
  // The face normal of each triangle points the same way as the smoothed one.
  EXPECT_GT(surface->TriangleNY(0), 0.0f);

  // Wound the other way the quad faces down.
  TSurface* flipped = CreateSurface(mesh, nullptr);
  for (int vid = 0; vid < 4; ++vid) {
    AddVertex(flipped, VertexX(surface, vid), 0, VertexZ(surface, vid), 0, 0, 0);
  }
  AddTriangle(flipped, 0, 2, 1);
  AddTriangle(flipped, 0, 3, 2);
  UpdateNormals(mesh);
  for (int vid = 0; vid < 4; ++vid) ExpectNormal(flipped, vid, 0, -1, 0);
  // Surfaces are smoothed separately even where their positions meet.
  ExpectNormal(surface, 0, 0, 1, 0);
}

TEST_F(MeshTest, DuplicatedCornerSharesTheSmoothedNormal) {
  TSurface* surface = CreateSurface(mesh, nullptr);
  AddVertex(surface, 0, 0, 0, 0, 0, 0);
  AddVertex(surface, 0, 0, 1, 0, 0, 0);
  AddVertex(surface, 1, 0, 1, 0, 0, 0);
  AddVertex(surface, 1, 0, 0, 0, 0, 0);
  AddVertex(surface, 1e-7f, 0, 0, 0.5f, 0.5f, 0);  // vertex 0 again, with its own UV
  AddTriangle(surface, 0, 1, 2);
  AddTriangle(surface, 4, 2, 3);
  UpdateNormals(mesh);
  for (int vid = 0; vid < 5; ++vid) ExpectNormal(surface, vid, 0, 1, 0);
}

TEST_F(MeshTest, OctahedronNormalsPointThroughItsCorners) {
  TSurface* surface = CreateSurface(mesh, nullptr);
  for (int octant = 0; octant < 8; ++octant) {
    const float sx = octant & 1 ? -1.0f : 1.0f;
    const float sy = octant & 2 ? -1.0f : 1.0f;
    const float sz = octant & 4 ? -1.0f : 1.0f;
    const int a = AddVertex(surface, sx, 0, 0, 0, 0, 0);
    const int b = AddVertex(surface, 0, sy, 0, 0, 0, 0);
    const int c = AddVertex(surface, 0, 0, sz, 0, 0, 0);
    // Mirroring an odd number of axes turns the winding round; keep every face outward.
    if (sx * sy * sz > 0) {
      AddTriangle(surface, a, b, c);
    } else {
      AddTriangle(surface, a, c, b);
    }
  }
  UpdateNormals(mesh);
  ASSERT_EQ(surface->no_verts, 24);
  for (int vid = 0; vid < 24; ++vid) {
    ExpectNormal(surface, vid, VertexX(surface, vid), VertexY(surface, vid), VertexZ(surface, vid));
  }
}

TEST_F(MeshTest, VerticesWithoutAFaceGetAZeroNormal) {
  TSurface* surface = CreateSurface(mesh, nullptr);
  AddVertex(surface, 0, 0, 0, 0, 0, 0);
  AddVertex(surface, 1, 0, 0, 0, 0, 0);
  AddVertex(surface, 2, 0, 0, 0, 0, 0);  // a triangle of zero area along x
  AddVertex(surface, 5, 5, 5, 0, 0, 0);  // in no triangle
  VertexNormal(surface, 3, 0, 1, 0);
  AddTriangle(surface, 0, 1, 2);
  AddTriangle(surface, 0, 1, 9);  // names a vertex the surface does not have
  UpdateNormals(mesh);
  for (int vid = 0; vid < 4; ++vid) ExpectNormal(surface, vid, 0, 0, 0);
}

// A ridge along z at x = left_x: one slope from the left, one from the right, each triangle with
// its own vertices; the right slope's ridge vertices lie at right_x. Returns the surface.
TSurface* AddRidge(TMesh* mesh, float left_x, float right_x) {
  TSurface* surface = CreateSurface(mesh, nullptr);
  AddVertex(surface, left_x - 1, 0, 0, 0, 0, 0);
  AddVertex(surface, left_x, 1, 1, 0, 0, 0);
  AddVertex(surface, left_x, 1, 0, 0, 0, 0);
  AddVertex(surface, right_x + 1, 0, 0, 0, 0, 0);
  AddVertex(surface, right_x, 1, 0, 0, 0, 0);
  AddVertex(surface, right_x, 1, 1, 0, 0, 0);
  AddTriangle(surface, 0, 1, 2);
  AddTriangle(surface, 3, 4, 5);
  return surface;
}

TEST_F(MeshTest, PositionsWithinTheToleranceShareANormalWhereverTheyLie) {
  // The two copies of the ridge lie 5e-7 apart, at every quarter of a micron from 0 to 2: some
  // pair straddles the border of any grid of cells a micron or more wide.
  for (int quarter = 0; quarter <= 8; ++quarter) {
    const float left_x = static_cast<float>(quarter) * 0.25e-6f;
    TMesh* ridge = CreateMesh(nullptr);
    TSurface* surface = AddRidge(ridge, left_x, left_x + 0.5e-6f);
    ASSERT_GT(surface->TriangleNY(0), 0.0f);
    ASSERT_GT(surface->TriangleNY(1), 0.0f);
    UpdateNormals(ridge);
    for (const int vid : {1, 2, 4, 5}) {
      SCOPED_TRACE("ridge at " + std::to_string(left_x));
      ExpectNormal(surface, vid, 0, 1, 0);
    }
    ExpectNormal(surface, 0, -std::sqrt(0.5f), std::sqrt(0.5f), 0);
    ridge->FreeEntity();
  }
  // Further apart than the tolerance, the slopes keep their own normals.
  TSurface* apart = AddRidge(mesh, 0.0f, 2e-6f);
  UpdateNormals(mesh);
  ExpectNormal(apart, 1, -std::sqrt(0.5f), std::sqrt(0.5f), 0);
  ExpectNormal(apart, 4, std::sqrt(0.5f), std::sqrt(0.5f), 0);
}

TEST_F(MeshTest, BoundsFollowVertexEditsThroughEveryMeshSharingTheSurface) {
  TSurface* surface = CreateSurface(mesh, nullptr);
  AddBoxCorners(surface, -1, -1, -1, 1, 1, 1);
  TMesh* copy = mesh->CopyEntity(nullptr);
  EXPECT_FLOAT_EQ(MeshWidth(mesh), 2.0f);
  EXPECT_FLOAT_EQ(MeshWidth(copy), 2.0f);

  AddVertex(surface, 9, 0, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(MeshWidth(mesh), 10.0f);
  EXPECT_FLOAT_EQ(MeshWidth(copy), 10.0f);
  // The culling radius grows with them: r = 5, taken as the corner of a cube.
  EXPECT_FLOAT_EQ(copy->cull_radius, 5.0f * std::sqrt(3.0f));

  VertexCoords(surface, 8, 1, 0, -5);
  EXPECT_FLOAT_EQ(MeshWidth(copy), 2.0f);
  EXPECT_FLOAT_EQ(MeshDepth(mesh), 6.0f);
  // Mesh-wide edits through one mesh reach the other as well.
  ScaleMesh(mesh, 2, 2, 2);
  EXPECT_FLOAT_EQ(MeshWidth(copy), 4.0f);
  ClearSurface(surface, 1, 1);
  EXPECT_FLOAT_EQ(MeshWidth(copy), -2e9f);
  copy->FreeEntity();
}

TEST_F(MeshTest, CopySharesSurfacesAndCopiesTheRest) {
  TSurface* surface = CreateSurface(mesh, nullptr);
  AddBoxCorners(surface, 0, 0, 0, 2, 2, 2);
  mesh->GetBounds();
  mesh->EntityColor(255, 0, 0);
  mesh->EntityAutoFade(10, 20);
  mesh->HideEntity();
  TMesh* child = CreateMesh(mesh);

  TMesh* copy = mesh->CopyEntity(nullptr);
  EXPECT_TRUE(InWorld(copy));
  EXPECT_EQ(copy->EntityClass(), "Mesh");
  EXPECT_EQ(copy->hide, 0);
  EXPECT_EQ(copy->surf_list, mesh->surf_list);
  EXPECT_EQ(GetSurface(copy, 1), surface);
  EXPECT_EQ(CountSurfaces(copy), 1);
  EXPECT_FLOAT_EQ(copy->max_x, 2.0f);
  EXPECT_EQ(copy->reset_bounds, 0);
  EXPECT_FLOAT_EQ(copy->fade_far, 20.0f);
  EXPECT_NE(copy->brush.get(), mesh->brush.get());
  EXPECT_FLOAT_EQ(copy->brush->green, 0.0f);
  ASSERT_EQ(copy->CountChildren(), 1);
  EXPECT_NE(copy->GetChild(1), child);
  EXPECT_EQ(copy->GetChild(1)->EntityClass(), "Mesh");

  // Editing the copy's geometry edits the source's.
  AddVertex(GetSurface(copy, 1), 9, 9, 9, 0, 0, 0);
  EXPECT_EQ(mesh->CountVertices(), 9);
  EXPECT_EQ(CountSurfaces(mesh), CountSurfaces(copy));
  copy->EntityColor(0, 0, 255);
  EXPECT_FLOAT_EQ(mesh->brush->red, 1.0f);
  copy->FreeEntity();
}

TEST_F(MeshTest, CopyGivesEachCopyItsOwnAnimatedPositions) {
  auto* anim = new TSurface;
  anim->AddVertex(1, 2, 3, 0, 0, 0);
  anim->vert_bone1_no = {4};
  anim->vert_weight1 = {1.0f};
  mesh->anim_surf_list.push_back(anim);

  TMesh* copy = mesh->CopyEntity(nullptr);
  ASSERT_EQ(copy->anim_surf_list.size(), 1u);
  TSurface* copied = copy->anim_surf_list.front();
  EXPECT_NE(copied, anim);
  EXPECT_EQ(copied->no_verts, 1);
  EXPECT_EQ(copied->vert_coords, anim->vert_coords);
  EXPECT_EQ(copied->vert_bone1_no, anim->vert_bone1_no);
  EXPECT_EQ(copied->vert_array_size, anim->vert_array_size);
  EXPECT_EQ(copied->reset_vbo, -1);
  EXPECT_EQ(copied->vert_norm, anim->vert_norm);  // skinned normals, its own as well
  EXPECT_TRUE(copied->vert_col.empty());
  copied->VertexCoords(0, 7, 7, 7);
  EXPECT_FLOAT_EQ(anim->VertexX(0), 1.0f);
  copy->FreeEntity();
}

TEST(MeshFree, SurfacesLiveUntilTheLastSharingMeshIsFreed) {
  TMesh* mesh = CreateMesh(nullptr);
  TMesh* child = CreateMesh(mesh);
  AddVertex(CreateSurface(mesh, nullptr), 1, 2, 3, 0, 0, 0);
  TMesh* copy = mesh->CopyEntity(nullptr);
  const std::weak_ptr<LinkedList<TSurface>> surfaces = mesh->surf_list;

  EXPECT_EQ(mesh->FreeEntity(), 0);
  EXPECT_FALSE(InWorld(mesh));
  EXPECT_FALSE(InWorld(child));
  ASSERT_FALSE(surfaces.expired());
  EXPECT_FLOAT_EQ(VertexZ(GetSurface(copy, 1), 0), 3.0f);

  copy->FreeEntity();
  EXPECT_TRUE(surfaces.expired());
}

TEST(MeshFunctions, NoMeshIsIgnored) {
  EXPECT_EQ(CountSurfaces(nullptr), 0);
  EXPECT_EQ(CreateSurface(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetSurface(nullptr, 1), nullptr);
  EXPECT_FLOAT_EQ(MeshWidth(nullptr), 0.0f);
  EXPECT_EQ(UpdateNormals(nullptr), 0);
}

}  // namespace
