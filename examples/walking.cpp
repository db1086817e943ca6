// Walks an ellipsoid through a level with the arrow keys (up and down move, left and right
// turn): gravity pulls it down, it slides along walls and walks up slopes without sliding back
// down them. The triangle of the level under the mouse pointer is picked and drawn in yellow.
//
//   example_walking [LEVEL]   a .bsp file or a .pk3 archive (demo.bsp, which the examples' build
//                             writes beside it)
#include <cstdio>

#include "bsp/LevelFunctions.h"
#include "engine/api/tarvik.h"
#include "support/ExampleFiles.h"

namespace {

constexpr int PLAYER = 1;
constexpr int LEVEL = 2;
constexpr float WALK_STEP = 8;  // units per tick of the 60 Hz timer
constexpr float TURN_STEP = 3;  // degrees per tick
constexpr float FALL_STEP = 6;  // units per tick

// The level's triangle `tri` of `surface` copied into the one triangle of `marker`, in world
// coordinates, lifted a little off the level so that it is drawn over it.
void MarkTriangle(TMesh* level, TSurface* surface, int tri, TMesh* marker) {
  TSurface* mark = GetSurface(marker, 1);
  for (int corner = 0; corner < 3; ++corner) {
    const int v = TriangleVertex(surface, tri, corner);
    TFormPoint(VertexX(surface, v), VertexY(surface, v), VertexZ(surface, v), level, nullptr);
    VertexCoords(mark, corner, TFormedX() + PickedNX(), TFormedY() + PickedNY(), TFormedZ() + PickedNZ());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : ExampleFile("demo.bsp");
  Graphics3D(800, 600, 0, 2, 60, -1);
  AppTitle("Walking");

  TLevel* map = LoadLevel(path, 0);
  if (map == nullptr) {
    std::fprintf(stderr, "example_walking: %s\n", LevelError().c_str());
    return 1;
  }
  // Both map meshes hold the same triangles: walk on the coloured one.
  HideEntity(LevelMesh(map, 1));
  TMesh* level = LevelMesh(map, 2);
  EntityType(level, LEVEL, 0);
  EntityPickMode(level, PICK_POLYGON, 0);

  // Start above the middle of the level, on whatever lies below.
  level->GetBounds();
  const float x = EntityX(level, 1) + (level->min_x + level->max_x) / 2;
  const float z = EntityZ(level, 1) + (level->min_z + level->max_z) / 2;
  const float top = level->max_y + 100;
  const float ground = LinePick(x, top, z, 0, level->min_y - top - 100, 0, 0) ? PickedY() : 0;

  TPivot* player = CreatePivot(nullptr);
  PositionEntity(player, x, ground + 40, z, 0);
  EntityRadius(player, 16, 28);
  EntityType(player, PLAYER, 0);
  Collisions(PLAYER, LEVEL, COLLISION_POLYGON, RESPONSE_SLIDE_LEVEL);
  TMesh* body = CreateSphere(12, player);
  ScaleEntity(body, 16, 28, 16, 0);
  EntityColor(body, 230, 140, 40);

  TCamera* camera = CreateCamera(player);
  PositionEntity(camera, 0, 80, -220, 0);
  RotateEntity(camera, 15, 0, 0, 0);
  CameraRange(camera, 4, 20000);
  CameraClsColor(camera, 120, 160, 210);
  TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  RotateEntity(light, 50, 30, 0, 0);

  TMesh* marker = CreateMesh(nullptr);
  TSurface* mark = CreateSurface(marker, nullptr);
  for (int corner = 0; corner < 3; ++corner) AddVertex(mark, 0, 0, 0, 0, 0, 0);
  AddTriangle(mark, 0, 1, 2);
  EntityColor(marker, 255, 230, 0);
  // Full-bright and seen from both sides; a mesh with effects is never culled, so its stale
  // bounds do not matter.
  EntityFX(marker, FX_FULL_BRIGHT | FX_NO_CULLING);
  HideEntity(marker);

  TTimer* timer = CreateTimer(60);
  while (!KeyHit(KEY_ESCAPE) && !AppTerminate()) {
    // One step of the walk a tick, so it goes at the same speed on any machine.
    for (int ticks = WaitTimer(timer); ticks > 0; --ticks) {
      if (KeyDown(KEY_LEFT)) TurnEntity(player, 0, TURN_STEP, 0, 0);
      if (KeyDown(KEY_RIGHT)) TurnEntity(player, 0, -TURN_STEP, 0, 0);
      if (KeyDown(KEY_UP)) MoveEntity(player, 0, 0, WALK_STEP);
      if (KeyDown(KEY_DOWN)) MoveEntity(player, 0, 0, -WALK_STEP);
      TranslateEntity(player, 0, -FALL_STEP, 0, 0);
      UpdateWorld(1);
    }

    // The camera's matrices are those of the last frame drawn: the first frame picks nothing.
    if (CameraPick(camera, static_cast<float>(MouseX()), static_cast<float>(MouseY())) == level) {
      MarkTriangle(level, PickedSurface(), PickedTriangle(), marker);
      ShowEntity(marker);
    } else {
      HideEntity(marker);
    }
    RenderWorld();
    Flip(0);
  }
  FreeTimer(timer);
  FreeLevel(map);
  // No window, or a scripted run's screenshot not written (see hello_window.cpp).
  if (!GraphicsError().empty()) {
    std::fprintf(stderr, "%s\n", GraphicsError().c_str());
    return 1;
  }
  return 0;
}
