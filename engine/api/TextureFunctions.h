#pragma once

#include <string>

class TBrush;
class TTexture;

// Textures
//
// Every load of a 2D texture makes a new texture; a loaded cube map is shared with every later
// load of the same file, flags and settings (blend, scale, position, rotation). Cube faces are
// numbered 0-5: left, front, right, back, up, down, each pictured as seen from inside the cube:
// the four around it upright, the up face with its top towards the back, the down face with its
// top towards the front. Textures stay registered, and alive, until FreeTexture; brushes may
// keep referring to a freed texture. Functions given no texture do nothing and return 0
// (TextureName returns "").

// Texture flags, or-ed together: colour; alpha (an image without alpha takes it from its
// colour); masked (black is transparent); mipmapped; clamped across u or v instead of repeated;
// a sphere map or a cube map, which look the texture up by the view. With TEXTURE_MIPMAPPED,
// TEXTURE_NEAREST_MIPMAP takes minified texels from the nearest level alone instead of blending
// two (faster where texturing is done in software), and TEXTURE_FULL_SIZE_LEVEL draws from the
// full-size level alone, for a sheet of separate pictures whose smaller levels would blend them
// into each other at their edges.

inline constexpr int TEXTURE_COLOUR = 1;
inline constexpr int TEXTURE_ALPHA = 2;
inline constexpr int TEXTURE_MASKED = 4;
inline constexpr int TEXTURE_MIPMAPPED = 8;
inline constexpr int TEXTURE_CLAMP_U = 16;
inline constexpr int TEXTURE_CLAMP_V = 32;
inline constexpr int TEXTURE_SPHERE_MAP = 64;
inline constexpr int TEXTURE_CUBE_MAP = 128;
inline constexpr int TEXTURE_NEAREST_MIPMAP = 1024;
inline constexpr int TEXTURE_FULL_SIZE_LEVEL = 2048;

// Texture blend modes, for TextureBlend: how the texture combines with what lies below it, the
// surface's lit colour or the layer before: it replaces it, multiplies it (the default), is added
// to it, is combined with it by a dot product (for normal maps), or multiplies it twice as
// bright.

inline constexpr int TEXTURE_BLEND_REPLACE = 1;
inline constexpr int TEXTURE_BLEND_MODULATE = 2;
inline constexpr int TEXTURE_BLEND_ADD = 3;
inline constexpr int TEXTURE_BLEND_DOT3 = 4;
inline constexpr int TEXTURE_BLEND_MODULATE_2X = 5;

// Creating and loading.

// A blank texture of frames frames, each width by height pixels.
TTexture* CreateTexture(int width, int height, int flags, int frames);
// The texture in an image file (PNG, JPEG or BMP); none when it does not load.
TTexture* LoadTexture(const std::string& file, int flags);
// frame_count frames of frame_width by frame_height cut from an image, from first_frame on.
TTexture* LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                          int first_frame, int frame_count);
// A blank cube map with six faces of width by height pixels.
TTexture* CreateCubeMapTexture(int width, int height, int flags);
// A cube map from an image holding its six faces side by side, face 0 leftmost; none when it
// does not load. The same file loaded again with the same flags and settings gives the same
// texture.
TTexture* LoadCubeMapTexture(const std::string& file, int flags);
// The texture in layer index (0-7) of the brush, none if it has none.
TTexture* GetBrushTexture(TBrush* brush, int index);
// Frees the texture's GL textures and unregisters it.
int FreeTexture(TTexture* texture);

// Flags added to loads by file name.

// Forgets every filter rule, the default one too.
int ClearTextureFilters();
// Adds flags to every texture loaded later whose file name contains text.
int TextureFilter(const std::string& text, int flags);

// How the texture is applied.

// Sets how the texture combines with what lies below (TEXTURE_BLEND_; 0 replaces as well).
int TextureBlend(TTexture* texture, int blend);
// Sets the vertices' texture coordinate set, 0 or 1, that the texture uses.
int TextureCoords(TTexture* texture, int coords);
// Scales the texture by (u, v): 2 makes it twice as large; 0 or a factor that is not finite
// leaves that axis as it was.
int ScaleTexture(TTexture* texture, float u, float v);
// Moves the texture by (u, v).
int PositionTexture(TTexture* texture, float u, float v);
// Rotates the texture by angle degrees.
int RotateTexture(TTexture* texture, float angle);
// Chooses the cube face (0-5) that BackBufferToTex copies into.
int SetCubeFace(TTexture* texture, int face);
// Sets how a cube map is looked up: 1 reflection, 2 normal.
int SetCubeMode(TTexture* texture, int mode);
// Copies the top left of the back buffer into a level of frame.
int BackBufferToTex(TTexture* texture, int mipmap_level, int frame);

// Queries.

// The width in pixels.
int TextureWidth(TTexture* texture);
// The height in pixels.
int TextureHeight(TTexture* texture);
// The absolute path of the file the texture was loaded from.
std::string TextureName(TTexture* texture);
// The number of mipmap levels below the full-size one.
int CountMipmaps(TTexture* texture);
// The width of mipmap level, 0 outside 0 to CountMipmaps.
int MipmapWidth(TTexture* texture, int level);
// The height of mipmap level, 0 outside 0 to CountMipmaps.
int MipmapHeight(TTexture* texture, int level);
