/*
 * Reads the back buffer row by row into a top-down image, makes every pixel opaque and writes it
 * as a PNG.
 */
#include "engine/render/FrameCapture.h"

#include <GL/glew.h>

#include "platform/Pixmap.h"
#include "platform/PngWriter.h"

bool FrameCapture::SaveBackBuffer(int width, int height, const std::string& path, std::string& error) {
  if (!Pixmap::SizeAllowed(width, height)) {
    error = "no picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  Pixmap image(width, height, false);
  glFinish();
  // Packing at byte alignment with the image's own row length lands each read row at its pitch;
  // the row length is reset afterwards so later reads are unaffected.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, image.Pitch() / Pixmap::BYTES_PER_PIXEL);
  glReadBuffer(GL_BACK);
  // GL's rows run bottom-up, the image's top-down.
  for (int y = 0; y < height; ++y) {
    glReadPixels(0, height - 1 - y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, image.Row(y));
  }
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // The window's alpha says nothing about the picture: make it opaque.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.Row(y)[x * Pixmap::BYTES_PER_PIXEL + 3] = 255;
  }
  return PngWriter::Save(image, path, error);
}
