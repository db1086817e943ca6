// A first-person walk through a level: the mouse looks around, W, A, S and D walk, Space jumps,
// and the walker falls, lands and slides along walls and slopes of the level's mesh. It starts at
// the level's first spawn point, facing the way the level gives it.
//
//   example_walk_level [LEVEL]   a .bsp file, a .pk3 archive or ARCHIVE.pk3:maps/NAME.bsp
//                                (demo.bsp, which the examples' build writes beside it)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bsp/LevelFunctions.h"
#include "engine/api/tarvik.h"
#include "support/ExampleFiles.h"

namespace {

constexpr int WIDTH = 960;
constexpr int HEIGHT = 600;
constexpr int WALKER = 1;
constexpr int LEVEL = 2;
constexpr float RADIUS = 16;        // the walker's ellipsoid across, in level units
constexpr float HALF_HEIGHT = 28;   // and up
constexpr float EYE_HEIGHT = 20;    // the eyes above the ellipsoid's centre
// Speeds per tick of the 60 Hz timer, so units a second divided by 60.
constexpr float WALK_SPEED = 5;     // 300 units a second
constexpr float GRAVITY = 0.22f;    // 800 units a second, per second
constexpr float JUMP_SPEED = 4.5f;  // takes off at 270 units a second
constexpr float LOOK_SPEED = 0.2f;  // degrees per pixel of mouse movement
// Falling this fast takes three seconds of free fall, more than any drop inside a level.
constexpr float FALLEN_OFF_SPEED = 3 * 60 * GRAVITY;
// Further than any level reaches, up or down.
constexpr float BEYOND_THE_LEVEL = 1 << 17;

// The level's first spawn point of a team or of free play, or the middle of the level.
struct Spawn {
  float x = 0, y = 0, z = 0, yaw = 0;
};

Spawn FindSpawn(TLevel* level) {
  static const std::string SPAWN_CLASSES[] = {"info_player_deathmatch", "info_player_start",
                                              "team_CTF_redspawn", "team_CTF_bluespawn"};
  for (int entity = 1; entity <= CountLevelEntities(level); ++entity) {
    const std::string kind = LevelEntityClass(level, entity);
    if (std::find(std::begin(SPAWN_CLASSES), std::end(SPAWN_CLASSES), kind) == std::end(SPAWN_CLASSES)) continue;
    // The level's angle turns from the file's x towards its y; yaw 0 faces the engine's z.
    const float angle = std::strtof(LevelEntityValue(level, entity, "angle").c_str(), nullptr);
    return {LevelEntityX(level, entity), LevelEntityY(level, entity) + HALF_HEIGHT, LevelEntityZ(level, entity),
            angle - 90};
  }
  // No spawn point: onto the ground in the middle, which the level's meshes are centred on.
  const bool below = LinePick(0, BEYOND_THE_LEVEL, 0, 0, -2 * BEYOND_THE_LEVEL, 0, 0) != nullptr;
  return {0, below ? PickedY() + 2 * HALF_HEIGHT : 0, 0, 0};
}

// Whether one of the walker's impacts of the last update faces up (ground) or down (a ceiling).
bool Touched(TEntity* walker, bool ground) {
  for (int i = 1; i <= CountCollisions(walker); ++i) {
    const float facing = CollisionNY(walker, i);
    if (ground ? facing > 0.5f : facing < -0.5f) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : ExampleFile("demo.bsp");
  Graphics3D(WIDTH, HEIGHT, 0, 2, 60, -1);
  AppTitle("Walk: " + path);

  TLevel* level = LoadLevel(path, 1);
  if (level == nullptr) {
    std::fprintf(stderr, "example_walk_level: %s\n", LevelError().c_str());
    return 1;
  }
  // Both meshes hold the same triangles: walk through the one coloured by material.
  HideEntity(LevelMesh(level, 1));
  TMesh* ground = LevelMesh(level, 2);
  EntityType(ground, LEVEL, 0);
  EntityPickMode(ground, PICK_POLYGON, 0);

  const Spawn spawn = FindSpawn(level);
  TPivot* walker = CreatePivot(nullptr);
  PositionEntity(walker, spawn.x, spawn.y, spawn.z, 0);
  RotateEntity(walker, 0, spawn.yaw, 0, 0);
  EntityRadius(walker, RADIUS, HALF_HEIGHT);
  EntityType(walker, WALKER, 0);
  // It slides along what it meets, but no further sideways than it moved, so that standing on a
  // slope does not slide it downhill.
  Collisions(WALKER, LEVEL, COLLISION_POLYGON, RESPONSE_SLIDE_LEVEL);

  // The walker turns left and right; the eyes alone look up and down.
  TCamera* eyes = CreateCamera(walker);
  PositionEntity(eyes, 0, EYE_HEIGHT, 0, 0);
  CameraRange(eyes, 2, 30000);
  CameraClsColor(eyes, 120, 160, 210);
  TLight* sun = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  RotateEntity(sun, 50, 30, 0, 0);
  AmbientLight(110, 110, 120);

  HidePointer();
  MoveMouse(WIDTH / 2, HEIGHT / 2);
  FlushMouse();
  float pitch = 0;
  float fall_speed = 0;
  bool on_ground = false;

  TTimer* timer = CreateTimer(60);
  while (!KeyHit(KEY_ESCAPE) && !AppTerminate()) {
    const int ticks = WaitTimer(timer);
    // Mouse look: the pointer goes back to the middle every frame, so it never stops at an edge.
    TurnEntity(walker, 0, -LOOK_SPEED * static_cast<float>(MouseXSpeed()), 0, 0);
    pitch = std::clamp(pitch + LOOK_SPEED * static_cast<float>(MouseYSpeed()), -89.0f, 89.0f);
    RotateEntity(eyes, pitch, 0, 0, 0);
    MoveMouse(WIDTH / 2, HEIGHT / 2);
    if (KeyHit(KEY_SPACE) != 0 && on_ground) fall_speed = -JUMP_SPEED;

    // Walking, falling and the collisions that stop both, one step a tick.
    for (int tick = 0; tick < ticks; ++tick) {
      const float across = static_cast<float>(KeyDown(KEY_D) - KeyDown(KEY_A));
      const float ahead = static_cast<float>(KeyDown(KEY_W) - KeyDown(KEY_S));
      MoveEntity(walker, across * WALK_SPEED, 0, ahead * WALK_SPEED);
      fall_speed += GRAVITY;
      TranslateEntity(walker, 0, -fall_speed, 0, 1);
      UpdateWorld(1);
      on_ground = Touched(walker, true);
      if ((on_ground && fall_speed > 0) || (Touched(walker, false) && fall_speed < 0)) fall_speed = 0;
    }
    // Fallen off the level: back to the start.
    if (fall_speed > FALLEN_OFF_SPEED) {
      PositionEntity(walker, spawn.x, spawn.y, spawn.z, 0);
      ResetEntity(walker);
      fall_speed = 0;
    }

    RenderWorld();
    BeginOrr2D();
    Text(8, 8, "Mouse looks, W A S D walk, Space jumps, Escape ends");
    EndOrr2D();
    Flip(0);
  }
  FreeTimer(timer);
  FreeLevel(level);
  // No window, or a scripted run's screenshot not written (see hello_window.cpp).
  if (!GraphicsError().empty()) {
    std::fprintf(stderr, "%s\n", GraphicsError().c_str());
    return 1;
  }
  return 0;
}
