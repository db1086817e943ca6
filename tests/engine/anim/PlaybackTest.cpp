#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float PI = 3.14159265358979f;

class PlaybackTest : public AnimTest {};

// Where the two-bone model's vertices 1 (upper only) and 2 (half lower, half upper) are when
// upper has turned `degrees` about +z.
void ExpectPose(TMesh* mesh, float degrees) {
  const float a = degrees * PI / 180.0f;
  const Point upper_only = Deformed(mesh, 1), blended = Deformed(mesh, 2), still = Deformed(mesh, 0);
  EXPECT_NEAR(upper_only.x, std::sin(a), 1e-4f) << degrees;
  EXPECT_NEAR(upper_only.y, 1.0f + std::cos(a), 1e-4f) << degrees;
  EXPECT_NEAR(upper_only.z, 0.0f, 1e-4f) << degrees;
  EXPECT_NEAR(blended.x, 0.5f * std::sin(a), 1e-4f) << degrees;
  EXPECT_NEAR(blended.y, 0.5f * 2.0f + 0.5f * (1.0f + std::cos(a)), 1e-4f) << degrees;
  EXPECT_NEAR(still.x, 0.0f, 1e-6f);
  EXPECT_NEAR(still.y, 0.5f, 1e-6f);
}

TEST_F(PlaybackTest, SkinnedVerticesFollowTheirBonesAtTheFirstMiddleAndLastFrames) {
  TMesh* mesh = Load(TwoBoneModel());
  EXPECT_EQ(AnimLength(mesh), 20);
  for (float frame : {0.0f, 10.0f, 20.0f, 5.0f}) {
    TAnimation::AnimateMesh(mesh, frame, 0, 20);
    ExpectPose(mesh, UpperTurnAt(frame));
  }
  EXPECT_EQ(mesh->anim_render, 1);
  // Bones are entities: the turned bone's world matrix carries what is attached to it.
  TPivot* tip = TPivot::CreatePivot(mesh->bones[1]);
  tip->PositionEntity(0, 1, 0, 0);
  TAnimation::AnimateMesh(mesh, 20, 0, 20);
  EXPECT_NEAR(tip->EntityX(1), 1.0f, 1e-4f);
  EXPECT_NEAR(tip->EntityY(1), 1.0f, 1e-4f);
}

TEST_F(PlaybackTest, SetAnimTimeWrapsIntoTheSequenceAndStopsPlayback) {
  TMesh* mesh = Load(TwoBoneModel());
  Animate(mesh, 1, 1, 0, 0);
  SetAnimTime(mesh, 25, 0);
  ExpectPose(mesh, UpperTurnAt(5));
  EXPECT_FLOAT_EQ(mesh->anim_time, 5.0f);
  EXPECT_FLOAT_EQ(AnimTime(mesh), 5.0f);
  EXPECT_EQ(mesh->anim_mode, -1);
  EXPECT_EQ(mesh->anim_update, 0);
  EXPECT_EQ(Animating(mesh), 0);
  SetAnimTime(mesh, -5, 0);
  ExpectPose(mesh, UpperTurnAt(15));
  SetAnimTime(mesh, 1e30f, 0);  // far out: still one step, still within the sequence
  EXPECT_GE(mesh->anim_time, 0.0f);
  EXPECT_LE(mesh->anim_time, 20.0f);
}

TEST_F(PlaybackTest, BonesWithoutKeysKeepTheirRestPose) {
  // Upper rests turned 90 degrees about +z and moved up by 1, with no keys at all: skinning must
  // leave every vertex where the file put it.
  B3dWriter model = TwoBoneModel();
  B3dWriter::Node& upper = model.nodes[0].children[0].children[0];
  upper.keys.clear();
  upper.rotation = B3dWriter::AxisAngle(0, 0, 1, 90);
  TMesh* mesh = Load(model);
  TAnimation::AnimateMesh(mesh, 7, 0, 20);
  for (int vid = 0; vid < 3; ++vid) {
    EXPECT_NEAR(Deformed(mesh, vid).x, mesh->GetSurface(1)->VertexX(vid), 1e-5f) << vid;
    EXPECT_NEAR(Deformed(mesh, vid).y, mesh->GetSurface(1)->VertexY(vid), 1e-5f) << vid;
  }
  EXPECT_NEAR(mesh->bones[1]->EntityRoll(0), mesh->bones[1]->n_rz, 1e-4f);
}

// Keys only inside the range: lower moves x from 0 (frame 2) to 10 (frame 8), upper turns from
// 0 to 90 degrees over the same frames. Outside them the nearest key holds.
TEST_F(PlaybackTest, BeforeTheFirstKeyAndAfterTheLastTheNearestKeyHolds) {
  B3dWriter model = TwoBoneModel(10);
  B3dWriter::Node& lower = model.nodes[0].children[0];
  B3dWriter::Node& upper = lower.children[0];
  upper.keys[0].keys = {{2, {}, {1, 1, 1}, B3dWriter::AxisAngle(0, 0, 1, 0)},
                        {8, {}, {1, 1, 1}, B3dWriter::AxisAngle(0, 0, 1, 90)}};
  B3dWriter::Keys slide;
  slide.flags = B3dWriter::Keys::POSITION;
  slide.keys = {{2, {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0}}, {8, {10, 0, 0}, {1, 1, 1}, {1, 0, 0, 0}}};
  lower.keys = {slide};
  TMesh* mesh = Load(model);
  struct Case {
    float frame, x, degrees;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1.5f, 0, 0}, Case{3.5f, 2.5f, 22.5f}, Case{5, 5, 45}, Case{9, 10, 90},
                        Case{10, 10, 90}}) {
    TAnimation::AnimateMesh(mesh, c.frame, 0, 10);
    EXPECT_NEAR(Deformed(mesh, 0).x, c.x, 1e-4f) << c.frame;
    EXPECT_NEAR(Deformed(mesh, 1).x, c.x + std::sin(c.degrees * PI / 180.0f), 1e-4f) << c.frame;
    EXPECT_NEAR(Deformed(mesh, 1).y, 1.0f + std::cos(c.degrees * PI / 180.0f), 1e-4f) << c.frame;
  }
}

// A quad on bone "turn", which turns 90 degrees about y by frame 10; its last corner is held
// half by "turn" and half by "still", which has no keys.
TEST_F(PlaybackTest, NormalsTurnWithTheirBones) {
  B3dWriter::Mesh quad;
  quad.vertex_flags = B3dWriter::Mesh::NORMALS;
  for (const auto& position : {std::array<float, 3>{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}) {
    B3dWriter::Vertex v;
    v.position = position;
    v.normal = {0, 0, -1};
    quad.vertices.push_back(v);
  }
  quad.triangles.push_back({-1, {{0, 1, 2}, {0, 2, 3}}});
  B3dWriter::Node turn, still;
  turn.name = "turn";
  turn.bone = std::vector<B3dWriter::Weight>{{0, 1}, {1, 1}, {2, 1}, {3, 0.5f}};
  B3dWriter::Keys turning;
  turning.flags = B3dWriter::Keys::ROTATION;
  turning.keys = {{0, {}, {1, 1, 1}, B3dWriter::AxisAngle(0, 1, 0, 0)},
                  {10, {}, {1, 1, 1}, B3dWriter::AxisAngle(0, 1, 0, 90)}};
  turn.keys = {turning};
  still.name = "still";
  still.bone = std::vector<B3dWriter::Weight>{{3, 0.5f}};
  B3dWriter model;
  model.nodes.push_back({});
  model.nodes[0].name = "quad";
  model.nodes[0].mesh = quad;
  model.nodes[0].anim = B3dWriter::Anim{0, 10, 30};
  model.nodes[0].children = {turn, still};
  TMesh* mesh = Load(model);
  const TSurface& animated = *mesh->anim_surf_list.front();
  auto normal = [&](int vid) {
    return TVector{animated.VertexNX(vid), animated.VertexNY(vid), animated.VertexNZ(vid)};
  };

  SetAnimTime(mesh, 10, 0);
  // The turned face's normal: perpendicular to the rest normal, and along the normal of the
  // triangle the skinned corners now make (the rest normal is along the rest triangle's).
  const Point a = Deformed(mesh, 0), b = Deformed(mesh, 1), c = Deformed(mesh, 2);
  TVector face = TVector{b.x - a.x, b.y - a.y, b.z - a.z}.Cross(TVector{c.x - a.x, c.y - a.y, c.z - a.z});
  face.Normalize();
  const TVector rest_face = TVector{2, 0, 0}.Cross(TVector{2, 2, 0});
  const float side = rest_face.z < 0 ? 1.0f : -1.0f;  // the rest normal (0, 0, -1) against it
  for (int vid = 0; vid < 3; ++vid) {
    EXPECT_NEAR(normal(vid).Dot(TVector{0, 0, -1}), 0.0f, 1e-5f) << vid;
    EXPECT_NEAR(normal(vid).Dot(face) * side, 1.0f, 1e-5f) << vid;
  }
  // Half turned: half-way between both, and of unit length again.
  EXPECT_NEAR(normal(3).Length(), 1.0f, 1e-5f);
  EXPECT_NEAR(normal(3).Dot(TVector{0, 0, -1}), std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(normal(3).Dot(normal(0)), std::sqrt(0.5f), 1e-5f);
  SetAnimTime(mesh, 0, 0);
  EXPECT_NEAR(normal(0).z, -1.0f, 1e-6f);
}

// Freeing a bone, or an entity that holds bones, empties their slots: the vertices' bone
// numbers keep naming the same bones, and what the freed bone held stays at rest.
TEST_F(PlaybackTest, FreeingABoneEmptiesItsSlotAndTheRestPlaysOn) {
  TMesh* mesh = Load(TwoBoneModel());
  TBone* lower = mesh->bones[0];
  FreeEntity(FindChild(mesh, "upper"));
  ASSERT_EQ(mesh->bones.size(), 2u);
  EXPECT_EQ(mesh->bones[0], lower);
  EXPECT_EQ(mesh->bones[1], nullptr);
  Animate(mesh, 1, 1, 0, 0);
  for (int update = 0; update < 25; ++update) UpdateWorld(1);
  EXPECT_NEAR(Deformed(mesh, 1).x, 0.0f, 1e-5f);
  EXPECT_NEAR(Deformed(mesh, 1).y, 2.0f, 1e-5f);

  auto* copy = dynamic_cast<TMesh*>(CopyEntity(mesh, nullptr));
  ASSERT_EQ(copy->bones.size(), 2u);
  EXPECT_NE(copy->bones[0], nullptr);
  EXPECT_NE(copy->bones[0], lower);
  EXPECT_EQ(copy->bones[1], nullptr);
  SetAnimTime(copy, 10, 0);

  // Bones below a pivot that is freed: the walk up from each bone passes entities being freed.
  B3dWriter model = TwoBoneModel();
  B3dWriter::Node joints;
  joints.name = "joints";
  joints.children = {model.nodes[0].children[0]};
  model.nodes[0].children = {joints};
  TMesh* other = Load(model);
  ASSERT_EQ(other->bones.size(), 2u);
  FreeEntity(FindChild(other, "joints"));
  EXPECT_EQ(other->bones[0], nullptr);
  EXPECT_EQ(other->bones[1], nullptr);
  Animate(other, 2, 1, 0, 0);
  for (int update = 0; update < 25; ++update) UpdateWorld(1);
  ClearWorld(1, 0, 0);
  EXPECT_TRUE(TEntity::entity_list.empty());
}

TEST_F(PlaybackTest, TransitionsBlendFromThePoseHeldWhenTheyBegan) {
  TMesh* mesh = Load(TwoBoneModel());
  SetAnimTime(mesh, 20, 0);  // upper at 90 degrees
  ExtractAnimSeq(mesh, 0, 0, 0);  // sequence 1: frame 0 alone, upper at 0 degrees
  TAnimation::AnimateMesh2(mesh, 0.5f, 0, 0);
  ExpectPose(mesh, 45.0f);
  TAnimation::AnimateMesh2(mesh, 1.0f, 0, 0);
  ExpectPose(mesh, 0.0f);
}

TEST_F(PlaybackTest, ExtractedSequencesCountFromTheStartOfTheirSource) {
  TMesh* mesh = CreateMesh(nullptr);
  mesh->anim_seqs_last[0] = 40;
  EXPECT_EQ(ExtractAnimSeq(mesh, 21, 40, 0), 1);
  EXPECT_EQ(ExtractAnimSeq(mesh, 5, 10, 1), 2);
  EXPECT_EQ(mesh->anim_seqs_first[2], 26);
  EXPECT_EQ(mesh->anim_seqs_last[2], 31);
  Animate(mesh, 1, 1, 2, 0);
  EXPECT_EQ(AnimSeq(mesh), 2);
  EXPECT_EQ(AnimLength(mesh), 5);
  // A sequence that does not exist changes nothing.
  EXPECT_EQ(ExtractAnimSeq(mesh, 0, 1, 7), 0);
  Animate(mesh, 1, 1, 9, 0);
  EXPECT_EQ(AnimSeq(mesh), 2);
}

TEST_F(PlaybackTest, ExtractingARangeThatEndsBeforeItStartsChangesNothing) {
  TMesh* mesh = CreateMesh(nullptr);
  mesh->anim_seqs_last[0] = 400;
  EXPECT_EQ(ExtractAnimSeq(mesh, 300, 100, 0), 0);
  EXPECT_EQ(mesh->no_seqs, 0);
  EXPECT_EQ(mesh->anim_seqs_first.size(), 1u);
  // One frame is a range; it is the sequence a still pose is played from.
  EXPECT_EQ(ExtractAnimSeq(mesh, 300, 300, 0), 1);
  Animate(mesh, 1, 1, 1, 0);
  EXPECT_EQ(AnimLength(mesh), 0);
}

TEST_F(PlaybackTest, LoadAnimSeqAppendsTheKeysOfBonesWithTheSameName) {
  TempDir dir;
  // A second file moving upper only over 10 frames, and a third moving lower only.
  B3dWriter upper_only = TwoBoneModel(10);
  upper_only.nodes[0].children[0].name = "other";
  B3dWriter lower_only = TwoBoneModel(10);
  B3dWriter::Node& upper = lower_only.nodes[0].children[0].children[0];
  upper.name = "other";
  lower_only.nodes[0].children[0].keys = upper.keys;
  const std::string second = dir.Write("second.b3d", upper_only.Write());
  const std::string third = dir.Write("third.b3d", lower_only.Write());
  TMesh* mesh = Load(TwoBoneModel());
  TBone* lower_bone = mesh->bones[0];
  TBone* upper_bone = mesh->bones[1];

  EXPECT_EQ(LoadAnimSeq(mesh, second), 1);
  EXPECT_EQ(mesh->anim_seqs_first[1], 20);
  EXPECT_EQ(mesh->anim_seqs_last[1], 30);
  EXPECT_EQ(mesh->anim_seqs_last[0], 30);
  EXPECT_EQ(upper_bone->keys->frames, 30);
  EXPECT_EQ(upper_bone->keys->flags.size(), 31u);
  EXPECT_EQ(lower_bone->keys->flags.size(), 21u);  // not in the file: its table stays short
  SetAnimTime(mesh, 5, 1);                          // frame 25, past lower's table
  ExpectPose(mesh, 45.0f);

  EXPECT_EQ(LoadAnimSeq(mesh, third), 2);
  // Lower's table is padded to where the new sequence starts, so its keys land at 30..40.
  ASSERT_EQ(lower_bone->keys->flags.size(), 41u);
  EXPECT_EQ(lower_bone->keys->flags[30], TAnimationKeys::ROTATION);
  EXPECT_EQ(lower_bone->keys->flags[40], TAnimationKeys::ROTATION);
  EXPECT_EQ(lower_bone->keys->flags[29], 0);

  const size_t entities = TEntity::entity_list.size();
  EXPECT_EQ(LoadAnimSeq(mesh, dir.Path().string() + "/missing.b3d"), 0);
  B3dWriter still = TwoBoneModel();
  still.nodes[0].anim.reset();
  still.nodes[0].children[0].children[0].keys.clear();
  EXPECT_EQ(LoadAnimSeq(mesh, dir.Write("still.b3d", still.Write())), 0);
  EXPECT_EQ(mesh->no_seqs, 2);
  EXPECT_EQ(TEntity::entity_list.size(), entities);
}

TEST_F(PlaybackTest, NormaliseWeightsRescalesOnlySumsNoticeablyOffOne) {
  TMesh* mesh = Load(TwoBoneModel());
  TSurface* animated = mesh->anim_surf_list.front();
  animated->vert_weight1 = {0.2f, 0.995f, 0.0f, 0.0f};
  animated->vert_weight2 = {0.2f, 0.0f, 0.0f, 0.0f};
  TAnimation::NormaliseWeights(mesh);
  EXPECT_FLOAT_EQ(animated->vert_weight1[0], 0.5f);
  EXPECT_FLOAT_EQ(animated->vert_weight2[0], 0.5f);
  EXPECT_FLOAT_EQ(animated->vert_weight1[1], 0.995f);
  EXPECT_FLOAT_EQ(animated->vert_weight1[2], 0.0f);
}

// A bone's matrix relative to the mesh goes through its parent's only while that parent is a
// bone: moved under the mesh itself, upper poses alone; moved back, through lower again; a copy
// chains as its source does.
TEST_F(PlaybackTest, ABonePosesThroughItsParentOnlyWhileThatIsABone) {
  B3dWriter model = TwoBoneModel();
  B3dWriter::Keys lean;  // lower leans, so that going through it shows
  lean.flags = B3dWriter::Keys::ROTATION;
  lean.keys = {{0, {}, {1, 1, 1}, B3dWriter::AxisAngle(1, 0, 0, 30)}};
  model.nodes[0].children[0].keys = {lean};
  TMesh* mesh = Load(model);
  TBone* lower = mesh->bones[0];
  TBone* upper = mesh->bones[1];
  auto expect_equal = [](const TMatrix& actual, const TMatrix& expected, const char* what) {
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) EXPECT_EQ(actual.grid[i][j], expected.grid[i][j]) << what << " " << i << j;
    }
  };

  EntityParent(upper, mesh, 0);
  SetAnimTime(mesh, 10, 0);
  const TMatrix alone = upper->mat2;
  EntityParent(upper, lower, 0);
  EntityParent(lower, upper, 0);  // refused: lower would become its own ancestor
  SetAnimTime(mesh, 10, 0);
  TMatrix through_lower = lower->mat2;
  through_lower.Multiply(alone);
  expect_equal(upper->mat2, through_lower, "moved back");
  EXPECT_NE(upper->mat2.grid[3][2], alone.grid[3][2]);

  auto* copy = dynamic_cast<TMesh*>(CopyEntity(mesh, nullptr));
  SetAnimTime(copy, 10, 0);
  expect_equal(copy->bones[1]->mat2, upper->mat2, "copy");
}

// A pose gives each bone the angles of its rotation, also when the bone was turned by hand
// since the same frame was last posed.
TEST_F(PlaybackTest, APoseSetsTheBonesAnglesWhereverTheyWereTurned) {
  TMesh* mesh = Load(TwoBoneModel());
  TBone* upper = mesh->bones[1];
  SetAnimTime(mesh, 10, 0);
  const float pitch = EntityPitch(upper, 0), yaw = EntityYaw(upper, 0), roll = EntityRoll(upper, 0);
  EXPECT_NEAR(std::fabs(roll), UpperTurnAt(10), 1e-3f);
  RotateEntity(upper, 5, 6, 7, 0);
  SetAnimTime(mesh, 10, 0);
  EXPECT_EQ(EntityPitch(upper, 0), pitch);
  EXPECT_EQ(EntityYaw(upper, 0), yaw);
  EXPECT_EQ(EntityRoll(upper, 0), roll);
}

TEST(AnimationKeysTest, CopyIsDeepAndFullLength) {
  TAnimationKeys fresh;
  EXPECT_EQ(fresh.frames, 0);
  EXPECT_EQ(fresh.Entries(), 1);
  TAnimationKeys keys(30);
  keys.qx[30] = 0.25f;
  std::unique_ptr<TAnimationKeys> copy(keys.Copy());
  EXPECT_EQ(copy->frames, 30);
  EXPECT_EQ(copy->Entries(), 31);
  copy->qx[30] = 0.5f;
  EXPECT_FLOAT_EQ(keys.qx[30], 0.25f);
}

}  // namespace
