#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/tarvik.h"
#include "tests/engine/render/RenderTestSupport.h"

// A camera looks along +z over black. Each test starts without batches and frees the members it
// made (they are not on entity_list).
class BatchSpriteTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    ASSERT_EQ(TBatchSprite::batch_count, 0);
    camera = CreateCamera(nullptr);
    CameraRange(camera, 1, 1000);
  }
  void TearDown() override {
    for (TBatchSprite* member : members) FreeEntity(member);
    RenderTest::TearDown();
    TBatchSprite::batch_count = 0;
    std::fill(TBatchSprite::batch_meshes.begin(), TBatchSprite::batch_meshes.end(), nullptr);
  }

  TBatchSprite* Member(TEntity* parent) {
    TBatchSprite* member = CreateBatchSprite(parent);
    if (member != nullptr) members.push_back(member);
    return member;
  }
  void Free(TBatchSprite* member) {
    std::erase(members, member);
    FreeEntity(member);
  }

  // The corner k of a member's quad as the batch surface holds it (caller's frame).
  static TVector Corner(const TBatchSprite* member, int k) {
    const TSurface* surface =
        TBatchSprite::BatchSpriteEntity(const_cast<TBatchSprite*>(member))->surf;
    return {surface->VertexX(member->vertex_id + k), surface->VertexY(member->vertex_id + k),
            surface->VertexZ(member->vertex_id + k)};
  }

  static Rgba At(int dx, int dy) { return ReadPixel(SIZE / 2 + dx, SIZE / 2 + dy); }

  TCamera* camera = nullptr;
  std::vector<TBatchSprite*> members;
};

TEST_F(BatchSpriteTest, MembersGetQuadsInTurnAndReuseFreedOnes) {
  TBatchSprite* first = Member(nullptr);
  ASSERT_EQ(TBatchSprite::batch_count, 1);
  TBatchSpriteMesh* batch = BatchSpriteEntity(first);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->id, 1);
  EXPECT_EQ(batch->EntityClass(), "BatchSpriteMesh");
  EXPECT_EQ(first->EntityClass(), "BatchSprite");
  EXPECT_EQ(first->vertex_id, 0);
  EXPECT_EQ(Member(nullptr)->vertex_id, 4);
  TBatchSprite* third = Member(batch);
  EXPECT_EQ(third->vertex_id, 8);
  EXPECT_EQ(third->GetParent(), nullptr);
  EXPECT_EQ(batch->num_sprites, 3);
  EXPECT_EQ(batch->surf->CountVertices(), 12);
  EXPECT_EQ(batch->surf->CountTriangles(), 6);
  EXPECT_EQ(std::count(TEntity::entity_list.begin(), TEntity::entity_list.end(), first), 0);

  Free(first);
  EXPECT_EQ(batch->num_sprites, 2);
  EXPECT_FLOAT_EQ(batch->surf->VertexAlpha(0), 0.0f);  // hidden until reused
  TBatchSprite* again = Member(nullptr);
  EXPECT_EQ(again->vertex_id, 0);
  EXPECT_EQ(batch->num_sprites, 3);
  EXPECT_EQ(batch->surf->CountVertices(), 12);
  EXPECT_EQ(batch->sprite_list.back(), again);
}

TEST_F(BatchSpriteTest, ABatchOfAThousandDrawsInOneCall) {
  // A 40 x 25 grid 30 units ahead, two units apart, the columns at odd x: yellow and red in turn.
  for (int i = 0; i < 1000; ++i) {
    TBatchSprite* member = Member(nullptr);
    PositionEntity(member, static_cast<float>(i % 40 - 20) * 2.0f + 1.0f,
                   static_cast<float>(i / 40 - 12) * 2.0f, 30, 0);
    ScaleSprite(member, 0.5f, 0.5f);
    EntityColor(member, 255, i % 2 == 0 ? 255 : 0, 0);
  }
  const int before = DrawCalls();
  RenderWorld();
  // The batch mesh and its invisible proxy sprite: one draw each.
  EXPECT_EQ(DrawCalls() - before, 2);
  EXPECT_EQ(TBatchSprite::BatchSpriteEntity(nullptr)->surf->CountTriangles(), 2000);
  // At a distance of 30 a unit is 256 / 60 pixels. Member 500 is at (1, 0), 501 at (3, 0) and
  // 540 at (1, 2); nothing lies between the columns.
  const auto at = [](float x, float y) {
    constexpr float UNIT = SIZE / 60.0f;
    return At(static_cast<int>(std::lround(x * UNIT)), static_cast<int>(std::lround(y * UNIT)));
  };
  const Rgba yellow{255, 255, 0, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};
  EXPECT_TRUE(NearColour(at(1, 0), yellow)) << ::testing::PrintToString(at(1, 0));
  EXPECT_TRUE(NearColour(at(3, 0), red)) << ::testing::PrintToString(at(3, 0));
  EXPECT_TRUE(NearColour(at(1, 2), yellow)) << ::testing::PrintToString(at(1, 2));
  EXPECT_TRUE(NearColour(at(0, 0), black)) << ::testing::PrintToString(at(0, 0));
}

TEST_F(BatchSpriteTest, QuadsFaceTheCameraRelativeToTheBatchOrigin) {
  TBatchSprite* member = Member(nullptr);
  PositionEntity(member, 3, 2, 10, 0);
  HandleSprite(member, 1, 0);
  RenderWorld();
  // The corners, in quad order (-1, -1), (-1, 1), (1, 1), (1, -1), moved left by the handle.
  EXPECT_NEAR(Corner(member, 0).x, 1.0f, 1e-5f);
  EXPECT_NEAR(Corner(member, 1).y, 3.0f, 1e-5f);
  EXPECT_NEAR(Corner(member, 2).x, 3.0f, 1e-5f);
  EXPECT_NEAR(Corner(member, 3).z, 10.0f, 1e-5f);
  TBatchSpriteMesh* batch = BatchSpriteEntity(member);
  EXPECT_FLOAT_EQ(MeshWidth(batch), 2.0f);
  EXPECT_FLOAT_EQ(batch->min_y, 1.0f);

  // Seen from the side, the quad turns with the camera: it now spans z, not x.
  PositionEntity(camera, 20, 2, 10, 0);
  RotateEntity(camera, 0, 90, 0, 0);
  RenderWorld();
  EXPECT_NEAR(Corner(member, 0).x, 3.0f, 1e-5f);
  EXPECT_NEAR(Corner(member, 0).z, 8.0f, 1e-4f);

  // Moving the batch moves the point members are drawn from; in free view mode too.
  BatchSpriteOrigin(member, 0, 0, 5);
  EXPECT_FLOAT_EQ(EntityZ(batch, 0), 5.0f);
  SpriteViewMode(member, TSprite::VIEW_FREE);
  PositionEntity(member, 3, 2, 10, 0);
  RenderWorld();
  EXPECT_NEAR(Corner(member, 0).z, 5.0f, 1e-5f);  // 10 from the world's origin, drawn 5 on
  EXPECT_NEAR(Corner(member, 0).x, 2.0f, 1e-5f);
}

TEST_F(BatchSpriteTest, ColourAlphaAndVisibilityReachTheQuad) {
  TBatchSprite* member = Member(nullptr);
  PositionEntity(member, 0, 0, 10, 0);
  EntityColor(member, 0, 255, 0);
  RenderWorld();
  EXPECT_TRUE(NearColour(At(0, 0), Rgba{0, 255, 0, 255})) << ::testing::PrintToString(At(0, 0));
  const TSurface* surface = BatchSpriteEntity(member)->surf;
  EXPECT_FLOAT_EQ(surface->VertexGreen(2), 255.0f);

  // Alpha 0 keeps the quad as it was last drawn, where it was.
  EntityAlpha(member, 0);
  PositionEntity(member, 5, 0, 10, 0);
  EntityColor(member, 255, 0, 0);
  RenderWorld();
  EXPECT_NEAR(Corner(member, 0).x, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(surface->VertexGreen(0), 255.0f);
  EXPECT_FLOAT_EQ(surface->VertexAlpha(0), 1.0f);

  // A hidden member is not seen; shown again, it is.
  EntityAlpha(member, 1);
  PositionEntity(member, 0, 0, 10, 0);
  HideEntity(member);
  RenderWorld();
  EXPECT_TRUE(NearColour(At(0, 0), Rgba{0, 0, 0, 255})) << ::testing::PrintToString(At(0, 0));
  ShowEntity(member);
  RenderWorld();
  EXPECT_TRUE(NearColour(At(0, 0), Rgba{255, 0, 0, 255})) << ::testing::PrintToString(At(0, 0));
}

TEST_F(BatchSpriteTest, TheLastMemberGoneEmptiesTheSurfaceAtTheNextDraw) {
  TBatchSprite* a = Member(nullptr);
  TBatchSprite* b = Member(nullptr);
  TBatchSpriteMesh* batch = BatchSpriteEntity(a);
  Free(a);
  Free(b);
  EXPECT_EQ(batch->surf->CountVertices(), 8);
  RenderWorld();
  EXPECT_EQ(batch->surf->CountVertices(), 0);
  EXPECT_TRUE(batch->free_stack.empty());
  EXPECT_EQ(Member(nullptr)->vertex_id, 0);
}

TEST_F(BatchSpriteTest, BatchesAreNumberedAndTexturedByNumber) {
  const size_t entities = TEntity::entity_list.size();
  TBatchSpriteMesh* third = CreateBatchMesh(3);
  EXPECT_EQ(TBatchSprite::batch_count, 3);
  EXPECT_EQ(third->id, 3);
  // Only the batch asked for is made (a batch mesh and its proxy sprite).
  EXPECT_EQ(TEntity::entity_list.size(), entities + 2);
  EXPECT_EQ(TBatchSprite::batch_meshes[1], nullptr);
  TBatchSpriteMesh* first = CreateBatchMesh(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(CreateBatchMesh(1), first);
  EXPECT_EQ(TBatchSprite::batch_meshes[2], nullptr);
  EXPECT_EQ(TEntity::entity_list.size(), entities + 4);
  EXPECT_EQ(BatchSpriteEntity(nullptr), third);
  // A member without a batch parent joins the highest batch; with one, that batch.
  EXPECT_EQ(BatchSpriteEntity(Member(nullptr)), third);
  EXPECT_EQ(BatchSpriteEntity(Member(first)), first);

  // Texturing batch 1 textures batch 1 (out of range: the highest). No file, no texture.
  EXPECT_EQ(LoadBatchTexture("missing.png", TEXTURE_COLOUR, 1), first);
  EXPECT_EQ(first->brush->blend, BLEND_ADD);
  EXPECT_EQ(third->brush->blend, BLEND_NONE);
  EXPECT_EQ(LoadBatchTexture("missing.png", TEXTURE_ALPHA, 9), third);
  EXPECT_EQ(third->brush->blend, BLEND_NONE);

  // Batch 0 means the highest.
  TPivot* holder = CreatePivot(nullptr);
  PositionEntity(holder, 0, 7, 0, 0);
  EXPECT_EQ(BatchSpriteParent(0, holder, 0), 0);
  EXPECT_EQ(third->GetParent(), holder);
  EXPECT_FLOAT_EQ(EntityY(third, 1), 7.0f);
  BatchSpriteParent(1, holder, 1);
  EXPECT_EQ(first->GetParent(), holder);
  EXPECT_FLOAT_EQ(EntityY(first, 0), -7.0f);  // kept where it was in the world
}

TEST_F(BatchSpriteTest, LargeBatchNumbersMakeOneBatchAndNumbersPastTheLastNone) {
  const size_t entities = TEntity::entity_list.size();
  TBatchSpriteMesh* batch = CreateBatchMesh(20000);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->id, 20000);
  EXPECT_EQ(TEntity::entity_list.size(), entities + 2);
  EXPECT_EQ(BatchSpriteEntity(Member(nullptr)), batch);
  EXPECT_EQ(CreateBatchMesh(TBatchSprite::MAX_BATCH_ID)->id, TBatchSprite::MAX_BATCH_ID);
  const size_t made = TEntity::entity_list.size();
  for (const int id : {TBatchSprite::MAX_BATCH_ID + 1, 2147483647}) {
    EXPECT_EQ(CreateBatchMesh(id), nullptr) << id;
  }
  EXPECT_EQ(TEntity::entity_list.size(), made);
  EXPECT_EQ(TBatchSprite::batch_count, TBatchSprite::MAX_BATCH_ID);
}

// A member scaled by -1 on one axis is drawn, not culled as a back face, whichever way it turns.
TEST_F(BatchSpriteTest, MirroredMembersAreDrawn) {
  TBatchSprite* member = Member(nullptr);
  PositionEntity(member, 0, 0, 10, 0);
  const Rgba white{255, 255, 255, 255};
  for (const auto& [x, y] : {std::pair{-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}}) {
    for (const int mode : {1, TSprite::VIEW_FREE}) {
      ScaleSprite(member, x, y);
      SpriteViewMode(member, mode);
      RenderWorld();
      EXPECT_TRUE(NearColour(At(0, 0), white))
          << "scaled " << x << ", " << y << " in view mode " << mode;
    }
  }
}

TEST_F(BatchSpriteTest, MembersUnderOtherParentsFollowThem) {
  TPivot* holder = CreatePivot(nullptr);
  PositionEntity(holder, 4, 0, 10, 0);
  TBatchSprite* member = Member(holder);
  EXPECT_EQ(member->GetParent(), holder);
  EXPECT_FLOAT_EQ(EntityX(member, 1), 4.0f);
  EXPECT_FLOAT_EQ(EntityX(member, 0), 0.0f);
  TurnEntity(member, 0, 10, 0, 0);  // rebuilt from its own fields: stays with the parent
  EXPECT_FLOAT_EQ(EntityX(member, 1), 4.0f);
  MoveEntity(holder, 0, 1, 0);
  RenderWorld();
  EXPECT_NEAR(Corner(member, 0).y, 0.0f, 1e-5f);
  EXPECT_NEAR(Corner(member, 0).x, 3.0f, 1e-5f);

  // Freeing the parent frees the member with it.
  std::erase(members, member);
  FreeEntity(holder);
  EXPECT_TRUE(BatchSpriteEntity(nullptr)->sprite_list.empty());
}

TEST_F(BatchSpriteTest, CopiesJoinTheBatchOfTheirSource) {
  TBatchSprite* member = Member(nullptr);
  PositionEntity(member, 1, 2, 3, 0);
  EntityColor(member, 10, 20, 30);
  RotateSprite(member, 45);
  EXPECT_EQ(member->Copy(), 0);
  auto* copy = dynamic_cast<TBatchSprite*>(CopyEntity(member, nullptr));
  ASSERT_NE(copy, nullptr);
  members.push_back(copy);
  EXPECT_EQ(BatchSpriteEntity(copy), BatchSpriteEntity(member));
  EXPECT_EQ(copy->vertex_id, 4);
  EXPECT_FLOAT_EQ(EntityZ(copy, 1), 3.0f);
  EXPECT_FLOAT_EQ(copy->brush->green, 20.0f / 255.0f);
  EXPECT_FLOAT_EQ(copy->angle, 45.0f);
  EXPECT_EQ(BatchSpriteEntity(member)->num_sprites, 2);
}

TEST_F(BatchSpriteTest, FreeingABatchFreesItsMembersAndItsNumberCanBeUsedAgain) {
  TPivot* holder = CreatePivot(nullptr);
  TBatchSprite* loose = Member(nullptr);
  Member(holder);
  TBatchSpriteMesh* batch = BatchSpriteEntity(loose);
  members.clear();  // freed with the batch
  FreeEntity(batch);
  EXPECT_EQ(TBatchSprite::batch_meshes[1], nullptr);
  EXPECT_EQ(BatchSpriteEntity(nullptr), nullptr);
  EXPECT_EQ(CountChildren(holder), 0);

  // Batch 1 is made again when asked for, empty.
  TBatchSprite* newcomer = Member(nullptr);
  TBatchSpriteMesh* again = BatchSpriteEntity(newcomer);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->id, 1);
  EXPECT_EQ(newcomer->vertex_id, 0);
  EXPECT_EQ(again->num_sprites, 1);
}

TEST_F(BatchSpriteTest, AProxyFreedFromOutsideIsMadeAgain) {
  TBatchSprite* member = Member(nullptr);
  PositionEntity(member, 0, 0, 10, 0);
  TBatchSpriteMesh* batch = BatchSpriteEntity(member);
  FreeEntity(batch->cam_sprite);
  RenderWorld();
  ASSERT_EQ(CountChildren(batch), 1);
  EXPECT_EQ(GetChild(batch, 1), batch->cam_sprite);
  RenderWorld();
  EXPECT_TRUE(NearColour(At(0, 0), Rgba{255, 255, 255, 255})) << ::testing::PrintToString(At(0, 0));
}

TEST_F(BatchSpriteTest, AFullBatchTakesNoMoreMembers) {
  for (int i = 0; i < TBatchSpriteMesh::MAX_SPRITES; ++i) ASSERT_NE(Member(nullptr), nullptr);
  TBatchSpriteMesh* batch = BatchSpriteEntity(nullptr);
  EXPECT_EQ(batch->surf->CountVertices(), 65536);
  EXPECT_EQ(Member(nullptr), nullptr);
  EXPECT_EQ(batch->num_sprites, TBatchSpriteMesh::MAX_SPRITES);
  // A freed quad makes room again.
  Free(members.back());
  EXPECT_NE(Member(nullptr), nullptr);
  EXPECT_EQ(Member(batch), nullptr);
}
