/*
 * Checks how entities translate between the public frame and the internal one kept in their fields
 * and matrix, and how setters, getters and moves compose along parent chains. Internally, z
 * position and pitch are stored negated, so fields such as pz and rx carry the opposite sign of
 * what EntityZ and EntityPitch return. For position, rotation and scale, a final flag of 1 means
 * global in setters and getters alike, while 2 means global only for getters. The shared fixture
 * empties the world between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/TEntity.h"
#include "tests/engine/core/EntityTestSupport.h"

using EntityTransform = EntityTest;

TEST_F(EntityTransform, NewPivotHasTheIdentityOrItsParentsMatrix) {
  // A parentless pivot starts with the identity matrix, and a new child starts with its parent's
  // matrix, since its own local transform is the identity.
  TPivot* top = Pivot();
  EXPECT_EQ(top->EntityClass(), "Pivot");
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(top->mat.grid[i][j], i == j ? 1.0f : 0.0f);

  top->PositionEntity(1, 2, 3, 0);
  top->RotateEntity(10, 20, 30, 0);
  TPivot* child = Pivot(top);
  EXPECT_EQ(child->GetParent(), top);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(child->mat.grid[i][j], top->mat.grid[i][j]);
}

TEST_F(EntityTransform, PositionAndPitchAreNegatedInTheInternalFrame) {
  TPivot* e = Pivot();
  e->PositionEntity(1, 2, 3, 0);
  EXPECT_EQ(e->pz, -3.0f);
  // Translation lives in row 3 of the matrix, so grid[3][2] holds the internal, negated z.
  EXPECT_EQ(e->mat.grid[3][2], -3.0f);
  EXPECT_EQ(e->EntityZ(0), 3.0f);
  EXPECT_EQ(e->EntityZ(1), 3.0f);

  // A public pitch of 30 is stored as rx -30 and read back as 30, both locally and globally.
  e->RotateEntity(30, 0, 0, 0);
  EXPECT_EQ(e->rx, -30.0f);
  EXPECT_FLOAT_EQ(e->EntityPitch(0), 30.0f);
  EXPECT_NEAR(e->EntityPitch(1), 30.0f, 1e-4f);
  // Forward (public +z) now points downwards.
  TEntity::TFormVector(0, 0, 1, e, nullptr);
  // The forward vector (0, 0, 1) is transformed out of e's space with no destination entity and
  // read back through the static TFormed getters. Pitch 30 gives about y -0.5 and z 0.866.
  EXPECT_LT(TEntity::TFormedY(), -0.4f);
  EXPECT_GT(TEntity::TFormedZ(), 0.8f);
}

TEST_F(EntityTransform, GlobalAnglesReadBackFromTheMatrix) {
  const struct {
    float pitch, yaw, roll;
  } cases[] = {{0, 90, 0}, {0, -135, 0}, {0, 0, 45}, {20, 30, 40}, {-60, 170, -10}};
  // The cases include yaws past 90, negative pitch and roll, and all three angles at once, each
  // read back from the global matrix.
  for (const auto& c : cases) {
    TPivot* e = Pivot();
    e->RotateEntity(c.pitch, c.yaw, c.roll, 0);
    EXPECT_NEAR(e->EntityPitch(1), c.pitch, 1e-3f);
    EXPECT_NEAR(e->EntityYaw(1), c.yaw, 1e-3f);
    EXPECT_NEAR(e->EntityRoll(1), c.roll, 1e-3f);
    // Freed each pass, so every case starts with a single fresh pivot.
    e->FreeEntity();
  }
}

TEST_F(EntityTransform, GlobalPositionUnderATranslatedParent) {
  TPivot* parent = Pivot();
  parent->PositionEntity(10, 0, 0, 0);
  TPivot* child = Pivot(parent);
  // A global x of 0 under a parent at x 10 is stored as local px -10.
  child->PositionEntity(0, 0, 0, 1);
  EXPECT_EQ(child->px, -10.0f);
  EXPECT_EQ(child->EntityX(1), 0.0f);
}

TEST_F(EntityTransform, GlobalPositionAndTranslationUnderAScaledParent) {
  TPivot* parent = Pivot();
  parent->ScaleEntity(2, 2, 2, 0);
  TPivot* child = Pivot(parent);
  // A global x of 4 under a parent scaled by 2 is stored as local px 2.
  child->PositionEntity(4, 0, 0, 1);
  EXPECT_EQ(child->px, 2.0f);
  EXPECT_POSITION_NEAR(child, 4, 0, 0);
  // The global translation undoes only the parent's rotation, not its scale.
  child->TranslateEntity(4, 0, 0, 1);
  // The translation of 4 is added unscaled: px 2 + 4 = 6, which the parent's scale doubles to
  // world x 12.
  EXPECT_EQ(child->px, 6.0f);
  EXPECT_POSITION_NEAR(child, 12, 0, 0);
}

TEST_F(EntityTransform, GlobalPositionUnderARotatedScaledMovedParentLandsThere) {
  TPivot* grand = Pivot();
  grand->PositionEntity(5, -2, 7, 0);
  grand->RotateEntity(0, 40, 0, 0);
  grand->ScaleEntity(2, 2, 2, 0);
  TPivot* parent = Pivot(grand);
  parent->PositionEntity(1, 2, 3, 0);
  parent->RotateEntity(0, -70, 0, 0);
  TPivot* child = Pivot(parent);
  // Global placement undoes the whole chain, grand's move, yaw and scale and then parent's move
  // and yaw, so the child lands exactly on 3, 4, -5.
  child->PositionEntity(3, 4, -5, 1);
  EXPECT_POSITION_NEAR(child, 3, 4, -5);
  child->TranslateEntity(1, 0, 0, 1);  // rotation undone, scale not: 2 world units
  EXPECT_POSITION_NEAR(child, 5, 4, -5);
}

TEST_F(EntityTransform, MovesUnderAYawedParent) {
  TPivot* parent = Pivot();
  parent->RotateEntity(0, 90, 0, 0);
  TPivot* child = Pivot(parent);

  // Along the world's +z.
  child->TranslateEntity(0, 0, 1, 1);
  // A global translation ignores the parent's yaw of 90.
  EXPECT_POSITION_NEAR(child, 0, 0, 1);

  // Along the parent's +z, which points to world -x.
  child->PositionEntity(0, 0, 0, 0);
  // MoveEntity follows the child's own axes, which carry the parent's yaw.
  child->MoveEntity(0, 0, 1);
  EXPECT_POSITION_NEAR(child, -1, 0, 0);

  // The local translation also follows the parent's axes.
  child->PositionEntity(0, 0, 0, 0);
  child->TranslateEntity(0, 0, 1, 0);
  EXPECT_POSITION_NEAR(child, -1, 0, 0);
}

TEST_F(EntityTransform, MoveFollowsOwnRotationAndIgnoresOwnScale) {
  TPivot* e = Pivot();
  e->ScaleEntity(5, 5, 5, 0);
  e->RotateEntity(0, -90, 0, 0);  // forward now points to +x
  // The distance of 2 is not multiplied by the entity's scale of 5.
  e->MoveEntity(0, 0, 2);
  EXPECT_POSITION_NEAR(e, 2, 0, 0);
}

TEST_F(EntityTransform, TurnAddsToTheStoredAnglesWhateverTheFlag) {
  TPivot* parent = Pivot();
  parent->RotateEntity(10, 20, 30, 0);
  TPivot* a = Pivot(parent);
  TPivot* b = Pivot(parent);
  a->RotateEntity(5, 6, 7, 0);
  b->RotateEntity(5, 6, 7, 0);
  // The flag makes no difference: both calls add 3, 10, -4 to the stored 5, 6, 7, giving 8, 16, 3,
  // and leave equal matrices.
  a->TurnEntity(3, 10, -4, 0);
  b->TurnEntity(3, 10, -4, 1);
  for (TPivot* e : {a, b}) {
    EXPECT_FLOAT_EQ(e->EntityPitch(0), 8.0f);
    EXPECT_FLOAT_EQ(e->EntityYaw(0), 16.0f);
    EXPECT_FLOAT_EQ(e->EntityRoll(0), 3.0f);
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a->mat.Data()[i], b->mat.Data()[i]);
}

TEST_F(EntityTransform, GlobalRotationSubtractsTheParentsAngles) {
  TPivot* parent = Pivot();
  parent->RotateEntity(0, 30, 0, 0);
  TPivot* child = Pivot(parent);
  // A global yaw of 100 under a parent yawed 30 is stored as local yaw 70.
  child->RotateEntity(0, 100, 0, 1);
  EXPECT_FLOAT_EQ(child->ry, 70.0f);
  EXPECT_NEAR(child->EntityYaw(1), 100.0f, 1e-3f);
}

TEST_F(EntityTransform, GlobalScaleDividesByEveryAncestor) {
  TPivot* grand = Pivot();
  grand->ScaleEntity(2, 4, 8, 0);
  TPivot* parent = Pivot(grand);
  parent->ScaleEntity(3, 1, 0.5f, 0);
  TPivot* child = Pivot(parent);
  // Each axis is divided by every ancestor's scale: x is 6 / (2 * 3) = 1, y is 8 / (4 * 1) = 2, z
  // is 8 / (8 * 0.5) = 2.
  child->ScaleEntity(6, 8, 8, 1);
  EXPECT_FLOAT_EQ(child->sx, 1.0f);
  EXPECT_FLOAT_EQ(child->sy, 2.0f);
  EXPECT_FLOAT_EQ(child->sz, 2.0f);
  EXPECT_FLOAT_EQ(child->EntityScaleX(1), 6.0f);
  EXPECT_FLOAT_EQ(child->EntityScaleY(1), 8.0f);
  EXPECT_FLOAT_EQ(child->EntityScaleZ(0), 2.0f);
  // Only the flag value 1 is global for the scale getters and the setters.
  EXPECT_FLOAT_EQ(child->EntityScaleX(2), 1.0f);
}

TEST_F(EntityTransform, FlagTwoIsGlobalForGettersOnly) {
  TPivot* parent = Pivot();
  parent->PositionEntity(10, 0, 0, 0);
  TPivot* child = Pivot(parent);
  child->PositionEntity(1, 0, 0, 2);  // local
  EXPECT_EQ(child->px, 1.0f);
  // Getters treat 2 as global: 10 + 1 = 11.
  EXPECT_EQ(child->EntityX(2), 11.0f);  // global
  EXPECT_EQ(child->EntityX(0), 1.0f);
}

TEST_F(EntityTransform, ZeroScaleAncestorCollapsesTheAxisInsteadOfDividingByZero) {
  TPivot* parent = Pivot();
  parent->PositionEntity(1, 1, 1, 0);
  parent->ScaleEntity(0, 2, 2, 0);
  TPivot* child = Pivot(parent);
  // The parent's x scale is 0, so that axis cannot be divided. The child's x offset is expected to
  // be 0, with world x collapsing onto the parent's x of 1.
  child->PositionEntity(5, 5, 5, 1);
  child->ScaleEntity(3, 4, 4, 1);
  for (float v : {child->px, child->py, child->pz, child->sx, child->sy, child->sz})
    EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(child->px, 0.0f);
  EXPECT_POSITION_NEAR(child, 1, 5, 5);
  // The zero axis leaves the scale undivided at 3, while y is divided normally, 4 / 2 = 2.
  EXPECT_EQ(child->sx, 3.0f);
  EXPECT_EQ(child->sy, 2.0f);
}

TEST_F(EntityTransform, DescendantsFollowEveryChange) {
  TPivot* root = Pivot();
  TPivot* mid = Pivot(root);
  TPivot* leaf = Pivot(mid);
  leaf->PositionEntity(0, 0, 1, 0);
  mid->PositionEntity(0, 1, 0, 0);
  root->PositionEntity(10, 0, 0, 0);
  // root's x of 10, mid's y of 1 and leaf's z of 1 add up.
  EXPECT_POSITION_NEAR(leaf, 10, 1, 1);
  root->RotateEntity(0, 90, 0, 0);
  // The yaw of 90 turns the combined z offset of 1 into world -x: 10 - 1 = 9.
  EXPECT_POSITION_NEAR(leaf, 9, 1, 0);
  root->ScaleEntity(2, 2, 2, 0);
  // A scale of 2 doubles both offsets: x is 10 - 2 = 8, y is 2.
  EXPECT_POSITION_NEAR(leaf, 8, 2, 0);
}

TEST_F(EntityTransform, PointEntityFacesTheTarget) {
  TPivot* e = Pivot();
  TPivot* target = Pivot();
  e->PositionEntity(1, 1, 1, 0);
  const struct {
    float x, y, z, pitch, yaw;
  } cases[] = {{1, 1, 5, 0, 0}, {-3, 1, 1, 0, 90}, {5, 1, 1, 0, -90}, {-3, 1, 5, 0, 45},
               {1, -3, 5, 45, 0}, {1, 5, 5, -45, 0}};
  // e sits at 1, 1, 1. A target at -3, 1, 1 lies along -x, giving yaw 90, and one at 1, -3, 5 is
  // as far below as ahead, giving pitch 45.
  for (const auto& c : cases) {
    target->PositionEntity(c.x, c.y, c.z, 0);
    // The second argument, 15, is set as e's own roll.
    e->PointEntity(target, 15);
    EXPECT_NEAR(e->EntityPitch(1), c.pitch, 1e-3f) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(e->EntityYaw(1), c.yaw, 1e-3f);
    EXPECT_NEAR(e->EntityRoll(0), 15.0f, 1e-3f);
    // The bearings are what PointEntity sets, whatever the entity's own rotation.
    EXPECT_NEAR(e->DeltaYaw(target), c.yaw, 1e-3f);
    EXPECT_NEAR(e->DeltaPitch(target), c.pitch, 1e-3f);
  }
  e->PointEntity(nullptr, 0);  // nothing to face: unchanged
  EXPECT_NEAR(e->EntityRoll(0), 15.0f, 1e-3f);
}
