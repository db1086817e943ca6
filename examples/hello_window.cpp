// A window with a cube that the arrow keys turn; Escape or closing the window ends it.
#include <cstdio>

#include "engine/api/tarvik.h"

int main() {
  Graphics3D(800, 600, 0, 2, 60, -1);
  TCamera* camera = CreateCamera(nullptr);
  PositionEntity(camera, 0, 0, -4, 0);
  TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  RotateEntity(light, 45, 30, 0, 0);
  TMesh* cube = CreateCube(nullptr);
  EntityColor(cube, 240, 150, 60);
  RotateEntity(cube, 20, 30, 0, 0);
  TTimer* timer = CreateTimer(60);
  while (!KeyHit(KEY_ESCAPE) && !AppTerminate()) {
    const float turn = 2.0f * static_cast<float>(WaitTimer(timer));
    TurnEntity(cube, turn * static_cast<float>(KeyDown(KEY_DOWN) - KeyDown(KEY_UP)),
               turn * static_cast<float>(KeyDown(KEY_LEFT) - KeyDown(KEY_RIGHT)), 0, 0);
    RenderWorld();
    Flip(0);
  }
  FreeTimer(timer);
  EndGraphics();
  // A window that could not open ends the loop at once, as does a scripted run's screenshot that
  // could not be written: the engine leaves it to the program to say so and end.
  if (!GraphicsError().empty()) {
    std::fprintf(stderr, "%s\n", GraphicsError().c_str());
    return 1;
  }
  return 0;
}
