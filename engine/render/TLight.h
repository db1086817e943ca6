#pragma once

#include <array>

#include "engine/core/TEntity.h"
#include "platform/LinkedList.h"

// An entity that feeds one of the eight fixed-function GL lights. Its position and direction
// come from its transform; every camera render sends it to a GL light slot under that camera's
// view. Global ambient light is TGlobal::AmbientLight, not a light entity.
//
// Slots. CreateLight reserves the next slot (at most light_limit); Update hands the slots out
// again in list order through a wrapping counter, so the k-th light of light_list normally
// lights slot k - 1. Copies reserve no slot and share one through the counter. Since a light
// may land in a slot another light used before, Update sends all of the light's settings
// (colour, attenuation, cone) to its slot every time, not only its position.
class TLight : public TEntity {
public:
  static constexpr int SLOTS = 8;

  // LIGHT_DIRECTIONAL (and 0), LIGHT_POINT, LIGHT_SPOT (engine/api/RenderFunctions.h); above
  // LIGHT_SPOT a point light with quadratic falloff.
  int light_type = 0;
  float range = 0.001f;  // reciprocal of the light's range, the linear attenuation factor
  float red = 1.0f, green = 1.0f, blue = 1.0f;  // 0..1
  float inner_ang = 0.0f;   // half the inner cone angle, degrees (kept, not used by GL)
  float outer_ang = 45.0f;  // half the outer cone angle, degrees: the spot cut-off

  static LinkedList<TLight> light_list;  // every light, in creation order
  static const std::array<int, SLOTS> gl_light;  // GL_LIGHT0 ... GL_LIGHT7
  static int no_lights;    // slots in use
  static int light_limit;  // most slots CreateLight hands out (never more than SLOTS)
  static int light_no;     // slot counter advanced by every Update

  // --- the entity operations a light overrides, then the light's own ---
  TLight* CopyEntity(TEntity* parent) override;
  int Update() override;
  // Releases the highest slot in use as well.
  int FreeEntity() override;
  // None when all slots are taken.
  static TLight* CreateLight(int type, TEntity* parent);
  int LightRange(float new_range);
  int LightColor(float r, float g, float b);  // 0..255 each
  int LightConeAngles(float inner, float outer);  // full cone angles, degrees

protected:
  ~TLight() override = default;

private:
  // Sends the settings that do not depend on the light's place (specular colour, attenuation,
  // cone cut-off and exponent) to the GL light `slot`.
  void SendShape(unsigned int slot) const;
};
