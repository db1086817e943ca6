#pragma once

#include <cstdint>
#include <memory>
#include <string>

// An RGBA image, 8 bits per channel, whose rows lie `Pitch()` bytes apart. A window shows a
// rectangle of another pixmap and shares its pixels: writing through one shows in the other.
class Pixmap {
public:
  static constexpr int BYTES_PER_PIXEL = 4;
  // Images whose pixels would take more are refused: they cannot sensibly be held in memory.
  static constexpr std::int64_t MAX_BYTES = std::int64_t{1} << 30;

  // Whether an image of these sides can be made: both at least 1 and within MAX_BYTES.
  static bool SizeAllowed(std::int64_t width, std::int64_t height);

  // A new image with every channel 0. `has_alpha` says whether its alpha carries information;
  // the sides must be allowed by SizeAllowed.
  Pixmap(int width, int height, bool has_alpha);
  Pixmap(Pixmap&&) noexcept = default;
  Pixmap& operator=(Pixmap&&) noexcept = default;
  Pixmap(const Pixmap&) = delete;
  Pixmap& operator=(const Pixmap&) = delete;

  int Width() const { return width; }
  int Height() const { return height; }
  int Pitch() const { return pitch; }
  // False for images decoded from a format without alpha: their alpha is 255 throughout.
  bool HasAlpha() const { return has_alpha; }

  // Row `y` (0 at the top), `Width()` pixels of R, G, B, A.
  std::uint8_t* Row(int y) { return first + static_cast<std::ptrdiff_t>(y) * pitch; }
  const std::uint8_t* Row(int y) const { return first + static_cast<std::ptrdiff_t>(y) * pitch; }

  // The rectangle at (x, y) of w x h pixels, clipped to the image, sharing these pixels.
  Pixmap Window(int x, int y, int w, int h) const;
  // A new image of w x h pixels scaled from this one. Halving a side averages 2 x 2 blocks; other
  // sizes use a Mitchell filter (Catmull-Rom when enlarging). Colour is weighed by alpha, so
  // that transparent pixels do not bleed into their neighbours.
  Pixmap Resized(int w, int h) const;
  // A new image with the rows in reverse order, the bottom row first.
  Pixmap UpsideDown() const;
  // A new image in which pixels of the key colour get alpha 0 and take the average colour of
  // their non-key neighbours (black when there are none); every other pixel gets alpha 255.
  Pixmap MaskColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;

private:
  Pixmap(std::shared_ptr<std::uint8_t[]> store, std::uint8_t* first, int width, int height,
         int pitch, bool has_alpha);

  std::shared_ptr<std::uint8_t[]> store;
  std::uint8_t* first = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  bool has_alpha = true;
};

// Decodes a PNG, JPEG or BMP file, told apart by their first bytes, or a TGA file by its name
// (DecodeImage), into a new image. Returns none when the file cannot be read, is larger than
// MAX_IMAGE_FILE (refused unread), is damaged or of an unsupported kind, or when a side is
// above `max_side` or the pixels are above Pixmap::MAX_BYTES; `error` then says why.
std::unique_ptr<Pixmap> LoadPixmap(const std::string& path, int max_side, std::string& error);
