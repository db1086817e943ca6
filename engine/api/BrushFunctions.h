#pragma once

class TBrush;
class TEntity;
class TSurface;

// Procedural access to brushes. A brush returned by CreateBrush, GetEntityBrush or
// GetSurfaceBrush belongs to the caller until FreeBrush. Functions given no brush do nothing
// and return 0.
TBrush* CreateBrush(float r, float g, float b);
TBrush* GetEntityBrush(TEntity* entity);
TBrush* GetSurfaceBrush(TSurface* surface);
int FreeBrush(TBrush* brush);
int BrushColor(TBrush* brush, float r, float g, float b);
int BrushAlpha(TBrush* brush, float a);
int BrushShininess(TBrush* brush, float s);
int BrushBlend(TBrush* brush, int blend);
int BrushFX(TBrush* brush, int fx);
