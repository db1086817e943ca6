#pragma once

class Input;
class TCamera;
class TMesh;

// Free flight: the camera moves along where it looks with W, S (or the up and down arrows),
// sideways with A, D (or left and right), down and up with Q, E (or Page Down, Page Up), four
// times as fast with Shift; it turns with the mouse while the left or middle button is held,
// and the wheel sets the speed. With collisions on, the camera is a sphere that slides along the
// map mesh (the engine's collisions with sliding response). FlyTo carries it smoothly to a
// point from which it looks at another.
class FlyCamera {
public:
  // Collision types of the camera and of the map mesh it collides with.
  static constexpr int CAMERA_TYPE = 1;
  static constexpr int MAP_TYPE = 2;
  static constexpr float CAMERA_RADIUS = 16.0f;
  // Ticks a FlyTo takes.
  static constexpr int FLIGHT_TICKS = 40;

  // `level_radius` scales the starting speed and the far range.
  void Start(TCamera* camera, float level_radius);
  // Leaves collisions off and hands the camera back.
  void Stop(TCamera* camera);
  // One tick: reads the keys (the arrows only when `use_arrows`), the held buttons, the pointer
  // and the wheel, moves and turns the camera, and sets its range and perspective projection.
  void Update(Input& input, bool use_arrows, TCamera* camera, TMesh* map);
  void FlyTo(float x, float y, float z, float look_x, float look_y, float look_z);
  bool Flying() const { return flight_tick < FLIGHT_TICKS; }

  void SetCollisions(bool on, TCamera* camera, TMesh* map);
  bool Collisions() const { return collisions; }
  float Speed() const { return speed; }
  // Places the camera at distance `distance` from (x, y, z) looking at it along its current
  // direction.
  void Frame(TCamera* camera, float x, float y, float z, float distance);

  float x = 0, y = 0, z = 0;
  float pitch = 0, yaw = 0;

private:
  void Turn(Input& input);
  void Move(Input& input, bool use_arrows, TCamera* camera, TMesh* map);
  void AdvanceFlight();
  void Place(TCamera* camera) const;

  float speed = 0;  // units per second
  float far_range = 1000;
  bool collisions = false;
  bool looking = false;
  int last_mouse_x = 0, last_mouse_y = 0;
  // The flight of FlyTo: from and to as position, pitch, yaw.
  float from[5] = {}, to[5] = {};
  int flight_tick = FLIGHT_TICKS;
};
