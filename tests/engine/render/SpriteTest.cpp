#include <GL/glew.h>

#include <string>
#include <vector>

#include "engine/api/tarvik.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"

namespace {

const Rgba BLACK{0, 0, 0, 255};
const Rgba RED{255, 0, 0, 255};
const Rgba GREEN{0, 255, 0, 255};
const Rgba BLUE{0, 0, 255, 255};
const Rgba WHITE{255, 255, 255, 255};

// The quarters of the screen around its centre, as seen: top left, top right, bottom left,
// bottom right.
struct Quarters {
  Rgba top_left, top_right, bottom_left, bottom_right;
};

}  // namespace

// A camera looks along +z at sprites 4 units away over black, where a sprite's quad, 2 units
// wide, covers the middle 64 x 64 pixels. The sprites show a texture whose quarters are red
// (top left), green (top right), blue (bottom left) and white (bottom right).
class SpriteTest : public RenderTest {
protected:
  static constexpr int HALF_QUAD = 32;  // pixels from the centre to the quad's edge

  void SetUp() override {
    RenderTest::SetUp();
    camera = CreateCamera(nullptr);
    CameraRange(camera, 1, 100);
    TestImage image(64, 64, 4);
    image.Fill(0, 0, 32, 32, 255, 0, 0);
    image.Fill(32, 0, 32, 32, 0, 255, 0);
    image.Fill(0, 32, 32, 32, 0, 0, 255);
    image.Fill(32, 32, 32, 32, 255, 255, 255);
    texture_file = dir.Write("quarters.png", EncodePng(image));
  }
  void TearDown() override {
    RenderTest::TearDown();
    for (TTexture* texture :
         std::vector<TTexture*>(TTexture::texture_list.begin(), TTexture::texture_list.end())) {
      FreeTexture(texture);
      delete texture;
    }
  }

  TSprite* QuartersSprite(float x, float y, float z) {
    TSprite* sprite = LoadSprite(texture_file, TEXTURE_COLOUR, nullptr);
    PositionEntity(sprite, x, y, z, 0);
    return sprite;
  }

  // The colours half way between the screen centre and the quad's corners.
  static Quarters SeenQuarters() {
    constexpr int C = SIZE / 2, D = HALF_QUAD / 2;
    return {ReadPixel(C - D, C + D), ReadPixel(C + D, C + D), ReadPixel(C - D, C - D),
            ReadPixel(C + D, C - D)};
  }

  static void ExpectQuarters(const Rgba& top_left, const Rgba& top_right, const Rgba& bottom_left,
                             const Rgba& bottom_right) {
    const Quarters seen = SeenQuarters();
    EXPECT_TRUE(NearColour(seen.top_left, top_left)) << ::testing::PrintToString(seen.top_left);
    EXPECT_TRUE(NearColour(seen.top_right, top_right)) << ::testing::PrintToString(seen.top_right);
    EXPECT_TRUE(NearColour(seen.bottom_left, bottom_left))
        << ::testing::PrintToString(seen.bottom_left);
    EXPECT_TRUE(NearColour(seen.bottom_right, bottom_right))
        << ::testing::PrintToString(seen.bottom_right);
  }

  // Whether the pixel (dx, dy) from the centre shows anything.
  static bool Lit(int dx, int dy) {
    return !NearColour(ReadPixel(SIZE / 2 + dx, SIZE / 2 + dy), BLACK);
  }

  TCamera* camera = nullptr;
  TempDir dir;
  std::string texture_file;
};

TEST_F(SpriteTest, FacesTheCameraUprightFromAnyDirection) {
  TPivot* target = CreatePivot(nullptr);
  QuartersSprite(0, 0, 0);
  struct View {
    float x, y, z, roll;
  };
  // From behind, from the side, from above, from below and askew, the camera 4 units away and
  // pointed at the sprite, some rolled: the sprite turns with the camera, so the screen always
  // shows the same upright square.
  for (const View v : {View{0, 0, -4, 0}, View{0, 0, 4, 0}, View{4, 0, 0, 0}, View{0, 4, 0.001f, 0},
                       View{0, -4, 0.001f, 30}, View{2.309f, 2.309f, -2.309f, -50}}) {
    PositionEntity(camera, v.x, v.y, v.z, 0);
    PointEntity(camera, target, v.roll);
    RenderWorld();
    SCOPED_TRACE("camera at " + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                 std::to_string(v.z) + " rolled " + std::to_string(v.roll));
    ExpectQuarters(RED, GREEN, BLUE, WHITE);
    EXPECT_TRUE(Lit(HALF_QUAD - 3, HALF_QUAD - 3));
    EXPECT_FALSE(Lit(HALF_QUAD + 3, 0));
    EXPECT_FALSE(Lit(0, -HALF_QUAD - 3));
  }
}

TEST_F(SpriteTest, RotateSpriteRollsTheQuadInTheScreenPlane) {
  TSprite* sprite = QuartersSprite(0, 0, 4);
  EXPECT_EQ(RotateSprite(sprite, 90), 0);
  // Positive roll turns anticlockwise as seen: the top left quarter goes to the bottom left.
  for (const float camera_roll : {0.0f, 45.0f}) {
    RotateEntity(camera, 0, 0, camera_roll, 0);
    RenderWorld();
    SCOPED_TRACE("camera rolled " + std::to_string(camera_roll));
    ExpectQuarters(GREEN, WHITE, RED, BLUE);
  }
}

// A negative scale mirrors the quad on its axis; the mirror image is drawn, not culled.
TEST_F(SpriteTest, NegativeScalesMirrorTheQuad) {
  TSprite* sprite = QuartersSprite(0, 0, 4);
  struct Case {
    float x, y;
    Rgba top_left, top_right, bottom_left, bottom_right;
  };
  for (const Case& c : {Case{-1, 1, GREEN, RED, WHITE, BLUE}, Case{1, -1, BLUE, WHITE, RED, GREEN},
                        Case{-1, -1, WHITE, BLUE, GREEN, RED}}) {
    for (const int mode : {1, TSprite::VIEW_FREE}) {
      ScaleSprite(sprite, c.x, c.y);
      SpriteViewMode(sprite, mode);
      RenderWorld();
      SCOPED_TRACE("scaled " + std::to_string(c.x) + ", " + std::to_string(c.y) + " in view mode " +
                   std::to_string(mode));
      ExpectQuarters(c.top_left, c.top_right, c.bottom_left, c.bottom_right);
    }
  }
  // Nothing else is drawn the other way round afterwards.
  GLint front_face = 0;
  glGetIntegerv(GL_FRONT_FACE, &front_face);
  EXPECT_EQ(front_face, GL_CCW);
}

TEST_F(SpriteTest, HandleMovesThePivotExceptInFreeViewMode) {
  TSprite* sprite = QuartersSprite(0, 0, 4);
  EXPECT_EQ(HandleSprite(sprite, 1, 1), 0);
  RenderWorld();
  // The quad's corner (1, 1) sits at the sprite's position: the whole quad lies down and left.
  constexpr int C = SIZE / 2, NEAR_CORNER = 4, FAR_SIDE = 2 * HALF_QUAD - 4;
  EXPECT_TRUE(NearColour(ReadPixel(C - NEAR_CORNER, C - NEAR_CORNER), GREEN));
  EXPECT_TRUE(NearColour(ReadPixel(C - FAR_SIDE, C - NEAR_CORNER), RED));
  EXPECT_TRUE(NearColour(ReadPixel(C - NEAR_CORNER, C - FAR_SIDE), WHITE));
  EXPECT_FALSE(Lit(4, 4));
  EXPECT_FALSE(Lit(-4, 4));

  SpriteViewMode(sprite, TSprite::VIEW_FREE);
  RenderWorld();
  ExpectQuarters(RED, GREEN, BLUE, WHITE);
}

TEST_F(SpriteTest, FreeViewModeKeepsTheSpritesOwnTurnAndOtherModesFaceTheCamera) {
  TSprite* sprite = QuartersSprite(0, 0, 4);
  // Turned 60 degrees about y: seen at a slant, only half as wide.
  RotateEntity(sprite, 0, 60, 0, 0);
  for (const int mode : {1, 3, 4, TSprite::VIEW_FREE}) {
    SpriteViewMode(sprite, mode);
    RotateEntity(sprite, 0, 60, 0, 0);  // facing the camera overwrote the turn
    RenderWorld();
    SCOPED_TRACE("view mode " + std::to_string(mode));
    const bool free = mode == TSprite::VIEW_FREE;
    EXPECT_EQ(Lit(HALF_QUAD - 4, 0), !free);
    EXPECT_TRUE(Lit(HALF_QUAD / 2 - 4, 0));
  }
  // Scaling applies in every mode.
  ScaleSprite(sprite, 0.5f, 2);
  RotateEntity(sprite, 0, 0, 0, 0);
  RenderWorld();
  EXPECT_TRUE(Lit(0, 2 * HALF_QUAD - 4));
  EXPECT_FALSE(Lit(HALF_QUAD / 2 + 4, 0));
}

TEST_F(SpriteTest, LoadSpriteAddsColourOnlyTexturesAndBlendsTheOthers) {
  TSprite* additive = LoadSprite(texture_file, TEXTURE_COLOUR, nullptr);
  TSprite* alpha = LoadSprite(texture_file, TEXTURE_COLOUR | TEXTURE_ALPHA, nullptr);
  TSprite* masked = LoadSprite(texture_file, TEXTURE_COLOUR | TEXTURE_MASKED, nullptr);
  EXPECT_EQ(additive->brush->blend, BLEND_ADD);
  EXPECT_EQ(alpha->brush->blend, BLEND_NONE);
  EXPECT_EQ(masked->brush->blend, BLEND_NONE);
  ASSERT_NE(additive->brush->tex[0], nullptr);
  EXPECT_EQ(additive->brush->fx, FX_FULL_BRIGHT);
  EXPECT_EQ(additive->EntityClass(), "Sprite");
  FreeEntity(alpha);
  FreeEntity(masked);

  // Added to a grey quad behind it: the red quarter over grey shows (255, 128, 128).
  TMesh* backdrop = CreateCube(nullptr);
  PositionEntity(backdrop, 0, 0, 10, 0);
  ScaleEntity(backdrop, 8, 8, 1, 0);
  EntityFX(backdrop, FX_FULL_BRIGHT);
  EntityColor(backdrop, 128, 128, 128);
  PositionEntity(additive, 0, 0, 4, 0);
  RenderWorld();
  EXPECT_TRUE(NearColour(SeenQuarters().top_left, Rgba{255, 128, 128, 255}))
      << ::testing::PrintToString(SeenQuarters().top_left);

  // A missing file still gives a sprite: white, full-bright.
  TSprite* plain = LoadSprite("missing.png", TEXTURE_COLOUR, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->brush->tex[0], nullptr);
}

TEST_F(SpriteTest, CopySharesTheQuadAndCopiesTheSpriteSettings) {
  TSprite* sprite = QuartersSprite(0, 0, 4);
  RotateSprite(sprite, 30);
  ScaleSprite(sprite, 2, 3);
  HandleSprite(sprite, 0.5f, -0.5f);
  SpriteViewMode(sprite, 3);
  auto* copy = dynamic_cast<TSprite*>(CopyEntity(sprite, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->surf_list, sprite->surf_list);
  EXPECT_NE(copy->brush.get(), sprite->brush.get());
  EXPECT_EQ(copy->brush->tex[0], sprite->brush->tex[0]);
  EXPECT_EQ(copy->EntityClass(), "Sprite");
  EXPECT_FLOAT_EQ(copy->angle, 30.0f);
  EXPECT_FLOAT_EQ(copy->scale_y, 3.0f);
  EXPECT_FLOAT_EQ(copy->handle_x, 0.5f);
  EXPECT_EQ(copy->view_mode, 3);
  EXPECT_FLOAT_EQ(EntityZ(copy, 1), 4.0f);
}

TEST_F(SpriteTest, SpriteFunctionsGivenNoSpriteDoNothing) {
  EXPECT_EQ(RotateSprite(nullptr, 1), 0);
  EXPECT_EQ(ScaleSprite(nullptr, 1, 1), 0);
  EXPECT_EQ(HandleSprite(nullptr, 1, 1), 0);
  EXPECT_EQ(SpriteViewMode(nullptr, 1), 0);
  EXPECT_EQ(BatchSpriteOrigin(nullptr, 1, 2, 3), 0);
}

// Surfaces can be textured through the procedural functions alone.
TEST_F(SpriteTest, SurfacesTakeTexturesFromLoadedBrushes) {
  TMesh* mesh = CreateMesh(nullptr);
  TBrush* brush = LoadBrush(texture_file, TEXTURE_COLOUR, 1, 1);
  TSurface* surface = CreateSurface(mesh, brush);
  const float corners[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}};
  for (const auto& c : corners) AddVertex(surface, c[0], c[1], 0, c[2], c[3], 0);
  AddTriangle(surface, 0, 1, 2);
  AddTriangle(surface, 0, 2, 3);
  EntityFX(mesh, FX_FULL_BRIGHT);
  PositionEntity(mesh, 0, 0, 4, 0);
  RenderWorld();
  ExpectQuarters(RED, GREEN, BLUE, WHITE);

  // Painted with a plain brush, the same surface shows no texture.
  TBrush* plain = CreateBrush(0, 255, 0);
  PaintSurface(surface, plain);
  RenderWorld();
  ExpectQuarters(GREEN, GREEN, GREEN, GREEN);
  FreeBrush(plain);
  FreeBrush(brush);
}
