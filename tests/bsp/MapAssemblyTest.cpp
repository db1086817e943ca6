/*
 * Builds small BSP levels in memory with BspWriter, loads them through MapRun and checks what map
 * assembly produces: the report lines after "Assembling Map:", the map's bounds and centring
 * offsets, the meshes returned by BrightMesh and ColorMesh, and the refusal of oversized input.
 * Each test fills a Level, may then edit a face or table entry directly in its writer, and calls
 * Load, which writes one model over every face added so far. Tests that need other models fill
 * writer.models themselves and call MapRun::Load directly. File axes (x, y, z) are expected in the
 * engine as (x, z, y).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/api/tarvik.h"
#include "tests/support/MapRun.h"
#include "tools/bspgen/BspWriter.h"

namespace {

// A level builder for assembly cases: every face gets its own vertices and mesh-vertex run.
struct Level {
  BspWriter writer;

  // Tests refer to these by index: texture 0 has no exclusion word, texture 1 has two (sky,
  // skies), and texture 2 is the roof whose class colour is 128, 0, 0.
  Level() { writer.textures = {{"textures/terrain/dirt"}, {"textures/skies/sky"}, {"textures/roofs/roof_red"}}; }

  // A face over `corners` (file axes) using `entries` as its mesh-vertex run.
  void AddFace(int type, int texture, const std::vector<std::array<float, 3>>& corners,
               const std::vector<int32_t>& entries) {
    BspWriter::Face face;
    face.type = type;
    face.texture = texture;
    // The vertices and entries are appended at the current table ends, so faces do not overlap
    // unless a test edits these fields afterwards. Entries are relative to first_vertex, so {0, 1,
    // 2} always names the face's own corners.
    face.first_vertex = static_cast<int32_t>(writer.vertices.size());
    face.vertex_count = static_cast<int32_t>(corners.size());
    face.first_mesh_vertex = static_cast<int32_t>(writer.mesh_vertices.size());
    face.mesh_vertex_count = static_cast<int32_t>(entries.size());
    for (const auto& corner : corners) {
      BspWriter::Vertex vertex;
      vertex.position = corner;
      // Length 2 along file z, so tests can check that the assembly normalises it to 1 on the
      // engine's y.
      vertex.normal = {0, 0, 2};
      writer.vertices.push_back(vertex);
    }
    writer.mesh_vertices.insert(writer.mesh_vertices.end(), entries.begin(), entries.end());
    writer.faces.push_back(face);
  }
  // One triangle with a corner at (x, y, z); type 1 is one of the two face types that are drawn.
  void AddTriangleFace(int texture, float x, float y, float z) {
    AddFace(1, texture, {{x, y, z}, {x + 1, y, z}, {x, y + 1, z}}, {0, 1, 2});
  }
  MapRun Load() {
    writer.models = {{}};
    writer.models[0].face_count = static_cast<int32_t>(writer.faces.size());
    return MapRun::Load(writer.Write());
  }
};

// Returns the six lines after the "Assembling Map:" header: surfaces, triangles, vertices,
// exclusions, and the X and Y dimensions. It returns an empty vector when the header is missing.
std::vector<std::string> AssemblyLines(const MapRun& run) {
  for (size_t i = 0; i < run.report.size(); ++i) {
    if (run.report[i] == "Assembling Map:") return {run.report.begin() + i + 1, run.report.begin() + i + 7};
  }
  return {};
}

}  // namespace

TEST(MapAssembly, PrintsTheReportAndCentresTheMap) {
  Level level;
  // x runs from -4096.5 to 3072.9, which the report truncates to -4096 and 3072. Y starts at 0
  // although file y starts at 100, because the bounds include the origin.
  level.AddFace(1, 0, {{-4096.5f, 100, 0}, {3072.9f, 100, 0}, {0, 900, 64}}, {0, 1, 2});
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(AssemblyLines(run), (std::vector<std::string>{
                                    "Surfaces:                1",
                                    "Triangles:               1",
                                    "Vertices:                3",
                                    "Exclusions:              0",
                                    "Dimensions X:   -4096,3072",
                                    "Dimensions Y:        0,900",
                                }));
  // The size is 3072 - (-4096) = 7168, and the offset 512 is minus the centre (-4096 + 3072) / 2 =
  // -512.
  EXPECT_EQ(run.map->BSP_MapSizeX, 7168);
  EXPECT_EQ(run.map->BSP_OffX, 512);
  // File y becomes engine z: a size of 900 - 0 and an offset of -(0 + 900) / 2 = -450.
  EXPECT_EQ(run.map->BSP_MapSizeY, 900);
  EXPECT_EQ(run.map->BSP_OffZ, -450);
  EXPECT_EQ(run.map->BSP_MaxZ, 64);
  // The meshes are moved by these offsets, with no vertical shift.
  EXPECT_EQ(EntityX(run.BrightMesh(), 0), 512);
  EXPECT_EQ(EntityZ(run.ColorMesh(), 0), -450);
  EXPECT_EQ(EntityY(run.ColorMesh(), 0), 0);
  EXPECT_TRUE(run.report.back().empty());
  EXPECT_TRUE(run.report[run.report.size() - 2].starts_with("Map built in "));
}

TEST(MapAssembly, BuildsTwoMeshesOfTheSameTrianglesInEngineAxes) {
  Level level;
  // Type 3 with the roof texture; every coordinate differs, so any axis swap shows.
  level.AddFace(3, 2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2});
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  TSurface* bright = GetSurface(run.BrightMesh(), 1);
  TSurface* color = GetSurface(run.ColorMesh(), 1);
  ASSERT_EQ(CountVertices(bright), 3);
  ASSERT_EQ(CountVertices(color), 3);
  // (file x, file z, file y)
  EXPECT_EQ(VertexX(bright, 1), 4);
  // File (4, 5, 6) becomes (4, 6, 5).
  EXPECT_EQ(VertexY(bright, 1), 6);
  EXPECT_EQ(VertexZ(bright, 1), 5);
  EXPECT_EQ(VertexZ(color, 1), 5);
  // The file normal (0, 0, 2) points up and comes out normalised.
  EXPECT_FLOAT_EQ(VertexNY(bright, 0), 1);
  EXPECT_FLOAT_EQ(VertexNY(color, 2), 1);
  // The colour mesh takes the roof's class colour, while the bright mesh has red at 255.
  EXPECT_EQ(VertexRed(color, 0), 128);  // roof
  EXPECT_EQ(VertexGreen(color, 0), 0);
  EXPECT_EQ(VertexRed(bright, 0), 255);
  EXPECT_EQ(TriangleVertex(bright, 0, 2), 2);
}

TEST(MapAssembly, OnlyPolygonAndMeshFacesBecomeTriangles) {
  Level level;
  // Neither type 2 nor type 4 gives triangles here. The report still shows one surface, and with
  // no vertex in the bounds X stays 0,0.
  level.AddFace(2, 0, {{10, 10, 10}, {20, 10, 10}, {10, 20, 10}}, {0, 1, 2});
  level.AddFace(4, 0, {{10, 10, 10}, {20, 10, 10}, {10, 20, 10}}, {0, 1, 2});
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(AssemblyLines(run)[0], "Surfaces:                1");
  EXPECT_EQ(AssemblyLines(run)[1], "Triangles:               0");
  EXPECT_EQ(AssemblyLines(run)[4], "Dimensions X:          0,0");
  EXPECT_EQ(CountSurfaces(run.ColorMesh()), 1);
}

TEST(MapAssembly, AFaceOfFiveEntriesBorrowsTheNextEntry) {
  Level level;
  // A quad with six entries. With the count cut to 5, the second triangle reads the sixth table
  // entry, which AddFace wrote, so this face still gives two triangles.
  level.AddFace(1, 0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
  level.writer.faces[0].mesh_vertex_count = 5;  // the sixth entry stays in the table
  level.AddFace(1, 0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  // Two triangles per face, each with three vertices of its own, make 12 vertices.
  EXPECT_EQ(run.BrightMesh()->CountTriangles(), 4);
  EXPECT_EQ(run.ColorMesh()->CountVertices(), 12);
}

TEST(MapAssembly, CountsEveryExclusionWordAndSkipsTheFace) {
  Level level;
  level.writer.textures.push_back({"textures/skies/sky_sunset"});  // sky, skies, sun
  level.AddTriangleFace(3, 0, 0, 0);
  level.AddTriangleFace(1, 5, 5, 5);
  level.AddTriangleFace(0, 9, 9, 9);
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  // Texture 3's three words plus texture 1's two give 5, and both of those faces are left out of
  // the mesh.
  EXPECT_EQ(AssemblyLines(run)[3], "Exclusions:              5");
  EXPECT_EQ(run.BrightMesh()->CountTriangles(), 1);
}

TEST(MapAssembly, BoundsStartAtTheOrigin) {
  Level level;
  // All vertices are at positive coordinates, yet X1 and MinZ are 0. The size is therefore 3000 -
  // 0, and the offset is -1500 instead of minus the centre between 1000 and 3000.
  level.AddFace(1, 0, {{1000, 500, 10}, {3000, 500, 10}, {1000, 800, 10}}, {0, 1, 2});
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.map->BSP_X1, 0);
  EXPECT_EQ(run.map->BSP_MapSizeX, 3000);
  EXPECT_EQ(run.map->BSP_OffX, -1500);
  EXPECT_EQ(run.map->BSP_MinZ, 0);
}

TEST(MapAssembly, StartsANewSurfacePairPastTheBudget) {
  Level level;
  // 21,667 triangles (65,001 vertices) in one face, then two small faces.
  std::vector<std::array<float, 3>> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::vector<int32_t> entries;
  // Each triple becomes a triangle with three vertices of its own, so this face alone makes 65,001
  // vertices: below 65,535, but past the budget.
  for (int t = 0; t < 21667; ++t) entries.insert(entries.end(), {0, 1, 2});
  level.AddFace(1, 0, corners, entries);
  // These would still fit below 65,535 after the first face, yet they open a second pair in both
  // meshes.
  level.AddTriangleFace(0, 0, 0, 0);
  level.AddTriangleFace(0, 0, 0, 0);
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(CountSurfaces(run.BrightMesh()), 2);
  EXPECT_EQ(CountVertices(GetSurface(run.BrightMesh(), 1)), 65001);
  EXPECT_EQ(CountVertices(GetSurface(run.BrightMesh(), 2)), 6);
  EXPECT_EQ(CountSurfaces(run.ColorMesh()), 2);
  EXPECT_EQ(CountVertices(GetSurface(run.ColorMesh(), 2)), 6);
}

TEST(MapAssembly, NeverLetsASurfaceOutgrowSixteenBitIndices) {
  Level level;
  std::vector<std::array<float, 3>> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::vector<int32_t> small_face, large_face;
  for (int t = 0; t < 21000; ++t) small_face.insert(small_face.end(), {0, 1, 2});
  for (int t = 0; t < 1000; ++t) large_face.insert(large_face.end(), {0, 1, 2});
  level.AddFace(1, 0, corners, small_face);  // 63,000 vertices
  level.AddFace(1, 0, corners, large_face);  // 3,000 more would make 66,000
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  // The second face does not fit the 2,535 vertices left below 65,535, so it moves whole into a
  // new surface instead of being split.
  ASSERT_EQ(CountSurfaces(run.BrightMesh()), 2);
  EXPECT_EQ(CountVertices(GetSurface(run.BrightMesh(), 1)), 63000);
  EXPECT_EQ(CountVertices(GetSurface(run.BrightMesh(), 2)), 3000);
}

// Vertex counts of every surface in order; surfaces are numbered from 1.
std::vector<int> SurfaceVertexCounts(TMesh* mesh) {
  std::vector<int> counts;
  for (int s = 1; s <= CountSurfaces(mesh); ++s) counts.push_back(CountVertices(GetSurface(mesh, s)));
  return counts;
}

// Surface pairs are opened only for faces that are drawn, a face larger than a surface goes on
// in the pair it started, and no pair stays empty.
TEST(MapAssembly, OpensSurfacePairsOnlyForDrawnFacesAndLeavesNoneEmpty) {
  std::vector<std::array<float, 3>> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  auto face_of = [](int triangles) {
    std::vector<int32_t> entries;
    for (int t = 0; t < triangles; ++t) entries.insert(entries.end(), {0, 1, 2});
    return entries;
  };
  // In the expected counts, 22,000 triangles make 66,000 vertices, cut at 65,535 with 465 left
  // over. After a one-triangle face the cut falls 3 vertices later in the face, leaving 468, and
  // the last face adds 3 to make 471.
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> faces;  // texture, triangles
    std::vector<int> surfaces;
  } cases[] = {
      // An excluded last face past the budget opened a pair that stayed empty.
      {"excluded face past the budget", {{0, 21667}, {1, 1}}, {65001}},
      {"face without triangles past the budget", {{0, 21667}, {0, 0}}, {65001}},
      // A first face larger than a surface left the first pair empty.
      {"very large first face", {{0, 22000}}, {65535, 465}},
      // The pair opened in the middle of a face was not handed back, so the next face opened
      // another one.
      {"face after a divided face", {{0, 1}, {0, 22000}, {0, 1}}, {65535, 471}},
  };
  for (const auto& c : cases) {
    Level level;
    // Every face is type 1 over the same three corners; only the texture and the number of {0, 1,
    // 2} triples vary.
    for (auto [texture, triangles] : c.faces) level.AddFace(1, texture, corners, face_of(triangles));
    MapRun run = level.Load();
    ASSERT_EQ(run.error, "") << c.name;
    EXPECT_EQ(SurfaceVertexCounts(run.BrightMesh()), c.surfaces) << c.name;
    EXPECT_EQ(SurfaceVertexCounts(run.ColorMesh()), c.surfaces) << c.name;
  }
}

TEST(MapAssembly, AFaceOutsideTheTablesStillCountsItsExclusionWords) {
  Level level;
  level.AddTriangleFace(1, 0, 0, 0);  // sky, skies
  // Face 0 points past the vertex table, yet its texture's two words are still counted; only face
  // 1 is drawn.
  level.writer.faces[0].first_vertex = 262140;
  level.AddTriangleFace(0, 1, 1, 1);
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(AssemblyLines(run)[3], "Exclusions:              2");
  EXPECT_EQ(run.BrightMesh()->CountTriangles(), 1);
}

TEST(MapAssembly, SkipsFacesThatPointOutsideTheTables) {
  Level level;
  // Only face 0 is valid, and each later face breaks one index or count. Every broken face is
  // skipped alone, and the load still succeeds.
  level.AddTriangleFace(0, 0, 0, 0);
  level.AddTriangleFace(0, 1, 1, 1);
  level.writer.faces[1].texture = 5000;
  level.AddTriangleFace(0, 2, 2, 2);
  level.writer.faces[2].first_vertex = 262140;  // vertex numbers past the vertex table
  level.AddTriangleFace(0, 3, 3, 3);
  level.writer.faces[3].first_mesh_vertex = 262140;  // entries past the mesh-vertex table
  level.AddTriangleFace(0, 4, 4, 4);
  level.writer.mesh_vertices.back() = -1000;  // before the first vertex
  level.AddTriangleFace(0, 5, 5, 5);
  level.writer.faces[5].texture = -1;
  level.AddTriangleFace(0, 6, 6, 6);
  level.writer.faces[6].mesh_vertex_count = INT32_MAX;  // triangles counted without overflow
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.BrightMesh()->CountTriangles(), 1);
}

TEST(MapAssembly, ClipsModelFaceRangesToTheFaceTable) {
  Level level;
  level.AddTriangleFace(0, 0, 0, 0);
  level.writer.models = {{}};
  level.writer.models[0].first_face = -5;
  level.writer.models[0].face_count = 2000000000;
  // Written directly so that Load does not replace the model. The range starting at -5 and
  // spanning 2,000,000,000 faces still yields only the one triangle there is.
  MapRun run = MapRun::Load(level.writer.Write());
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.BrightMesh()->CountTriangles(), 1);
}

TEST(MapAssembly, AZeroNormalStaysFinite) {
  Level level;
  level.AddTriangleFace(0, 0, 0, 0);
  // A zero normal must come out as zero, not as the result of dividing by a length of 0.
  level.writer.vertices[0].normal = {0, 0, 0};
  MapRun run = level.Load();
  ASSERT_EQ(run.error, "");
  TSurface* surface = GetSurface(run.BrightMesh(), 1);
  EXPECT_EQ(VertexNX(surface, 0), 0);
  EXPECT_EQ(VertexNY(surface, 0), 0);
  EXPECT_EQ(VertexNZ(surface, 0), 0);
}

// Faces may share mesh-vertex runs and models may share face ranges, so a small file can ask for
// work without bound; such a file is refused before the assembly starts.
TEST(MapAssembly, RefusesLevelsThatMultiplySharedRanges) {
  Level shared_runs;
  shared_runs.writer.vertices.resize(3);
  for (int i = 0; i < 87380; ++i) {
    shared_runs.writer.mesh_vertices.insert(shared_runs.writer.mesh_vertices.end(), {0, 1, 2});
  }
  BspWriter::Face face;
  face.vertex_count = 3;
  // Each of the 13 faces covers the whole run of 262,140 entries, 87,380 triangles: 13 x 87,380 =
  // 1,135,940.
  face.mesh_vertex_count = 262140;
  shared_runs.writer.faces.assign(13, face);
  MapRun run = shared_runs.Load();
  EXPECT_NE(run.error.find("level.bsp: the faces make 1135940 triangles, more than the 1048576"),
            std::string::npos)
      << run.error;
  // A refused level builds no meshes.
  EXPECT_EQ(run.BrightMesh(), nullptr);

  // Every model spans all 300 faces of the file (and far past them, where no face is): 3495 such
  // models are still taken, one more makes more visits than the bound.
  auto with_models = [](int count) {
    Level level;
    level.AddTriangleFace(0, 0, 0, 0);
    level.writer.faces.resize(300, level.writer.faces[0]);
    // Faces 1 to 299 are type 2 and draw nothing here, so each model draws only face 0's triangle.
    for (size_t f = 1; f < level.writer.faces.size(); ++f) level.writer.faces[f].type = 2;
    BspWriter::Model everything;
    everything.face_count = 2000000000;
    level.writer.models.assign(static_cast<size_t>(count), everything);
    return MapRun::Load(level.writer.Write());
  };
  // Each model is counted as 300 face visits. 3,495 x 300 = 1,048,500 is within the bound, while
  // 3,496 x 300 = 1,048,800 is not.
  run = with_models(3495);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.BrightMesh()->CountTriangles(), 3495);
  run = with_models(3496);
  EXPECT_NE(run.error.find("the models refer to 1048800 faces, more than the 1048564"), std::string::npos)
      << run.error;
}
