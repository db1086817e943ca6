#pragma once

#include <string>

class TBrush;
class TTexture;

// Procedural access to textures. Textures stay registered, and alive, until FreeTexture;
// brushes may keep referring to a freed texture. Functions given no texture do nothing and
// return 0 (TextureName returns "").
TTexture* CreateTexture(int width, int height, int flags, int frames);
TTexture* LoadTexture(const std::string& file, int flags);
TTexture* LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                          int first_frame, int frame_count);
TTexture* GetBrushTexture(TBrush* brush, int index);
int ClearTextureFilters();
int TextureFilter(const std::string& text, int flags);

int FreeTexture(TTexture* texture);
int TextureWidth(TTexture* texture);
int TextureHeight(TTexture* texture);
std::string TextureName(TTexture* texture);
int BackBufferToTex(TTexture* texture, int mipmap_level, int frame);
int PositionTexture(TTexture* texture, float u, float v);
int RotateTexture(TTexture* texture, float angle);
int ScaleTexture(TTexture* texture, float u, float v);
int SetCubeFace(TTexture* texture, int face);
int SetCubeMode(TTexture* texture, int mode);
int TextureBlend(TTexture* texture, int blend);
int TextureCoords(TTexture* texture, int coords);
