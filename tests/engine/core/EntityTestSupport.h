#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/TEntity.h"

// Base of entity tests: every entity a test creates is freed at its end, so each test starts
// from an empty world.
class EntityTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(TEntity::entity_list.empty()); }
  void TearDown() override {
    while (!TEntity::entity_list.empty()) TEntity::entity_list.front()->FreeEntity();
  }

  static TPivot* Pivot(TEntity* parent = nullptr) { return TPivot::CreatePivot(parent); }

  static std::vector<TEntity*> World() {
    return std::vector<TEntity*>(TEntity::entity_list.begin(), TEntity::entity_list.end());
  }
};

// Public-frame global position of an entity.
struct Position {
  float x, y, z;
};

inline Position GlobalPosition(TEntity* e) { return {e->EntityX(1), e->EntityY(1), e->EntityZ(1)}; }

#define EXPECT_POSITION_NEAR(entity, ex, ey, ez)                 \
  do {                                                          \
    const Position p_ = GlobalPosition(entity);                 \
    EXPECT_NEAR(p_.x, (ex), 1e-4f);                             \
    EXPECT_NEAR(p_.y, (ey), 1e-4f);                             \
    EXPECT_NEAR(p_.z, (ez), 1e-4f);                             \
  } while (0)
