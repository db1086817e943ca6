#pragma once

// Averages the passes of an antialiased frame where the context has no accumulation buffer:
// each pass is copied out of the back buffer and added, weighted, into a texture of a
// framebuffer object, which finally replaces the back buffer. The sum is kept at float
// precision where the driver renders into float textures, so the result matches the
// accumulation buffer's within rounding. Needs a current context; the GL state it touches is
// restored after each call.
class FramebufferAccumulator {
public:
  // Whether the current context has framebuffer objects.
  static bool Supported();
  // Starts a frame of `width` x `height` pixels from the bottom left of the window: sizes the
  // textures and empties the sum. False when the driver cannot render into a texture of that
  // size; nothing is accumulated then.
  static bool Begin(int width, int height);
  // Adds the back buffer, each channel times `weight`, to the sum.
  static void Add(float weight);
  // Writes the sum into the back buffer.
  static void Return();
  // Forgets the framebuffer and textures, which went with the context they were made in; the
  // next Begin makes them in the current one.
  static void Forget();
};
