/*
 * Loads the models made by DemoModels through the engine's B3D loader and checks their surfaces,
 * bones, animation length and vertex weights. LoadModel serialises a model with B3dWriter::Write
 * and reads it back from memory, and each test calls ClearWorld afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"
#include "tools/b3dgen/DemoModels.h"

namespace {

// Round-trips through the byte form, so these checks cover the writer and the loader together.
TMesh* LoadModel(const B3dWriter& model) {
  const std::vector<uint8_t> bytes = model.Write();
  BinaryStream stream(ByteBlock::CopyOf(bytes.data(), bytes.size()));
  return TModel::LoadAnimB3D(stream, "model.b3d", nullptr);
}

// Every skinned vertex is fully held: its weights add up to 1.
void ExpectWeightsSumToOne(const TMesh& mesh) {
  for (const TSurface* animated : mesh.anim_surf_list) {
    for (int vid = 0; vid < animated->no_verts; ++vid) {
      const auto i = static_cast<size_t>(vid);
      // The tolerance of 1e-5 allows for float rounding in the sum of the four weights.
      EXPECT_NEAR(animated->vert_weight1[i] + animated->vert_weight2[i] + animated->vert_weight3[i] +
                      animated->vert_weight4[i], 1.0f, 1e-5f) << vid;
    }
  }
}

TEST(DemoModelsTest, TheArmIsThreeBandsOnAChainOfThreeBones) {
  TMesh* arm = LoadModel(DemoModels::Arm());
  EXPECT_EQ(arm->CountSurfaces(), 3);
  ASSERT_EQ(arm->bones.size(), 3u);
  EXPECT_EQ(arm->bones[2]->EntityName(), "hand");
  EXPECT_EQ(arm->bones[2]->GetParent(), arm->bones[1]);
  // The first animation sequence's last frame is 60.
  EXPECT_EQ(arm->anim_seqs_last[0], 60);
  ExpectWeightsSumToOne(*arm);
  ClearWorld(1, 0, 0);
}

TEST(DemoModelsTest, TheTentacleHasTheBenchmarksSizeAndFourWeightsAVertex) {
  TMesh* tentacle = LoadModel(DemoModels::Tentacle(250, 40, 30));
  // 10000 equals 250 × 40, the first two arguments multiplied.
  EXPECT_EQ(tentacle->CountVertices(), 10000);
  EXPECT_EQ(tentacle->bones.size(), 30u);
  const TSurface* animated = tentacle->anim_surf_list.front();
  // Only every 97th vertex is sampled; a nonzero fourth bone number shows that a fourth influence
  // was assigned.
  for (int vid = 0; vid < animated->no_verts; vid += 97) EXPECT_NE(animated->vert_bone4_no[static_cast<size_t>(vid)], 0);
  ExpectWeightsSumToOne(*tentacle);
  ClearWorld(1, 0, 0);
}

TEST(DemoModelsTest, TheGridHasTheLargerBenchmarksSizeAndFourWeightsAVertex) {
  TMesh* grid = LoadModel(DemoModels::Grid(300, 200, 32));
  // 60000 equals 300 × 200.
  EXPECT_EQ(grid->CountVertices(), 60000);
  EXPECT_EQ(grid->CountSurfaces(), 1);
  EXPECT_EQ(grid->bones.size(), 32u);
  const TSurface* animated = grid->anim_surf_list.front();
  for (int vid = 0; vid < animated->no_verts; vid += 97) EXPECT_NE(animated->vert_bone4_no[static_cast<size_t>(vid)], 0);
  ExpectWeightsSumToOne(*grid);
  ClearWorld(1, 0, 0);
}

TEST(DemoModelsTest, EverySampleLoads) {
  for (const auto& [name, model] : DemoModels::Samples()) {
    // Each sample is loaded on its own and the world is cleared after each one, and a throw is
    // reported with the sample's name.
    EXPECT_NO_THROW(LoadModel(model)) << name;
    ClearWorld(1, 0, 0);
  }
}

}  // namespace
