/*
 * Checks the levels built by Landscape::Generate from its demo and large settings.
 * ExpectWithinTables bounds every record count by the reader's table capacities and every face's
 * indices by the level's own records. Triangles, ClassCounts and Origins read counts and positions
 * back out of the BspWriter's faces and entity text. These are compared with the texture names,
 * entity classes, extent and patch sizes each setting is expected to produce.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bspgen/Landscape.h"

namespace {

// The capacities of the reader's tables.
constexpr size_t MAX_VERTICES = 262141;
constexpr size_t MAX_MESH_VERTICES = 262141;
constexpr size_t MAX_FACES = 262141;
constexpr size_t MAX_TEXTURES = 1021;
constexpr size_t MAX_MODELS = 4093;

// Only faces of type 1 and 3 are counted, at one triangle per three mesh vertices; type 2 faces
// are skipped.
size_t Triangles(const BspWriter& level) {
  size_t triangles = 0;
  for (const auto& face : level.faces) {
    if (face.type == 1 || face.type == 3) triangles += static_cast<size_t>(face.mesh_vertex_count) / 3;
  }
  return triangles;
}

std::map<std::string, int> ClassCounts(const std::string& entities) {
  std::map<std::string, int> counts;
  const std::string key = "\"classname\" \"";
  // Each new search begins one character past the last match, so every occurrence is counted once,
  // and a repeated class adds to its count.
  for (size_t at = entities.find(key); at != std::string::npos; at = entities.find(key, at + 1)) {
    size_t start = at + key.size();
    ++counts[entities.substr(start, entities.find('"', start) - start)];
  }
  return counts;
}

std::vector<std::array<float, 3>> Origins(const std::string& entities) {
  std::vector<std::array<float, 3>> origins;
  const std::string key = "\"origin\" \"";
  for (size_t at = entities.find(key); at != std::string::npos; at = entities.find(key, at + 1)) {
    // Streaming from the text right after the key reads the three numbers; the closing quote ends
    // the third one.
    std::istringstream values(entities.substr(at + key.size()));
    std::array<float, 3> origin{};
    values >> origin[0] >> origin[1] >> origin[2];
    origins.push_back(origin);
  }
  return origins;
}

// Every index a reader follows stays inside the level's own records and the reader's tables.
void ExpectWithinTables(const BspWriter& level) {
  EXPECT_LE(level.vertices.size(), MAX_VERTICES);
  EXPECT_LE(level.mesh_vertices.size(), MAX_MESH_VERTICES);
  EXPECT_LE(level.faces.size(), MAX_FACES);
  EXPECT_LE(level.textures.size(), MAX_TEXTURES);
  EXPECT_LE(level.models.size(), MAX_MODELS);
  // Each face must name an existing texture, stay inside the vertex and mesh vertex arrays, and
  // have whole triangles.
  for (const auto& face : level.faces) {
    ASSERT_GE(face.texture, 0);
    ASSERT_LT(static_cast<size_t>(face.texture), level.textures.size());
    ASSERT_LE(static_cast<size_t>(face.first_vertex + face.vertex_count), level.vertices.size());
    ASSERT_EQ(face.mesh_vertex_count % 3, 0);
    ASSERT_LE(static_cast<size_t>(face.first_mesh_vertex + face.mesh_vertex_count), level.mesh_vertices.size());
    // Mesh vertices are relative to the face's first vertex, so each must be below the face's own
    // vertex_count, not the level's.
    for (int k = 0; k < face.mesh_vertex_count; ++k) {
      int32_t relative = level.mesh_vertices[static_cast<size_t>(face.first_mesh_vertex + k)];
      ASSERT_GE(relative, 0);
      ASSERT_LT(relative, face.vertex_count);
    }
  }
  // Models must tile the faces in order with no gap or overlap. For example, models covering faces
  // 0 to 299 and 300 to 300 pass, and the check after the loop requires the last one to end at
  // faces.size().
  int32_t next_face = 0;
  for (const auto& model : level.models) {
    EXPECT_EQ(model.first_face, next_face) << "models cover the faces in order";
    next_face = model.first_face + model.face_count;
  }
  EXPECT_EQ(static_cast<size_t>(next_face), level.faces.size());
}

TEST(LandscapeTest, DemoLevelHasEveryKindOfRecord) {
  BspWriter demo = Landscape::Generate(Landscape::DemoSettings());
  ExpectWithinTables(demo);
  EXPECT_EQ(demo.version, 47);
  EXPECT_EQ(demo.textures.size(), 17u);
  // The second model holds exactly one face.
  EXPECT_EQ(demo.models.size(), 2u);
  EXPECT_GT(demo.models[0].face_count, 300);
  EXPECT_EQ(demo.models[1].face_count, 1);
  EXPECT_GT(Triangles(demo), 5000u);
  EXPECT_LT(Triangles(demo), 12000u);

  std::map<int32_t, int> types;
  for (const auto& face : demo.faces) ++types[face.type];
  EXPECT_GT(types[1], 0);
  EXPECT_GT(types[3], 0);
  // Patches of one piece (bridge, curved wall) and of several (two columns, an arch), each with
  // its control grid among the level's vertices.
  std::multiset<std::pair<int, int>> patch_sizes;
  for (const auto& face : demo.faces) {
    if (face.type != 2) continue;
    patch_sizes.insert({face.patch_width, face.patch_height});
    // A patch's control grid is all of its vertices, so a 9 × 3 patch has 27 of them.
    EXPECT_EQ(face.vertex_count, face.patch_width * face.patch_height);
  }
  // Patch sizes are compared as a multiset, so their order in the level does not matter but their
  // counts do.
  EXPECT_EQ(patch_sizes, (std::multiset<std::pair<int, int>>{{3, 3}, {3, 3}, {5, 3}, {9, 3}, {9, 3}}));

  std::string names;
  for (const auto& texture : demo.textures) names += texture.name + "\n";
  // Each word only has to appear somewhere among the names, joined one per line.
  for (const char* word : {"terrain", "sand", "cliff", "moss", "water", "river", "tree", "roof", "road",
                           "sky", "common", "skies", "haze", "siwa_water", "sun"}) {
    EXPECT_NE(names.find(word), std::string::npos) << word;
  }

  auto classes = ClassCounts(demo.entities);
  const std::map<std::string, int> expected = {
      {"worldspawn", 1}, {"info_player_deathmatch", 1}, {"team_CTF_redspawn", 4}, {"team_CTF_bluespawn", 4},
      {"team_CTF_redflag", 1}, {"team_CTF_blueflag", 1}, {"team_WOLF_objective", 1},
      {"func_constructible", 1}, {"team_WOLF_checkpoint", 1}, {"misc_cabinet_supply", 2},
      {"misc_cabinet_health", 2}, {"info_train_spline_main", 7}, {"info_train_spline_control", 6},
      {"func_door", 1}, {"light", 3}, {"misc_gamemodel", 1}};
  EXPECT_EQ(classes, expected);
  // rfind from position 0 can only match at the start, so this tests whether the text begins with
  // the worldspawn block.
  EXPECT_EQ(demo.entities.rfind("{\n\"classname\" \"worldspawn\"", 0), 0u) << "the world comes first";
  // The entity text carries its terminating NUL as its last byte.
  EXPECT_EQ(demo.entities.back(), '\0');
}

TEST(LandscapeTest, DemoLevelSpansALandscape) {
  BspWriter demo = Landscape::Generate(Landscape::DemoSettings());
  std::array<float, 3> low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
  for (const auto& face : demo.faces) {
    const std::string& name = demo.textures[static_cast<size_t>(face.texture)].name;
    // Faces with textures named with "skies" or "common" are left out, so the bounds are those of
    // the remaining faces.
    if (name.find("skies") != std::string::npos || name.find("common") != std::string::npos) continue;
    for (int i = face.first_vertex; i < face.first_vertex + face.vertex_count; ++i) {
      const auto& vertex = demo.vertices[static_cast<size_t>(i)];
      float length_squared = 0;
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], vertex.position[axis]);
        high[axis] = std::max(high[axis], vertex.position[axis]);
        length_squared += vertex.normal[axis] * vertex.normal[axis];
      }
      // Every counted vertex must have a unit-length normal.
      ASSERT_NEAR(length_squared, 1.0f, 1e-4f);
    }
  }
  // The terrain reaches exactly ±4096 on x and ±3072 on y, while heights only need to stay within
  // 0 to 1024.
  EXPECT_FLOAT_EQ(low[0], -4096);
  EXPECT_FLOAT_EQ(high[0], 4096);
  EXPECT_FLOAT_EQ(low[1], -3072);
  EXPECT_FLOAT_EQ(high[1], 3072);
  EXPECT_GE(low[2], 0);
  EXPECT_LE(high[2], 1024);
  EXPECT_GT(high[2] - low[2], 400) << "hills, not a plain";

  for (const auto& origin : Origins(demo.entities)) {
    // Origins must lie strictly inside the bounds, so an entity on the border fails.
    EXPECT_TRUE(origin[0] > -4096 && origin[0] < 4096 && origin[1] > -3072 && origin[1] < 3072);
    EXPECT_TRUE(origin[2] > 0 && origin[2] < 1024);
  }
}

TEST(LandscapeTest, LargeLevelFillsTheTablesWithoutOverflowing) {
  BspWriter large = Landscape::Generate(Landscape::LargeSettings());
  ExpectWithinTables(large);
  // Between 240000 and 260000 triangles is close to, but under, the 262141 entries of the reader's
  // tables.
  EXPECT_GT(Triangles(large), 240000u);
  EXPECT_LT(Triangles(large), 260000u);
  EXPECT_GT(large.vertices.size(), 220000u);
  // More than 220000 vertices but fewer than 1000 mesh vertices is only possible if faces reuse
  // the same mesh vertex ranges.
  EXPECT_LT(large.mesh_vertices.size(), 1000u) << "faces of one topology share their mesh vertices";
  EXPECT_EQ(large.models.size(), 25u);
}

TEST(LandscapeTest, GenerationIsDeterministic) {
  // Two separate generations must produce the same bytes, so nothing in them may depend on time,
  // addresses or an unseeded random source.
  EXPECT_EQ(Landscape::Generate(Landscape::LargeSettings()).Write(),
            Landscape::Generate(Landscape::LargeSettings()).Write());
}

}  // namespace
