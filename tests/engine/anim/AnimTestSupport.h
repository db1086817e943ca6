#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"
#include "tools/b3dgen/B3dWriter.h"

// Base of the animation tests: every test starts from an empty world and leaves one behind.
class AnimTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(TEntity::entity_list.empty()); }
  void TearDown() override { ClearWorld(1, 0, 0); }

  // Loads a model from its bytes, as a file named "test.b3d".
  static TMesh* LoadBytes(const std::vector<uint8_t>& bytes) {
    BinaryStream stream(ByteBlock::CopyOf(bytes.data(), bytes.size()));
    return TModel::LoadAnimB3D(stream, "test.b3d", nullptr);
  }
  static TMesh* Load(const B3dWriter& model) { return LoadBytes(model.Write()); }
};

// A straight vertical pair of bones under a mesh at the origin: "lower" at (0, 0, 0) and its
// child "upper" at (0, 1, 0). Vertices, weights and the frames 0..20:
//   0 (0, 0.5, 0)  lower 1        - never moves
//   1 (0, 2, 0)    upper 1        - turns with upper about (0, 1, 0)
//   2 (0, 2, 0)    lower .5, upper .5  - half-way between both
// Keys of upper: rotations about +z, 0 degrees at frame 0 and 90 at frame 20, which take the
// offset (0, 1, 0) to (sin a, cos a, 0). Lower has no keys.
B3dWriter TwoBoneModel(int frames = 20);
// The turn of `upper` in the two-bone model, in degrees, at `frame`.
inline float UpperTurnAt(float frame) { return 90.0f * frame / 20.0f; }

// The deformed position of vertex `vid` of the first animated surface (public frame).
struct Point {
  float x, y, z;
};
Point Deformed(TMesh* mesh, int vid);
