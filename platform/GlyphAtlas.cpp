/*
 * Packs pictures left to right along shelves and opens a new shelf below the tallest picture once
 * a row is full, keeping the span of rows written since the owner last took it.
 */
#include "platform/GlyphAtlas.h"

#include <algorithm>

namespace {

constexpr int GAP = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(int side)
    : side(std::max(side, 2)), pixels(static_cast<size_t>(this->side) * static_cast<size_t>(this->side), 0) {
  // The whole image counts as changed, so the first upload sends all of it.
  MarkChanged(0, this->side);
}

std::optional<GlyphAtlas::Place> GlyphAtlas::Add(int width, int height, const unsigned char* coverage) {
  if (width < 0 || height < 0 || width > side || height > side) return std::nullopt;
  // An empty picture (a blank) takes no room.
  if (width == 0 || height == 0) return Place{};
  // With side 64, shelf_x 60 and width 8 overflow, so the shelf moves down by its height plus one
  // gap and x returns to 0.
  if (shelf_x + width > side) {
    // The next shelf starts below the tallest picture of this one.
    shelf_top += shelf_height + GAP;
    shelf_height = 0;
    shelf_x = 0;
  }
  if (shelf_top + height > side) return std::nullopt;
  const Place place{shelf_x, shelf_top};
  for (int row = 0; row < height; ++row) {
    std::copy_n(coverage + static_cast<ptrdiff_t>(row) * width, width,
                pixels.begin() + static_cast<ptrdiff_t>(place.y + row) * side + place.x);
  }
  shelf_x += width + GAP;
  shelf_height = std::max(shelf_height, height);
  MarkChanged(place.y, place.y + height);
  return place;
}

void GlyphAtlas::Clear() {
  std::fill(pixels.begin(), pixels.end(), 0);
  shelf_top = shelf_height = shelf_x = 0;
  MarkChanged(0, side);
}

std::pair<int, int> GlyphAtlas::TakeChangedRows() {
  const std::pair<int, int> rows{changed_first, changed_last};
  changed_first = changed_last = 0;
  return rows;
}

void GlyphAtlas::MarkChanged(int first, int last) {
  if (first >= last) return;
  // first == last means nothing is recorded yet, so the new range is taken as it is rather than
  // widened from row 0.
  if (changed_first == changed_last) {
    changed_first = first;
    changed_last = last;
    return;
  }
  changed_first = std::min(changed_first, first);
  changed_last = std::max(changed_last, last);
}
