#pragma once

#include <string>

class Pixmap;

// Writes images as PNG files.
class PngWriter {
public:
  // Writes `image` to `path`; returns false and says why in `error` when it cannot.
  static bool Save(const Pixmap& image, const std::string& path, std::string& error);
  // Whether a PNG file can be written at `path`, tried before anything is drawn: a name ending in
  // ".png", not a folder, in a folder that exists, a file that can be created (an existing file
  // is left as it is). Says why not in `error`.
  static bool CheckPath(const std::string& path, std::string& error);
};
