// A skinned, animated model: the jointed arm that `b3dgen demo` writes, playing one of its two
// motions in a loop. Space blends over to the other motion.
//
//   example_animated_arm [MODEL.b3d]   (arm.b3d, which the examples' build writes beside it)
#include <filesystem>
#include <iostream>

#include "engine/api/tarvik.h"
#include "support/ExampleFiles.h"

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : ExampleFile("arm.b3d");
  if (!std::filesystem::is_regular_file(file)) {
    std::cerr << file << ": no such model (write one with: b3dgen demo " << file << ")\n";
    return 1;
  }
  Graphics3D(800, 600, 0, 2, 60, -1);
  AppTitle("Animated arm");

  TMesh* arm = nullptr;
  try {
    arm = LoadAnimMesh(file, nullptr);
  } catch (const B3dLoadError& error) {
    std::cerr << error.File() << ": " << error.what() << ": " << error.Problem() << "\n";
    return 1;
  }
  // The model's frames hold two motions one after the other: each becomes a sequence.
  const int wave = ExtractAnimSeq(arm, 0, 30, 0);
  const int bow = ExtractAnimSeq(arm, 30, 60, 0);
  int playing = wave;
  Animate(arm, 1, 0.5f, playing, 0);

  TCamera* camera = CreateCamera(nullptr);
  PositionEntity(camera, 0, 2.5f, -7, 0);
  CameraClsColor(camera, 32, 40, 56);
  TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  RotateEntity(light, 40, 30, 0, 0);

  // The world is updated once a tick of a 60 Hz timer, so the arm moves at the same speed on
  // any machine.
  TTimer* timer = CreateTimer(60);
  while (!KeyHit(KEY_ESCAPE) && !AppTerminate()) {
    const int ticks = WaitTimer(timer);
    if (KeyHit(KEY_SPACE) != 0) {
      playing = playing == wave ? bow : wave;
      Animate(arm, 1, 0.5f, playing, 20);  // a blend over 20 updates into the other motion
    }
    UpdateWorld(static_cast<float>(ticks));
    RenderWorld();
    Flip(0);
  }
  FreeTimer(timer);
  // No window, or a scripted run's screenshot not written (see hello_window.cpp).
  if (!GraphicsError().empty()) {
    std::cerr << GraphicsError() << "\n";
    return 1;
  }
  return 0;
}
