// Picking under the mouse with the debug views. Four shapes on a turning stand can be picked by
// their triangles: the one under the pointer is named at the bottom of the window and a yellow
// dot marks where the ray met it. The inspector shows the stand or one of its shapes, with its
// bounding sphere and chosen surface in red:
//
//   keypad + and -   choose the stand (0) or one of its shapes
//   keypad * and /   choose a surface of the chosen shape
//   keypad 1 to 5    pages: position, surface, brush, camera
//   keypad 0         hide or show the sphere and the surface
//   W                the world's entity counts instead of the inspector
//
//   example_picking
#include <cstdio>
#include <string>

#include "engine/api/tarvik.h"

namespace {

constexpr int WINDOW_HEIGHT = 600;

TMesh* AddShape(TMesh* shape, const char* name, float x, int r, int g, int b) {
  NameEntity(shape, name);
  PositionEntity(shape, x, 0, 0, 0);
  EntityColor(shape, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
  EntityPickMode(shape, PICK_POLYGON, 1);
  return shape;
}

// "Ball (Mesh) at 1.2, 0.5, -0.8", or "nothing".
std::string Describe(TEntity* picked) {
  if (!picked) return "nothing";
  char where[64];
  std::snprintf(where, sizeof where, " at %.1f, %.1f, %.1f", PickedX(), PickedY(), PickedZ());
  return EntityName(picked) + " (" + EntityClass(picked) + ")" + where;
}

}  // namespace

int main() {
  Graphics3D(800, WINDOW_HEIGHT, 0, 2, 60, -1);
  AppTitle("Picking");

  TPivot* stand = CreatePivot(nullptr);
  NameEntity(stand, "Stand");
  AddShape(CreateCube(stand), "Crate", -3, 200, 140, 60);
  AddShape(CreateSphere(16, stand), "Ball", -1, 80, 160, 220);
  AddShape(CreateCone(16, 1, stand), "Cone", 1, 120, 200, 90);
  AddShape(CreateCylinder(16, 1, stand), "Barrel", 3, 180, 80, 160);

  TMesh* dot = CreateSphere(8, nullptr);
  ScaleEntity(dot, 0.08f, 0.08f, 0.08f, 0);
  EntityColor(dot, 255, 230, 0);
  EntityFX(dot, FX_FULL_BRIGHT);
  HideEntity(dot);

  TCamera* camera = CreateCamera(nullptr);
  // Looking past the stand's left, so that the inspector's text at the left leaves it clear.
  PositionEntity(camera, -3, 4, -9, 0);
  RotateEntity(camera, 24, 0, 0, 0);
  CameraClsColor(camera, 40, 44, 52);
  TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  RotateEntity(light, 40, 30, 0, 0);

  TTimer* timer = CreateTimer(60);
  bool world_counts = false;
  while (!KeyHit(KEY_ESCAPE) && !AppTerminate()) {
    TurnEntity(stand, 0, 0.4f * static_cast<float>(WaitTimer(timer)), 0, 0);
    if (KeyHit(KEY_W) != 0) world_counts = !world_counts;
    // With the camera's matrices of the last frame drawn: the first frame picks nothing.
    TEntity* picked = CameraPick(camera, static_cast<float>(MouseX()), static_cast<float>(MouseY()));
    if (picked) {
      PositionEntity(dot, PickedX(), PickedY(), PickedZ(), 0);
      ShowEntity(dot);
    } else {
      HideEntity(dot);
    }
    RenderWorld();

    // Text needs the 2D layer's GL state, handed over and back around it.
    BeginOrr2D();
    if (world_counts) {
      DebugWorld();
    } else {
      DebugEntity(stand, camera);
    }
    Text(0, WINDOW_HEIGHT - 24, "Picked: " + Describe(picked));
    EndOrr2D();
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
