#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/api/tarvik.h"

// Base of the collision and pick tests: every entity a test made is freed at its end, with the
// collision rules and the pick list, so each test starts from an empty world.
class WorldTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(TEntity::entity_list.empty()); }
  void TearDown() override {
    while (!TEntity::entity_list.empty()) TEntity::entity_list.front()->FreeEntity();
    ClearCollisions();
    TPick::ClearPickList();
  }
};

// Adds the quad p0 p1 p2 p3 as the triangles (p0, p1, p2) and (p0, p2, p3); its front is the side
// (p1 - p0) x (p2 - p0) points to.
inline void AddQuad(TSurface* surface, const TVector& p0, const TVector& p1, const TVector& p2,
                    const TVector& p3) {
  const int first = surface->CountVertices();
  for (const TVector& p : {p0, p1, p2, p3}) surface->AddVertex(p.x, p.y, p.z, 0, 0, 0);
  surface->AddTriangle(first, first + 1, first + 2);
  surface->AddTriangle(first, first + 2, first + 3);
}

// A new top-level mesh of one surface holding one quad.
inline TMesh* QuadMesh(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& p3) {
  TMesh* mesh = CreateMesh(nullptr);
  AddQuad(CreateSurface(mesh, nullptr), p0, p1, p2, p3);
  return mesh;
}

// A 20 x 20 wall across the z axis at `z`, facing -z (towards the origin).
inline TMesh* WallFacingBack(float z) {
  return QuadMesh({-10, -10, z}, {-10, 10, z}, {10, 10, z}, {10, -10, z});
}

// A 20 x 20 floor at height `y`, facing up, centred on x = z = 0.
inline TMesh* Floor(float y) {
  return QuadMesh({-10, y, -10}, {-10, y, 10}, {10, y, 10}, {10, y, -10});
}
