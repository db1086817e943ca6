#pragma once

#include "platform/Pixmap.h"

// The OpenGL side of textures: names, level uploads and copies from the back buffer. Cube faces
// are numbered 0-5: left, front, right, back, up, down, as seen from inside the cube with the
// public frame's z forward; see the .cpp for the GL face each number stands for.
class TextureUpload {
public:
  // The driver's largest texture side; 0 without a current context.
  static int MaxTextureSize();
  // Makes and binds a 2D texture name and uploads `image` as level 0 and, with `mipmaps`, every
  // smaller level down to 1 x 1, each scaled from the one before. Returns the name; `last_level`
  // becomes the last level uploaded.
  static unsigned int Upload2D(const Pixmap& image, bool mipmaps, int& last_level);
  // Makes and binds a cube-map name, ready for UploadCubeFace.
  static unsigned int NewCubeMap();
  // Uploads level 0 of `face` of the bound cube map, the image's top row up.
  static void UploadCubeFace(int face, const Pixmap& image);
  static void DeleteName(unsigned int name);
  // Copy the w x h rectangle at (0, y) of the back buffer into a level of a 2D texture, or of a
  // face of a cube map.
  static void CopyBackBufferTo2D(unsigned int name, int level, int y, int w, int h);
  static void CopyBackBufferToCubeFace(unsigned int name, int face, int level, int y, int w, int h);
};
