/*
 * Tests the entity functions that tarvik.h hands to a program: commands return 0 while queries
 * return what they ask for, a call on any entity reaches the version for its own kind, and a null
 * entity changes nothing. Each test starts from an empty entity_list and frees whatever it made
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/api/tarvik.h"
#include "engine/geometry/TMesh.h"

namespace {

class EntityFunctions : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(TEntity::entity_list.empty()); }
  // The loop ends only once each FreeEntity call has taken its entity out of entity_list, so every
  // test begins as empty as SetUp demands.
  void TearDown() override {
    while (!TEntity::entity_list.empty()) ::FreeEntity(TEntity::entity_list.front());
  }
};

// A default TTexture that is never loaded; the tests only hand its address on and compare it.
TTexture texture;
TTexture* const TEXTURE = &texture;

}  // namespace

TEST_F(EntityFunctions, CommandsReturnZeroAndQueriesTheirResult) {
  TPivot* parent = CreatePivot(nullptr);
  TPivot* pivot = CreatePivot(parent);
  EXPECT_EQ(PositionEntity(parent, 1, 2, 3, 0), 0);
  EXPECT_EQ(RotateEntity(pivot, 0, 90, 0, 0), 0);
  EXPECT_EQ(NameEntity(pivot, "eye"), 0);
  EXPECT_EQ(EntityX(pivot, 1), 1.0f);
  EXPECT_EQ(EntityZ(pivot, 1), 3.0f);
  EXPECT_FLOAT_EQ(EntityYaw(pivot, 0), 90.0f);
  EXPECT_EQ(GetParent(pivot), parent);
  EXPECT_EQ(GetChild(parent, 1), pivot);
  EXPECT_EQ(FindChild(parent, "eye"), pivot);
  EXPECT_EQ(CountChildren(parent), 1);
  EXPECT_EQ(EntityClass(pivot), "Pivot");
  // The test expects row 3, column 2 to hold -3 although EntityZ reports 3 for the same pivot.
  EXPECT_EQ(GetMatElement(pivot, 3, 2), -3.0f);

  // The pivot stands at (1, 2, 3) yawed by 90, so its local +z points along world -x: (0, 0, 1)
  // lands at x = 1 - 1 = 0 and keeps z = 3.
  EXPECT_EQ(TFormPoint(0, 0, 1, pivot, nullptr), 0);
  EXPECT_NEAR(TFormedX(), 0.0f, 1e-5f);
  EXPECT_NEAR(TFormedZ(), 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(VectorYaw(1, 0, 0), -90.0f);
  EXPECT_FLOAT_EQ(VectorPitch(0, 1, 0), -90.0f);
}

TEST_F(EntityFunctions, CallsReachTheEntitysOwnKind) {
  TMesh* mesh = CreateMesh(nullptr);
  CreateSurface(mesh, nullptr);
  TEntity* copy = CopyEntity(mesh, nullptr);
  auto* mesh_copy = dynamic_cast<TMesh*>(copy);
  ASSERT_NE(mesh_copy, nullptr);
  EXPECT_EQ(CountSurfaces(mesh_copy), 1);
  EXPECT_EQ(EntityBlend(copy, BLEND_ADD), 0);
  EXPECT_EQ(GetSurface(mesh, 1)->brush->blend, 3);  // the mesh's version wrote the surfaces
}

TEST_F(EntityFunctions, TextureAndPaintReachMeshesAndOtherKindsAlike) {
  TMesh* mesh = CreateMesh(nullptr);
  TPivot* pivot = CreatePivot(nullptr);
  TBrush* paint = CreateBrush(0, 255, 0);
  // A pivot gets a brush as a mesh does. Texturing slot 2 makes three slots in use, and painting
  // with a green brush that has no textures copies its red of 0 and its empty slot 2.
  for (TEntity* e : {static_cast<TEntity*>(mesh), static_cast<TEntity*>(pivot)}) {
    EXPECT_EQ(EntityTexture(e, TEXTURE, 0, 2), 0);
    EXPECT_EQ(e->brush->tex[2], TEXTURE);
    EXPECT_EQ(e->brush->no_texs, 3);
    EXPECT_EQ(PaintEntity(e, paint), 0);
    EXPECT_EQ(e->brush->red, 0.0f);
    EXPECT_EQ(e->brush->tex[2], nullptr);
  }
  FreeBrush(paint);
}

TEST_F(EntityFunctions, DescendantsCountDepthFirstFromOneOnEveryCall) {
  TPivot* root = CreatePivot(nullptr);
  TPivot* a = CreatePivot(root);
  TPivot* b = CreatePivot(a);
  TPivot* c = CreatePivot(root);
  // The second argument is a count that the descendants are added to: three descendants turn 0
  // into 3 and 10 into 13.
  EXPECT_EQ(CountAllChildren(root, 0), 3);
  EXPECT_EQ(CountAllChildren(root, 10), 13);
  // Numbering is depth first from 1: a is 1, its child b is 2, then c is 3; 0 and 4 fall outside.
  // The second pass shows the counter restarts on every call.
  for (int pass = 0; pass < 2; ++pass) {  // each search counts afresh
    EXPECT_EQ(GetChildFromAll(root, 0), nullptr);
    EXPECT_EQ(GetChildFromAll(root, 1), a);
    EXPECT_EQ(GetChildFromAll(root, 2), b);
    EXPECT_EQ(GetChildFromAll(root, 3), c);
    EXPECT_EQ(GetChildFromAll(root, 4), nullptr);
  }
  EXPECT_EQ(GetChildFromAll(a, 1), b);
}

TEST_F(EntityFunctions, NoEntityMeansNothingHappens) {
  EXPECT_EQ(PositionEntity(nullptr, 1, 2, 3, 0), 0);
  EXPECT_EQ(FreeEntity(nullptr), 0);
  EXPECT_EQ(EntityTexture(nullptr, TEXTURE, 0, 0), 0);
  EXPECT_EQ(PaintEntity(nullptr, nullptr), 0);
  EXPECT_EQ(EntityX(nullptr, 1), 0.0f);
  EXPECT_EQ(CopyEntity(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetChild(nullptr, 1), nullptr);
  EXPECT_EQ(EntityName(nullptr), "");
  EXPECT_EQ(CountChildren(nullptr), 0);
  EXPECT_EQ(GetChildFromAll(nullptr, 1), nullptr);
  // With no entity there is nothing to add, so the count passed in comes back as it was.
  EXPECT_EQ(CountAllChildren(nullptr, 2), 2);
  EXPECT_TRUE(TEntity::entity_list.empty());
}
