/*
 * Exposes brush creation, editing and comparison as free functions over TBrush. Creators and
 * getters return what TBrush's static functions make. Setters skip a null brush and otherwise
 * forward. FreeBrush lets the brush release its contents and then deletes it, so the pointer is
 * invalid afterwards.
 */
#include "engine/api/BrushFunctions.h"

#include "engine/geometry/TBrush.h"

TBrush* CreateBrush(float r, float g, float b) { return TBrush::CreateBrush(r, g, b); }

TBrush* LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
  return TBrush::LoadBrush(file, flags, u_scale, v_scale);
}

TBrush* GetEntityBrush(TEntity* entity) { return TBrush::GetEntityBrush(entity); }

TBrush* GetSurfaceBrush(TSurface* surface) { return TBrush::GetSurfaceBrush(surface); }

// The caller holds the only reference to its brush, so freeing it is where it is released.
int FreeBrush(TBrush* brush) {
  // The brush's own FreeBrush runs while the object still exists. Delete on null does nothing, so
  // a null brush is simply ignored.
  if (brush != nullptr) brush->FreeBrush();
  delete brush;
  return 0;
}

int BrushColor(TBrush* brush, float r, float g, float b) {
  if (brush != nullptr) brush->BrushColor(r, g, b);
  return 0;
}

int BrushAlpha(TBrush* brush, float a) {
  if (brush != nullptr) brush->BrushAlpha(a);
  return 0;
}

int BrushShininess(TBrush* brush, float s) {
  if (brush != nullptr) brush->BrushShininess(s);
  return 0;
}

int BrushTexture(TBrush* brush, TTexture* texture, int frame, int index) {
  if (brush != nullptr) brush->BrushTexture(texture, frame, index);
  return 0;
}

int BrushBlend(TBrush* brush, int blend) {
  if (brush != nullptr) brush->BrushBlend(blend);
  return 0;
}

int BrushFX(TBrush* brush, int fx) {
  if (brush != nullptr) brush->BrushFX(fx);
  return 0;
}

// Unlike the setters, this passes null brushes straight on to TBrush::CompareBrushes.
int CompareBrushes(TBrush* a, TBrush* b) { return TBrush::CompareBrushes(a, b); }
