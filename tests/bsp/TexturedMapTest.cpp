#include "bsp/TexturedMap.h"

#include <gtest/gtest.h>

#include "bsp/LightmapAtlas.h"
#include "bsp/MapLightmaps.h"
#include "bsp/MapTables.h"
#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"
#include "platform/GameArchives.h"
#include "tests/support/MapRun.h"
#include "tests/support/RenderTest.h"
#include "tools/bspgen/PakWriter.h"
#include "tools/bspgen/TexturedLevel.h"

namespace {

using Colour = std::array<int, 3>;
constexpr int SIDE = 4;

std::vector<uint8_t> Filled(Colour colour) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < SIDE * SIDE; ++i) rgba.insert(rgba.end(), {uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]), 255});
  return rgba;
}

PakWriter::Entry Tga(const std::string& name, Colour colour) {
  return {name, TexturedLevel::EncodeTga(SIDE, SIDE, Filled(colour), true), true};
}

PakWriter::Entry Jpeg(const std::string& name, Colour colour) {
  return {name, TexturedLevel::EncodeJpeg(SIDE, SIDE, Filled(colour), 100), false};
}

PakWriter::Entry Script(const std::string& text) { return {"scripts/test.shader", {text.begin(), text.end()}, true}; }

// A level with its textures, lightmaps and faces, loaded as the viewer loads one, with the game
// archives it is textured from.
struct TexturedLevelRun {
  BspWriter writer;
  GameArchives archives;
  MapRun run;
  std::unique_ptr<BinaryStream> level;
  TexturedMap textured;

  void AddArchive(const std::vector<PakWriter::Entry>& entries) {
    std::string error;
    auto archive = ZipArchive::OpenBytes([&] {
      auto bytes = PakWriter::Write(entries);
      return ByteBlock::CopyOf(bytes.data(), bytes.size());
    }(), error);
    ASSERT_TRUE(archive) << error;
    archives.Add(std::move(archive), "pak" + std::to_string(archives.ArchiveCount()) + ".pk3");
  }

  // A face of `type` whose vertices are the next `vertex_count` to be added.
  BspWriter::Face NextFace(int type, int texture, int lightmap, int vertex_count) const {
    BspWriter::Face face;
    face.type = type;
    face.texture = texture;
    face.lightmap = lightmap;
    face.first_vertex = static_cast<int32_t>(writer.vertices.size());
    face.vertex_count = vertex_count;
    return face;
  }

  // The vertex at (x, y) of the square below: texture and lightmap laid once across it.
  static BspWriter::Vertex SquareVertex(float x, float y, float height = 0) {
    BspWriter::Vertex vertex;
    vertex.position = {x, y, height};
    vertex.uv = {x / 128, y / 128};
    vertex.lightmap_uv = {(x + 64) / 128, (y + 64) / 128};
    return vertex;
  }

  // A square of side 128 around the origin at `height` facing up, with its own vertices.
  void AddSquare(int texture, int lightmap, std::array<uint8_t, 4> colour = {255, 255, 255, 255}, float height = 0) {
    BspWriter::Face face = NextFace(1, texture, lightmap, 4);
    face.first_mesh_vertex = static_cast<int32_t>(writer.mesh_vertices.size());
    face.mesh_vertex_count = 6;
    const float corners[4][2] = {{-64, -64}, {64, -64}, {64, 64}, {-64, 64}};
    for (const auto& corner : corners) {
      BspWriter::Vertex vertex = SquareVertex(corner[0], corner[1], height);
      vertex.color = colour;
      writer.vertices.push_back(vertex);
    }
    // Clockwise seen from above, as the games wind a face that looks up.
    writer.mesh_vertices.insert(writer.mesh_vertices.end(), {0, 2, 1, 0, 3, 2});
    writer.faces.push_back(face);
  }

  // The same square as a flat patch of 3 x 3 control vertices: one Bezier piece.
  void AddSquarePatch(int texture, int lightmap) {
    BspWriter::Face face = NextFace(2, texture, lightmap, 9);
    face.patch_width = 3;
    face.patch_height = 3;
    // Rows along x, from y = -64 up: the surface's normal, row direction x column direction, is up.
    for (float y : {-64.0f, 0.0f, 64.0f}) {
      for (float x : {-64.0f, 0.0f, 64.0f}) writer.vertices.push_back(SquareVertex(x, y));
    }
    writer.faces.push_back(face);
  }

  void Prepare(int patch_subdivisions = 0) {
    Load(patch_subdivisions);
    textured.Prepare(*run.map, "level.bsp", *level, archives);
  }

  // Prepares and builds in one go, as the viewer does; needs graphics.
  void PrepareAndBuild(bool multitexture) {
    Load(0);
    textured.PrepareAndBuild(*run.map, "level.bsp", *level, archives, multitexture);
  }

  void Load(int patch_subdivisions) {
    writer.models = {{}};
    writer.models[0].face_count = static_cast<int32_t>(writer.faces.size());
    const auto bytes = writer.Write();
    run = MapRun::Load(bytes, patch_subdivisions);
    ASSERT_EQ(run.error, "");
    level = std::make_unique<BinaryStream>(ByteBlock::CopyOf(bytes.data(), bytes.size()));
    textured.ReadShaders(archives);
  }

  Colour ImageColour(int texture) const {
    const auto& material = textured.Materials()[static_cast<size_t>(texture)];
    if (material.image < 0) return {-1, -1, -1};
    const uint8_t* pixel = textured.Image(material.image).Row(1) + 4;
    return {pixel[0], pixel[1], pixel[2]};
  }
};

bool Near(Colour a, Colour b, int tolerance) {
  for (size_t c = 0; c < 3; ++c) {
    if (std::abs(a[c] - b[c]) > tolerance) return false;
  }
  return true;
}

}  // namespace

// A name goes through its shader's first image stage, then the shader's editor image, then the
// name as a .tga and as a .jpg file; names are compared without regard to case, and a later
// archive's file replaces an earlier one's.
TEST(TexturedMap, ResolvesTextureNamesInTheGamesOrder) {
  TexturedLevelRun level;
  level.writer.textures = {
      {"textures/a/shaded"}, {"textures/a/editor"}, {"textures/a/plain"},  {"textures/a/jpegonly"},
      {"textures/a/missing"}, {"textures/a/night", 4, 0}, {"textures/a/murk"}, {"textures/a/clip", 0x80, 0},
      {"Textures/A/Overridden"}, {"textures/a/stageless"}, {"textures/a/flare"}};
  for (int texture = 0; texture < 10; ++texture) level.AddSquare(texture, -1);
  // Only a flare, which the mesh does not draw, has the last texture: its picture is not read.
  level.writer.faces.push_back(level.NextFace(4, 10, -1, 0));
  level.AddArchive({
      Script("textures/a/shaded { qer_editorimage textures/a/shaded_editor.tga { map $lightmap } { map textures/a/stage.tga } }\n"
             "textures/a/editor { qer_editorimage textures/a/editor_image.jpg { map textures/a/gone.tga } }\n"
             "textures/a/murk { fogparms ( 0.5 0.25 0 ) 256 }\n"
             "textures/a/stageless { qer_editorimage textures/a/stageless_editor.tga { map $whiteimage } }\n"),
      Tga("textures/a/stage.tga", {10, 20, 30}),
      Tga("textures/a/shaded_editor.tga", {1, 1, 1}),
      Tga("textures/a/shaded.tga", {2, 2, 2}),
      Jpeg("textures/a/editor_image.jpg", {200, 40, 40}),
      Tga("textures/a/editor.tga", {3, 3, 3}),
      Tga("textures/a/plain.tga", {40, 50, 60}),
      Jpeg("textures/a/plain.jpg", {4, 4, 4}),
      Jpeg("textures/a/jpegonly.jpg", {40, 200, 40}),
      Jpeg("textures/a/night_editor.jpg", {90, 90, 90}),
      Tga("textures/a/night.tga", {20, 40, 60}),
      Tga("textures/a/overridden.tga", {5, 5, 5}),
      Tga("textures/a/stageless_editor.tga", {70, 80, 90}),
      Tga("textures/a/flare.tga", {9, 9, 9}),
  });
  level.AddArchive({Tga("TEXTURES/A/OVERRIDDEN.TGA", {250, 0, 250})});
  level.Prepare();

  EXPECT_EQ(level.ImageColour(0), (Colour{10, 20, 30}));
  EXPECT_TRUE(Near(level.ImageColour(1), {200, 40, 40}, 6));
  EXPECT_EQ(level.ImageColour(2), (Colour{40, 50, 60}));
  EXPECT_TRUE(Near(level.ImageColour(3), {40, 200, 40}, 6));
  EXPECT_EQ(level.ImageColour(4), (Colour{-1, -1, -1}));
  EXPECT_EQ(level.ImageColour(8), (Colour{250, 0, 250}));

  const auto& materials = level.textured.Materials();
  using Kind = TexturedMap::Material::Kind;
  // A sky without a shader of its own is drawn in its picture's average colour.
  EXPECT_EQ(materials[5].kind, Kind::FLAT);
  EXPECT_EQ(materials[5].flat, (std::array<uint8_t, 3>{20, 40, 60}));
  EXPECT_EQ(materials[6].kind, Kind::FLAT);
  EXPECT_TRUE(materials[6].translucent);
  EXPECT_EQ(materials[6].flat, (std::array<uint8_t, 3>{128, 64, 0}));
  EXPECT_EQ(materials[7].kind, Kind::HIDDEN);
  EXPECT_EQ(materials[9].kind, Kind::FLAT);
  EXPECT_EQ(materials[9].flat, (std::array<uint8_t, 3>{70, 80, 90}));
  EXPECT_FALSE(materials[10].used);
  EXPECT_EQ(materials[10].image, -1);

  const TexturedMap::Counts& counts = level.textured.Report();
  EXPECT_EQ(counts.archives, 2);
  EXPECT_EQ(counts.shaders, 4);
  EXPECT_EQ(counts.images, 5);
  EXPECT_EQ(counts.missing, 1);
  EXPECT_EQ(counts.flat, 3);
}

TEST(TexturedMap, ReadsTheLightmapsAndEachFacesLightmap) {
  TexturedLevelRun level;
  level.writer.textures = {{"textures/a/floor"}};
  level.writer.AddLightmap(100, 50, 25);
  level.writer.AddLightmap(200, 100, 50);
  for (int lightmap : {-1, 0, 1, 2, -7}) level.AddSquare(0, lightmap);
  level.Prepare();
  EXPECT_EQ(level.textured.Report().lightmaps, 2);
  // The face table keeps 0 for "none"; the lightmaps tell them apart, and a number past the
  // lump names none.
  EXPECT_EQ(level.run.map->Tables().BSP_FaceLightmap[0], 0);
  const MapLightmaps lightmaps = MapLightmaps::Read(*level.run.map, "level.bsp", *level.level);
  EXPECT_EQ(lightmaps.Count(), 2);
  for (int face = 0; face < 6; ++face) EXPECT_EQ(lightmaps.FaceLightmap(face), (std::vector<int>{-1, 0, 1, -1, -1, -1}[face])) << face;
  const Pixmap second = lightmaps.Image(1, 1);
  EXPECT_EQ(std::vector<int>(second.Row(5), second.Row(5) + 4), (std::vector<int>{200, 100, 50, 255}));

  // Doubling keeps the hue: a channel that would pass 255 scales the whole colour down.
  std::uint8_t dim[3] = {100, 50, 25}, bright[3] = {200, 100, 50};
  MapLightmaps::Brighten(dim, 2);
  MapLightmaps::Brighten(bright, 2);
  EXPECT_EQ(std::vector<int>(dim, dim + 3), (std::vector<int>{200, 100, 50}));
  EXPECT_EQ(std::vector<int>(bright, bright + 3), (std::vector<int>{255, 127, 63}));
}

// Lightmaps share pages of at most 4 x 4 slots of 128 texels, fewer where the graphics take
// smaller textures; a page is as many rows high, in a power of two, as its lightmaps fill.
TEST(LightmapAtlas, LaysTheLightmapsOnPages) {
  constexpr float HALF = 0.5f / MapLightmaps::SIDE;
  const struct {
    int count, max_side;
    int pages;
    int lightmap;
    float u, v;
    int page;
    std::array<float, 2> expected;
  } cases[] = {
      {0, 1024, 0, 0, 0, 0, 0, {0, 0}},
      {1, 1024, 1, 0, 0.25f, 0.75f, 0, {0.25f, 0.75f}},  // a page of its own, as before
      {3, 1024, 1, 2, 0.5f, 0.5f, 0, {2.5f / 4, 0.5f}},
      {10, 1024, 1, 9, 0.25f, 0.5f, 0, {1.25f / 4, 2.5f / 4}},
      {17, 1024, 2, 16, 0.5f, 0.5f, 1, {0.5f / 4, 0.5f}},
      {10, 256, 3, 9, 0.5f, 0.5f, 2, {1.5f / 2, 0.5f}},
      {5, 64, 5, 4, 0.5f, 0.5f, 4, {0.5f, 0.5f}},  // smaller than a lightmap: one a page
      // Kept half a texel inside the lightmap, as clamped edges sampled it.
      {1, 1024, 1, 0, -3, 1, 0, {HALF, 1 - HALF}},
      {3, 1024, 1, 1, 0, 2, 0, {(1 + HALF) / 4, 1 - HALF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " lightmaps, " + std::to_string(c.max_side) + " texels");
    LightmapAtlas atlas(c.count, c.max_side);
    EXPECT_EQ(atlas.PageCount(), c.pages);
    if (c.count == 0) continue;
    EXPECT_EQ(atlas.PageOf(c.lightmap), c.page);
    const std::array<float, 2> uv = atlas.PageCoordinates(c.lightmap, c.u, c.v);
    EXPECT_NEAR(uv[0], c.expected[0], 1e-6f);
    EXPECT_NEAR(uv[1], c.expected[1], 1e-6f);
  }
}

// Each lightmap's texels land in its slot, brightened; free slots stay black.
TEST(LightmapAtlas, PageImagesHoldEachLightmapInItsSlot) {
  TexturedLevelRun level;
  for (uint8_t i = 0; i < 10; ++i) level.writer.AddLightmap(static_cast<uint8_t>(10 * i), 5, 100);
  level.AddSquare(0, 0);
  level.writer.textures = {{"textures/a/floor"}};
  level.Prepare();
  const MapLightmaps lightmaps = MapLightmaps::Read(*level.run.map, "level.bsp", *level.level);
  const LightmapAtlas atlas(lightmaps.Count(), 1024);
  const Pixmap page = atlas.PageImage(lightmaps, 0, 2);
  ASSERT_EQ(page.Width(), 512);
  ASSERT_EQ(page.Height(), 512);
  auto pixel = [&](int x, int y) { return std::vector<int>(page.Row(y) + 4 * x, page.Row(y) + 4 * x + 4); };
  for (int slot = 0; slot < 10; ++slot) {
    const int x = slot % 4 * 128, y = slot / 4 * 128;
    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{127, 0}, std::pair{0, 127}, std::pair{127, 127}}) {
      EXPECT_EQ(pixel(x + dx, y + dy), (std::vector<int>{20 * slot, 10, 200, 255})) << slot;
    }
  }
  EXPECT_EQ(pixel(2 * 128, 2 * 128), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(511, 511), (std::vector<int>{0, 0, 0, 0}));
}

class TexturedMapDrawing : public RenderTest {
protected:
  // The colour at the middle of the window, the square seen from `height` above (at 40 it fills
  // the window; at 100 the middle half of the window).
  static Rgba DrawFromAbove(TexturedMap& textured, const TBSP& map, bool multitexture, float height = 40) {
    textured.Build(map, multitexture);
    return LookFromAbove(map, height);
  }

  // The textured mesh alone, without the map's own meshes.
  static Rgba LookFromAbove(const TBSP& map, float height = 40) {
    HideEntity(map.bright_mesh.get());
    HideEntity(map.color_mesh.get());
    TCamera* camera = CreateCamera(nullptr);
    PositionEntity(camera, 0, height, 0, 0);
    RotateEntity(camera, 90, 0, 0, 0);
    CameraRange(camera, 1, 1000);
    AmbientLight(255, 255, 255);
    RenderWorld();
    return ReadPixel(SIZE / 2, SIZE / 2);
  }
};

// Texture x lightmap x 4, whether the second unit combines them or a second pass multiplies
// them; vertex colours light a face without a lightmap the same way.
TEST_F(TexturedMapDrawing, TheLightmapModulatesTheTexture) {
  const struct {
    const char* name;
    int lightmap;
    std::array<uint8_t, 4> vertex_colour;
    Rgba expected;
  } cases[] = {
      // 200 x 16/255 x 4 = 50.2, 100 x 32/255 x 4 = 50.2, 60 x 48/255 x 4 = 45.2
      {"lightmap", 0, {255, 255, 255, 255}, {50, 50, 45, 255}},
      {"vertex colours", -1, {16, 32, 48, 255}, {50, 50, 45, 255}},
  };
  for (bool multitexture : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (multitexture ? ", two units" : ", two passes"));
      TexturedLevelRun level;
      level.writer.textures = {{"textures/a/floor"}};
      level.writer.AddLightmap(16, 32, 48);
      level.AddSquare(0, c.lightmap, c.vertex_colour);
      level.AddArchive({Tga("textures/a/floor.tga", {200, 100, 60})});
      level.Prepare();
      const Rgba pixel = DrawFromAbove(level.textured, *level.run.map, multitexture);
      EXPECT_PRED3(NearColour, pixel, c.expected, 3);
      TearDown();
    }
  }
}

// Uploading each texture as soon as it is decoded draws the same: the lightmapped texture, an
// alpha-tested one cut out, a missing one as the checker, counted alike.
TEST_F(TexturedMapDrawing, PreparingAndBuildingInOneGoDrawsTheSame) {
  std::vector<uint8_t> clear = Filled({200, 200, 200});
  for (size_t texel = 0; texel < clear.size() / 4; ++texel) clear[texel * 4 + 3] = 0;
  const struct {
    const char* texture;
    int images, missing;
    Rgba expected;
  } cases[] = {
      {"textures/a/floor", 1, 0, {50, 50, 45, 255}},  // 200 x 16/255 x 4 and so on
      {"textures/a/grate", 1, 0, {0, 0, 0, 255}},     // cut out whole: the background
      {"textures/a/nowhere", 0, 1, {}},
  };
  for (bool multitexture : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.texture) + (multitexture ? ", two units" : ", two passes"));
      TexturedLevelRun level;
      level.writer.textures = {{c.texture}};
      level.writer.AddLightmap(16, 32, 48);
      level.AddSquare(0, 0);
      level.AddArchive({Tga("textures/a/floor.tga", {200, 100, 60}),
                        {"textures/a/grate.tga", TexturedLevel::EncodeTga(SIDE, SIDE, clear, false), true},
                        Script("textures/a/grate\n{\n{\nmap textures/a/grate.tga\nalphaFunc GE128\n}\n}\n")});
      level.PrepareAndBuild(multitexture);
      const Rgba pixel = LookFromAbove(*level.run.map);
      if (c.missing > 0) {
        // A cell of the checker, magenta or black, lit by a lightmap with three times as much
        // blue as red.
        EXPECT_EQ(pixel.green, 0);
        EXPECT_NEAR(pixel.blue, 3 * pixel.red, 6);
      } else {
        EXPECT_PRED3(NearColour, pixel, c.expected, 3);
      }
      EXPECT_EQ(level.textured.Report().images, c.images);
      EXPECT_EQ(level.textured.Report().missing, c.missing);
      TearDown();
    }
  }
}

// A sky is drawn flat in its image's colour, neither lit nor textured.
TEST_F(TexturedMapDrawing, SkiesAreDrawnFlatInTheirImagesColour) {
  for (bool multitexture : {true, false}) {
    SCOPED_TRACE(multitexture ? "two units" : "two passes");
    TexturedLevelRun level;
    level.writer.textures = {{"textures/a/night", 4, 0}};
    level.writer.AddLightmap(16, 32, 48);
    level.AddSquare(0, 0, {255, 0, 0, 255});
    level.AddArchive({Tga("textures/a/night.tga", {20, 40, 60})});
    level.Prepare();
    EXPECT_PRED3(NearColour, DrawFromAbove(level.textured, *level.run.map, multitexture), (Rgba{20, 40, 60, 255}), 2);
    TearDown();
  }
}

// The sky lies behind everything, as the games draw it at infinity: a sky face nearer the camera
// than the floor does not hide it.
TEST_F(TexturedMapDrawing, TheSkyHidesNothing) {
  for (bool multitexture : {true, false}) {
    SCOPED_TRACE(multitexture ? "two units" : "two passes");
    TexturedLevelRun level;
    level.writer.textures = {{"textures/a/floor"}, {"textures/a/night", 4, 0}};
    level.writer.AddLightmap(16, 32, 48);
    level.AddSquare(0, 0);
    level.AddSquare(1, 0, {255, 255, 255, 255}, 10);
    level.AddArchive({Tga("textures/a/floor.tga", {200, 100, 60}), Tga("textures/a/night.tga", {20, 40, 60})});
    level.Prepare();
    EXPECT_PRED3(NearColour, DrawFromAbove(level.textured, *level.run.map, multitexture), (Rgba{50, 50, 45, 255}), 3);
    TearDown();
  }
}

// A face lit by a lightmap in the second row of a shared page takes that lightmap's light, not
// that of the slot its own coordinates would name on a page of one.
TEST_F(TexturedMapDrawing, FacesTakeTheirOwnLightmapFromTheSharedPage) {
  for (bool multitexture : {true, false}) {
    SCOPED_TRACE(multitexture ? "two units" : "two passes");
    TexturedLevelRun level;
    level.writer.textures = {{"textures/a/floor"}};
    for (int i = 0; i < 9; ++i) level.writer.AddLightmap(64, 0, 0);
    level.writer.AddLightmap(16, 32, 48);
    level.AddSquare(0, 9);
    level.AddArchive({Tga("textures/a/floor.tga", {200, 100, 60})});
    level.Prepare();
    EXPECT_PRED3(NearColour, DrawFromAbove(level.textured, *level.run.map, multitexture), (Rgba{50, 50, 45, 255}), 3);
    TearDown();
  }
}

// Curved surfaces are textured and lit like the other faces when the map tessellates them, and
// left out as the map meshes leave them otherwise.
TEST_F(TexturedMapDrawing, PatchesAreDrawnWhenTheMapTessellatesThem) {
  for (int subdivisions : {0, 4}) {
    SCOPED_TRACE("subdivisions " + std::to_string(subdivisions));
    TexturedLevelRun level;
    level.writer.textures = {{"textures/a/floor"}};
    level.writer.AddLightmap(16, 32, 48);
    level.AddSquarePatch(0, 0);
    level.AddArchive({Tga("textures/a/floor.tga", {200, 100, 60})});
    level.Prepare(subdivisions);
    const Rgba pixel = DrawFromAbove(level.textured, *level.run.map, true);
    int triangles = 0;
    for (int s = 1; s <= CountSurfaces(level.textured.Mesh()); ++s) triangles += CountTriangles(GetSurface(level.textured.Mesh(), s));
    EXPECT_EQ(triangles, subdivisions * subdivisions * 2);
    const Rgba expected = subdivisions > 0 ? Rgba{50, 50, 45, 255} : Rgba{0, 0, 0, 255};
    EXPECT_PRED3(NearColour, pixel, expected, 3);
    TearDown();
  }
}

// A missing texture shows the checker, lit like any other.
TEST_F(TexturedMapDrawing, AMissingTextureShowsTheChecker) {
  TexturedLevelRun level;
  level.writer.textures = {{"textures/a/nowhere"}};
  level.writer.AddLightmap(64, 64, 64);
  level.AddSquare(0, 0);
  level.Prepare();
  EXPECT_EQ(level.textured.Report().missing, 1);
  DrawFromAbove(level.textured, *level.run.map, true, 100);
  // Magenta and black cells across the middle row, lit at full strength (64 x 2 x 2 / 255). Here
  // llvmpipe draws a magnified texture with less contrast than its texels have, the less the
  // nearer (the viewer's textures, seen from farther, keep theirs), so the cells are told apart
  // by their hue and by a clear difference in brightness.
  int darkest = 255, brightest = 0;
  for (int x = SIZE / 4 + 4; x < SIZE * 3 / 4 - 4; x += 2) {
    const Rgba pixel = ReadPixel(x, SIZE / 2);
    EXPECT_EQ(pixel.green, 0);
    EXPECT_NEAR(pixel.red, pixel.blue, 1);
    darkest = std::min(darkest, pixel.red);
    brightest = std::max(brightest, pixel.red);
  }
  EXPECT_GT(brightest - darkest, 60);
}

// A shader's alphaFunc cuts its texture out where the texture's alpha is below a half, whether
// the lightmap shares the draw or not.
TEST_F(TexturedMapDrawing, AlphaTestedShadersCutOut) {
  std::vector<uint8_t> half = Filled({200, 200, 200});
  for (size_t texel = 0; texel < half.size() / 4; ++texel) {
    if (texel % SIDE < SIDE / 2) half[texel * 4 + 3] = 0;  // the left half clear
  }
  for (bool multitexture : {true, false}) {
    SCOPED_TRACE(multitexture ? "two units" : "two passes");
    TexturedLevelRun level;
    level.writer.textures = {{"textures/a/grate"}};
    level.writer.AddLightmap(32, 32, 32);
    level.AddSquare(0, 0);
    level.AddArchive({Script("textures/a/grate\n{\n{\nmap textures/a/grate.tga\nalphaFunc GE128\n}\n{\nmap $lightmap\nblendFunc filter\n}\n}\n"),
                      {"textures/a/grate.tga", TexturedLevel::EncodeTga(SIDE, SIDE, half, false), true}});
    level.Prepare();
    ASSERT_TRUE(level.textured.Materials()[0].alpha_test);
    DrawFromAbove(level.textured, *level.run.map, multitexture, 100);
    // The square spans the middle half of the window, its texture once across it: one of its
    // halves shows the background, the other the lit texture (200 x 32 x 4 / 255).
    const Rgba left = ReadPixel(SIZE * 3 / 8, SIZE / 2), right = ReadPixel(SIZE * 5 / 8, SIZE / 2);
    const Rgba clear{0, 0, 0, 255}, lit{100, 100, 100, 255};
    EXPECT_TRUE((NearColour(left, clear, 3) && NearColour(right, lit, 6)) ||
                (NearColour(left, lit, 6) && NearColour(right, clear, 3)))
        << left.red << " " << right.red;
    TearDown();
  }
}
