#pragma once

#include <string>

#include "engine/core/TMatrix.h"
#include "engine/geometry/TMesh.h"

// A textured square, two units wide, that turns to face the camera: a mesh with one surface
// holding one quad in its local xy plane. Before any mesh of a camera render is drawn,
// TGlobal::UpdateSprites gives every sprite on the render list the camera's orientation and
// builds `mat_sp`, the matrix it is drawn with instead of `mat`: the quad rolled by `angle`,
// scaled by `scale_x`/`scale_y` and moved so that the handle, in quad units from its centre,
// sits at the sprite's position. In free view mode (2) the sprite keeps its own orientation
// and only the scale applies.
//
// Turning a sprite towards the camera overwrites the rotation and scale part of its `mat` with
// the camera's, until the next change of its transform rebuilds it from its own fields.
//
// Sprites are full-bright by default; LoadSprite draws a texture without alpha or mask
// additively.
class TSprite : public TMesh {
public:
  static constexpr int VIEW_FREE = 2;  // any other view mode faces the camera

  float angle = 0.0f;     // roll in degrees
  float scale_x = 1.0f;
  float scale_y = 1.0f;
  float handle_x = 0.0f;  // pivot offset in quad units
  float handle_y = 0.0f;
  int view_mode = 1;

  // --- the entity operations a sprite overrides, then the sprite's own ---
  // Shares the source's surfaces, like a mesh copy.
  TSprite* CopyEntity(TEntity* parent) override;
  static TSprite* CreateSprite(TEntity* parent);
  // A sprite showing the texture in `file` (none when it does not load: the sprite is made
  // either way).
  static TSprite* LoadSprite(const std::string& file, int tex_flag, TEntity* parent);
  int RotateSprite(float new_angle);
  int ScaleSprite(float x, float y);
  int HandleSprite(float x, float y);
  int SpriteViewMode(int mode);

  // Whether ScaleSprite turned the quad over on one axis (a negative factor on exactly one):
  // its mirror image then winds the other way round as seen, which drawing makes up for.
  bool Mirrored() const;

  // Gives the sprite the camera's orientation and scale at its own position (not in free view
  // mode), then builds mat_sp from it.
  void FaceCamera(const TMatrix& camera_mat);
  // mat_sp from `facing`, an orientation at the sprite's position: rolled, scaled and moved by
  // the handle; in free view mode the sprite's own mat, scaled.
  void BuildSpriteMatrix(const TMatrix& facing);
  // Appends the sprite quad, corners (-1, -1), (-1, 1), (1, 1), (1, -1) at z 0 with the texture
  // upright, and its two triangles. Returns its first vertex.
  static int AddQuad(TSurface& surface);

protected:
  ~TSprite() override = default;

  // Copies the six sprite settings into `copy`.
  void CopySpriteSettings(TSprite& copy) const;
  // Gives the mesh the texture in `file`; a texture with neither alpha nor mask is drawn
  // additively.
  static void TakeTexture(TMesh& mesh, const std::string& file, int tex_flag);
};
