#include "bsp/LightmapAtlas.h"

#include <algorithm>

#include "bsp/MapLightmaps.h"
#include "platform/Parallel.h"

namespace {

// Pages of 512 texels a side, four lightmaps across. Larger pages would save few more draws, and
// the software driver takes a 1024 x 1024 texture four times as long as four of 512 x 512.
constexpr int MOST_COLUMNS = 4;
constexpr int SIDE = MapLightmaps::SIDE;

int PowerOfTwoAtLeast(int n) {
  int power = 1;
  while (power < n) power *= 2;
  return power;
}

}  // namespace

LightmapAtlas::LightmapAtlas(int count, int max_side) : count(std::max(count, 0)) {
  int most = 1;
  while (most * 2 <= std::min(MOST_COLUMNS, max_side / SIDE)) most *= 2;
  columns = std::min(most, PowerOfTwoAtLeast(std::max(this->count, 1)));
  per_page = columns * columns;
  pages = (this->count + per_page - 1) / per_page;
}

int LightmapAtlas::RowsOf(int page) const {
  const int slots = std::min(per_page, count - page * per_page);
  return PowerOfTwoAtLeast((slots + columns - 1) / columns);
}

std::array<float, 2> LightmapAtlas::PageCoordinates(int lightmap, float u, float v) const {
  constexpr float HALF_TEXEL = 0.5f / SIDE;
  const int slot = lightmap % per_page;
  const int rows = RowsOf(PageOf(lightmap));
  return {(static_cast<float>(slot % columns) + std::clamp(u, HALF_TEXEL, 1 - HALF_TEXEL)) / static_cast<float>(columns),
          (static_cast<float>(slot / columns) + std::clamp(v, HALF_TEXEL, 1 - HALF_TEXEL)) / static_cast<float>(rows)};
}

Pixmap LightmapAtlas::PageImage(const MapLightmaps& lightmaps, int page, int scale) const {
  Pixmap image(columns * SIDE, RowsOf(page) * SIDE, false);
  const int first = page * per_page;
  // Each lightmap is brightened on whichever core takes it, into a place of its own.
  ParallelFor(std::min(per_page, count - first), [&](int slot) {
    Pixmap place = image.Window(slot % columns * SIDE, slot / columns * SIDE, SIDE, SIDE);
    lightmaps.Paint(first + slot, scale, place);
  });
  return image;
}
