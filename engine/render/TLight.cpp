#include "engine/render/TLight.h"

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
  glPushMatrix();
  glMultMatrixf(mat.Data());

  // A directional light shines along its local z axis; the others sit at their origin.
  const GLfloat directional[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat positional[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(slot, GL_POSITION, light_type <= DIRECTIONAL ? directional : positional);
  const GLfloat diffuse[4] = {red, green, blue, 1.0f};
  glLightfv(slot, GL_DIFFUSE, diffuse);
  if (light_type > DIRECTIONAL) glLightf(slot, GL_LINEAR_ATTENUATION, range);
  if (light_type > SPOT) glLightf(slot, GL_QUADRATIC_ATTENUATION, range);
  if (light_type == SPOT) {
    const GLfloat direction[3] = {0.0f, 0.0f, -1.0f};
    glLightfv(slot, GL_SPOT_DIRECTION, direction);
    glLightf(slot, GL_SPOT_CUTOFF, outer_ang);
  }
  glPopMatrix();
  return 0;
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
  const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(slot, GL_SPECULAR, specular);
  if (type > DIRECTIONAL) glLightf(slot, GL_CONSTANT_ATTENUATION, 0.0f);
  if (type == SPOT) glLightf(slot, GL_SPOT_EXPONENT, 10.0f);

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
