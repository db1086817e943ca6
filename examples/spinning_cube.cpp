// The smallest scene: a camera, a light and a textured cube that turns, once a tick of a 60 Hz
// timer, so at the same speed on any machine.
//
//   example_spinning_cube [IMAGE]   the picture on the cube's faces (crate.png)
#include <cstdio>

#include "engine/api/tarvik.h"
#include "support/ExampleFiles.h"

int main(int argc, char** argv) {
  const std::string image = argc > 1 ? argv[1] : ExampleFile("crate.png");
  Graphics3D(800, 600, 0, 2, 60, -1);
  AppTitle("Spinning cube");

  TMesh* cube = CreateCube(nullptr);
  // Flag 1: colour. A file that cannot be loaded gives no texture and leaves the cube plain.
  TTexture* crate = LoadTexture(image, TEXTURE_COLOUR);
  EntityTexture(cube, crate, 0, 0);

  TCamera* camera = CreateCamera(nullptr);
  PositionEntity(camera, 2, 3, -5, 0);
  PointEntity(camera, cube, 0);
  CameraClsColor(camera, 32, 48, 64);

  TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  RotateEntity(light, 45, 30, 0, 0);

  TTimer* timer = CreateTimer(60);
  while (!KeyHit(KEY_ESCAPE) && !AppTerminate()) {
    const auto ticks = static_cast<float>(WaitTimer(timer));
    TurnEntity(cube, 0.7f * ticks, 1.0f * ticks, 0, 0);
    RenderWorld();
    Flip(0);
  }
  FreeTimer(timer);
  // No window, or a scripted run's screenshot not written (see hello_window.cpp).
  if (!GraphicsError().empty()) {
    std::fprintf(stderr, "%s\n", GraphicsError().c_str());
    return 1;
  }
  return 0;
}
