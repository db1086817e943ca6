#pragma once

#include <string>

class Pixmap;

// Writes images as PNG files.
class PngWriter {
public:
  // Writes `image` to `path`; returns false and says why in `error` when it cannot.
  static bool Save(const Pixmap& image, const std::string& path, std::string& error);
};
