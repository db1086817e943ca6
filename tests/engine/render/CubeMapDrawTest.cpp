#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/api/tarvik.h"
#include "engine/geometry/TTexture.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"

// Cube maps drawn through RenderWorld, loaded from a strip of six faces or made blank and filled
// from the back buffer. Faces are numbered left, front, right, back, up, down (public frame:
// x right, y up, z forward). Each face is cut into four quadrants: red tells the face, green the
// quadrant (top left, top right, bottom left, bottom right as the face's picture shows them).
namespace {

constexpr int FACE_SIDE = 8;
constexpr int QUADRANT_SIDE = FACE_SIDE / 2;
enum Face { LEFT, FRONT, RIGHT, BACK, UP, DOWN };
enum Quadrant { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

Rgba QuadrantColour(int face, int quadrant) { return {30 + 40 * face, 40 + 60 * quadrant, 128, 255}; }

bool SameFace(const Rgba& pixel, int face) {
  return std::abs(pixel.red - QuadrantColour(face, 0).red) <= 8;
}

TestImage Strip() {
  TestImage strip(FACE_SIDE * 6, FACE_SIDE, 3);
  for (int face = 0; face < 6; ++face) {
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
      const Rgba c = QuadrantColour(face, quadrant);
      strip.Fill(FACE_SIDE * face + QUADRANT_SIDE * (quadrant % 2), QUADRANT_SIDE * (quadrant / 2),
                 QUADRANT_SIDE, QUADRANT_SIDE, static_cast<std::uint8_t>(c.red),
                 static_cast<std::uint8_t>(c.green), static_cast<std::uint8_t>(c.blue));
    }
  }
  return strip;
}

// Clears the rectangle of w x h pixels whose top left corner is (x, y) from the window's top left.
void Paint(int x, int y, int w, int h, const Rgba& c) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, TGlobal::graphics_height - y - h, w, h);
  glClearColor(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace

class CubeMapDrawTest : public RenderTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    camera = CreateCamera(nullptr);
    CameraRange(camera, 0.1f, 100);
  }

  void TearDown() override {
    RenderTest::TearDown();
    for (TTexture* texture : textures) {
      FreeTexture(texture);
      delete texture;
    }
  }

  // The strip loaded from a file, or the same faces copied from the back buffer into a blank
  // cube map, as the test's parameter says.
  TTexture* CubeMap() {
    TTexture* texture = GetParam() ? Loaded() : Copied();
    textures.push_back(texture);
    return texture;
  }

  TTexture* Loaded() {
    return LoadTexture(dir.Write("strip.png", EncodePng(Strip())), TEXTURE_CUBE_MAP);
  }

  static TTexture* Copied() {
    TTexture* texture = CreateTexture(FACE_SIDE, FACE_SIDE, TEXTURE_CUBE_MAP, 1);
    for (int face = 0; face < 6; ++face) {
      for (int quadrant = 0; quadrant < 4; ++quadrant) {
        Paint(QUADRANT_SIDE * (quadrant % 2), QUADRANT_SIDE * (quadrant / 2), QUADRANT_SIDE,
              QUADRANT_SIDE, QuadrantColour(face, quadrant));
      }
      SetCubeFace(texture, face);
      BackBufferToTex(texture, 0, 0);
    }
    return texture;
  }

  // A full-bright mesh that shows the cube map in `mode`.
  static void Show(TMesh* mesh, TTexture* cube_map, int mode, int fx) {
    SetCubeMode(cube_map, mode);
    EntityTexture(mesh, cube_map, 0, 0);
    EntityFX(mesh, FX_FULL_BRIGHT | fx);
  }

  TempDir dir;
  TCamera* camera = nullptr;
  std::vector<TTexture*> textures;
};

// Seen from each side, a cube shows the face on that side: in normal mode by the direction its
// side faces, in reflection mode as a mirror of what lies behind the viewer. The mirror keeps up
// up and turns left and right about: a little up and right of the middle of a side it shows the
// top left of the face.
TEST_P(CubeMapDrawTest, EachSideOfACubeShowsTheFaceOnThatSide) {
  TTexture* cube_map = CubeMap();
  ASSERT_NE(cube_map, nullptr);
  TMesh* cube = CreateCube(nullptr);
  TPivot* centre = CreatePivot(nullptr);
  struct Side {
    const char* name;
    float x, y, z;
    Face face;
  };
  const std::array<Side, 6> sides = {{{"the left", -5, 0, 0, LEFT},
                                      {"the right", 5, 0, 0, RIGHT},
                                      {"the front", 0, 0, 5, FRONT},
                                      {"the back", 0, 0, -5, BACK},
                                      {"above", 0, 5, 0, UP},
                                      {"below", 0, -5, 0, DOWN}}};
  constexpr int MIRROR_OFFSET = 12;  // pixels; the side nearest the camera spans 32 each way
  for (const int mode : {TTexture::CUBE_NORMAL, TTexture::CUBE_REFLECTION}) {
    Show(cube, cube_map, mode, 0);
    for (const Side& side : sides) {
      PositionEntity(camera, side.x, side.y, side.z, 0);
      PointEntity(camera, centre, 0);
      RenderWorld();
      const Rgba middle = ReadPixel(SIZE / 2, SIZE / 2);
      EXPECT_TRUE(SameFace(middle, side.face))
          << "seen from " << side.name << " in mode " << mode << ": "
          << ::testing::PrintToString(middle) << ", face " << side.face << " has red "
          << QuadrantColour(side.face, 0).red;
      if (mode != TTexture::CUBE_REFLECTION || side.y != 0) continue;
      const Rgba up_right = ReadPixel(SIZE / 2 + MIRROR_OFFSET, SIZE / 2 + MIRROR_OFFSET);
      EXPECT_TRUE(NearColour(up_right, QuadrantColour(side.face, TOP_LEFT)))
          << "mirror seen from " << side.name << ": " << ::testing::PrintToString(up_right);
    }
  }
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A sky: a sphere around the camera in normal mode, drawn from inside. Looking at any face, the
// camera sees that face's picture upright and unmirrored; looking up or down from facing front,
// the top of the view lies towards the back or the front.
TEST_P(CubeMapDrawTest, ASkyAroundTheCameraShowsEveryFaceUpright) {
  TTexture* cube_map = CubeMap();
  ASSERT_NE(cube_map, nullptr);
  TMesh* sky = CreateSphere(24, nullptr);
  ScaleEntity(sky, 10, 10, 10, 0);
  Show(sky, cube_map, TTexture::CUBE_NORMAL, FX_NO_CULLING);
  struct View {
    float pitch, yaw;
    Face face;
  };
  const std::array<View, 6> views = {{{0, 0, FRONT},
                                      {0, 90, LEFT},
                                      {0, 180, BACK},
                                      {0, -90, RIGHT},
                                      {-90, 0, UP},
                                      {90, 0, DOWN}}};
  struct Spot {
    int x, y;  // window pixel from the bottom left
    Quadrant quadrant;
  };
  const int near = SIZE / 4;
  const int far = SIZE - SIZE / 4;
  const std::array<Spot, 4> spots = {{{near, far, TOP_LEFT},
                                      {far, far, TOP_RIGHT},
                                      {near, near, BOTTOM_LEFT},
                                      {far, near, BOTTOM_RIGHT}}};
  for (const View& view : views) {
    RotateEntity(camera, view.pitch, view.yaw, 0, 0);
    RenderWorld();
    for (const Spot& spot : spots) {
      const Rgba pixel = ReadPixel(spot.x, spot.y);
      EXPECT_TRUE(NearColour(pixel, QuadrantColour(view.face, spot.quadrant)))
          << "pitch " << view.pitch << ", yaw " << view.yaw << ", quadrant " << spot.quadrant
          << ": " << ::testing::PrintToString(pixel) << ", expected "
          << ::testing::PrintToString(QuadrantColour(view.face, spot.quadrant));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, CubeMapDrawTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Loaded" : "Copied"; });
