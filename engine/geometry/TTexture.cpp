/*
 * Makes and loads the engine's textures. An image file is found, decoded and given derived alpha
 * or a mask, then cut into frames (PlanSheet) or six cube faces. Each piece is rounded up to
 * power-of-two sides before it goes to TextureUpload. Every check that can fail runs before a
 * texture object is picked or changed. The static texture_list holds registered textures and lets
 * a cube-map load reuse one with equal file, flags and drawing settings; filter_list adds flag
 * bits by file name at load time.
 */
#include "engine/geometry/TTexture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/geometry/TBrush.h"
#include "engine/geometry/TextureUpload.h"
#include "engine/render/TGlobal.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"

LinkedList<TTexture> TTexture::texture_list;
LinkedList<TTextureFilter> TTexture::filter_list;

namespace {

// Image files may be this many times wider or taller than the driver's largest texture: a sheet
// of frames or a strip of cube faces is cut up before upload.
constexpr int SHEET_SIDE_FACTOR = 16;

bool Has(int flags, int bit) { return (flags & bit) != 0; }

void LogLoadFailure(const std::string& file, const std::string& why) {
  DebugLog::Write("ERROR: Cannot load texture: " + file + " (" + why + ")");
}

// Whether frames of these sides can be made and uploaded once rounded up to powers of two.
bool FramesFit(std::int64_t frame_width, std::int64_t frame_height, std::int64_t frames,
               std::string& why) {
  // Sides and count below 1 fail here, so the divisions and products that follow never meet zero.
  if (frame_width < 1 || frame_height < 1 || frames < 1) {
    why = "no pixels or no frames";
    return false;
  }
  // Both the raw side and its power-of-two round-up are checked: with a 4096 limit a 3000-pixel
  // frame passes, since it becomes 4096, but 5000 fails. Without a current context the limit is 0
  // and every size fails.
  const int largest = TextureUpload::MaxTextureSize();
  if (frame_width > largest || frame_height > largest ||
      TTexture::Pow2Size(static_cast<int>(frame_width)) > largest ||
      TTexture::Pow2Size(static_cast<int>(frame_height)) > largest) {
    why = "larger than the driver's " + std::to_string(largest) + " pixel textures";
    return false;
  }
  // Memory is checked for all frames side by side, the layout CreateTexture gives a blank texture.
  if (!Pixmap::SizeAllowed(frame_width * frames, frame_height)) {
    why = "needs too much memory";
    return false;
  }
  return true;
}

// Where the frames of a sheet lie: `per_row` frames to a row, the first at column `x`, row `y`.
struct SheetPlan {
  int frame_width = 0;
  int frame_height = 0;
  int per_row = 0;
  int x = 0;
  int y = 0;
};

bool PlanSheet(const Pixmap& sheet, int frame_width, int frame_height, int first_frame,
               int frame_count, SheetPlan& plan, std::string& why) {
  // Both sides 0 take the whole image as one frame; only one of them 0 fails in FramesFit.
  if (frame_width == 0 && frame_height == 0) {
    frame_width = sheet.Width();
    frame_height = sheet.Height();
  }
  if (!FramesFit(frame_width, frame_height, frame_count, why)) return false;
  if (first_frame < 0) {
    why = "first frame below 0";
    return false;
  }
  const int per_row = sheet.Width() / frame_width;
  const int per_column = sheet.Height() / frame_height;
  if (per_row == 0 || per_column == 0) {
    why = "frames larger than the image";
    return false;
  }
  // Frames count row by row from the top left. For a 256 x 128 sheet of 64 x 64 frames, per_row is
  // 4 and per_column 2, so first_frame 5 gives x 1, y 1 and start 5. Three frames fit, since 5 + 3
  // = 8, but four do not. A first frame past the last row wraps to the top rows: 9 gives y 0.
  plan = {frame_width, frame_height, per_row, first_frame % per_row,
          first_frame / per_row % per_column};
  const std::int64_t start = static_cast<std::int64_t>(plan.y) * per_row + plan.x;
  if (start + frame_count > static_cast<std::int64_t>(per_row) * per_column) {
    why = "the image holds fewer frames than asked for";
    return false;
  }
  return true;
}

bool SameLoad(const TTexture& texture, const std::string& file, int flags,
              const TTexture& settings) {
  return texture.file == file && texture.flags == flags && texture.blend == settings.blend &&
         texture.u_scale == settings.u_scale && texture.v_scale == settings.v_scale &&
         texture.u_pos == settings.u_pos && texture.v_pos == settings.v_pos &&
         texture.angle == settings.angle;
}

// The first registered texture loaded from `file` with `flags` and the drawing settings of
// `settings`, or none.
TTexture* FindLoaded(const std::string& file, int flags, const TTexture& settings) {
  // List order decides which of several equal textures comes back.
  for (TTexture* texture : TTexture::texture_list) {
    if (SameLoad(*texture, file, flags, settings)) return texture;
  }
  return nullptr;
}

int MatchingFilterFlags(const std::string& file) {
  int flags = 0;
  for (const TTextureFilter* filter : TTexture::filter_list) {
    // The match is a case-sensitive substring test, and the bits of every matching filter are ORed
    // together; a filter with empty text matches every file.
    if (file.find(filter->text) != std::string::npos) flags |= filter->flags;
  }
  return flags;
}

}  // namespace

int TTexture::FreeTexture() {
  // The object itself is not deleted. Its names are deleted and gltex left empty, so
  // BackBufferToTex then does nothing.
  texture_list.remove(this);
  pixmap.reset();
  cube_pixmap.clear();
  ReleaseNames();
  return 0;
}

TTexture* TTexture::CreateTexture(int width, int height, int flags, int frames, TTexture* tex) {
  // The whole request goes to CreateCubeMapTexture, which ignores `frames`.
  if (Has(flags, TEXTURE_CUBE_MAP)) return CreateCubeMapTexture(width, height, flags, tex);
  std::string why;
  if (!FramesFit(width, height, frames, why)) {
    DebugLog::Write("ERROR: Cannot create texture (" + why + ")");
    return nullptr;
  }
  TTexture* texture = tex;
  // A given texture keeps its registration as it was; only a new one is registered.
  if (texture == nullptr) {
    texture = new TTexture;
    texture->Register();
  }
  // Blank textures start transparent black.
  texture->pixmap = std::make_unique<Pixmap>(width * frames, height, true);
  texture->flags = flags;
  texture->no_frames = frames;
  texture->ReleaseNames();
  texture->gltex.assign(frames, 0);
  for (int i = 0; i < frames; ++i) {
    // Each frame is a width-wide window of the blank strip, resized to power-of-two sides, so
    // width and height hold the uploaded sides: 300 x 200 frames give 512 x 256.
    const Pixmap frame = AdjustPixmap(texture->pixmap->Window(width * i, 0, width, height));
    texture->width = frame.Width();
    texture->height = frame.Height();
    // Upload2D sets no_mipmaps to the last level it uploaded.
    texture->gltex[i] = TextureUpload::Upload2D(frame, Has(flags, TEXTURE_MIPMAPPED), texture->no_mipmaps);
  }
  return texture;
}

TTexture* TTexture::LoadTexture(std::string file, int flags, TTexture* tex) {
  return LoadAnimTexture(std::move(file), flags, 0, 0, 0, 1, tex);
}

TTexture* TTexture::LoadAnimTexture(std::string file, int flags, int frame_width,
                                    int frame_height, int first_frame, int frame_count,
                                    TTexture* tex) {
  if (Has(flags, TEXTURE_CUBE_MAP)) return LoadCubeMapTexture(std::move(file), flags, tex);
  // FileFind replaces `file` with the path it found, and that path is what is decoded and stored.
  if (!FileFind(file)) return nullptr;
  // Filter flags already shape the prepared image (alpha, mask); TakeFile adds the same bits to
  // the stored flags.
  auto image = PrepareImage(file, flags | MatchingFilterFlags(file));
  if (image == nullptr) return nullptr;
  SheetPlan plan;
  std::string why;
  if (!PlanSheet(*image, frame_width, frame_height, first_frame, frame_count, plan, why)) {
    LogLoadFailure(file, why);
    return nullptr;
  }

  // A texture is picked only after every check has passed, so a failure leaves `tex` untouched.
  // Unlike CreateTexture, a given texture is registered here too.
  TTexture* texture = tex != nullptr ? tex : new TTexture;
  texture->TakeFile(file, flags);
  texture->Register();
  texture->pixmap = std::move(image);
  texture->UploadFrames(plan, frame_count);
  return texture;
}

TTexture* TTexture::CreateTextureFromPixmap(std::unique_ptr<Pixmap> image, const std::string& name,
                                            int flags) {
  SheetPlan plan;
  std::string why;
  // The whole image becomes one frame, so only the driver and memory limits can reject it.
  if (image == nullptr || !PlanSheet(*image, 0, 0, 0, 1, plan, why)) {
    LogLoadFailure(name, image == nullptr ? "no image" : why);
    return nullptr;
  }
  auto* texture = new TTexture;
  texture->file = name;
  texture->file_abs = name;
  texture->flags = flags | MatchingFilterFlags(name);
  texture->Register();
  texture->pixmap = std::move(image);
  texture->UploadFrames(plan, 1);
  return texture;
}

template <typename Plan>
void TTexture::UploadFrames(Plan plan, int frame_count) {
  // `plan` is a copy, so the column and row it advances stay local.
  no_frames = frame_count;
  ReleaseNames();
  gltex.assign(frame_count, 0);
  for (int j = 0; j < frame_count; ++j) {
    const Pixmap frame = AdjustPixmap(pixmap->Window(plan.frame_width * plan.x, plan.frame_height * plan.y,
                                                     plan.frame_width, plan.frame_height));
    // After the last column the walk moves to the next row's first column: with per_row 4 and x 3,
    // the next frame is at x 0, y + 1.
    if (++plan.x == plan.per_row) {
      plan.x = 0;
      ++plan.y;
    }
    width = frame.Width();
    height = frame.Height();
    gltex[j] = TextureUpload::Upload2D(frame, Has(flags, TEXTURE_MIPMAPPED), no_mipmaps);
  }
}

TTexture* TTexture::CreateCubeMapTexture(int width, int height, int flags, TTexture* tex) {
  std::string why;
  if (!FramesFit(width, height, CUBE_FACES, why)) {
    DebugLog::Write("ERROR: Cannot create cube map (" + why + ")");
    return nullptr;
  }
  TTexture* texture = tex;
  if (texture == nullptr) {
    texture = new TTexture;
    texture->Register();
  }
  // The six faces lie side by side in one blank strip six faces wide.
  texture->pixmap = std::make_unique<Pixmap>(width * CUBE_FACES, height, true);
  texture->flags = flags;
  texture->no_frames = 1;
  texture->UploadCubeFaces(*texture->pixmap, width, height);
  return texture;
}

TTexture* TTexture::LoadCubeMapTexture(std::string file, int flags, TTexture* tex) {
  if (!FileFind(file)) return nullptr;
  const int load_flags = flags | MatchingFilterFlags(file);
  const TTexture defaults;
  // A registered texture with this file, flags and the drawing settings of `tex`, or of a default
  // texture, is returned without loading. When that match is `tex` itself, the file is loaded into
  // it again.
  TTexture* loaded = FindLoaded(file, load_flags, tex != nullptr ? *tex : defaults);
  if (loaded != nullptr && loaded != tex) return loaded;

  auto image = PrepareImage(file, load_flags);
  if (image == nullptr) return nullptr;
  // A 1536 x 256 strip gives 256-pixel faces. Columns past six whole faces go unused, and an image
  // narrower than six pixels gives width 0 and fails.
  const int face_width = image->Width() / CUBE_FACES;
  std::string why;
  if (!FramesFit(face_width, image->Height(), CUBE_FACES, why)) {
    LogLoadFailure(file, "cube faces " + why);
    return nullptr;
  }

  TTexture* texture = tex != nullptr ? tex : new TTexture;
  texture->TakeFile(file, flags);
  texture->Register();
  texture->pixmap = std::move(image);
  texture->no_frames = 1;
  texture->UploadCubeFaces(*texture->pixmap, face_width, texture->pixmap->Height());
  return texture;
}

int TTexture::TextureBlend(int blend_mode) {
  blend = blend_mode;
  return 0;
}

int TTexture::TextureCoords(int uv_set) {
  coords = uv_set;
  return 0;
}

namespace {

// A zero or non-finite factor keeps the scale the texture had: its reciprocal would reach the
// texture matrix as infinity or not a number.
void TakeReciprocal(float factor, float& scale) {
  const float reciprocal = 1.0f / factor;
  // A factor of 0.5 stores 2; 0 gives an infinite reciprocal and a tiny denormal one can overflow
  // to infinity, so neither changes the scale.
  if (std::isfinite(factor) && std::isfinite(reciprocal)) scale = reciprocal;
}

}  // namespace

int TTexture::ScaleTexture(float u, float v) {
  TakeReciprocal(u, u_scale);
  TakeReciprocal(v, v_scale);
  return 0;
}

int TTexture::PositionTexture(float u, float v) {
  u_pos = -u;
  v_pos = -v;
  return 0;
}

int TTexture::RotateTexture(float degrees) {
  angle = degrees;
  return 0;
}

int TTexture::TextureWidth() const { return width; }

int TTexture::TextureHeight() const { return height; }

std::string TTexture::TextureName() const { return file_abs; }

TTexture* TTexture::GetBrushTexture(const TBrush* brush, int index) {
  if (brush == nullptr || index < 0 || index >= TBrush::MAX_TEXTURES) return nullptr;
  return brush->tex[index];
}

int TTexture::ClearTextureFilters() {
  // The filters were made with new by TextureFilter, so each is deleted before the list is
  // emptied.
  for (TTextureFilter* filter : filter_list) delete filter;
  filter_list.clear();
  return 0;
}

int TTexture::TextureFilter(const std::string& text, int flags) {
  filter_list.push_back(new TTextureFilter{text, flags});
  return 0;
}

int TTexture::SetCubeFace(int face) {
  cube_face = face;
  return 0;
}

int TTexture::SetCubeMode(int mode) {
  cube_mode = mode;
  return 0;
}

int TTexture::BackBufferToTex(int mipmap_level, int frame) {
  // GL counts window rows from the bottom; the rectangle sits at the top of the screen.
  const int y = TGlobal::graphics_height - height;
  if (Has(flags, TEXTURE_CUBE_MAP)) {
    // A freed cube map has no names left and is skipped, as is a face outside 0-5.
    if (gltex.empty() || cube_face < 0 || cube_face >= CUBE_FACES) return 0;
    TextureUpload::CopyBackBufferToCubeFace(gltex[0], cube_face, mipmap_level, y, width, height);
    return 0;
  }
  if (frame < 0 || frame >= static_cast<int>(gltex.size())) return 0;
  TextureUpload::CopyBackBufferTo2D(gltex[frame], mipmap_level, y, width, height);
  return 0;
}

int TTexture::CountMipmaps() const { return no_mipmaps; }

int TTexture::MipmapWidth(int level) const {
  // Levels 0 through no_mipmaps are valid. Each level halves the side with a floor of 1: a 256 x
  // 64 texture at level 7 is 2 x 1.
  if (level < 0 || level > no_mipmaps) return 0;
  return std::max(width >> level, 1);
}

int TTexture::MipmapHeight(int level) const {
  if (level < 0 || level > no_mipmaps) return 0;
  return std::max(height >> level, 1);
}

bool TTexture::FileFind(std::string& file, const std::string& folder) {
  // Without a slash or backslash, npos + 1 wraps to 0 and bare is the whole name.
  const std::string bare = file.substr(file.find_last_of("\\/") + 1);
  // The list holds copies of both names, so moving the found path into `file` does not disturb the
  // loop.
  for (const std::string& name : {file, bare}) {
    std::string path = folder.empty() || name.starts_with('/') ? name : folder + "/" + name;
    if (FileSystem::FileExists(path)) {
      file = std::move(path);
      return true;
    }
  }
  DebugLog::Write("ERROR: Cannot find texture: " + bare);
  return false;
}

// A name with a drive letter, or one from the root, is already absolute.
std::string TTexture::FileAbs(const std::string& file) {
  // A colon anywhere in the name counts as a drive letter.
  const bool absolute = file.find(':') != std::string::npos || file.starts_with('/');
  std::string path = absolute ? file : FileSystem::CurrentDir() + "/" + file;
  // Slashes are turned after the join, so the current directory's backslashes are converted too.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The lookup uses this texture's own file, flags and settings, so a registered texture finds
// itself first if it comes first.
TTexture* TTexture::TexInList() { return FindLoaded(file, flags, *this); }

int TTexture::FilterFlags() {
  flags |= MatchingFilterFlags(file);
  return 0;
}

Pixmap TTexture::AdjustPixmap(Pixmap image) {
  const int w = Pow2Size(image.Width());
  const int h = Pow2Size(image.Height());
  // Images already at power-of-two sides come back as they are, with no resize.
  if (w == image.Width() && h == image.Height()) return image;
  return image.Resized(w, h);
}

// Stops at the largest power of two an int holds rather than overflow.
int TTexture::Pow2Size(int n) {
  int size = 1;
  while (size < n && size <= INT_MAX / 2) size *= 2;
  return size;
}

Pixmap TTexture::ApplyAlpha(const Pixmap& image) {
  Pixmap result(image.Width(), image.Height(), true);
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* source = image.Row(y);
    std::uint8_t* target = result.Row(y);
    for (int x = 0; x < image.Width(); ++x, source += 4, target += 4) {
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
      // Alpha is the plain mean of the three channels, so pure red (255, 0, 0) gets 85. Rows are
      // read at 4 bytes a pixel.
      target[3] = static_cast<std::uint8_t>((source[0] + source[1] + source[2]) / 3);
    }
  }
  return result;
}

void TTexture::TakeFile(const std::string& found, int load_flags) {
  file = found;
  file_abs = FileAbs(found);
  flags = load_flags;
  FilterFlags();
}

std::unique_ptr<Pixmap> TTexture::PrepareImage(const std::string& found, int load_flags) {
  std::string why;
  // The limit is sixteen times the driver's side, 65536 for a 4096 limit, since PlanSheet or the
  // cube split cuts the image down before upload.
  auto image = LoadPixmap(found, TextureUpload::MaxTextureSize() * SHEET_SIDE_FACTOR, why);
  if (image == nullptr) {
    LogLoadFailure(found, why);
    return nullptr;
  }
  // Alpha is derived only when the image has none of its own, and the mask is applied after it.
  if (Has(load_flags, TEXTURE_ALPHA) && !image->HasAlpha()) {
    image = std::make_unique<Pixmap>(ApplyAlpha(*image));
  }
  if (Has(load_flags, TEXTURE_MASKED)) image = std::make_unique<Pixmap>(image->MaskColour(0, 0, 0));
  return image;
}

void TTexture::Register() {
  // A reused texture would otherwise appear twice in texture_list.
  if (std::find(texture_list.begin(), texture_list.end(), this) == texture_list.end()) {
    texture_list.push_back(this);
  }
}

void TTexture::ReleaseNames() {
  // A fresh texture holds name 0, which glDeleteTextures ignores.
  for (unsigned int name : gltex) TextureUpload::DeleteName(name);
  gltex.clear();
}

void TTexture::UploadCubeFaces(const Pixmap& strip, int face_width, int face_height) {
  ReleaseNames();
  // NewCubeMap binds the new name and each UploadCubeFace uploads into the bound cube map, so no
  // other cube map may be bound in between.
  const unsigned int name = TextureUpload::NewCubeMap();
  for (int face = 0; face < CUBE_FACES; ++face) {
    const Pixmap image = AdjustPixmap(strip.Window(face_width * face, 0, face_width, face_height));
    width = image.Width();
    height = image.Height();
    TextureUpload::UploadCubeFace(face, image);
  }
  gltex = {name};
  // Only level 0 of each face is uploaded.
  no_mipmaps = 0;
}
