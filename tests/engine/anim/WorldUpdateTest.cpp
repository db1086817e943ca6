#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/anim/AnimTestSupport.h"

namespace {

class WorldUpdateTest : public AnimTest {
protected:
  // An animated mesh without bones over frames 0..10: enough for the playback arithmetic.
  static TMesh* Playing(int mode, float time, int dir = 1) {
    TMesh* mesh = CreateMesh(nullptr);
    mesh->anim = 1;
    mesh->anim_seqs_last[0] = 10;
    Animate(mesh, mode, 1, 0, 0);
    mesh->anim_time = time;
    mesh->anim_dir = dir;
    return mesh;
  }
};

TEST_F(WorldUpdateTest, EachModeAdvancesTheTimeByItsRule) {
  struct Case {
    const char* name;
    int mode;
    float time;
    int dir;
    float time_after;
    int dir_after;
    int mode_after;
    int update_after;
  };
  const std::vector<Case> cases = {
      {"loop wraps past the end", 1, 9.5f, 1, 0.5f, 1, 1, 1},
      {"loop within", 1, 3.0f, 1, 4.0f, 1, 1, 1},
      {"ping-pong turns at the end", 2, 9.5f, 1, 8.5f, -1, 2, 1},
      {"ping-pong turns at the start", 2, 0.5f, -1, 0.5f, 1, 2, 1},  // and goes on next time
      {"ping-pong backwards", 2, 5.0f, -1, 4.0f, -1, 2, 1},
      {"one shot stops at the end", 3, 9.5f, 1, 10.0f, 1, 0, 1},
      {"pose once", 0, 4.0f, 1, 4.0f, 1, 0, 0},
  };
  for (const Case& c : cases) {
    TMesh* mesh = Playing(c.mode, c.time, c.dir);
    UpdateWorld(1);
    EXPECT_FLOAT_EQ(mesh->anim_time, c.time_after) << c.name;
    EXPECT_EQ(mesh->anim_dir, c.dir_after) << c.name;
    EXPECT_EQ(mesh->anim_mode, c.mode_after) << c.name;
    EXPECT_EQ(mesh->anim_update, c.update_after) << c.name;
    EXPECT_EQ(mesh->anim_render, 1) << c.name;
    FreeEntity(mesh);
  }
}

TEST_F(WorldUpdateTest, OneShotPosesItsLastFrameOnceMoreThenStops) {
  TMesh* mesh = Load(TwoBoneModel(10));
  Animate(mesh, 3, 1, 0, 0);
  for (int update = 0; update < 11; ++update) UpdateWorld(1);
  EXPECT_EQ(Animating(mesh), 0);
  EXPECT_EQ(mesh->anim_update, 1);  // the last frame is posed by the next update
  EXPECT_NEAR(Deformed(mesh, 1).x, 1.0f, 1e-4f);
  UpdateWorld(1);
  EXPECT_EQ(mesh->anim_update, 0);
  mesh->anim_time = 3;  // no longer advanced or posed
  UpdateWorld(1);
  EXPECT_FLOAT_EQ(mesh->anim_time, 3.0f);
}

TEST_F(WorldUpdateTest, SpeedFactorZeroPosesWithoutAdvancing) {
  TMesh* mesh = Load(TwoBoneModel());
  Animate(mesh, 1, 2, 0, 0);
  mesh->anim_time = 20;
  UpdateWorld(0);
  EXPECT_FLOAT_EQ(mesh->anim_time, 20.0f);
  EXPECT_NEAR(Deformed(mesh, 1).x, 1.0f, 1e-4f);
}

TEST_F(WorldUpdateTest, ATransitionOfFiveStepsBlendsInQuartersThenPlaysFromTheFirstFrame) {
  TMesh* mesh = Load(TwoBoneModel());
  SetAnimTime(mesh, 20, 0);
  ExtractAnimSeq(mesh, 0, 10, 0);  // sequence 1, whose first keys hold upper at 0 degrees
  Animate(mesh, 1, 1, 1, 5);
  for (float blend : {0.25f, 0.5f, 0.75f, 1.0f}) {
    UpdateWorld(1);
    EXPECT_EQ(AnimTime(mesh), 0.0f);
    EXPECT_EQ(Animating(mesh), 1);
    // Upper turns from 90 degrees towards 0: its tip vertex moves along the unit circle.
    EXPECT_NEAR(Deformed(mesh, 1).x, std::sin((1.0f - blend) * 3.14159265f / 2.0f), 1e-4f) << blend;
  }
  EXPECT_FLOAT_EQ(mesh->anim_time, 0.0f);  // reset to the first frame of sequence 1
  UpdateWorld(1);
  EXPECT_EQ(mesh->anim_trans, 0);
  EXPECT_FLOAT_EQ(mesh->anim_time, 1.0f);
  EXPECT_FLOAT_EQ(AnimTime(mesh), 1.0f);
}

TEST_F(WorldUpdateTest, ClearWorldFreesEveryEntityOnceAndOnlyWhenAsked) {
  TPivot* pivot = CreatePivot(nullptr);
  CreatePivot(pivot);
  Load(TwoBoneModel());
  const size_t entities = TEntity::entity_list.size();
  ClearWorld(0, 1, 0);
  EXPECT_EQ(TEntity::entity_list.size(), entities);
  ClearWorld(1, 0, 0);
  EXPECT_TRUE(TEntity::entity_list.empty());
  CreatePivot(nullptr);  // the world is ready for a new scene
  EXPECT_EQ(TEntity::entity_list.size(), 1u);
}

}  // namespace
