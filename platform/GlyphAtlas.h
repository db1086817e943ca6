#pragma once

#include <optional>
#include <vector>

// One square 8-bit coverage image into which glyph pictures are packed in rows (shelves), with
// a blank pixel between neighbours so that no glyph bleeds into another. It only fills up:
// when a picture no longer fits, the owner clears it and starts again. Knows nothing of OpenGL;
// the owner uploads the rows that changed.
class GlyphAtlas {
public:
  struct Place {
    int x = 0;
    int y = 0;
  };

  // A side of at least 2 pixels.
  explicit GlyphAtlas(int side);

  int Side() const { return side; }
  // side x side bytes, row by row from the top.
  const std::vector<unsigned char>& Pixels() const { return pixels; }

  // Copies a width x height picture (row by row from the top) into free space and returns its
  // top-left corner; none when it does not fit in what is left, or is larger than the atlas.
  std::optional<Place> Add(int width, int height, const unsigned char* coverage);
  // Empties the atlas.
  void Clear();
  // The rows [first, last) changed since the last call (first == last when none), and forgets
  // them.
  std::pair<int, int> TakeChangedRows();

private:
  void MarkChanged(int first, int last);

  int side;
  std::vector<unsigned char> pixels;
  int shelf_top = 0;     // top of the shelf being filled
  int shelf_height = 0;  // tallest picture on it so far
  int shelf_x = 0;       // where the next picture on it starts
  int changed_first = 0;
  int changed_last = 0;
};
