/*
 * Tests that draw meshes through their own Update call under a fixed orthographic view, then check
 * read-back pixels or queried GL state against expected colours and settings. SetUp resets the GL
 * state each test relies on, and each looping case calls Clear before drawing. Meshes made through
 * Keep are freed in TearDown, and GL texture names made by Texture are deleted there. The
 * vertex-buffer switches in THardwareInfo and TGlobal are shared across the process, so SetUp
 * records the driver's value and TearDown restores it. MeshBufferTest adds the tests that need
 * vertex buffer objects and skips them when the driver has none.
 */
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/api/tarvik.h"
#include "engine/geometry/TTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TGlobal.h"
#include "engine/render/THardwareInfo.h"
#include "tests/support/GLTest.h"

namespace {

// The window's middle pixel. It lies inside the front face of a unit cube and on the diagonal that
// splits that face into two triangles.
constexpr int CENTRE = 128;
// A pixel inside the front face of a unit cube, away from the diagonal that splits the face.
constexpr int OFF_DIAGONAL_X = 100;
constexpr int OFF_DIAGONAL_Y = 160;

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected) {
  // Allows for rounding by the driver. For example, half of 255 is 127.5, which may be stored as
  // 127 or 128.
  const int tolerance = 2;
  // Only red, green and blue are compared. Alpha is never checked, so the zero alpha that Colour
  // sets plays no part.
  if (std::abs(actual.red - expected.red) <= tolerance &&
      std::abs(actual.green - expected.green) <= tolerance &&
      std::abs(actual.blue - expected.blue) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got (" << actual.red << ", " << actual.green << ", " << actual.blue << "), expected ("
         << expected.red << ", " << expected.green << ", " << expected.blue << ")";
}

// Alpha is 0 because Near ignores it.
Rgba Colour(int red, int green, int blue) { return {red, green, blue, 0}; }

// Adds a quad facing the viewer (towards negative z) from (x0, y0) to (x1, y1) at depth z.
void AddQuad(TSurface* surface, float x0, float y0, float x1, float y1, float z) {
  // Indices start after any vertices the surface already holds, so a quad can be added to a
  // surface that is not empty and its triangles still refer to its own corners.
  const int first = surface->CountVertices();
  // For x0 < x1 and y0 < y1, the first triangle's edges (0, y1-y0) and (x1-x0, y1-y0) have a cross
  // product along -z, the way the normals point. Swapping x0 and x1 reverses the winding, which
  // BackFacesAppearOnlyWithoutCulling relies on.
  const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  for (const auto& corner : corners) {
    const int vid = surface->AddVertex(corner[0], corner[1], z, 0.0f, 0.0f, 0.0f);
    surface->VertexNormal(vid, 0.0f, 0.0f, -1.0f);
  }
  // Corners 1 to 3 get (0,1), (1,1) and (1,0), so u grows with x and v grows with y across the
  // quad.
  surface->VertexTexCoords(first + 1, 0.0f, 1.0f, 0.0f, 0);
  surface->VertexTexCoords(first + 2, 1.0f, 1.0f, 0.0f, 0);
  surface->VertexTexCoords(first + 3, 1.0f, 0.0f, 0.0f, 0);
  // The two triangles meet along the diagonal from corner 0 to corner 2.
  surface->AddTriangle(first, first + 1, first + 2);
  surface->AddTriangle(first, first + 2, first + 3);
}

// A GL texture one texel high from RGBA texels.
GLuint RowTexture(const std::vector<std::uint8_t>& texels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The width is one texel per four bytes. The eight bytes of a one-colour Texture give a 2×1
  // image, and the sixteen bytes of `halves` give a 4×1 image. The texture stays bound to
  // GL_TEXTURE_2D afterwards.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(texels.size() / 4), 1, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texels.data());
  return name;
}

// Puts a texture into a layer of a brush, as texturing a brush does.
void SetLayer(TBrush* brush, TTexture* texture, int layer) {
  brush->tex[static_cast<size_t>(layer)] = texture;
  // no_texs only grows. Setting layer 1 before layer 0 still counts two layers, and setting a
  // lower layer again keeps the higher count.
  brush->no_texs = std::max(brush->no_texs, layer + 1);
}

}  // namespace

// Draws meshes straight through TMesh::Update under an orthographic view of the box from -2 to
// 2 on x and y, looking down the public z axis: a unit cube covers pixels 64 to 191.
class MeshDrawTest : public GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    // If GLTest::SetUp failed fatally, the test stops here before any GL call is made.
    if (HasFatalFailure()) return;
    THardwareInfo::GetInfo();
    // Recorded before any test changes the switch, so that TearDown can restore it and tests can
    // skip cases the driver cannot run.
    driver_vbo_support = THardwareInfo::vbo_support;
    TGlobal::vbo_enabled = THardwareInfo::vbo_support;
    // An ambient light of 0.5 halves the colour of lit surfaces. For example, 255, 128, 0 reads as
    // 128, 64, 0.
    TGlobal::ambient_red = TGlobal::ambient_green = TGlobal::ambient_blue = 0.5f;
    TGlobal::EnableStates();
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    // Fog, scissor and all eight fixed lights are switched off, so only the ambient light,
    // full-bright and blending decide a pixel.
    for (int light = 0; light < 8; ++light) glDisable(GL_LIGHT0 + static_cast<GLenum>(light));
    // LEQUAL lets a second quad at the same depth pass the depth test.
    // OpaqueSurfacesAreDrawnBeforeTransparentOnes draws two quads at z = 0, and with GL_LESS the
    // glass would be rejected.
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, WINDOW_SIZE, WINDOW_SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One world unit is a quarter of the window. The depth range of -10 to 10 keeps the cube moved
    // to z = 5 in view.
    glOrtho(-2.0, 2.0, -2.0, 2.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Unbinds any buffer left by an earlier test, so that client arrays are read from memory. The
    // calls are made only when the driver has buffer objects.
    if (THardwareInfo::vbo_support != 0) {
      glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
      glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    Clear();
  }

  void TearDown() override {
    // The TTexture objects themselves are destroyed with owned_textures when the fixture goes;
    // only their GL names are deleted here.
    for (TMesh* mesh : meshes) mesh->FreeEntity();
    for (GLuint name : textures) glDeleteTextures(1, &name);
    // Both switches are process-wide: the tests after these find them as the driver set them.
    THardwareInfo::vbo_support = driver_vbo_support;
    TGlobal::vbo_enabled = driver_vbo_support;
  }

  static std::vector<std::uint8_t> ReadFrame() {
    std::vector<std::uint8_t> frame(WINDOW_SIZE * WINDOW_SIZE * 4);
    // glFinish makes sure every draw has completed before the pixels are read. Rows come back
    // bottom row first, four bytes per pixel.
    glFinish();
    glReadPixels(0, 0, WINDOW_SIZE, WINDOW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
  }

  static void Clear() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // glClear respects the depth mask, so depth writes are switched on first. A draw that left
    // them off would otherwise leave the old depth buffer in place.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  TMesh* Keep(TMesh* mesh) {
    // Every mesh recorded here is freed in TearDown. A test that frees one itself must remove it
    // from the list first, as BuffersAreDeletedBelowTheThresholdAndWithTheSurface does.
    meshes.push_back(mesh);
    return mesh;
  }

  // A cube of the entity colour with the given effects.
  TMesh* Cube(float red, float green, float blue, int fx) {
    TMesh* cube = Keep(CreateCube(nullptr));
    EntityColor(cube, red, green, blue);
    EntityFX(cube, fx);
    return cube;
  }

  // A mesh of one surface holding one quad at depth z.
  TMesh* Quad(float x0, float y0, float x1, float y1, float z) {
    TMesh* mesh = Keep(CreateMesh(nullptr));
    AddQuad(CreateSurface(mesh, nullptr), x0, y0, x1, y1, z);
    return mesh;
  }

  // A texture object drawing one colour; it belongs to the test, not to the texture list.
  TTexture* Texture(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha,
                    int blend) {
    // Two identical texels give a 2×1 texture of a single colour.
    return Texture({red, green, blue, alpha, red, green, blue, alpha}, blend);
  }

  TTexture* Texture(const std::vector<std::uint8_t>& texels, int blend) {
    // gltex is set directly from RowTexture. The GL name is also recorded in textures so that
    // TearDown deletes it.
    auto& texture = owned_textures.emplace_back(std::make_unique<TTexture>());
    texture->gltex = {RowTexture(texels)};
    texture->blend = blend;
    textures.push_back(texture->gltex[0]);
    return texture.get();
  }

  std::vector<TMesh*> meshes;
  std::vector<GLuint> textures;
  std::vector<std::unique_ptr<TTexture>> owned_textures;
  // Holds the driver's vertex-buffer support as read in SetUp.
  int driver_vbo_support = 0;
};

TEST_F(MeshDrawTest, CubeIsLitByTheAmbientLightOrFullBright) {
  struct Case {
    int fx;
    Rgba expected;
  };
  // Ambient light 0.5 halves the brush colour; full-bright shows it as it is.
  for (const Case c : {Case{0, Colour(128, 64, 0)}, Case{FX_FULL_BRIGHT, Colour(255, 128, 0)}}) {
    Clear();
    Cube(255, 128, 0, c.fx)->Update();
    EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), c.expected)) << "fx " << c.fx;
    // Pixel (10, 10) lies outside the cube's pixels 64 to 191, so it keeps the black clear colour.
    EXPECT_TRUE(Near(ReadPixel(10, 10), Colour(0, 0, 0))) << "fx " << c.fx;
  }
}

TEST_F(MeshDrawTest, EntityAndSurfaceColoursMultiply) {
  TMesh* cube = Cube(128, 255, 255, FX_FULL_BRIGHT);
  // Entity colour (128,255,255) times brush colour (255,128,255), each divided by 255, gives
  // (128,128,255).
  GetSurface(cube, 1)->brush->BrushColor(255, 128, 255);
  cube->Update();
  EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), Colour(128, 128, 255)));
}

TEST_F(MeshDrawTest, WireframeLeavesTheInsideOfAFaceUnlit) {
  glPolygonMode(GL_FRONT, GL_LINE);
  Cube(255, 255, 255, FX_FULL_BRIGHT)->Update();
  // Fill mode is restored right after the draw, before the pixels are read.
  glPolygonMode(GL_FRONT, GL_FILL);
  EXPECT_TRUE(Near(ReadPixel(OFF_DIAGONAL_X, OFF_DIAGONAL_Y), Colour(0, 0, 0)));
  // The face's diagonal edge crosses the centre.
  bool diagonal_drawn = false;
  // Three pixels across the centre are tried, because a line one pixel wide may fall on either
  // neighbour of the centre.
  for (int x = CENTRE - 1; x <= CENTRE + 1; ++x) {
    diagonal_drawn = diagonal_drawn || Near(ReadPixel(x, CENTRE), Colour(255, 255, 255));
  }
  EXPECT_TRUE(diagonal_drawn);
}

TEST_F(MeshDrawTest, VertexColoursReplaceTheBrushColourOnlyWithTheirEffect) {
  struct Case {
    int fx;
    Rgba expected;
  };
  // Every vertex is painted green. The green shows only with FX_VERTEX_COLORS; without it the
  // white entity colour shows.
  for (const Case c :
       {Case{FX_FULL_BRIGHT, Colour(255, 255, 255)}, Case{FX_FULL_BRIGHT | FX_VERTEX_COLORS, Colour(0, 255, 0)}}) {
    Clear();
    TMesh* cube = Cube(255, 255, 255, c.fx);
    TSurface* surface = GetSurface(cube, 1);
    for (int vid = 0; vid < surface->CountVertices(); ++vid) {
      VertexColor(surface, vid, 0, 255, 0, 1);
    }
    cube->Update();
    EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), c.expected)) << "fx " << c.fx;
  }
}

TEST_F(MeshDrawTest, FlatShadingTakesEachTrianglesColourFromOneCorner) {
  struct Case {
    int fx;
    bool uniform;
  };
  for (const Case c : {Case{FX_FULL_BRIGHT | FX_VERTEX_COLORS, false},
                       Case{FX_FULL_BRIGHT | FX_VERTEX_COLORS | FX_FLAT_SHADED, true}}) {
    Clear();
    TMesh* cube = Cube(255, 255, 255, c.fx);
    TSurface* surface = GetSurface(cube, 1);
    // Both triangles of the front face start at vertex 0, which GL takes the flat colour from.
    for (int vid = 0; vid < 4; ++vid) VertexColor(surface, vid, 0, 255, 0, 1);
    VertexColor(surface, 0, 255, 0, 0, 1);
    cube->Update();
    // Vertex 0 is red and the others are green. Smooth shading mixes the two at the centre, so
    // only flat shading gives pure red there.
    EXPECT_EQ(Near(ReadPixel(CENTRE, CENTRE), Colour(255, 0, 0)), c.uniform) << "fx " << c.fx;
  }
}

TEST_F(MeshDrawTest, BackFacesAppearOnlyWithoutCulling) {
  for (const int fx : {FX_FULL_BRIGHT, FX_FULL_BRIGHT | FX_NO_CULLING}) {
    Clear();
    // Mirrored corners wind the quad away from the viewer.
    TMesh* mesh = Quad(1, -1, -1, 1, 0);
    EntityColor(mesh, 255, 255, 255);
    EntityFX(mesh, fx);
    mesh->Update();
    const bool drawn = Near(ReadPixel(CENTRE, CENTRE), Colour(255, 255, 255));
    // The mirrored quad shows only in the case with FX_NO_CULLING.
    EXPECT_EQ(drawn, (fx & FX_NO_CULLING) != 0) << "fx " << fx;
  }
}

TEST_F(MeshDrawTest, BlendModesOverAGreyBackground) {
  struct Case {
    const char* name;
    int entity_blend;
    int surface_blend;
    float alpha;
    Rgba colour;
    Rgba expected;
  };
  // Worked values over grey 128. Alpha 0.5 gives 0.5·255 + 0.5·128 ≈ 191 for red and 0.5·128 = 64
  // for green and blue. Multiply gives 255·128/255 = 128 and 128·128/255 ≈ 64. Add gives 64 + 128
  // = 192. In the last case the entity's multiply wins over the surface's add.
  const Case cases[] = {
      {"alpha", BLEND_NONE, BLEND_NONE, 0.5f, Colour(255, 0, 0), Colour(191, 64, 64)},
      {"multiply", BLEND_MULTIPLY, BLEND_NONE, 1.0f, Colour(255, 128, 0), Colour(128, 64, 0)},
      {"surface add", BLEND_NONE, BLEND_ADD, 1.0f, Colour(64, 64, 64), Colour(192, 192, 192)},
      {"entity multiply over surface add", BLEND_MULTIPLY, BLEND_ADD, 1.0f, Colour(255, 128, 0), Colour(128, 64, 0)},
  };
  for (const Case& c : cases) {
    Clear();
    // The background sits at z = 1, behind the front quad at z = -1.
    TMesh* background = Quad(-2, -2, 2, 2, 1);
    EntityColor(background, 128, 128, 128);
    EntityFX(background, FX_FULL_BRIGHT);
    background->Update();

    TMesh* front = Quad(-1, -1, 1, 1, -1);
    EntityColor(front, c.colour.red, c.colour.green, c.colour.blue);
    EntityAlpha(front, c.alpha);
    EntityFX(front, FX_FULL_BRIGHT);
    front->brush->blend = c.entity_blend;
    GetSurface(front, 1)->brush->blend = c.surface_blend;
    GetSurface(front, 1)->alpha_enable = 1;
    front->Update();
    EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), c.expected)) << c.name;
    // Pixel (10, 10) lies outside the front quad's pixels 64 to 191, so it shows the background
    // without blending.
    EXPECT_TRUE(Near(ReadPixel(10, 10), Colour(128, 128, 128))) << c.name;
  }
}

TEST_F(MeshDrawTest, OpaqueSurfacesAreDrawnBeforeTransparentOnes) {
  TMesh* mesh = Keep(CreateMesh(nullptr));
  EntityFX(mesh, FX_FULL_BRIGHT);
  TSurface* glass = CreateSurface(mesh, nullptr);
  AddQuad(glass, -1, -1, 1, 1, 0);
  glass->brush->BrushColor(255, 0, 0);
  glass->brush->BrushAlpha(0.5f);
  glass->alpha_enable = 1;
  TSurface* wall = CreateSurface(mesh, nullptr);
  AddQuad(wall, -1, -1, 1, 1, 0);
  wall->brush->BrushColor(0, 255, 0);
  mesh->Update();
  // The wall listed second is drawn first, and the glass blends over it.
  EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), Colour(128, 128, 0)));
}

TEST_F(MeshDrawTest, OrderedMeshesIgnoreDepth) {
  Cube(255, 0, 0, FX_FULL_BRIGHT)->Update();
  TMesh* behind = Cube(0, 0, 255, FX_FULL_BRIGHT);
  // At z = 5 this cube lies behind the red one, yet EntityOrder makes it cover the red one at the
  // centre.
  behind->PositionEntity(0, 0, 5, 0);
  EntityOrder(behind, 1);
  behind->Update();
  EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), Colour(0, 0, 255)));
  // The ordered draw leaves depth testing switched off after Update.
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(MeshDrawTest, NoFogEffectHoldsForItsOwnSurfaceOnly) {
  const std::array<float, 4> fog_colour = {0.0f, 0.0f, 1.0f, 1.0f};
  // A linear fog ending at 0.001 fogs anything at depth 1 fully to the blue fog colour.
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 0.0f);
  glFogf(GL_FOG_END, 0.001f);
  glFogfv(GL_FOG_COLOR, fog_colour.data());
  glEnable(GL_FOG);

  TMesh* mesh = Keep(CreateMesh(nullptr));
  EntityColor(mesh, 255, 0, 0);
  EntityFX(mesh, FX_FULL_BRIGHT);
  TSurface* clear = CreateSurface(mesh, nullptr);
  AddQuad(clear, -2, -1, 0, 1, 1);
  clear->brush->BrushFX(FX_NO_FOG);
  AddQuad(CreateSurface(mesh, nullptr), 0, -1, 2, 1, 1);
  mesh->Update();
  // The state is recorded before fog is switched off for the read. Fog still being on shows that
  // the no-fog surface did not leave it off for the surface after it.
  const bool fog_left_on = glIsEnabled(GL_FOG);
  glDisable(GL_FOG);

  // Pixel 64 falls in the left quad (x -2 to 0), which has FX_NO_FOG. Pixel 192 falls in the right
  // quad, which is fogged.
  EXPECT_TRUE(Near(ReadPixel(64, CENTRE), Colour(255, 0, 0)));
  EXPECT_TRUE(Near(ReadPixel(192, CENTRE), Colour(0, 0, 255)));
  EXPECT_TRUE(fog_left_on);
}

TEST_F(MeshDrawTest, LightsStillAddToAFullBrightSurface) {
  const std::array<float, 4> towards_viewer = {0.0f, 0.0f, 1.0f, 0.0f};
  const std::array<float, 4> white = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, towards_viewer.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white.data());
  glEnable(GL_LIGHT0);
  Cube(128, 0, 0, FX_FULL_BRIGHT)->Update();
  glDisable(GL_LIGHT0);
  // Red 128 alone would read 128. Reading 255 needs LIGHT0's white diffuse term added on top,
  // capped at 255.
  EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), Colour(255, 0, 0)));
}

TEST_F(MeshDrawTest, SpritesAreDrawnWithTheirSpriteMatrix) {
  TMesh* sprite = Cube(255, 255, 255, FX_FULL_BRIGHT);
  sprite->class_name = "Sprite";
  sprite->mat_sp.LoadIdentity();
  // Moving one unit left shifts the cube by 64 pixels, to 0 to 127. Pixel 40 is then inside it and
  // pixel 170 is outside.
  sprite->mat_sp.Translate(-1.0f, 0.0f, 0.0f);
  sprite->Update();
  EXPECT_TRUE(Near(ReadPixel(40, CENTRE), Colour(255, 255, 255)));
  EXPECT_TRUE(Near(ReadPixel(170, CENTRE), Colour(0, 0, 0)));
}

// Each surface takes its positions from its own animated copy, also when the transparent one is
// listed first and drawn last.
TEST_F(MeshDrawTest, AnimatedPositionsStayWithTheirSurfaces) {
  TMesh* mesh = Keep(CreateMesh(nullptr));
  EntityFX(mesh, FX_FULL_BRIGHT);
  TSurface* glass = CreateSurface(mesh, nullptr);
  AddQuad(glass, -0.5f, -0.5f, 0.5f, 0.5f, 0);
  glass->brush->BrushColor(255, 0, 0);
  glass->alpha_enable = 1;
  TSurface* wall = CreateSurface(mesh, nullptr);
  AddQuad(wall, -0.5f, -0.5f, 0.5f, 0.5f, 0);
  wall->brush->BrushColor(0, 255, 0);
  // The copies lie one unit left and one unit right of the originals. The glass, listed first,
  // goes with the left copy, and the wall with the right one.
  for (const float shift : {-1.0f, 1.0f}) {
    auto* copy = new TSurface;
    AddQuad(copy, -0.5f + shift, -0.5f, 0.5f + shift, 0.5f, 0);
    mesh->anim_surf_list.push_back(copy);
  }
  // Both flags are set so that Update draws the copies in anim_surf_list. The centre, where the
  // originals lie, stays black.
  mesh->anim = 1;
  mesh->anim_render = 1;
  mesh->Update();
  EXPECT_TRUE(Near(ReadPixel(64, CENTRE), Colour(255, 0, 0)));
  EXPECT_TRUE(Near(ReadPixel(192, CENTRE), Colour(0, 255, 0)));
  EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), Colour(0, 0, 0)));
}

TEST_F(MeshDrawTest, TextureEnvironmentCombinesTexelAndSurfaceColour) {
  struct Case {
    int blend;
    Rgba expected;
  };
  // Replace shows the texel (0,0,255). Modulate multiplies the entity colour (255,0,128) by it,
  // giving (0,0,128). Add gives (255,0,255+255), capped at 255.
  for (const Case c : {Case{TEXTURE_BLEND_REPLACE, Colour(0, 0, 255)}, Case{TEXTURE_BLEND_MODULATE, Colour(0, 0, 128)},
                       Case{TEXTURE_BLEND_ADD, Colour(255, 0, 255)}}) {
    Clear();
    TMesh* cube = Cube(255, 0, 255, FX_FULL_BRIGHT);
    // A distinct entity blue of 128 makes the modulated result differ from the texel alone.
    if (c.blend == TEXTURE_BLEND_MODULATE) EntityColor(cube, 255, 0, 128);
    EntityTexture(cube, Texture(0, 0, 255, 255, c.blend), 0, 0);
    cube->Update();
    EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), c.expected)) << "blend " << c.blend;
  }
}

TEST_F(MeshDrawTest, EntityTextureReplacesTheSurfacesLayer) {
  TMesh* cube = Cube(255, 255, 255, FX_FULL_BRIGHT);
  SetLayer(GetSurface(cube, 1)->brush.get(), Texture(0, 255, 0, 255, TEXTURE_BLEND_REPLACE), 0);
  // The mesh brush's blue layer 0 is what shows, not the surface brush's green one.
  SetLayer(cube->brush.get(), Texture(0, 0, 255, 255, TEXTURE_BLEND_REPLACE), 0);
  cube->Update();
  EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), Colour(0, 0, 255)));
}

TEST_F(MeshDrawTest, TexturePositionShiftsTheTexture) {
  // Red on the left half of the texture, blue on the right; the sampled pixel sits at u = 1/8.
  const std::vector<std::uint8_t> halves = {255, 0, 0, 255, 255, 0, 0, 255,
                                            0, 0, 255, 255, 0, 0, 255, 255};
  for (const float shift : {0.0f, 0.5f}) {
    Clear();
    TMesh* cube = Cube(255, 255, 255, FX_FULL_BRIGHT);
    TTexture* texture = Texture(halves, TEXTURE_BLEND_REPLACE);
    texture->PositionTexture(shift, 0.0f);
    SetLayer(cube->brush.get(), texture, 0);
    cube->Update();
    // Shifting by half the width moves the sample from u = 0.125 to 0.625, or to -0.375 when
    // shifting the other way, which wraps to 0.625. Both lie in the blue half.
    const Rgba expected = shift == 0.0f ? Colour(255, 0, 0) : Colour(0, 0, 255);
    EXPECT_TRUE(Near(ReadPixel(80, CENTRE), expected)) << "shift " << shift;
  }
}

// A green replacing layer under a blue modulating one: two units give black, one unit shared by
// both layers leaves the later one alone.
TEST_F(MeshDrawTest, LayersShareOneUnitWithoutMultitexturing) {
  struct Case {
    int vbo_support;
    Rgba expected;
  };
  for (const Case c : {Case{1, Colour(0, 0, 0)}, Case{0, Colour(0, 0, 255)}}) {
    // A case cannot switch on support that the driver lacks, so that case is skipped.
    if (driver_vbo_support == 0 && c.vbo_support == 1) continue;
    THardwareInfo::vbo_support = c.vbo_support;
    TGlobal::vbo_enabled = c.vbo_support;
    Clear();
    TMesh* cube = Cube(255, 255, 255, FX_FULL_BRIGHT);
    SetLayer(cube->brush.get(), Texture(0, 255, 0, 255, TEXTURE_BLEND_REPLACE), 0);
    SetLayer(cube->brush.get(), Texture(0, 0, 255, 255, TEXTURE_BLEND_MODULATE), 1);
    cube->Update();
    EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), c.expected)) << "vbo_support " << c.vbo_support;
  }
}

TEST_F(MeshDrawTest, TextureStateIsClearedOnEveryUnitAfterEachSurface) {
  if (driver_vbo_support == 0) GTEST_SKIP() << "no multitexturing";
  TMesh* cube = Cube(255, 255, 255, FX_FULL_BRIGHT);
  TTexture* masked = Texture(0, 255, 0, 255, TEXTURE_BLEND_REPLACE);
  masked->flags = TEXTURE_MASKED;
  SetLayer(cube->brush.get(), masked, 0);
  SetLayer(cube->brush.get(), Texture(0, 0, 255, 255, TEXTURE_BLEND_MODULATE), 1);
  cube->Update();
  // The last layer decides the alpha test.
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  // Both units are checked on the server and client side, each selected in turn.
  for (const GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
    glActiveTextureARB(unit);
    glClientActiveTextureARB(unit);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit - GL_TEXTURE0_ARB;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << unit - GL_TEXTURE0_ARB;
  }
  // Unit 0 is selected again, so that later GL calls and the next tests act on it.
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glClientActiveTextureARB(GL_TEXTURE0_ARB);
}

TEST_F(MeshDrawTest, ACubeMapLayerDrawsWithoutGLErrors) {
  TTexture* cube_map = TTexture::CreateCubeMapTexture(4, 4, TEXTURE_CUBE_MAP, nullptr);
  ASSERT_NE(cube_map, nullptr);
  TMesh* cube = Cube(255, 255, 255, FX_FULL_BRIGHT);
  SetLayer(cube->brush.get(), Texture(0, 255, 0, 255, TEXTURE_BLEND_REPLACE), 0);
  SetLayer(cube->brush.get(), cube_map, 1);
  // Drains errors left over from earlier calls, so the check below sees only errors raised by
  // Update.
  while (glGetError() != GL_NO_ERROR) {
  }
  cube->Update();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // This texture is not in the fixture's lists, so it is freed here rather than in TearDown.
  cube_map->FreeTexture();
}

// Vertex buffers, where the driver has them.
class MeshBufferTest : public MeshDrawTest {
protected:
  void SetUp() override {
    MeshDrawTest::SetUp();
    if (HasFatalFailure()) return;
    // Skips after the base SetUp has already set up the GL state.
    if (THardwareInfo::vbo_support == 0) GTEST_SKIP() << "no vertex buffer objects";
  }

  // One surface of `triangles` copies of one triangle over the middle of the view.
  TMesh* Triangles(int triangles) {
    TMesh* mesh = Keep(CreateMesh(nullptr));
    TSurface* surface = CreateSurface(mesh, nullptr);
    surface->AddVertex(-1, -1, 0, 0, 0, 0);
    surface->AddVertex(-1, 1, 0, 0, 0, 0);
    surface->AddVertex(1, 1, 0, 0, 0, 0);
    // Repeating one triangle reaches any triangle count with just three vertices. The triangle
    // covers the pixels to the upper left of the diagonal.
    for (int i = 0; i < triangles; ++i) surface->AddTriangle(0, 1, 2);
    EntityFX(mesh, FX_FULL_BRIGHT);
    return mesh;
  }
};

TEST_F(MeshBufferTest, SurfacesFromTwoHundredAndFiftyTrianglesGetBuffers) {
  struct Case {
    int triangles;
    int vbo_enabled;
    bool buffers;
  };
  // 250 triangles is the first count that gets buffers, and only while vbo_enabled is on.
  for (const Case c : {Case{249, 1, false}, Case{250, 1, true}, Case{250, 0, false}}) {
    TGlobal::vbo_enabled = c.vbo_enabled;
    TMesh* mesh = Triangles(c.triangles);
    GetSurface(mesh, 1)->reset_vbo = 0;
    mesh->Update();
    EXPECT_EQ(GetSurface(mesh, 1)->vbo_id[0] != 0, c.buffers)
        << c.triangles << " triangles, vbo_enabled " << c.vbo_enabled;
  }
}

TEST_F(MeshBufferTest, BuffersDrawTheSamePixelsAsClientArrays) {
  TMesh* sphere = Keep(CreateSphere(12, nullptr));
  // Guards the premise that the sphere is big enough for buffers. Otherwise both draws would use
  // client arrays and the comparison would prove nothing.
  ASSERT_GE(GetSurface(sphere, 1)->CountTriangles(), MeshRenderer::VBO_MIN_TRIANGLES);
  EntityColor(sphere, 200, 100, 50);
  sphere->RotateEntity(30, 40, 0, 0);

  TGlobal::vbo_enabled = 0;
  sphere->Update();
  const std::vector<std::uint8_t> from_arrays = ReadFrame();
  EXPECT_EQ(GetSurface(sphere, 1)->vbo_id[0], 0u);

  Clear();
  TGlobal::vbo_enabled = 1;
  sphere->Update();
  EXPECT_NE(GetSurface(sphere, 1)->vbo_id[0], 0u);
  // The ambient light of 0.5 halves (200,100,50) to (100,50,25).
  EXPECT_TRUE(Near(ReadPixel(CENTRE, CENTRE), Colour(100, 50, 25)));
  // The two frames must match byte for byte.
  EXPECT_TRUE(ReadFrame() == from_arrays);
}

TEST_F(MeshBufferTest, BuffersFollowTheSurfaceArrays) {
  TMesh* mesh = Triangles(260);
  EntityFX(mesh, FX_FULL_BRIGHT | FX_VERTEX_COLORS);
  TSurface* surface = GetSurface(mesh, 1);
  mesh->Update();
  EXPECT_EQ(surface->reset_vbo, 0);
  for (int vid = 0; vid < 3; ++vid) VertexColor(surface, vid, 255, 0, 0, 1);
  EXPECT_NE(surface->reset_vbo, 0);
  mesh->Update();
  // Pixel (100, 150) lies in the triangle. The red there shows that the colour change reached the
  // buffer.
  EXPECT_TRUE(Near(ReadPixel(100, 150), Colour(255, 0, 0)));

  // Buffers whose contents were lost are refilled whole, whatever the stale bits say.
  surface->FreeVBO();
  surface->reset_vbo = TSurface::VBO_POSITIONS;
  Clear();
  mesh->Update();
  EXPECT_TRUE(Near(ReadPixel(100, 150), Colour(255, 0, 0)));
}

TEST_F(MeshBufferTest, BuffersAreDeletedBelowTheThresholdAndWithTheSurface) {
  TMesh* mesh = Triangles(250);
  TSurface* surface = GetSurface(mesh, 1);
  mesh->Update();
  const GLuint shrunk_buffer = surface->vbo_id[0];
  ASSERT_TRUE(glIsBufferARB(shrunk_buffer));
  // Removing one triangle leaves 249, below the threshold, so the next Update deletes the buffer.
  TSurface::RemoveTri(surface, 0);
  mesh->Update();
  EXPECT_EQ(surface->vbo_id[0], 0u);
  EXPECT_FALSE(glIsBufferARB(shrunk_buffer));

  TMesh* freed = Triangles(300);
  freed->Update();
  const GLuint freed_buffer = GetSurface(freed, 1)->vbo_id[5];
  ASSERT_TRUE(glIsBufferARB(freed_buffer));
  // Removed from the list first so that TearDown does not free the mesh a second time.
  meshes.pop_back();
  freed->FreeEntity();
  EXPECT_FALSE(glIsBufferARB(freed_buffer));
}

// The flags choose how a minified texture is filtered: one level bilinearly, two levels blended
// (trilinear), the nearest level alone bilinearly, or the full-size level whatever the size.
TEST_F(MeshDrawTest, MipmapFlagsChooseTheMinificationFilter) {
  // 1000 is GL's default maximum level of detail, which GL keeps when no level limit is set.
  constexpr float ANY_LEVEL = 1000.0f;
  const struct {
    int flags;
    GLint filter;
    float max_lod;
  } cases[] = {{TEXTURE_COLOUR, GL_LINEAR, ANY_LEVEL},
               {TEXTURE_MIPMAPPED, GL_LINEAR_MIPMAP_LINEAR, ANY_LEVEL},
               {TEXTURE_MIPMAPPED | TEXTURE_NEAREST_MIPMAP, GL_LINEAR_MIPMAP_NEAREST, ANY_LEVEL},
               {TEXTURE_NEAREST_MIPMAP, GL_LINEAR, ANY_LEVEL},
               {TEXTURE_MIPMAPPED | TEXTURE_NEAREST_MIPMAP | TEXTURE_FULL_SIZE_LEVEL, GL_LINEAR_MIPMAP_NEAREST, 0.0f}};
  for (const auto& c : cases) {
    TMesh* cube = Cube(255, 255, 255, FX_FULL_BRIGHT);
    TTexture* texture = Texture(0, 0, 255, 255, TEXTURE_BLEND_MODULATE);
    texture->flags = c.flags;
    EntityTexture(cube, texture, 0, 0);
    cube->Update();
    GLint filter = 0;
    // Starts at -1 so that a query that writes nothing cannot match any expected value.
    GLfloat max_lod = -1;
    // The texture is bound again before querying, because Update may leave another texture bound.
    glBindTexture(GL_TEXTURE_2D, texture->gltex[0]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, &max_lod);
    EXPECT_EQ(max_lod, c.max_lod) << "flags " << c.flags;
    EXPECT_EQ(filter, c.filter) << "flags " << c.flags;
  }
}
