#pragma once

#include <string>

class TBrush;
class TEntity;
class TSurface;
class TTexture;

// Brushes
//
// A brush is a set of material values (colour, alpha, shininess, blend, effects and eight
// texture layers) that entities and surfaces copy. A brush returned by CreateBrush, LoadBrush,
// GetEntityBrush or GetSurfaceBrush belongs to the caller until FreeBrush. Functions given no
// brush do nothing and return 0.

// A new brush of colour r, g, b (0-255 a channel).
TBrush* CreateBrush(float r, float g, float b);
// A brush with the texture in file in its first layer (none there when it does not load).
TBrush* LoadBrush(const std::string& file, int flags, float u_scale, float v_scale);
// A copy of the entity's brush.
TBrush* GetEntityBrush(TEntity* entity);
// A copy of the surface's brush.
TBrush* GetSurfaceBrush(TSurface* surface);
// Releases a brush the caller holds.
int FreeBrush(TBrush* brush);
// Sets the colour, 0-255 a channel.
int BrushColor(TBrush* brush, float r, float g, float b);
// Sets the alpha, 0-1.
int BrushAlpha(TBrush* brush, float a);
// Sets the shininess, 0-1.
int BrushShininess(TBrush* brush, float s);
// Puts texture (at frame) in layer index, 0-7.
int BrushTexture(TBrush* brush, TTexture* texture, int frame, int index);
// Sets the blend mode (BLEND_, see EntityBlend).
int BrushBlend(TBrush* brush, int blend);
// Sets the effect bits (FX_, or-ed; see EntityFX).
int BrushFX(TBrush* brush, int fx);
// 1 if the two brushes draw alike (both none counts as alike), else 0.
int CompareBrushes(TBrush* a, TBrush* b);
