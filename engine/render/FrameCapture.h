#pragma once

#include <string>

// Saves what has been drawn into the back buffer, for screenshots of scripted runs.
class FrameCapture {
public:
  // Writes the back buffer of the current GL context, `width` x `height` pixels from its
  // bottom-left corner, to a PNG file. Returns false and says why in `error` when it cannot.
  static bool SaveBackBuffer(int width, int height, const std::string& path, std::string& error);
};
