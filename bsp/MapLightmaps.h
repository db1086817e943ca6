#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Pixmap.h"

class BinaryStream;
class TBSP;

// The baked lighting of a level: the lightmap lump's images of 128 x 128 RGB texels, and the
// lightmap each face is lit by (-1 for a face lit by its vertex colours). The face table of the
// loaded map keeps 0 for -1, so the faces' numbers are read from the file again.
class MapLightmaps {
public:
  static constexpr int LIGHTMAP_LUMP = 14;
  static constexpr int SIDE = 128;
  static constexpr int IMAGE_BYTES = SIDE * SIDE * 3;

  // Reads the lightmap lump and the lightmap numbers of every face of `map` from the level it was
  // loaded from, `stream`. A lightmap lump outside the file raises MapLoadError naming `path`; a
  // length that is no multiple of an image leaves the rest unread.
  static MapLightmaps Read(const TBSP& map, const std::string& path, BinaryStream& stream);

  int Count() const { return static_cast<int>(texels.size() / IMAGE_BYTES); }
  // The lightmap of face `face`: -1 for none, for a face past the table and for a number that
  // names no image of the lump.
  int FaceLightmap(int face) const;
  // Lightmap `index` as an opaque RGBA image, each texel's colour multiplied by `scale`; a colour
  // that would pass 255 in a channel is scaled down as a whole so that its brightest channel is
  // 255, which keeps its hue (the games' overbright scaling of baked light).
  Pixmap Image(int index, int scale) const;
  // The same image written into the top left SIDE x SIDE pixels of `target`.
  void Paint(int index, int scale, Pixmap& target) const;
  // One colour brightened the same way.
  static void Brighten(std::uint8_t rgb[3], int scale);

private:
  std::vector<std::uint8_t> texels;
  std::vector<std::int32_t> face_lightmaps;
};
