/*
 * Tests the level API. LoadLevel reads a .bsp file or a level inside a .pk3 archive, prints the
 * parsing report when its second argument is 1, and returns a TLevel, or nullptr with the reason
 * in LevelError. Queries on a level are numbered from 1: meshes 1 and 2, then entities and their
 * keys in file order. They return empty values outside those ranges or for nullptr, and FreeLevel
 * releases the level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bsp/LevelFunctions.h"
#include "engine/api/tarvik.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipFiles.h"
#include "tools/bspgen/BspWriter.h"

namespace {

// A level of two triangles, one of them under a sky texture, and four entity blocks: a spawn
// point with a target name, a light whose origin is 0 0 0 (left out), the world with a message
// holding blanks, and a block with a key of no value.
std::vector<uint8_t> SmallLevel() {
  // Each face has its own three vertices, starting at 0 and at 3, but both use mesh vertices 0 to
  // 2.
  BspWriter writer;
  writer.textures = {{"textures/terrain/dirt"}, {"textures/skies/sky"}};
  for (int face = 0; face < 2; ++face) {
    BspWriter::Face triangle;
    triangle.texture = face;
    triangle.first_vertex = 3 * face;
    triangle.vertex_count = 3;
    triangle.first_mesh_vertex = 0;
    triangle.mesh_vertex_count = 3;
    writer.faces.push_back(triangle);
    // In file axes the corners span x -100 to 300, y 200 to 600 and height 8 to 40.
    for (auto corner : {std::array<float, 3>{-100, 200, 8}, {300, 200, 8}, {-100, 600, 40}}) {
      BspWriter::Vertex vertex;
      vertex.position = corner;
      writer.vertices.push_back(vertex);
    }
  }
  writer.mesh_vertices = {0, 1, 2};
  writer.models = {{}};
  writer.models[0].face_count = 2;
  // AddEntity writes the pairs in the order given, and the key list reads them back in that order.
  writer.AddEntity({{"classname", "worldspawn"}, {"message", "Gold Rush; by night"}});
  writer.AddEntity({{"classname", "team_CTF_redspawn"}, {"targetname", "spawn1"}, {"origin", "10 220 24"}, {"angle", "90"}});
  writer.AddEntity({{"classname", "light"}, {"origin", "0 0 0"}});
  writer.AddEntity({{"classname", "info_null"}, {"target", ""}});
  return writer.Write();
}

// Gathers an entity's key names by their 1-based index.
std::vector<std::string> Keys(TLevel* level, int entity) {
  std::vector<std::string> keys;
  for (int key = 1; key <= CountLevelEntityKeys(level, entity); ++key) keys.push_back(LevelEntityKey(level, entity, key));
  return keys;
}

}  // namespace

TEST(LevelFunctions, LoadTheMeshesTheReportsFiguresAndEveryEntityWithItsKeys) {
  TempDir dir;
  const std::string path = dir.Write("small.bsp", SmallLevel());
  // Capturing stdout shows that report level 0 prints nothing.
  testing::internal::CaptureStdout();
  TLevel* level = LoadLevel(path, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "report 0 prints nothing";
  ASSERT_NE(level, nullptr) << LevelError();
  EXPECT_EQ(LevelError(), "");

  TMesh* bright = LevelMesh(level, 1);
  TMesh* colour = LevelMesh(level, 2);
  ASSERT_NE(bright, nullptr);
  ASSERT_NE(colour, nullptr);
  EXPECT_NE(bright, colour);
  EXPECT_EQ(LevelMesh(level, 3), nullptr);

  // LEVEL_ENTITIES counts all four blocks, the dropped light included, while CountLevelEntities
  // gives 3. Figure 0 and the figure one past LEVEL_LOAD_MS both read 0.
  const std::vector<std::pair<int, int>> figures = {
      {LEVEL_VERSION, 47}, {LEVEL_ENTITIES, 4},   {LEVEL_TEXTURES, 2},      {LEVEL_MODELS, 1},
      {LEVEL_VERTICES, 6}, {LEVEL_FACES, 2},      {LEVEL_SURFACES, 1},      {LEVEL_TRIANGLES, 1},
      {LEVEL_MESH_VERTICES, 3}, {LEVEL_EXCLUSIONS, 2}, {LEVEL_MIN_X, -100}, {LEVEL_MAX_X, 300},
      {LEVEL_MIN_Y, 0},    {LEVEL_MAX_Y, 600},   {0, 0},                   {LEVEL_LOAD_MS + 1, 0},
  };
  for (auto [figure, value] : figures) EXPECT_EQ(LevelInfo(level, figure), value) << "figure " << figure;
  // The whole load takes at least as long as the assembly step within it.
  EXPECT_GE(LevelInfo(level, LEVEL_LOAD_MS), LevelInfo(level, LEVEL_ASSEMBLY_MS));

  // The light at 0 0 0 is left out, as the viewer leaves it out.
  ASSERT_EQ(CountLevelEntities(level), 3);
  EXPECT_EQ(LevelEntityClass(level, 1), "worldspawn");
  EXPECT_EQ(LevelEntityValue(level, 1, "message"), "Gold Rush; by night");
  EXPECT_EQ(LevelEntityClass(level, 2), "team_CTF_redspawn");
  EXPECT_EQ(LevelEntityName(level, 2), "spawn1");
  EXPECT_EQ(Keys(level, 2), (std::vector<std::string>{"classname", "targetname", "origin", "angle"}));
  EXPECT_EQ(LevelEntityValue(level, 2, "origin"), "10 220 24");
  EXPECT_EQ(LevelEntityValue(level, 2, "model"), "");
  // The origin in engine axes: the file's height is y, and the entity stands where the meshes
  // put that point of the file.
  EXPECT_EQ(LevelEntityX(level, 2), 10 + EntityX(bright, 0));
  EXPECT_EQ(LevelEntityY(level, 2), 24);
  EXPECT_EQ(LevelEntityZ(level, 2), 220 + EntityZ(bright, 0));
  EXPECT_EQ(Keys(level, 3), (std::vector<std::string>{"classname", "target"}));
  EXPECT_EQ(LevelEntityName(level, 3), "");

  // Entities run from 1 to 3, so 0, 4 and -1 give an empty class, no keys and 0.
  for (int outside : {0, 4, -1}) {
    EXPECT_EQ(LevelEntityClass(level, outside), "");
    EXPECT_EQ(CountLevelEntityKeys(level, outside), 0);
    EXPECT_EQ(LevelEntityX(level, outside), 0);
  }
  // Entity 2 has four keys, so key 5 and key 0 fall outside and give "".
  EXPECT_EQ(LevelEntityKey(level, 2, 5), "");
  EXPECT_EQ(LevelEntityKey(level, 2, 0), "");
  FreeLevel(level);
}

// An archive holding one level loads from its own path, and the report names it as archive:entry.
// An archive with several levels needs the entry named after a colon.
TEST(LevelFunctions, PrintTheReportWhenAskedAndLoadLevelsFromArchives) {
  TempDir dir;
  const std::vector<uint8_t> bytes = SmallLevel();
  dir.Write("one.pk3", ZipFiles::Write({{"maps/river.bsp", bytes}}));
  dir.Write("two.pk3", ZipFiles::Write({{"maps/a.bsp", bytes}, {"maps/b.bsp", bytes}}));

  testing::internal::CaptureStdout();
  TLevel* whole = LoadLevel((dir.Path() / "one.pk3").string(), 1);
  const std::string report = testing::internal::GetCapturedStdout();
  ASSERT_NE(whole, nullptr) << LevelError();
  EXPECT_TRUE(report.starts_with("Parsing " + (dir.Path() / "one.pk3").string() + ":maps/river.bsp\n")) << report;
  EXPECT_NE(report.find("Map built in "), std::string::npos);

  TLevel* entry = LoadLevel((dir.Path() / "two.pk3:maps/b.bsp").string(), 0);
  ASSERT_NE(entry, nullptr) << LevelError();
  // Both levels live side by side: each keeps its own meshes and entities.
  EXPECT_EQ(CountLevelEntities(whole), 3);
  EXPECT_EQ(CountLevelEntities(entry), 3);
  EXPECT_NE(LevelMesh(whole, 1), LevelMesh(entry, 1));
  // Freeing the first level leaves the second's meshes and entities usable.
  FreeLevel(whole);
  EXPECT_EQ(CountSurfaces(LevelMesh(entry, 2)), 1);
  EXPECT_EQ(LevelEntityName(entry, 2), "spawn1");
  FreeLevel(entry);
}

// Each unusable path gives nullptr and a message that starts with the path. "IBSP" alone is a
// short header, 4 of 136 bytes, rather than no level, and a B3D model is named by its first four
// bytes.
TEST(LevelFunctions, AFileThatCannotBeUsedGivesNoLevelAndSaysWhy) {
  TempDir dir;
  dir.Write("two.pk3", ZipFiles::Write({{"maps/a.bsp", SmallLevel()}, {"maps/b.bsp", SmallLevel()}}));
  const std::string missing = (dir.Path() / "missing.bsp").string();
  const std::string short_file = dir.Write("short.bsp", std::string("IBSP"));
  const std::string several = (dir.Path() / "two.pk3").string();
  const std::string model = dir.Write("model.b3d", std::string("BB3D\x08\0\0\0VRSN\x04\0\0\0", 16));
  const std::string empty = dir.Write("empty.bsp", std::string());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {missing, missing + ": file not found"},
      {short_file, short_file + ": too short for a BSP header (4 bytes, the header needs 136)"},
      {several, several + ": holds several levels; name one as ARCHIVE.pk3:maps/NAME.bsp"},
      {model, model + ": not a BSP level (it starts with \"BB3D\")"},
      {empty, empty + ": not a BSP level (it is empty)"},
  };
  for (const auto& [path, error] : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadLevel(path, 1), nullptr) << path;
    // Discards the report printed at level 1.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(LevelError(), error);
  }
  TLevel* level = LoadLevel(dir.Write("good.bsp", SmallLevel()), 0);
  EXPECT_EQ(LevelError(), "") << "a load that works clears the error";
  FreeLevel(level);

  // Every query accepts nullptr and returns its empty value, and FreeLevel(nullptr) returns 0.
  EXPECT_EQ(LevelMesh(nullptr, 1), nullptr);
  EXPECT_EQ(LevelInfo(nullptr, LEVEL_VERSION), 0);
  EXPECT_EQ(CountLevelEntities(nullptr), 0);
  EXPECT_EQ(LevelEntityValue(nullptr, 1, "classname"), "");
  EXPECT_EQ(FreeLevel(nullptr), 0);
}
