#include "engine/render/TLight.h"

#include "engine/api/RenderFunctions.h"
#include <GL/glew.h>

#include <algorithm>

LinkedList<TLight> TLight::light_list;
const std::array<int, TLight::SLOTS> TLight::gl_light{GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3,
                                                      GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7};
int TLight::no_lights = 0;
int TLight::light_limit = TLight::SLOTS;
int TLight::light_no = 0;

namespace {

GLenum Slot(int index) { return static_cast<GLenum>(TLight::gl_light[static_cast<size_t>(index)]); }

// GL's values for a light without a cone: it shines every way, evenly.
constexpr float NO_CONE_CUTOFF = 180.0f;
constexpr float NO_CONE_EXPONENT = 0.0f;
constexpr float SPOT_EXPONENT = 10.0f;

}  // namespace

TLight* TLight::CopyEntity(TEntity* parent) {
  auto* copy = new TLight();
  CopyEntityBase(copy, parent);
  light_list.push_back(copy);
  copy->light_type = light_type;
  copy->range = range;
  copy->red = red;
  copy->green = green;
  copy->blue = blue;
  copy->inner_ang = inner_ang;
  copy->outer_ang = outer_ang;
  return copy;
}

int TLight::Update() {
  ++light_no;
  if (light_no > no_lights) light_no = 1;
  const GLenum slot = Slot(light_no - 1);
  if (Hidden() == 1) {
    glDisable(slot);
    return 0;
  }
  glEnable(slot);
  SendShape(slot);
  glPushMatrix();
  glMultMatrixf(mat.Data());

  // A directional light shines along its local z axis; the others sit at their origin.
  const GLfloat directional[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat positional[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(slot, GL_POSITION, light_type <= LIGHT_DIRECTIONAL ? directional : positional);
  const GLfloat diffuse[4] = {red, green, blue, 1.0f};
  glLightfv(slot, GL_DIFFUSE, diffuse);
  if (light_type == LIGHT_SPOT) {
    const GLfloat direction[3] = {0.0f, 0.0f, -1.0f};
    glLightfv(slot, GL_SPOT_DIRECTION, direction);
  }
  glPopMatrix();
  return 0;
}

// Sent with every update, because the slot counter may hand this light a slot that another
// light set up last (a light freed, or one ahead of it in the list): settings sent once would
// stay behind with the slot.
void TLight::SendShape(unsigned int slot) const {
  const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(slot, GL_SPECULAR, specular);
  // GL attenuates no directional light; one gets GL's own values, as a fresh slot has them.
  const bool positional = light_type > LIGHT_DIRECTIONAL;
  glLightf(slot, GL_CONSTANT_ATTENUATION, positional ? 0.0f : 1.0f);
  glLightf(slot, GL_LINEAR_ATTENUATION, positional ? range : 0.0f);
  glLightf(slot, GL_QUADRATIC_ATTENUATION, light_type > LIGHT_SPOT ? range : 0.0f);
  glLightf(slot, GL_SPOT_CUTOFF, light_type == LIGHT_SPOT ? outer_ang : NO_CONE_CUTOFF);
  glLightf(slot, GL_SPOT_EXPONENT, light_type == LIGHT_SPOT ? SPOT_EXPONENT : NO_CONE_EXPONENT);
}

int TLight::FreeEntity() {
  light_list.remove(this);
  if (no_lights > 0) --no_lights;
  glDisable(Slot(no_lights));
  return TEntity::FreeEntity();
}

TLight* TLight::CreateLight(int type, TEntity* parent) {
  if (no_lights >= std::min(light_limit, SLOTS)) return nullptr;
  auto* light = new TLight();
  light->light_type = type;
  light->class_name = "Light";

  ++no_lights;
  const GLenum slot = Slot(no_lights - 1);
  glEnable(slot);
  light->SendShape(slot);

  light_list.push_back(light);
  light->AddParent(parent);
  light->EntityListAdd(entity_list);
  light->RefreshMat();
  return light;
}

int TLight::LightRange(float new_range) {
  range = 1.0f / new_range;
  return 0;
}

int TLight::LightColor(float r, float g, float b) {
  red = r / 255.0f;
  green = g / 255.0f;
  blue = b / 255.0f;
  return 0;
}

int TLight::LightConeAngles(float inner, float outer) {
  inner_ang = inner / 2.0f;
  outer_ang = outer / 2.0f;
  return 0;
}
