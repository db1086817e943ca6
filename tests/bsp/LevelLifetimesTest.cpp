#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bsp/LevelFunctions.h"
#include "engine/api/tarvik.h"
#include "tests/support/RenderTest.h"
#include "tests/support/TempDir.h"
#include "tools/bspgen/BspWriter.h"
#include "tools/bspgen/Landscape.h"

namespace {

// A square floor 1024 across at height 0 in one texture, with `entities` spawn points.
std::vector<uint8_t> FloorLevel(const std::string& texture, int entities) {
  BspWriter writer;
  writer.textures = {{texture}};
  for (auto corner : {std::array<float, 3>{-512, -512, 0}, {512, -512, 0}, {512, 512, 0}, {-512, 512, 0}}) {
    BspWriter::Vertex vertex;
    vertex.position = corner;
    writer.vertices.push_back(vertex);
  }
  BspWriter::Face floor;
  floor.vertex_count = 4;
  floor.mesh_vertex_count = 6;
  writer.faces.push_back(floor);
  writer.mesh_vertices = {0, 1, 2, 0, 2, 3};
  writer.models = {{}};
  writer.models[0].face_count = 1;
  for (int e = 0; e < entities; ++e) {
    writer.AddEntity({{"classname", "info_player_deathmatch"}, {"origin", std::to_string(64 * e + 8) + " 0 24"}});
  }
  return writer.Write();
}

}  // namespace

class LevelLifetimes : public RenderTest {
protected:
  // The colour straight down from 100 above the origin, through a camera made for the picture.
  static Rgba LookDown() {
    TCamera* camera = CreateCamera(nullptr);
    PositionEntity(camera, 0, 100, 0, 0);
    RotateEntity(camera, 90, 0, 0, 0);
    CameraRange(camera, 1, 1000);
    CameraClsColor(camera, 0, 0, 0);
    AmbientLight(255, 255, 255);
    RenderWorld();
    const Rgba pixel = ReadPixel(SIZE / 2, SIZE / 2);
    FreeEntity(camera);
    return pixel;
  }
};

// A level, one of its meshes, the world and graphics freed in every order: nothing is freed
// twice, nothing is left over, and a mesh the program freed is no longer handed out.
TEST_F(LevelLifetimes, EveryOrderOfFreeingEndsInOrder) {
  TempDir dir;
  // Its surface is drawn from buffer objects, which outlive neither their meshes nor graphics.
  const std::string path = dir.Write("demo.bsp", Landscape::Generate(Landscape::DemoSettings()).Write());
  enum Step { FREE_MESH, CLEAR_WORLD, END_GRAPHICS, FREE_LEVEL };
  std::vector<Step> steps = {FREE_MESH, CLEAR_WORLD, END_GRAPHICS, FREE_LEVEL};
  do {
    std::string order;
    for (Step step : steps) order += std::to_string(step);
    SCOPED_TRACE("order " + order);
    if (TGlobal::graphics_window == nullptr) OpenGraphics();
    TLevel* level = LoadLevel(path, 0);
    ASSERT_NE(level, nullptr) << LevelError();
    LookDown();
    TPivot* program_entity = CreatePivot(nullptr);
    bool cleared = false;
    for (Step step : steps) {
      switch (step) {
        case FREE_MESH:
          if (TMesh* mesh = LevelMesh(level, 2)) FreeEntity(mesh);
          EXPECT_EQ(LevelMesh(level, 2), nullptr);
          break;
        case CLEAR_WORLD:
          ClearWorld(1, 1, 1);
          cleared = true;
          EXPECT_EQ(LevelMesh(level, 1), nullptr);
          break;
        case END_GRAPHICS: EndGraphics(); break;
        case FREE_LEVEL:
          FreeLevel(level);
          level = nullptr;
          break;
      }
    }
    // Only what the program made itself is left, unless the world was cleared.
    EXPECT_EQ(std::vector<TEntity*>(TEntity::entity_list.begin(), TEntity::entity_list.end()),
              cleared ? std::vector<TEntity*>{} : std::vector<TEntity*>{program_entity});
    RenderTest::TearDown();
  } while (std::next_permutation(steps.begin(), steps.end()));
}

// Two levels loaded at once keep their own meshes, entities and figures: the second is still
// whole, and drawn, once the first is freed.
TEST_F(LevelLifetimes, TwoLevelsLiveSideBySide) {
  TempDir dir;
  TLevel* first = LoadLevel(dir.Write("first.bsp", FloorLevel("textures/terrain/dirt", 1)), 0);
  TLevel* second = LoadLevel(dir.Write("second.bsp", FloorLevel("textures/water/pool", 3)), 0);
  ASSERT_NE(first, nullptr) << LevelError();
  ASSERT_NE(second, nullptr) << LevelError();
  for (int mesh : {1, 2}) EXPECT_NE(LevelMesh(first, mesh), LevelMesh(second, mesh));
  EXPECT_EQ(CountLevelEntities(first), 1);
  EXPECT_EQ(CountLevelEntities(second), 3);

  FreeLevel(first);
  EXPECT_EQ(CountLevelEntities(second), 3);
  EXPECT_EQ(LevelEntityX(second, 3), 136);
  EXPECT_EQ(LevelInfo(second, LEVEL_ENTITIES), 3);
  EXPECT_EQ(LevelInfo(second, LEVEL_TRIANGLES), 2);
  ASSERT_NE(LevelMesh(second, 1), nullptr);
  ASSERT_NE(LevelMesh(second, 2), nullptr);
  EXPECT_EQ(TEntity::entity_list.size(), 2u);
  // The class colour of water, lit by white ambient light alone.
  HideEntity(LevelMesh(second, 1));
  EXPECT_PRED3(NearColour, LookDown(), (Rgba{0, 64, 128, 255}), 2);
  FreeLevel(second);
  EXPECT_TRUE(TEntity::entity_list.empty());
}

// Freeing a mesh leaves the figures of the report, which belong to the load.
TEST_F(LevelLifetimes, TheFiguresOutliveTheMeshes) {
  TempDir dir;
  TLevel* level = LoadLevel(dir.Write("floor.bsp", FloorLevel("textures/terrain/dirt", 1)), 0);
  ASSERT_NE(level, nullptr) << LevelError();
  FreeEntity(LevelMesh(level, 1));
  EXPECT_EQ(LevelMesh(level, 1), nullptr);
  EXPECT_EQ(LevelInfo(level, LEVEL_SURFACES), 1);
  EXPECT_EQ(LevelInfo(level, LEVEL_TRIANGLES), 2);
  EXPECT_EQ(LevelInfo(level, LEVEL_MESH_VERTICES), 6);
  FreeLevel(level);
}
