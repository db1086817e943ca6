#include <GL/glew.h>

#include <utility>
#include <vector>

#include "engine/api/tarvik.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

bool SlotOn(int index) { return glIsEnabled(GL_LIGHT0 + index) == GL_TRUE; }

float LightValue(int index, GLenum name) {
  GLfloat values[4] = {};
  glGetLightfv(GL_LIGHT0 + index, name, values);
  return values[0];
}

}  // namespace

// Lights are seen through a camera at the origin looking along +z, over black without ambient
// light. The slot counter starts afresh in every test.
class LightTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    ASSERT_EQ(TLight::no_lights, 0);
    TLight::light_no = 0;
    camera = CreateCamera(nullptr);
    CameraRange(camera, 1, 100);
    AmbientLight(0, 0, 0);
  }
  void TearDown() override {
    RenderTest::TearDown();
    AmbientLight(127.5f, 127.5f, 127.5f);
  }

  // A white square of side 0.4 at (x, 0, z), facing the camera: small, so that lighting at its
  // corners (GL lights per vertex) is lighting at its centre.
  static void SmallQuad(float x, float z) {
    TMesh* mesh = CreateMesh(nullptr);
    TSurface* surface = CreateSurface(mesh, nullptr);
    for (const auto& [cx, cy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      const int vid = AddVertex(surface, 0.2f * float(cx), 0.2f * float(cy), 0, 0, 0, 0);
      VertexNormal(surface, vid, 0, 0, -1);
    }
    AddTriangle(surface, 0, 1, 2);
    AddTriangle(surface, 0, 2, 3);
    PositionEntity(mesh, x, 0, z, 0);
    EntityFX(mesh, FX_NO_CULLING);
  }

  // The red of the window pixel where the camera sees (x, 0, z) (zoom 1: 45 degrees to the
  // window's side).
  static int RedSeenAt(float x, float z) {
    return ReadPixel(SIZE / 2 + static_cast<int>(x / z * (SIZE / 2)), SIZE / 2).red;
  }

  TCamera* camera = nullptr;
};

TEST_F(LightTest, EightSlotsAreHandedOut) {
  std::vector<TLight*> lights;
  for (int i = 0; i < 8; ++i) {
    lights.push_back(CreateLight(LIGHT_DIRECTIONAL, nullptr));
    ASSERT_NE(lights.back(), nullptr);
    EXPECT_TRUE(SlotOn(i)) << i;
    EXPECT_EQ(LightValue(i, GL_SPECULAR), 1.0f);
  }
  const size_t entities = TEntity::entity_list.size();
  EXPECT_EQ(CreateLight(LIGHT_DIRECTIONAL, nullptr), nullptr);
  EXPECT_EQ(TEntity::entity_list.size(), entities);
  EXPECT_EQ(TLight::light_list.size(), 8u);
  EXPECT_EQ(EntityClass(lights[0]), "Light");
}

TEST_F(LightTest, FreeingReleasesTheHighestSlot) {
  TLight* first = CreateLight(LIGHT_POINT, nullptr);
  CreateLight(LIGHT_POINT, nullptr);
  CreateLight(LIGHT_POINT, nullptr);
  FreeEntity(first);
  EXPECT_EQ(TLight::no_lights, 2);
  EXPECT_FALSE(SlotOn(2));
  RenderWorld();
  EXPECT_TRUE(SlotOn(0));
  EXPECT_TRUE(SlotOn(1));
  EXPECT_FALSE(SlotOn(2));
}

TEST_F(LightTest, UpdateSendsTypeColourAndAttenuation) {
  TLight* directional = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  TLight* point = CreateLight(LIGHT_POINT, nullptr);
  TLight* spot = CreateLight(LIGHT_SPOT, nullptr);
  TLight* quadratic = CreateLight(4, nullptr);
  LightColor(directional, 255, 127.5f, 0);
  LightRange(point, 100);
  LightRange(quadratic, 50);
  EXPECT_FLOAT_EQ(point->range, 0.01f);
  LightConeAngles(spot, 10, 60);
  EXPECT_FLOAT_EQ(spot->inner_ang, 5.0f);
  EXPECT_FLOAT_EQ(spot->outer_ang, 30.0f);
  RenderWorld();

  GLfloat diffuse[4] = {}, position[4] = {};
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  EXPECT_FLOAT_EQ(diffuse[1], 0.5f);
  EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
  glGetLightfv(GL_LIGHT0, GL_POSITION, position);
  EXPECT_EQ(position[3], 0.0f);  // directional
  glGetLightfv(GL_LIGHT1, GL_POSITION, position);
  EXPECT_EQ(position[3], 1.0f);

  EXPECT_FLOAT_EQ(LightValue(1, GL_CONSTANT_ATTENUATION), 0.0f);
  EXPECT_FLOAT_EQ(LightValue(1, GL_LINEAR_ATTENUATION), 0.01f);
  EXPECT_FLOAT_EQ(LightValue(1, GL_QUADRATIC_ATTENUATION), 0.0f);
  EXPECT_FLOAT_EQ(LightValue(2, GL_SPOT_CUTOFF), 30.0f);
  EXPECT_FLOAT_EQ(LightValue(2, GL_SPOT_EXPONENT), 10.0f);
  EXPECT_FLOAT_EQ(LightValue(3, GL_LINEAR_ATTENUATION), 0.02f);
  EXPECT_FLOAT_EQ(LightValue(3, GL_QUADRATIC_ATTENUATION), 0.02f);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightTest, LightsArePlacedInEyeSpace) {
  TLight* point = CreateLight(LIGHT_POINT, nullptr);
  PositionEntity(point, 3, 4, 5, 0);
  TPivot* pivot = CreatePivot(nullptr);
  EntityParent(camera, pivot, 0);
  PositionEntity(pivot, 1, 0, 0, 0);
  RenderWorld();
  GLfloat position[4] = {};
  glGetLightfv(GL_LIGHT0, GL_POSITION, position);
  EXPECT_FLOAT_EQ(position[0], 2.0f);
  EXPECT_FLOAT_EQ(position[1], 4.0f);
  EXPECT_FLOAT_EQ(position[2], -5.0f);  // GL's eye space looks along -z
}

TEST_F(LightTest, HiddenLightTurnsItsSlotOffUntilShown) {
  TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  HideEntity(light);
  RenderWorld();
  EXPECT_FALSE(SlotOn(0));
  ShowEntity(light);
  RenderWorld();
  EXPECT_TRUE(SlotOn(0));
}

// A point light that takes over the slot of a freed spot light shines every way, not only in the
// spot's cone: a quad 36.9 degrees off the axis is lit as by a fresh point light.
TEST_F(LightTest, ALightInASlotAnotherLightUsedKeepsNoneOfItsCone) {
  SmallQuad(6, 8);
  TLight* spot = CreateLight(LIGHT_SPOT, nullptr);
  LightConeAngles(spot, 10, 60);  // a cut-off of 30 degrees
  RenderWorld();
  EXPECT_EQ(RedSeenAt(6, 8), 0);
  FreeEntity(spot);

  TLight* point = CreateLight(LIGHT_POINT, nullptr);
  RenderWorld();
  const int reused = RedSeenAt(6, 8);
  EXPECT_FLOAT_EQ(LightValue(0, GL_SPOT_CUTOFF), 180.0f);
  EXPECT_FLOAT_EQ(LightValue(0, GL_SPOT_EXPONENT), 0.0f);
  FreeEntity(point);
  glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);  // as on a slot that was never used
  glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 0.0f);
  CreateLight(LIGHT_POINT, nullptr);
  RenderWorld();
  EXPECT_GT(reused, 150);
  EXPECT_EQ(reused, RedSeenAt(6, 8));
}

// A point light of range 4 lights a quad 8 away at half strength, in whichever slot: freeing a
// hidden light ahead of it moves it from slot 1 to slot 0, which a directional light had.
TEST_F(LightTest, FreeingALightLeavesTheOthersAsBright) {
  SmallQuad(0, 8);
  // Slot 0 as GL starts it, and as a directional light leaves it.
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
  TLight* hidden = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  HideEntity(hidden);
  TLight* point = CreateLight(LIGHT_POINT, nullptr);
  LightRange(point, 4);
  RenderWorld();
  const int in_slot_1 = RedSeenAt(0, 8);
  EXPECT_NEAR(in_slot_1, 127, 3);
  FreeEntity(hidden);
  RenderWorld();
  EXPECT_TRUE(SlotOn(0));
  EXPECT_FLOAT_EQ(LightValue(0, GL_CONSTANT_ATTENUATION), 0.0f);
  EXPECT_EQ(RedSeenAt(0, 8), in_slot_1);
}

TEST_F(LightTest, CopiesTakeNoSlot) {
  TLight* light = CreateLight(LIGHT_SPOT, nullptr);
  LightColor(light, 0, 255, 0);
  LightRange(light, 10);
  LightConeAngles(light, 20, 40);
  auto* copy = static_cast<TLight*>(CopyEntity(light, nullptr));
  EXPECT_EQ(EntityClass(copy), "Light");
  EXPECT_EQ(TLight::no_lights, 1);
  EXPECT_EQ(TLight::light_list.back(), copy);
  EXPECT_EQ(copy->light_type, 3);
  EXPECT_FLOAT_EQ(copy->range, 0.1f);
  EXPECT_FLOAT_EQ(copy->red, 0.0f);
  EXPECT_FLOAT_EQ(copy->green, 1.0f);
  EXPECT_FLOAT_EQ(copy->outer_ang, 20.0f);
  EXPECT_FLOAT_EQ(copy->inner_ang, 10.0f);
}
