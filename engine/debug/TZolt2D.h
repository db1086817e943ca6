#pragma once

#include <string>

// The bridge between the engine's GL state and the platform's 2D text layer, which keeps GL
// state of its own (matrices, attributes). Graphics3D leaves one copy of the 2D layer's state
// saved on the GL stacks; BeginOrr2D brings it back, EndOrr2D saves it again and restores the
// engine's. Calls must alternate, starting with BeginOrr2D, and need Graphics3D first:
//
//   RenderWorld();
//   BeginOrr2D();
//   Text(0, 0, "Hello");
//   EndOrr2D();
//   flip
//
// Camera and mesh state is lost by BeginOrr2D and set again by the next render.
class TZolt2D {
public:
  // Draws `text` (UTF-8) with the 2D layer's font, the top-left of the line at window pixel
  // (x, y) when the 2D state is current. Leaves lighting on, blending and 2D texturing off.
  static int Text(int x, int y, const std::string& text);
  static int BeginOrr2D();
  static int EndOrr2D();
};
