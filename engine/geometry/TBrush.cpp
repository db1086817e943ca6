#include "engine/geometry/TBrush.h"

#include <algorithm>

#include "engine/core/TEntity.h"
#include "engine/geometry/TSurface.h"
#include "engine/geometry/TTexture.h"

TBrush* TBrush::Copy() const { return new TBrush(*this); }

// Releasing is up to the holder: the procedural FreeBrush deletes the caller's brush.
int TBrush::FreeBrush() { return 0; }

TBrush* TBrush::CreateBrush(float r, float g, float b) {
  auto* brush = new TBrush;
  brush->BrushColor(r, g, b);
  return brush;
}

TBrush* TBrush::LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
  auto* brush = new TBrush;
  TTexture* texture = TTexture::LoadTexture(file, flags, nullptr);
  brush->tex[0] = texture;
  brush->no_texs = 1;
  if (texture != nullptr) texture->ScaleTexture(u_scale, v_scale);
  return brush;
}

int TBrush::BrushColor(float r, float g, float b) {
  red = r / 255.0f;
  green = g / 255.0f;
  blue = b / 255.0f;
  return 0;
}

int TBrush::BrushAlpha(float a) {
  alpha = a;
  return 0;
}

int TBrush::BrushShininess(float s) {
  shine = s;
  return 0;
}

int TBrush::BrushTexture(TTexture* texture, int frame, int index) {
  // A layer outside the eight or a missing texture would corrupt the brush.
  if (texture == nullptr || index < 0 || index >= MAX_TEXTURES) return 0;
  tex[static_cast<size_t>(index)] = texture;
  no_texs = std::max(no_texs, index + 1);
  tex_frame = std::clamp(frame, 0, std::max(texture->no_frames - 1, 0));
  return 0;
}

int TBrush::BrushBlend(int blend_mode) {
  blend = blend_mode;
  return 0;
}

int TBrush::BrushFX(int fx_flags) {
  fx = fx_flags;
  return 0;
}

TBrush* TBrush::GetEntityBrush(const TEntity* entity) {
  return entity != nullptr ? entity->brush->Copy() : nullptr;
}

TBrush* TBrush::GetSurfaceBrush(const TSurface* surface) {
  return surface != nullptr ? surface->brush->Copy() : nullptr;
}

// Two layers match only when they hold the very same texture: that texture carries the GL
// names, the texture blend mode and the UV set, so all three are equal by construction.
int TBrush::CompareBrushes(const TBrush* a, const TBrush* b) {
  if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
  const bool same_look = a->no_texs == b->no_texs && a->red == b->red && a->green == b->green &&
                         a->blue == b->blue && a->alpha == b->alpha && a->shine == b->shine &&
                         a->blend == b->blend && a->fx == b->fx && a->tex == b->tex;
  return same_look ? 1 : 0;
}
