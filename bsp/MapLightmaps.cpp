/*
 * Reads a level's lightmap texels and each face's lightmap number straight from the level file,
 * and paints lightmaps as brightened RGBA images. Read must be given the stream the map was loaded
 * from, because it seeks by the offsets in the map's lump table.
 */
#include "bsp/MapLightmaps.h"

#include <algorithm>

#include "bsp/MapLoadError.h"
#include "bsp/MapTables.h"
#include "bsp/TBSP.h"
#include "platform/BinaryStream.h"

namespace {

constexpr int FACE_LUMP = 13;
constexpr int FACE_RECORD_SIZE = 104;
constexpr int FACE_LIGHTMAP_OFFSET = 28;

}  // namespace

MapLightmaps MapLightmaps::Read(const TBSP& map, const std::string& path, BinaryStream& stream) {
  MapLightmaps lightmaps;
  const MapTables& tables = map.Tables();
  const int64_t offset = tables.BSP_LumpOffset[LIGHTMAP_LUMP];
  const int64_t length = tables.BSP_LumpLength[LIGHTMAP_LUMP];
  // A zero length is accepted whatever its offset. The sum is taken in 64 bits, so 32-bit lump
  // fields cannot overflow it.
  if (length != 0 && (offset < 0 || length < 0 || offset + length > stream.Size())) {
    throw MapLoadError(path, "the lightmap lump lies outside the file (offset " + std::to_string(offset) +
                                 ", length " + std::to_string(length) + ", file size " +
                                 std::to_string(stream.Size()) + ")");
  }
  if (length > 0) {
    // Rounds down to whole images. A length of 100000 gives 98304 bytes, two images of 49152, and
    // the rest is ignored.
    const int64_t whole = length / IMAGE_BYTES * IMAGE_BYTES;
    stream.Seek(offset);
    const uint8_t* bytes = stream.ReadBlock(whole);
    // When the block cannot be read, `texels` stays empty and Count() is 0.
    if (bytes) lightmaps.texels.assign(bytes, bytes + whole);
  }

  // The loader has checked the face lump against the file; a short read ends the numbers.
  const auto faces = static_cast<size_t>(std::max(0, map.BSP_FaceCount));
  // Starting every face at -1 leaves the faces after a short read without a lightmap.
  lightmaps.face_lightmaps.resize(faces, -1);
  stream.Seek(tables.BSP_LumpOffset[FACE_LUMP]);
  for (size_t face = 0; face < faces; ++face) {
    const uint8_t* record = stream.ReadBlock(FACE_RECORD_SIZE);
    if (!record) break;
    lightmaps.face_lightmaps[face] = BinaryStream::Decode<int32_t>(record, FACE_LIGHTMAP_OFFSET);
  }
  return lightmaps;
}

int MapLightmaps::FaceLightmap(int face) const {
  if (face < 0 || static_cast<size_t>(face) >= face_lightmaps.size()) return -1;
  const int32_t index = face_lightmaps[static_cast<size_t>(face)];
  // Numbers past the lump's images become -1 here, so Count() bounds every index this returns.
  return index >= 0 && index < Count() ? index : -1;
}

void MapLightmaps::Brighten(std::uint8_t rgb[3], int scale) {
  // Example: (200, 100, 50) at scale 2 gives (400, 200, 100). The brightest is 400, so the colour
  // becomes (255, 127, 63), integer division truncating 127.5 and 63.75.
  const int scaled[3] = {rgb[0] * scale, rgb[1] * scale, rgb[2] * scale};
  const int brightest = std::max({scaled[0], scaled[1], scaled[2]});
  // Most texels stay within range; only the others pay for the divisions.
  if (brightest <= 255) {
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>(scaled[c]);
    return;
  }
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>(scaled[c] * 255 / brightest);
}

Pixmap MapLightmaps::Image(int index, int scale) const {
  Pixmap image(SIDE, SIDE, false);
  Paint(index, scale, image);
  return image;
}

void MapLightmaps::Paint(int index, int scale, Pixmap& target) const {
  // Source texels are packed RGB, 3 bytes each, row after row. The target takes 4 bytes per pixel
  // with alpha set to 255.
  const uint8_t* source = texels.data() + static_cast<size_t>(index) * IMAGE_BYTES;
  for (int y = 0; y < SIDE; ++y) {
    // Rows are fetched through Row(y), so a window into a larger page works as well as an image of
    // its own.
    uint8_t* pixel = target.Row(y);
    for (int x = 0; x < SIDE; ++x, source += 3, pixel += 4) {
      uint8_t rgb[3] = {source[0], source[1], source[2]};
      Brighten(rgb, scale);
      pixel[0] = rgb[0];
      pixel[1] = rgb[1];
      pixel[2] = rgb[2];
      pixel[3] = 255;
    }
  }
}
