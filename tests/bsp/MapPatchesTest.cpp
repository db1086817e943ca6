#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/tarvik.h"
#include "tests/support/MapRun.h"
#include "tools/bspgen/BspWriter.h"

namespace {

// A level of one model: textures terrain, sky and roof, faces added in order.
struct PatchLevel {
  BspWriter writer;

  PatchLevel() { writer.textures = {{"textures/terrain/dirt"}, {"textures/skies/sky"}, {"textures/roofs/roof_red"}}; }

  // A patch of width x height control vertices 64 units apart, bent in z along its rows.
  void AddPatch(int texture, int width, int height) {
    BspWriter::Face face;
    face.type = 2;
    face.texture = texture;
    face.first_vertex = static_cast<int32_t>(writer.vertices.size());
    face.vertex_count = width * height;
    face.patch_width = width;
    face.patch_height = height;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        BspWriter::Vertex vertex;
        vertex.position = {64.0f * column, 64.0f * row, Bend(column)};
        vertex.uv = {0.5f * column, 0.25f * row};
        writer.vertices.push_back(vertex);
      }
    }
    writer.faces.push_back(face);
  }
  static float Bend(int column) { return column % 2 == 1 ? 100.0f : 0.0f; }

  void AddTriangleFace(int texture) {
    BspWriter::Face face;
    face.texture = texture;
    face.first_vertex = static_cast<int32_t>(writer.vertices.size());
    face.vertex_count = 3;
    face.first_mesh_vertex = static_cast<int32_t>(writer.mesh_vertices.size());
    face.mesh_vertex_count = 3;
    for (float x : {0.0f, 1.0f, 2.0f}) {
      BspWriter::Vertex vertex;
      vertex.position = {x, x * x, -50};
      writer.vertices.push_back(vertex);
    }
    writer.mesh_vertices.insert(writer.mesh_vertices.end(), {0, 1, 2});
    writer.faces.push_back(face);
  }

  MapRun Load(int subdivisions) {
    writer.models = {{}};
    writer.models[0].face_count = static_cast<int32_t>(writer.faces.size());
    return MapRun::Load(writer.Write(), subdivisions);
  }
};

// The report line after the face count, and the assembly's counts.
std::string LineAfterFaces(const MapRun& run) {
  for (size_t i = 0; i + 1 < run.report.size(); ++i) {
    if (run.report[i].starts_with("Faces:")) return run.report[i + 1];
  }
  return "(no face count)";
}

std::string AssemblyLine(const MapRun& run, const std::string& label) {
  for (const std::string& line : run.report) {
    if (line.starts_with(label)) return line;
  }
  return "";
}

int MeshTriangles(TMesh* mesh) {
  int triangles = 0;
  for (int s = 1; s <= CountSurfaces(mesh); ++s) triangles += CountTriangles(GetSurface(mesh, s));
  return triangles;
}

}  // namespace

// Without the option the report and the meshes are those of a viewer that leaves patches out.
TEST(MapPatches, WithoutTheOptionNothingChanges) {
  PatchLevel level;
  level.AddTriangleFace(0);
  level.AddPatch(2, 5, 3);
  MapRun run = level.Load(0);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(LineAfterFaces(run), "");
  for (const std::string& line : run.report) EXPECT_FALSE(line.starts_with("Patches:")) << line;
  EXPECT_EQ(AssemblyLine(run, "Triangles:"), "Triangles:               1");
  EXPECT_EQ(MeshTriangles(run.BrightMesh()), 1);
}

// A 5 x 3 patch is two pieces; at 4 subdivisions each is 16 cells of two triangles. The
// triangles go into both meshes in engine axes, with the face's class colour, positions on the
// Bezier surface and unit normals.
TEST(MapPatches, TessellatesPatchesIntoBothMeshes) {
  PatchLevel level;
  level.AddTriangleFace(0);
  level.AddPatch(2, 5, 3);
  MapRun run = level.Load(4);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(LineAfterFaces(run), "Patches:               1 into 64 triangles");
  EXPECT_EQ(AssemblyLine(run, "Triangles:"), "Triangles:              65");
  EXPECT_EQ(AssemblyLine(run, "Dimensions X:"), "Dimensions X:        0,256");
  ASSERT_EQ(MeshTriangles(run.ColorMesh()), 65);
  EXPECT_EQ(run.ColorMesh()->CountVertices(), 195);
  // Each patch triangle is known as made from the patch face.
  std::vector<int32_t> faces(65, 1);
  faces[0] = 0;  // the polygon's
  EXPECT_EQ(run.map->map_triangle_faces, faces);

  TSurface* bright = GetSurface(run.BrightMesh(), 1);
  TSurface* color = GetSurface(run.ColorMesh(), 1);
  // The patch's first triangle follows the polygon's: grid vertices (0, 0), (0, 1), (1, 0).
  // (1, 0) lies at s = 0.25, t = 0 of the first piece, whose row bends 0, 100, 0 in z.
  const double s = 0.25;
  const double z = 2 * s * (1 - s) * 100;
  EXPECT_FLOAT_EQ(VertexX(bright, 5), 32.0f);  // 64 * 2s, the columns being evenly spaced
  EXPECT_FLOAT_EQ(VertexY(bright, 5), static_cast<float>(z));
  EXPECT_FLOAT_EQ(VertexZ(bright, 5), 0.0f);
  EXPECT_FLOAT_EQ(VertexU(bright, 5, 0), 0.25f);
  EXPECT_EQ(VertexY(color, 5), VertexY(bright, 5));
  EXPECT_EQ(VertexRed(color, 5), 128);  // roof
  EXPECT_EQ(VertexGreen(color, 5), 0);
  for (int v = 3; v < CountVertices(bright); ++v) {
    double length = std::hypot(VertexNX(bright, v), VertexNY(bright, v), VertexNZ(bright, v));
    ASSERT_NEAR(length, 1.0, 1e-5) << "vertex " << v;
  }
  // At the patch's corner the row rises by (64, 0, 100) and the column runs along y: the normal
  // is their cross product, (-100, 0, 64) normalised, with the file's z as the engine's y.
  EXPECT_NEAR(VertexNX(bright, 3), -100 / std::hypot(100.0, 64.0), 1e-5);
  EXPECT_NEAR(VertexNY(bright, 3), 64 / std::hypot(100.0, 64.0), 1e-5);
  EXPECT_NEAR(VertexNZ(bright, 3), 0, 1e-6);
}

TEST(MapPatches, ExcludedPatchesCountTheirWordsAndAreNotTessellated) {
  PatchLevel level;
  level.AddPatch(1, 3, 3);  // sky, skies
  level.AddPatch(0, 3, 3);
  MapRun run = level.Load(2);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(LineAfterFaces(run), "Patches:               1 into 8 triangles");
  EXPECT_EQ(AssemblyLine(run, "Exclusions:"), "Exclusions:              2");
  EXPECT_EQ(MeshTriangles(run.BrightMesh()), 8);
}

// Sizes that give no pieces, or control vertices outside the level's vertices, are skipped and
// counted; nothing outside a table, nor an entry of it that the level did not fill, is read.
TEST(MapPatches, MalformedPatchesAreSkippedAndCounted) {
  PatchLevel level;
  level.AddPatch(0, 3, 3);  // vertices 0 to 8, all the level has
  const struct {
    int32_t width, height, first_vertex;
  } malformed[] = {
      {4, 3, 0},                    // even
      {3, 2, 0},                    // even
      {0, 0, 0},                    // zero
      {1, 3, 0},                    // a single column
      {-3, 3, 0},                   // negative
      {3, 3, 9},                    // from the first vertex past the level's last
      {3, 3, 1},                    // its last control past the level's last vertex
      {3, 3, 262139},               // past the end of the vertex table
      {3, 3, -1},                   // before its start
      {65537, 65537, 0},            // 2^32 + 131073 controls: 131073 in 32 bits
      {INT32_MAX, INT32_MAX, 0},    // the largest product
  };
  for (const auto& m : malformed) {
    BspWriter::Face face;
    face.type = 2;
    face.patch_width = m.width;
    face.patch_height = m.height;
    face.first_vertex = m.first_vertex;
    level.writer.faces.push_back(face);
  }
  MapRun run = level.Load(16);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(LineAfterFaces(run), "Patches:               1 into 512 triangles, 11 malformed skipped");
  EXPECT_EQ(MeshTriangles(run.BrightMesh()), 512);
}

// A patch is drawn as one face, so its grid must fit the 65,536 vertices one surface numbers;
// a larger one is skipped and counted, and the rest of the level drawn. One of 3 x 65,535
// controls has a grid of 2 x 32,768 vertices at 1 subdivision, and 7 x 196,603 at 6.
TEST(MapPatches, APatchTooLargeForOneSurfaceIsSkippedNotTheLevel) {
  PatchLevel level;
  level.AddPatch(0, 3, 3);
  level.AddPatch(2, 3, 65535);
  MapRun run = level.Load(6);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(LineAfterFaces(run), "Patches:               1 into 72 triangles, 1 malformed skipped");
  EXPECT_EQ(MeshTriangles(run.BrightMesh()), 72);
  run = level.Load(1);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(LineAfterFaces(run), "Patches:               2 into 65.536 triangles");
}

// Patches may share their control vertices, so a small file could ask for triangles without
// bound; past the meshes' limit the level is refused and the message names the subdivisions.
TEST(MapPatches, RefusesMoreTrianglesThanTheMeshesTake) {
  PatchLevel level;
  level.AddPatch(0, 3, 3);
  level.writer.faces.resize(2049, level.writer.faces[0]);  // 2,049 x 512 triangles at 16
  MapRun run = level.Load(16);
  EXPECT_NE(run.error.find("the faces make 1049088 triangles with patches at 16 subdivisions, more than the 1048576"),
            std::string::npos)
      << run.error;
  run = level.Load(1);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(LineAfterFaces(run), "Patches:           2.049 into 4.098 triangles");
}
