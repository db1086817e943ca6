/*
 * Draws the loaded map in one of six modes by showing and hiding meshes, setting the camera's
 * clear colour and clear modes, and then rendering the world. The meshes are the map's
 * class-colour and bright meshes, a texture-name mesh built on first use, and an optional textured
 * mesh with its lightmap pass. SetMap must come before Draw, because every draw helper uses the
 * map's meshes. The cycle vector holds the order Next steps through, and SetExtrasInCycle rebuilds
 * it. SetTextured stores the textured meshes and the viewer's light, rebuilds the cycle with the
 * same extras, and hides those meshes again.
 */
#include "app/RenderModes.h"

#include <algorithm>

#include "app/TextureNameMesh.h"
#include "bsp/TBSP.h"
#include "engine/api/tarvik.h"
#include "engine/render/TGlobal.h"

namespace {

// Indexed by the Mode values, so its rows must stay in the enum's order.
const char* const NAMES[RenderModes::COUNT] = {
    "solid class colours",
    "wireframe class colours",
    "translucent with wires",
    "texture-name colours",
    "wireframe, both sides",
    "textured",
};

}  // namespace

// Out-of-range values such as -1 or COUNT give "unknown" instead of reading past the table.
std::string RenderModes::Name(int mode) { return mode >= 0 && mode < COUNT ? NAMES[mode] : "unknown"; }

RenderModes::RenderModes(bool extras_in_cycle) { SetExtrasInCycle(extras_in_cycle); }

void RenderModes::SetMap(const TBSP& loaded) {
  map = &loaded;
  bright_mesh = loaded.bright_mesh.get();
  color_mesh = loaded.color_mesh.get();
}

void RenderModes::SetExtrasInCycle(bool extras) {
  cycle = {SOLID, WIREFRAME, TRANSLUCENT};
  // textured_mesh is set only by SetTextured; until then the cycle holds the three standard modes
  // alone.
  if (textured_mesh) cycle.insert(cycle.begin(), TEXTURED);
  if (extras) cycle.insert(cycle.end(), {TEXTURE_NAMES, WIREFRAME_BOTH_SIDES});
}

bool RenderModes::ExtrasInCycle() const {
  return std::find(cycle.begin(), cycle.end(), TEXTURE_NAMES) != cycle.end();
}

void RenderModes::SetTextured(TMesh* mesh, TMesh* pass, TLight* viewer_light) {
  textured_mesh = mesh;
  lightmap_pass = pass;
  light = viewer_light;
  // Rebuilding with the current extras choice puts TEXTURED first without adding or dropping the
  // extras.
  SetExtrasInCycle(ExtrasInCycle());
  ShowTextured(false);
}

int RenderModes::Next(int mode) const {
  const auto at = std::find(cycle.begin(), cycle.end(), mode);
  // With cycle {5, 0, 1, 2}, Next(2) is the last entry and wraps to 5; Next(3), which is not in
  // the cycle, also gives 5. The cycle always holds at least three modes, so front() has an entry.
  if (at == cycle.end() || at + 1 == cycle.end()) return cycle.front();
  return *(at + 1);
}

void RenderModes::Draw(int mode, TCamera* camera) {
  // Only the texture-name and textured modes show their meshes; the standard modes set the
  // others themselves.
  if (texture_mesh && mode != TEXTURE_NAMES) HideEntity(texture_mesh);
  // Leaving the textured mode hides its meshes and shows the viewer's light again.
  if (textured_mesh && mode != TEXTURED) ShowTextured(false);
  switch (mode) {
    case SOLID: DrawSolid(camera); break;
    case WIREFRAME: DrawWireframe(camera); break;
    case TEXTURE_NAMES: DrawTextureNames(camera); break;
    case WIREFRAME_BOTH_SIDES: DrawWireframeBothSides(camera); break;
    case TEXTURED:
      if (textured_mesh) {
        DrawTextured(camera);
        break;
      }
      // TEXTURED without a textured mesh is drawn as the translucent mode.
      [[fallthrough]];
    default: DrawTranslucent(camera); break;
  }
}

void RenderModes::DrawSolid(TCamera* camera) {
  CameraClsColor(camera, 0, 0, 0);
  ShowEntity(color_mesh);
  HideEntity(bright_mesh);
  // Alphas are reset here because the translucent mode leaves both meshes at 0.1.
  EntityAlpha(color_mesh, 1.0f);
  EntityAlpha(bright_mesh, 1.0f);
  Wireframe(0);
  RenderWorld();
}

void RenderModes::DrawWireframe(TCamera* camera) {
  CameraClsColor(camera, 0, 0, 0);
  ShowEntity(color_mesh);
  HideEntity(bright_mesh);
  Wireframe(1);
  RenderWorld();
}

// A translucent tinted map without depth clearing, then its wires on top of it.
void RenderModes::DrawTranslucent(TCamera* camera) {
  CameraClsColor(camera, 0, 0, 0);
  EntityColor(bright_mesh, static_cast<float>(tint[0]), static_cast<float>(tint[1]), static_cast<float>(tint[2]));
  EntityBlend(bright_mesh, BLEND_ALPHA);
  HideEntity(color_mesh);
  ShowEntity(bright_mesh);
  EntityAlpha(color_mesh, 0.1f);
  EntityAlpha(bright_mesh, 0.1f);
  // The first pass clears colour but not depth. The second pass clears depth but keeps the colour,
  // so the wires land on top of the tinted map. Both clears are switched back on afterwards.
  CameraClsMode(camera, 1, 0);
  Wireframe(0);
  RenderWorld();
  HideEntity(color_mesh);
  ShowEntity(bright_mesh);
  CameraClsMode(camera, 0, 1);
  Wireframe(1);
  RenderWorld();
  CameraClsMode(camera, 1, 1);
}

void RenderModes::DrawTextureNames(TCamera* camera) {
  // Built once from the map and kept. SetMap must have been called first.
  if (!texture_mesh) texture_mesh = TextureNameMesh::Build(*map);
  CameraClsColor(camera, 0, 0, 0);
  HideEntity(color_mesh);
  HideEntity(bright_mesh);
  ShowEntity(texture_mesh);
  Wireframe(0);
  RenderWorld();
}

// Mode 1 with the back faces as lines too, so that no face hides what lies behind it.
void RenderModes::DrawWireframeBothSides(TCamera* camera) {
  CameraClsColor(camera, 0, 0, 0);
  ShowEntity(color_mesh);
  HideEntity(bright_mesh);
  EntityAlpha(color_mesh, 1.0f);
  TGlobal::WireframeBothSides(1);
  RenderWorld();
  // The global flag is switched off again so that it does not carry into the other modes' draws.
  TGlobal::WireframeBothSides(0);
}

void RenderModes::DrawTextured(TCamera* camera) {
  CameraClsColor(camera, 0, 0, 0);
  HideEntity(color_mesh);
  HideEntity(bright_mesh);
  ShowTextured(true);
  Wireframe(0);
  RenderWorld();
}

// The textured level carries its own light; the viewer's would brighten it a second time.
void RenderModes::ShowTextured(bool shown) {
  // The lightmap pass may be null, so each mesh is checked on its own.
  for (TMesh* mesh : {textured_mesh, lightmap_pass}) {
    if (!mesh) continue;
    if (shown) {
      ShowEntity(mesh);
    } else {
      HideEntity(mesh);
    }
  }
  if (!light) return;
  if (shown) {
    HideEntity(light);
  } else {
    ShowEntity(light);
  }
}
