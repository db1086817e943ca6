/*
 * Free functions over TTexture. Creators and loaders call TTexture's statics with a trailing
 * nullptr. Per-texture commands call the member after a null test and return 0, and queries return
 * the member's value, or 0 ("" for TextureName). The filter functions change rules that later
 * loads consult, so they must run before the loads they should affect.
 */
#include "engine/api/TextureFunctions.h"

#include "engine/geometry/TTexture.h"

// Each creator and loader here passes nullptr as the final argument, which this API never lets
// callers set.
TTexture* CreateTexture(int width, int height, int flags, int frames) {
  return TTexture::CreateTexture(width, height, flags, frames, nullptr);
}

TTexture* LoadTexture(const std::string& file, int flags) {
  return TTexture::LoadTexture(file, flags, nullptr);
}

TTexture* LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                          int first_frame, int frame_count) {
  return TTexture::LoadAnimTexture(file, flags, frame_width, frame_height, first_frame,
                                   frame_count, nullptr);
}

TTexture* CreateCubeMapTexture(int width, int height, int flags) {
  return TTexture::CreateCubeMapTexture(width, height, flags, nullptr);
}

TTexture* LoadCubeMapTexture(const std::string& file, int flags) {
  return TTexture::LoadCubeMapTexture(file, flags, nullptr);
}

// brush goes to the static unchecked, unlike texture in the functions below.
TTexture* GetBrushTexture(TBrush* brush, int index) {
  return TTexture::GetBrushTexture(brush, index);
}

int ClearTextureFilters() {
  TTexture::ClearTextureFilters();
  return 0;
}

int TextureFilter(const std::string& text, int flags) {
  TTexture::TextureFilter(text, flags);
  return 0;
}

// This passes the member's result through, whereas the texture commands below drop theirs.
int FreeTexture(TTexture* texture) { return texture != nullptr ? texture->FreeTexture() : 0; }

int TextureWidth(TTexture* texture) { return texture != nullptr ? texture->TextureWidth() : 0; }

int TextureHeight(TTexture* texture) { return texture != nullptr ? texture->TextureHeight() : 0; }

// A null texture yields an empty std::string, matching the 0 that the int queries give.
std::string TextureName(TTexture* texture) {
  return texture != nullptr ? texture->TextureName() : std::string();
}

// Any result of the member is dropped: like the other texture commands, this returns 0 whether or
// not texture was null.
int BackBufferToTex(TTexture* texture, int mipmap_level, int frame) {
  if (texture != nullptr) texture->BackBufferToTex(mipmap_level, frame);
  return 0;
}

int PositionTexture(TTexture* texture, float u, float v) {
  if (texture != nullptr) texture->PositionTexture(u, v);
  return 0;
}

int RotateTexture(TTexture* texture, float angle) {
  if (texture != nullptr) texture->RotateTexture(angle);
  return 0;
}

int ScaleTexture(TTexture* texture, float u, float v) {
  if (texture != nullptr) texture->ScaleTexture(u, v);
  return 0;
}

int SetCubeFace(TTexture* texture, int face) {
  if (texture != nullptr) texture->SetCubeFace(face);
  return 0;
}

int SetCubeMode(TTexture* texture, int mode) {
  if (texture != nullptr) texture->SetCubeMode(mode);
  return 0;
}

int TextureBlend(TTexture* texture, int blend) {
  if (texture != nullptr) texture->TextureBlend(blend);
  return 0;
}

int TextureCoords(TTexture* texture, int coords) {
  if (texture != nullptr) texture->TextureCoords(coords);
  return 0;
}

int CountMipmaps(TTexture* texture) { return texture != nullptr ? texture->CountMipmaps() : 0; }

// level is forwarded without a range check here; MipmapHeight does the same.
int MipmapWidth(TTexture* texture, int level) {
  return texture != nullptr ? texture->MipmapWidth(level) : 0;
}

int MipmapHeight(TTexture* texture, int level) {
  return texture != nullptr ? texture->MipmapHeight(level) : 0;
}
