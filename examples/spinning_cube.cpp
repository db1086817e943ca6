// The smallest scene: a camera, a light and a cube that turns.
#include "engine/api/tarvik.h"
#include "examples/support/ExampleRun.h"

int main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  Graphics3D(800, 600, 0, 2, 60, -1);

  TMesh* cube = CreateCube(nullptr);
  EntityColor(cube, 230, 140, 40);

  TCamera* camera = CreateCamera(nullptr);
  PositionEntity(camera, 2, 3, -5, 0);
  PointEntity(camera, cube, 0);
  CameraClsColor(camera, 32, 48, 64);

  TLight* light = CreateLight(1, nullptr);
  RotateEntity(light, 45, 30, 0, 0);

  while (run.NextFrame()) {
    TurnEntity(cube, 0.7f, 1.0f, 0, 0);
    RenderWorld();
  }
  return 0;
}
