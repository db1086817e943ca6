/*
 * Checks the BSP reader end to end. Each test builds a level in memory with BspWriter, often after
 * changing one field, lump or directory entry, and loads the bytes through MapRun. It then
 * compares the printed report, the decoded MapTables, the counts and entity list on the loaded
 * map, or the error text. SmallLevel supplies the base level that most tests copy and alter. The
 * BspReaderRejects fixture asserts that a load fails and names the file, then hands back the
 * message.
 */
#include <gtest/gtest.h>

#include <regex>

#include "bsp/MapTables.h"
#include "bsp/TBSPTexture.h"
#include "bsp/TBSPentity.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/MapRun.h"
#include "tests/support/TempDir.h"
#include "tools/b3dgen/B3dWriter.h"
#include "tools/bspgen/BspWriter.h"

namespace {

// Builds the base level: three entity blocks, of which the info_null one at 0.4 0 0.7 floors to 0
// 0 0 and so is counted but dropped. It also has two textures and three equal vertices, with
// vertex 1 moved to 100 200 300. Two faces differ only in lightmap, and of the two models the
// second is empty.
BspWriter SmallLevel() {
  BspWriter level;
  level.entities =
      "{\n\"classname\" \"worldspawn\"\n}\n"
      "{\n\"classname\" \"team_CTF_redspawn\"\n\"origin\" \"-1024 512 96\"\n}\n"
      "{\n\"classname\" \"info_null\"\n\"origin\" \"0.4 0 0.7\"\n}\n";
  // The entity lump carries a zero byte after the text.
  level.entities.push_back('\0');
  level.textures = {{"textures/terrain/grass", 4, 1}, {"textures/skies/sky", 0, 0}};
  BspWriter::Vertex vertex;
  vertex.position = {1.5f, -2.5f, 3.0f};
  vertex.uv = {0.25f, 0.75f};
  vertex.lightmap_uv = {0.5f, 0.125f};
  vertex.normal = {0, 1, 0};
  vertex.color = {10, 20, 30, 255};
  level.vertices = {vertex, vertex, vertex};
  level.vertices[1].position = {100, 200, 300};
  level.mesh_vertices = {0, 1, 2};
  BspWriter::Face face;
  face.texture = 1;
  face.type = 3;
  face.first_vertex = 0;
  face.vertex_count = 3;
  face.mesh_vertex_count = 3;
  // Reads back as 0 in the tables, while face 1's lightmap of 12 is kept as it is.
  face.lightmap = -1;
  face.patch_width = 5;
  face.patch_height = 7;
  level.faces = {face, face};
  level.faces[1].lightmap = 12;
  BspWriter::Model world;
  world.mins = {-10, -20, -30};
  world.maxs = {10, 20, 30};
  world.first_face = 0;
  world.face_count = 2;
  // An empty model starting at face 2 shows how a zero-length face range is stored: its last face
  // becomes 2 + 0 - 1 = 1.
  BspWriter::Model empty;
  empty.first_face = 2;
  empty.face_count = 0;
  level.models = {world, empty};
  return level;
}

}  // namespace

// The report gives the header name, the 16 lumps of the directory and the record counts. Entities
// reads 3 because every block found is counted, including the one dropped at 0 0 0.
TEST(BspReader, PrintsTheParsingReport) {
  MapRun run = MapRun::Load(SmallLevel().Write());
  ASSERT_EQ(run.error, "");
  // Thirteen or more lines are required, though only the first eleven are compared, and the timing
  // line is matched by pattern because its figure varies.
  ASSERT_GE(run.report.size(), 13u);
  EXPECT_TRUE(run.report[0].starts_with("Parsing ") && run.report[0].ends_with("level.bsp"));
  EXPECT_EQ(run.report[1], "");
  EXPECT_EQ(run.report[2], "Header:          RTCW/ET");
  EXPECT_EQ(run.report[3], "Lumps:                16");
  EXPECT_EQ(run.report[4], "Entities:              3");
  EXPECT_EQ(run.report[5], "Textures:              2");
  EXPECT_EQ(run.report[6], "Models:                2");
  EXPECT_EQ(run.report[7], "Vertices:              3");
  EXPECT_EQ(run.report[8], "Faces:                 2");
  EXPECT_EQ(run.report[9], "");
  EXPECT_TRUE(std::regex_match(run.report[10], std::regex("Parsing done in [0-9]+ms")));
  EXPECT_EQ(run.map->BSP_Header, "IBSP");
}

// The version only picks the name on the header line: 46 and 47 are named and any other reads
// Unknown. The level loads with the same two faces whatever the version.
TEST(BspReader, NamesTheVersionButLoadsAnyVersion) {
  const struct {
    int version;
    const char* line;
  } cases[] = {{46, "Header:          Quake 3"}, {47, "Header:          RTCW/ET"}, {38, "Header:          Unknown"}};
  for (const auto& c : cases) {
    BspWriter level = SmallLevel();
    level.version = c.version;
    MapRun run = MapRun::Load(level.Write());
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(run.report[2], c.line);
    EXPECT_EQ(run.map->BSP_Version, c.version);
    EXPECT_EQ(run.map->BSP_FaceCount, 2);
  }
}

TEST(BspReader, DecodesRecordsIntoTheTables) {
  MapRun run = MapRun::Load(SmallLevel().Write());
  ASSERT_EQ(run.error, "");
  const MapTables& t = run.map->Tables();

  EXPECT_EQ(t.BSP_VertexX[1], 100);
  EXPECT_EQ(t.BSP_VertexY[1], 200);  // vertices keep the file's axes
  EXPECT_EQ(t.BSP_VertexZ[1], 300);
  EXPECT_EQ(t.BSP_VertexU[0], 0.25f);
  EXPECT_EQ(t.BSP_VertexV[0], 0.75f);
  EXPECT_EQ(t.BSP_VertexLightU[0], 0.5f);
  EXPECT_EQ(t.BSP_VertexLightV[0], 0.125f);
  EXPECT_EQ(t.BSP_VertexNY[0], 1);
  EXPECT_EQ(t.BSP_VertexRed[0], 10);
  EXPECT_EQ(t.BSP_VertexGreen[0], 20);
  EXPECT_EQ(t.BSP_VertexBlue[0], 30);
  // Colour bytes stay in 0..255 but alpha is scaled to 0..1, so 255 becomes 1.0.
  EXPECT_FLOAT_EQ(t.BSP_VertexAlpha[0], 1.0f);
  EXPECT_EQ(t.BSP_MeshVertex[2], 2);

  // Model bounds come with the height in Y.
  EXPECT_EQ(t.BSP_ModelMinX[0], -10);
  // The file's mins -10 -20 -30 are stored as MinX -10, MinY -30 and MinZ -20.
  EXPECT_EQ(t.BSP_ModelMinY[0], -30);
  EXPECT_EQ(t.BSP_ModelMinZ[0], -20);
  EXPECT_EQ(t.BSP_ModelMaxY[0], 30);
  EXPECT_EQ(t.BSP_ModelMaxZ[0], 20);
  EXPECT_EQ(t.BSP_ModelFirstFace[0], 0);
  // The last face is first plus count minus one: the world covers faces 0 and 1, so 0 + 2 - 1 = 1.
  EXPECT_EQ(t.BSP_ModelLastFace[0], 1);
  EXPECT_EQ(t.BSP_ModelLastFace[1], 1);  // no faces: one below the first

  EXPECT_EQ(t.BSP_FaceTexture[0], 1);
  EXPECT_EQ(t.BSP_FaceType[0], 3);
  EXPECT_EQ(t.BSP_FaceVertexCount[0], 3);
  EXPECT_EQ(t.BSP_FaceMeshVertexCount[0], 3);
  EXPECT_EQ(t.BSP_FaceLightmap[0], 0);  // -1 is stored as 0
  EXPECT_EQ(t.BSP_FaceLightmap[1], 12);
  EXPECT_EQ(t.BSP_FacePatchWidth[1], 5);
  EXPECT_EQ(t.BSP_FacePatchHeight[1], 7);

  EXPECT_EQ(t.BSP_TextureName[0], "textures/terrain/grass");
  EXPECT_EQ(t.BSP_TextureFlags[0], 4);
  EXPECT_EQ(t.BSP_TextureContents[0], 1);
  // BSP_TextureList holds one TBSPTexture per record in file order, alongside the name table.
  ASSERT_EQ(run.map->BSP_TextureList.size(), 2u);
  EXPECT_EQ(run.map->BSP_TextureList.back()->Name, "textures/skies/sky");
}

// Trailing bytes that do not make a whole record are ignored. 71 extra texture bytes and 103 extra
// face bytes leave both counts at 2, and an emptied model lump gives 0 models with no error.
TEST(BspReader, CountsWholeRecordsOnly) {
  BspWriter level = SmallLevel();
  auto lumps = level.EncodeLumps();
  lumps[BspWriter::TEXTURES].resize(lumps[BspWriter::TEXTURES].size() + 71, 'x');
  lumps[BspWriter::FACES].resize(lumps[BspWriter::FACES].size() + 103);
  lumps[BspWriter::MODELS].clear();
  MapRun run = MapRun::Load(level.Assemble(lumps));
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.map->BSP_TextureCount, 2);
  EXPECT_EQ(run.map->BSP_FaceCount, 2);
  EXPECT_EQ(run.map->BSP_ModelCount, 0);
}

// Counts of a thousand or more are grouped in threes with a dot and stay right-aligned in the
// column, so 123456 prints as 123.456.
TEST(BspReader, GroupsLargeCountsInTheReport) {
  BspWriter level;
  level.vertices.resize(123456);
  MapRun run = MapRun::Load(level.Write());
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.report[7], "Vertices:        123.456");
}

// Only "{" followed directly by "\n" opens a block, so the CRLF block is skipped entirely. Block c
// is counted and then dropped at 0 0 0, and block d needs no trailing newline, giving a count of 3
// and the list a, d.
TEST(BspReader, FindsEntityBlocksByTheirExactOpening) {
  BspWriter level;
  level.entities =
      "{\n\"classname\" \"a\"\n\"origin\" \"1 2 3\"\n}\n"
      "{\r\n\"classname\" \"b\"\r\n\"origin\" \"1 2 3\"\r\n}\r\n"  // carriage returns: not a block
      "{\n\"classname\" \"c\"\n\"origin\" \"0 0 0\"\n}\n"        // counted, then removed
      "{\n\"classname\" \"d\"\n}";
  MapRun run = MapRun::Load(level.Write());
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.map->BSP_EntityCount, 3);
  std::vector<std::string> names;
  for (auto* entity : run.map->BSP_EntityList) names.push_back(entity->ClassName);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "d"}));
}

// A 64-character name fills its field with no terminator and still reads whole. Reading stops at a
// star, and the control bytes 0x01 and 0x1F are skipped while 0xC8 is kept. Index 4, past the four
// textures written, holds an empty name.
TEST(BspReader, ReadsTextureNamesCharacterByCharacter) {
  BspWriter level;
  std::string full(64, 'n');
  std::string controls = std::string("ab\x01\x1f") + "c\xC8" + "d";
  level.textures = {{full}, {"name*with star"}, {controls}, {""}};
  MapRun run = MapRun::Load(level.Write());
  ASSERT_EQ(run.error, "");
  const MapTables& t = run.map->Tables();
  EXPECT_EQ(t.BSP_TextureName[0], full);
  EXPECT_EQ(t.BSP_TextureName[1], "name");
  EXPECT_EQ(t.BSP_TextureName[2], "abc\xC8" "d");
  EXPECT_EQ(t.BSP_TextureName[3], "");
  EXPECT_EQ(t.BSP_TextureName[4], "");
}

class BspReaderRejects : public testing::Test {
protected:
  // Every rejection must set an error naming level.bsp followed by ": ". The message is returned
  // so each test can look for its own part of it.
  static std::string ErrorOf(const std::vector<uint8_t>& file) {
    MapRun run = MapRun::Load(file);
    EXPECT_FALSE(run.error.empty());
    EXPECT_NE(run.error.find("level.bsp: "), std::string::npos) << run.error;
    return run.error;
  }
  // Starts from the valid SmallLevel bytes and rewrites one directory entry, so any error comes
  // from that lump alone.
  static std::vector<uint8_t> WithLump(int lump, int32_t offset, int32_t length) {
    auto file = SmallLevel().Write();
    BspWriter::SetDirectoryEntry(file, lump, offset, length);
    return file;
  }
};

TEST_F(BspReaderRejects, AMissingFile) {
  MapRun run = MapRun::LoadFile("/nonexistent/maps/goldrush.bsp");
  EXPECT_EQ(run.error, "/nonexistent/maps/goldrush.bsp: file not found");
}

// The limit is 256 << 20 = 268435456 bytes, and a file one byte over is refused with both figures
// in the message.
TEST_F(BspReaderRejects, AFileLargerThanALevelMayBe) {
  TempDir dir;
  std::string path = dir.Write("huge.bsp", SmallLevel().Write());
  std::filesystem::resize_file(path, (uint64_t{256} << 20) + 1);  // sparse: nothing is written
  MapRun run = MapRun::LoadFile(path);
  EXPECT_EQ(run.error, path + ": is 268435457 bytes, more than the 268435456 a level may have");
}

// The header is 136 bytes: a 4-byte magic, a 4-byte version and 16 directory entries of an int32
// offset and length each. Both 100 and 2 bytes fall short, and the 2 bytes "IB" are reported as a
// short header, unlike IBX below, which is no level.
TEST_F(BspReaderRejects, ATruncatedHeader) {
  auto file = SmallLevel().Write();
  file.resize(100);
  EXPECT_NE(ErrorOf(file).find("too short for a BSP header (100 bytes"), std::string::npos);
  file.resize(2);
  EXPECT_NE(ErrorOf(file).find("too short for a BSP header (2 bytes"), std::string::npos);
}

// A model, a picture or an empty file is named as no level, with what it starts with, rather
// than as a level whose lumps lie past its end.
TEST_F(BspReaderRejects, AFileThatIsNoLevel) {
  // The message quotes at most the first four bytes, writing printable ones as they are and
  // others, the double quote included, as \xNN escapes.
  B3dWriter model;
  model.nodes.push_back({});
  auto other_magic = SmallLevel().Write();
  other_magic[0] = 'R';
  const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
      {{}, "level.bsp: not a BSP level (it is empty)"},
      {model.Write(), "level.bsp: not a BSP level (it starts with \"BB3D\")"},
      {EncodePng(TestImage::Filled(2, 2, 3, 1, 2, 3)), "level.bsp: not a BSP level (it starts with \"\\x89PNG\")"},
      {{'I', 'B', '"', 0}, "level.bsp: not a BSP level (it starts with \"IB\\x22\\x00\")"},
      {{'I', 'B', 'X'}, "level.bsp: not a BSP level (it starts with \"IBX\")"},
      {other_magic, "level.bsp: not a BSP level (it starts with \"RBSP\")"},
  };
  // The loaded path has a directory before level.bsp, so each message is matched from that slash.
  for (const auto& [file, error] : cases) EXPECT_TRUE(ErrorOf(file).ends_with("/" + error)) << error;
}

// Cutting one byte leaves the face lump short. An offset and a length each near INT32_MAX, whose
// sum does not fit in 32 bits, are still reported as reaching past the end.
TEST_F(BspReaderRejects, ALumpPastTheEndOfTheFile) {
  auto file = SmallLevel().Write();
  file.resize(file.size() - 1);  // the face lump comes last among the lumps read
  EXPECT_NE(ErrorOf(file).find("the face lump reaches past the end of the file"), std::string::npos);
  EXPECT_NE(ErrorOf(WithLump(BspWriter::VERTICES, 0x7fffff00, 0x7fffff00))
                .find("the vertex lump reaches past the end"),
            std::string::npos);
  // The entity text is read into a buffer of the lump's length: the length is checked first.
  EXPECT_NE(ErrorOf(WithLump(BspWriter::ENTITIES, 148, 0x7fffffff))
                .find("the entity lump reaches past the end of the file (offset 148, length 2147483647"),
            std::string::npos);
}

// A negative offset or length is named as such, together with the lump's name, rather than as
// reaching past the end.
TEST_F(BspReaderRejects, NegativeOffsetsAndLengths) {
  EXPECT_NE(ErrorOf(WithLump(BspWriter::ENTITIES, -8, 4)).find("the entity lump has a negative offset"),
            std::string::npos);
  EXPECT_NE(ErrorOf(WithLump(BspWriter::MESH_VERTICES, 144, -4)).find("the mesh-vertex lump has a negative"),
            std::string::npos);
}

// Each lump is held to its table's capacity: 1021 texture records load and 1022 fail. The entity
// text counts one record per byte, so 1048577 bytes exceed 1048576.
TEST_F(BspReaderRejects, MoreRecordsThanATableHolds) {
  BspWriter level;
  level.textures.resize(1022, {"t"});
  EXPECT_NE(ErrorOf(level.Write()).find("the texture lump holds 1022 records, more than the 1021"),
            std::string::npos);
  level.textures.resize(1021, {"t"});
  EXPECT_EQ(MapRun::Load(level.Write()).error, "");

  BspWriter text;
  text.entities.assign((1 << 20) + 1, ' ');
  EXPECT_NE(ErrorOf(text.Write()).find("the entity lump holds 1048577 records, more than the 1048576"),
            std::string::npos);

  BspWriter models;
  models.models.resize(4094);
  EXPECT_NE(ErrorOf(models.Write()).find("the model lump holds 4094 records"), std::string::npos);
}

TEST(BspReader, IgnoresLumpsItDoesNotRead) {
  auto file = SmallLevel().Write();
  // An entry that would fail every check still passes, since only the lumps the reader decodes are
  // checked.
  BspWriter::SetDirectoryEntry(file, 2, -1, 0x7fffffff);  // planes: never read
  MapRun run = MapRun::Load(file);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.map->BSP_FaceCount, 2);
}

// A zero length gives zero records whatever the offset, whether negative or far past the end.
TEST(BspReader, AnEmptyLumpYieldsNoRecordsWhereverItsOffsetPoints) {
  const int32_t offsets[] = {-8, 0x7fffff00};
  for (int32_t offset : offsets) {
    auto file = SmallLevel().Write();
    BspWriter::SetDirectoryEntry(file, BspWriter::MODELS, offset, 0);
    BspWriter::SetDirectoryEntry(file, BspWriter::ENTITIES, offset, 0);
    MapRun run = MapRun::Load(file);
    ASSERT_EQ(run.error, "") << offset;
    EXPECT_EQ(run.map->BSP_ModelCount, 0);
    EXPECT_EQ(run.map->BSP_EntityCount, 0);
    EXPECT_EQ(run.map->BSP_FaceCount, 2);
  }
}
