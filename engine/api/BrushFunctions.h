#pragma once

#include <string>

class TBrush;
class TEntity;
class TSurface;
class TTexture;

// Procedural access to brushes. A brush returned by CreateBrush, LoadBrush, GetEntityBrush or
// GetSurfaceBrush belongs to the caller until FreeBrush. Functions given no brush do nothing
// and return 0.
TBrush* CreateBrush(float r, float g, float b);
// A brush with the texture in `file` in its first layer (none when it does not load).
TBrush* LoadBrush(const std::string& file, int flags, float u_scale, float v_scale);
TBrush* GetEntityBrush(TEntity* entity);
TBrush* GetSurfaceBrush(TSurface* surface);
int FreeBrush(TBrush* brush);
int BrushColor(TBrush* brush, float r, float g, float b);
int BrushAlpha(TBrush* brush, float a);
int BrushShininess(TBrush* brush, float s);
int BrushTexture(TBrush* brush, TTexture* texture, int frame, int index);
int BrushBlend(TBrush* brush, int blend);
int BrushFX(TBrush* brush, int fx);
