#pragma once

#include <array>

#include "platform/Pixmap.h"

class MapLightmaps;

// A level's lightmaps laid side by side on a few large pages, as the games merge them: faces of
// one texture are then drawn together whatever lightmap lights them, in a few draws instead of
// one for every pair of texture and lightmap (232 against 44 on oacmpctf3). Lightmap k sits in
// slot k of the pages in rows of `columns`, left to right and top to bottom; a page is
// `columns` slots wide, and as many rows high, in a power of two, as its slots need.
class LightmapAtlas {
public:
  // Pages of at most `max_side` texels a side (the largest texture the graphics take; at
  // least one lightmap) for `count` lightmaps.
  LightmapAtlas(int count, int max_side);

  int PageCount() const { return pages; }
  int PageOf(int lightmap) const { return lightmap / per_page; }
  // The lightmap coordinates (u, v) of a lightmap, 0 to 1 across it, on its page. They are kept
  // half a texel inside the lightmap, where sampling reads its own texels alone, as it did on a
  // texture of its own with clamped edges.
  std::array<float, 2> PageCoordinates(int lightmap, float u, float v) const;
  // Page `page` with its lightmaps brightened by `scale` as MapLightmaps::Image does; its free
  // slots are black.
  Pixmap PageImage(const MapLightmaps& lightmaps, int page, int scale) const;

private:
  int RowsOf(int page) const;

  int count;
  int columns;
  int per_page;
  int pages;
};
