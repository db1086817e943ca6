#include <GL/glew.h>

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

// Lights are seen through a camera at the origin looking along +z. The slot counter starts
// afresh in every test.
class LightTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    ASSERT_EQ(TLight::no_lights, 0);
    TLight::light_no = 0;
    camera = CreateCamera(nullptr);
  }

  TCamera* camera = nullptr;
};

TEST_F(LightTest, EightSlotsAreHandedOut) {
  std::vector<TLight*> lights;
  for (int i = 0; i < 8; ++i) {
    lights.push_back(CreateLight(1, nullptr));
    ASSERT_NE(lights.back(), nullptr);
    EXPECT_TRUE(SlotOn(i)) << i;
    EXPECT_EQ(LightValue(i, GL_SPECULAR), 1.0f);
  }
  const size_t entities = TEntity::entity_list.size();
  EXPECT_EQ(CreateLight(1, nullptr), nullptr);
  EXPECT_EQ(TEntity::entity_list.size(), entities);
  EXPECT_EQ(TLight::light_list.size(), 8u);
  EXPECT_EQ(EntityClass(lights[0]), "Light");
}

TEST_F(LightTest, FreeingReleasesTheHighestSlot) {
  TLight* first = CreateLight(2, nullptr);
  CreateLight(2, nullptr);
  CreateLight(2, nullptr);
  FreeEntity(first);
  EXPECT_EQ(TLight::no_lights, 2);
  EXPECT_FALSE(SlotOn(2));
  RenderWorld();
  EXPECT_TRUE(SlotOn(0));
  EXPECT_TRUE(SlotOn(1));
  EXPECT_FALSE(SlotOn(2));
}

TEST_F(LightTest, UpdateSendsTypeColourAndAttenuation) {
  TLight* directional = CreateLight(1, nullptr);
  TLight* point = CreateLight(2, nullptr);
  TLight* spot = CreateLight(3, nullptr);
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
  TLight* point = CreateLight(2, nullptr);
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
  TLight* light = CreateLight(1, nullptr);
  HideEntity(light);
  RenderWorld();
  EXPECT_FALSE(SlotOn(0));
  ShowEntity(light);
  RenderWorld();
  EXPECT_TRUE(SlotOn(0));
}

TEST_F(LightTest, CopiesTakeNoSlot) {
  TLight* light = CreateLight(3, nullptr);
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
