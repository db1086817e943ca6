#pragma once

#include <array>
#include <string>

class TEntity;
class TTexture;
class TSurface;

// The engine's material: colour, alpha, shininess, blend mode, effect flags and up to eight
// texture layers. Surfaces and entities each own one brush exclusively; the textures in the
// layers are shared by reference and belong to the texture list. A brush handed out by
// CreateBrush, GetEntityBrush or GetSurfaceBrush belongs to the caller.
class TBrush {
public:
  static constexpr int MAX_TEXTURES = 8;

  // The blend modes (BLEND_ ...) and effect bits (FX_ ...) are the procedural API's
  // (engine/api/EntityFunctions.h).

  int no_texs = 0;
  std::string name;
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  float alpha = 1.0f;
  float shine = 0.0f;
  int blend = 0;
  int fx = 0;
  int tex_frame = 0;
  std::array<TTexture*, MAX_TEXTURES> tex{};

  TBrush* Copy() const;
  int FreeBrush();
  static TBrush* CreateBrush(float r, float g, float b);
  // A brush whose first layer is the texture loaded from `file` with `flags` (none when it does
  // not load; the brush is made either way). The scales are given to the texture's ScaleTexture
  // (which keeps its scale on an axis given 0), so that they repeat it across a surface.
  static TBrush* LoadBrush(const std::string& file, int flags, float u_scale, float v_scale);
  int BrushColor(float r, float g, float b);
  int BrushAlpha(float a);
  int BrushShininess(float s);
  // Puts `texture` into layer `index` (0-7) with its frame clamped to the texture's frames. A
  // missing texture or a layer outside 0-7 changes nothing.
  int BrushTexture(TTexture* texture, int frame, int index);
  int BrushBlend(int blend_mode);
  int BrushFX(int fx_flags);
  static TBrush* GetEntityBrush(const TEntity* entity);
  static TBrush* GetSurfaceBrush(const TSurface* surface);
  static int CompareBrushes(const TBrush* a, const TBrush* b);
};
