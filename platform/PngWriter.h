#pragma once

#include <string>

class Pixmap;

// Writes images as PNG files.
class PngWriter {
public:
  // Writes `image` to `path` as AtomicFileWriter does: what was there is replaced only by the
  // whole picture, and is kept when the picture cannot be written. Returns false and says why in
  // `error` when it cannot.
  static bool Save(const Pixmap& image, const std::string& path, std::string& error);
  // Whether a PNG file can be written at `path`, tried before anything is drawn: a path that
  // AtomicFileWriter::CheckPath accepts, with a name ending in ".png". Says why not in `error`.
  static bool CheckPath(const std::string& path, std::string& error);
};
