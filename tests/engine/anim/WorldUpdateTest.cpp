#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// Steps the rules above do not cover: whole lengths wrapped in either direction, a negative
// speed playing backwards from the last frame, steps that are not numbers ignored.
TEST_F(WorldUpdateTest, EveryStepLandsWithinTheSequence) {
  struct Case {
    const char* name;
    int mode;
    float speed;
    int updates;
    float time_after;
    int mode_after;
  };
  const float nan = std::nanf("");
  const std::vector<Case> cases = {
      {"loop backwards from the last frame", 1, -1, 3, 7, 1},
      {"loop backwards through the start", 1, -3, 4, 8, 1},
      {"loop step of two and a half lengths", 1, 25, 1, 5, 1},
      {"ping-pong step longer than the sequence", 2, 15, 1, 5, 2},
      {"ping-pong step of whole round trips", 2, 40, 3, 0, 2},
      {"ping-pong backwards bounces at the start", 2, -4, 3, 2, 2},
      {"one shot backwards ends at the first frame", 3, -4, 3, 0, 0},
      {"one shot step past the end", 3, 25, 1, 10, 0},
      {"speed that is not a number", 1, nan, 3, 0, 1},
      {"infinite speed", 3, std::numeric_limits<float>::infinity(), 3, 0, 3},
  };
  for (const Case& c : cases) {
    TMesh* mesh = Playing(c.mode, 0);
    Animate(mesh, c.mode, c.speed, 0, 0);
    for (int update = 0; update < c.updates; ++update) UpdateWorld(1);
    EXPECT_FLOAT_EQ(mesh->anim_time, c.time_after) << c.name;
    EXPECT_EQ(mesh->anim_mode, c.mode_after) << c.name;
    FreeEntity(mesh);
  }

  // A world step that is not a number changes no time, and the next one goes on from there.
  TMesh* mesh = Playing(1, 4);
  UpdateWorld(nan);
  EXPECT_FLOAT_EQ(mesh->anim_time, 4.0f);
  UpdateWorld(1);
  EXPECT_FLOAT_EQ(mesh->anim_time, 5.0f);

  // A sequence of one frame holds it in every mode.
  ExtractAnimSeq(mesh, 4, 4, 0);
  for (int mode : {1, 2, 3}) {
    Animate(mesh, mode, 1, 1, 0);
    for (int update = 0; update < 5; ++update) UpdateWorld(1);
    EXPECT_FLOAT_EQ(mesh->anim_time, 4.0f) << mode;
    EXPECT_FLOAT_EQ(AnimTime(mesh), 0.0f) << mode;
  }
}

// Playback of a sequence that starts past frame 0 starts at its first frame, with or without a
// transition of a single update (which has no step in between).
TEST_F(WorldUpdateTest, PlaybackStartsAtTheFirstFrameOfTheSequence) {
  // Upper keyed at every frame, so that a sequence cut from the middle has keys of its own.
  B3dWriter model = TwoBoneModel();
  std::vector<B3dWriter::Key>& keys = model.nodes[0].children[0].children[0].keys[0].keys;
  keys.clear();
  for (int frame = 0; frame <= 20; ++frame) {
    keys.push_back({frame, {}, {1, 1, 1}, B3dWriter::AxisAngle(0, 0, 1, UpperTurnAt(static_cast<float>(frame)))});
  }
  for (int trans : {0, 1}) {
    TMesh* mesh = Load(model);
    const int seq = ExtractAnimSeq(mesh, 5, 10, 0);
    Animate(mesh, 1, 1, seq, trans);
    UpdateWorld(1);
    EXPECT_NEAR(Deformed(mesh, 1).x, std::sin(UpperTurnAt(5) * 3.14159265f / 180.0f), 1e-4f) << trans;
    EXPECT_FLOAT_EQ(AnimTime(mesh), 1.0f) << trans;
    UpdateWorld(1);
    EXPECT_NEAR(Deformed(mesh, 1).x, std::sin(UpperTurnAt(6) * 3.14159265f / 180.0f), 1e-4f) << trans;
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
