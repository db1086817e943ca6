#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/api/TextureFunctions.h"
#include "engine/geometry/TTextureFilter.h"
#include "platform/LinkedList.h"
#include "platform/Pixmap.h"

class TBrush;

// The engine's texture: an RGBA image uploaded to OpenGL as one or more frames of a 2D texture
// or as the six faces of a cube map, with the settings that mesh drawing applies when a brush
// uses it. Every texture made or loaded is registered in texture_list, which keeps it alive;
// brushes share it by reference. FreeTexture releases the GL names and unregisters it, but the
// object stays valid for brushes that still refer to it.
//
// Loading never leaves a half-made texture behind: a file that cannot be found or decoded, or
// whose frames do not fit the sheet or the driver, makes the load return none after one line to
// the debug log, with nothing registered, no GL state changed and a given texture untouched.
class TTexture {
public:
  // The flag bits (TEXTURE_COLOUR ...) and blend modes (TEXTURE_BLEND_ ...) are the procedural
  // API's (engine/api/TextureFunctions.h).

  // Cube-map coordinate generation.
  static constexpr int CUBE_REFLECTION = 1;
  static constexpr int CUBE_NORMAL = 2;

  static constexpr int CUBE_FACES = 6;

  std::string file;             // as found: may be reduced to the bare file name
  int flags = 0;
  int blend = TEXTURE_BLEND_MODULATE;
  int coords = 0;               // 0 = first UV set, anything else = second
  float u_scale = 1.0f;         // reciprocals of the scales given to ScaleTexture
  float v_scale = 1.0f;
  float u_pos = 0.0f;           // negated positions given to PositionTexture
  float v_pos = 0.0f;
  float angle = 0.0f;           // degrees
  std::string file_abs;         // absolute path with forward slashes
  int width = 0;                // sides of the uploaded level 0, powers of two
  int height = 0;
  std::unique_ptr<Pixmap> pixmap;  // the whole prepared image: sheet, strip or blank
  std::vector<unsigned int> gltex{0};  // GL names, one per frame; a cube map uses the first
  std::vector<std::unique_ptr<Pixmap>> cube_pixmap = std::vector<std::unique_ptr<Pixmap>>(7);
  int no_frames = 1;
  int no_mipmaps = 0;           // last mipmap level uploaded
  int cube_face = 0;            // face BackBufferToTex copies into, 0-5
  int cube_mode = CUBE_REFLECTION;

  static LinkedList<TTexture> texture_list;
  static LinkedList<TTextureFilter> filter_list;

  TTexture() = default;
  TTexture(const TTexture&) = delete;
  TTexture& operator=(const TTexture&) = delete;

  int FreeTexture();
  // `tex`, when given, is filled instead of a new texture; it is registered only if it already
  // was. Sides or frames below 1, or sides beyond the driver's limit, give none.
  static TTexture* CreateTexture(int width, int height, int flags, int frames, TTexture* tex);
  static TTexture* LoadTexture(std::string file, int flags, TTexture* tex);
  static TTexture* LoadAnimTexture(std::string file, int flags, int frame_width, int frame_height,
                                   int first_frame, int frame_count, TTexture* tex);
  static TTexture* CreateCubeMapTexture(int width, int height, int flags, TTexture* tex);
  // A 2D texture of one frame from an image already decoded (one read from an archive), made
  // and registered as LoadTexture makes a loaded one, the filters matched against `name`, which
  // stands for the file in `file` and `file_abs`. None when the image does not fit the driver.
  static TTexture* CreateTextureFromPixmap(std::unique_ptr<Pixmap> image, const std::string& name,
                                           int flags);
  static TTexture* LoadCubeMapTexture(std::string file, int flags, TTexture* tex);
  int TextureBlend(int blend_mode);
  int TextureCoords(int uv_set);
  int ScaleTexture(float u, float v);
  int PositionTexture(float u, float v);
  int RotateTexture(float degrees);
  int TextureWidth() const;
  int TextureHeight() const;
  std::string TextureName() const;
  // Slot `index` (0-7) of the brush; none for a missing brush or an index outside 0-7.
  static TTexture* GetBrushTexture(const TBrush* brush, int index);
  static int ClearTextureFilters();
  static int TextureFilter(const std::string& text, int flags);
  int SetCubeFace(int face);
  int SetCubeMode(int mode);
  // Copies the texture-sized rectangle at the top left of the back buffer into a level of a
  // frame, or of the cube face `cube_face`. A frame or face the texture does not have is ignored.
  int BackBufferToTex(int mipmap_level, int frame);
  int CountMipmaps() const;
  int MipmapWidth(int level) const;
  int MipmapHeight(int level) const;
  // Looks for `file` in `folder` (the current directory when empty; an absolute name is taken as
  // it is): by its name, else by its bare file name there. True with `file` made the path found;
  // false, with one line to the debug log, when neither is there.
  static bool FileFind(std::string& file, const std::string& folder = "");
  static std::string FileAbs(const std::string& file);
  TTexture* TexInList();
  int FilterFlags();
  static Pixmap AdjustPixmap(Pixmap image);
  static int Pow2Size(int n);
  static Pixmap ApplyAlpha(const Pixmap& image);

private:
  // Names the texture after the file and ORs in the matching filters.
  void TakeFile(const std::string& found, int load_flags);
  // Decodes the file and applies derived alpha and the mask as `load_flags` ask.
  static std::unique_ptr<Pixmap> PrepareImage(const std::string& found, int load_flags);
  // Adds the texture to texture_list unless it is there already.
  void Register();
  // Deletes the GL names the texture holds, ahead of refilling or freeing it.
  void ReleaseNames();
  void UploadCubeFaces(const Pixmap& strip, int face_width, int face_height);
  // Uploads `frame_count` frames of the prepared `pixmap` laid out as `plan` (a SheetPlan).
  template <typename Plan>
  void UploadFrames(Plan plan, int frame_count);
};
