// The smallest scene: a camera, a light and a textured cube that turns.
//
//   example_spinning_cube [IMAGE]   the picture on the cube's faces (examples/media/crate.png)
#include "engine/api/tarvik.h"
#include "examples/support/ExampleRun.h"

int main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  Graphics3D(800, 600, 0, 2, 60, -1);

  TMesh* cube = CreateCube(nullptr);
  // Flag 1: colour. A file that cannot be loaded gives no texture and leaves the cube plain.
  TTexture* crate = LoadTexture(run.File("examples/media/crate.png"), 1);
  EntityTexture(cube, crate, 0, 0);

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
