#pragma once

#include <string>
#include <vector>

class TBSP;
class TCamera;
class TLight;
class TMesh;

// The viewer's render modes and the cycle the right mouse button steps through. The three
// standard modes form the cycle at start (2, 0, 1, 2, ...); the extra modes (texture-name
// colours and the wireframe of both sides) join it with `--modes all` or key N, and the textured
// mode (`--textured`) comes first in it once its meshes are given. A new mode is one more row in
// the table of modes, one more case in Draw, and a place in the cycle.
class RenderModes {
public:
  enum Mode {
    SOLID = 0, WIREFRAME = 1, TRANSLUCENT = 2, TEXTURE_NAMES = 3, WIREFRAME_BOTH_SIDES = 4, TEXTURED = 5, COUNT = 6
  };

  static std::string Name(int mode);
  static bool IsExtra(int mode) { return mode == TEXTURE_NAMES || mode == WIREFRAME_BOTH_SIDES; }

  explicit RenderModes(bool extras_in_cycle);

  // The loaded map whose meshes the modes draw; it must outlive the modes' drawing.
  void SetMap(const TBSP& map);

  // The mode after `mode` in the cycle; a mode outside the cycle goes on with the first.
  int Next(int mode) const;
  const std::vector<int>& Cycle() const { return cycle; }
  bool ExtrasInCycle() const;
  void SetExtrasInCycle(bool extras);
  // The textured level's mesh and its lightmap pass (none where the driver combines both in one
  // draw) put the textured mode first in the cycle; `light` is the viewer's light, which the
  // textured level, carrying its own, does without.
  void SetTextured(TMesh* mesh, TMesh* lightmap_pass, TLight* light);
  TMesh* TexturedMesh() const { return textured_mesh; }

  // Draws the world through every camera in `mode`; `camera` is the viewer's, whose clear
  // colour and clear modes the modes set. The texture-name mesh is made on first use.
  void Draw(int mode, TCamera* camera);
  // The texture-name mesh, none until that mode was first drawn.
  TMesh* TextureMesh() const { return texture_mesh; }

private:
  void DrawSolid(TCamera* camera);
  void DrawWireframe(TCamera* camera);
  void DrawTranslucent(TCamera* camera);
  void DrawTextureNames(TCamera* camera);
  void DrawWireframeBothSides(TCamera* camera);
  void DrawTextured(TCamera* camera);
  void ShowTextured(bool shown);

  std::vector<int> cycle;
  int tint[3] = {128, 144, 160};
  const TBSP* map = nullptr;
  TMesh* bright_mesh = nullptr;
  TMesh* color_mesh = nullptr;
  TMesh* texture_mesh = nullptr;
  TMesh* textured_mesh = nullptr;
  TMesh* lightmap_pass = nullptr;
  TLight* light = nullptr;
};
