#pragma once

// Averages the passes of an antialiased frame where the context has no accumulation buffer
// (or one that does not average linearly). Each pass is drawn into a texture of its own through
// a framebuffer object instead of into the back buffer; a group of passes is then averaged into
// the back buffer by one textured draw, each texture unit folding one more pass into the running
// mean, so that the values are rounded once per group rather than once per pass. Passes beyond
// the texture units go into further groups, blended in by their share.
//
// What a pass draws where no camera clears lands on what that pass's texture held before (the
// same pass of the frame before), not on the back buffer; the back buffer's depth is left as it
// was. Needs a current context; the GL state it touches is restored.
class FramebufferAccumulator {
public:
  // Whether the current context has framebuffer objects.
  static bool Supported();
  // Prepares a frame of `passes` passes of `width` x `height` pixels from the bottom left of the
  // window. False when the driver cannot draw into textures of that size; nothing changed then.
  static bool Begin(int width, int height, int passes);
  // Sends drawing into the texture of pass `pass` (0, 1, ... in turn) until EndPass.
  static void BeginPass(int pass);
  // Sends drawing back to where it went before; after the last pass of a group, averages the
  // group into the back buffer.
  static void EndPass(int pass);
  // Forgets the framebuffers and textures, which went with the context they were made in; the
  // next Begin makes them in the current one.
  static void Forget();
};
