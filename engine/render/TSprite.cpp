/*
 * Builds textured, camera-facing quad meshes. CreateSprite makes a full-bright mesh with one
 * surface holding AddQuad's quad; for each camera render FaceCamera copies the camera's
 * orientation into mat at the sprite's own position and BuildSpriteMatrix derives mat_sp from it.
 * A copy gets the source's surfaces, its own brush and the six sprite settings.
 */
#include "engine/render/TSprite.h"

#include "engine/api/EntityFunctions.h"
#include "engine/geometry/TTexture.h"

namespace {

// The quad's corners (x, y) with their texture coordinates (u, v), texture upright.
struct QuadCorner {
  float x, y, u, v;
};

// Triangles (0, 1, 2) and (0, 2, 3) over these corners; v is 1 at y = -1, so the image's top row
// sits at the quad's top.
constexpr QuadCorner QUAD[] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}};

}  // namespace

TSprite* TSprite::CopyEntity(TEntity* parent) {
  auto* copy = new TSprite();
  CopyEntityBase(copy, parent);
  // The copy owns a separate brush copy, so changing its colour or texture leaves the source's
  // brush alone.
  copy->brush.reset(brush->Copy());
  copy->no_surfs = no_surfs;
  copy->surf_list = surf_list;
  // The copy draws where the source last did until its next FaceCamera.
  copy->mat_sp = mat_sp;
  CopySpriteSettings(*copy);
  return copy;
}

void TSprite::CopySpriteSettings(TSprite& copy) const {
  copy.angle = angle;
  copy.scale_x = scale_x;
  copy.scale_y = scale_y;
  copy.handle_x = handle_x;
  copy.handle_y = handle_y;
  copy.view_mode = view_mode;
}

TSprite* TSprite::CreateSprite(TEntity* parent) {
  auto* sprite = new TSprite();
  sprite->class_name = "Sprite";
  sprite->AddParent(parent);
  sprite->EntityListAdd(entity_list);
  sprite->RefreshMat();
  AddQuad(*sprite->CreateSurface(nullptr));
  sprite->EntityFX(FX_FULL_BRIGHT);
  return sprite;
}

TSprite* TSprite::LoadSprite(const std::string& file, int tex_flag, TEntity* parent) {
  TSprite* sprite = CreateSprite(parent);
  TakeTexture(*sprite, file, tex_flag);
  return sprite;
}

int TSprite::RotateSprite(float new_angle) {
  angle = new_angle;
  return 0;
}

int TSprite::ScaleSprite(float x, float y) {
  scale_x = x;
  scale_y = y;
  return 0;
}

int TSprite::HandleSprite(float x, float y) {
  handle_x = x;
  handle_y = y;
  return 0;
}

int TSprite::SpriteViewMode(int mode) {
  view_mode = mode;
  return 0;
}

bool TSprite::Mirrored() const { return (scale_x < 0.0f) != (scale_y < 0.0f); }

void TSprite::FaceCamera(const TMatrix& camera_mat) {
  if (view_mode != VIEW_FREE) {
    // Row 3 holds the translation; it is kept so that only orientation and scale come from the
    // camera.
    const float x = mat.grid[3][0], y = mat.grid[3][1], z = mat.grid[3][2];
    mat.Overwrite(camera_mat);
    mat.grid[3][0] = x;
    mat.grid[3][1] = y;
    mat.grid[3][2] = z;
  }
  BuildSpriteMatrix(mat);
}

void TSprite::BuildSpriteMatrix(const TMatrix& facing) {
  const bool scaled = scale_x != 1.0f || scale_y != 1.0f;
  if (view_mode == VIEW_FREE) {
    mat_sp.Overwrite(mat);
    if (scaled) mat_sp.Scale(scale_x, scale_y, 1.0f);
    return;
  }
  mat_sp.Overwrite(facing);
  // Roll, then scale, then the handle: with handle (1, 0) the quad moves one scaled unit left, so
  // its right-edge midpoint lands on the sprite's position.
  if (angle != 0.0f) mat_sp.RotateRoll(angle);
  if (scaled) mat_sp.Scale(scale_x, scale_y, 1.0f);
  if (handle_x != 0.0f || handle_y != 0.0f) mat_sp.Translate(-handle_x, -handle_y, 0.0f);
}

int TSprite::AddQuad(TSurface& surface) {
  // Appended after any vertices already there, so the triangle indices are offset by first.
  const int first = surface.CountVertices();
  for (const QuadCorner& corner : QUAD) {
    surface.AddVertex(corner.x, corner.y, 0.0f, corner.u, corner.v, 0.0f);
  }
  surface.AddTriangle(first, first + 1, first + 2);
  surface.AddTriangle(first, first + 2, first + 3);
  return first;
}

void TSprite::TakeTexture(TMesh& mesh, const std::string& file, int tex_flag) {
  mesh.EntityTexture(TTexture::LoadTexture(file, tex_flag, nullptr), 0, 0);
  if ((tex_flag & (TEXTURE_ALPHA | TEXTURE_MASKED)) == 0) mesh.EntityBlend(BLEND_ADD);
}
