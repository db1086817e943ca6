/*
 * Drives a free-flying camera from the keyboard and mouse. The position and angles are kept in the
 * object's own fields and pushed to the engine camera through Place. Update runs once a tick: the
 * wheel scales the speed, then either an active FlyTo flight is advanced and applied, or mouse
 * look and key movement are applied. After a move, the position is read back from the engine so a
 * collision slide is kept. Start must come first to set the speed and far range; Start, Stop and
 * Frame each end any flight by setting flight_tick to FLIGHT_TICKS.
 */
#include "app/FlyCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/api/tarvik.h"
#include "platform/Input.h"

namespace {

constexpr int LEFT_BUTTON = 1;
constexpr int MIDDLE_BUTTON = 3;
constexpr float TICKS_PER_SECOND = 60.0f;
constexpr float DEGREES_PER_PIXEL = 0.2f;
constexpr float FAST = 4.0f;
constexpr float SPEED_STEP = 1.25f;
constexpr float MIN_SPEED = 16.0f;
constexpr float MAX_SPEED = 100000.0f;
constexpr float NEAR_RANGE = 4.0f;
constexpr double DEGREES = 3.14159265358979323846 / 180.0;

float Axis(const Input& input, int positive, int negative) {
  return (input.KeyDown(positive) ? 1.0f : 0.0f) - (input.KeyDown(negative) ? 1.0f : 0.0f);
}

// The yaw turn from `from` to `to` the short way round.
float YawDifference(float from, float to) {
  // fmod keeps the sign of to - from, so the result lies in (-360, 360) before folding. From 350
  // to 10 it gives -340, which folds to 20.
  float turn = std::fmod(to - from, 360.0f);
  if (turn > 180) turn -= 360;
  if (turn < -180) turn += 360;
  return turn;
}

}  // namespace

void FlyCamera::Start(TCamera* camera, float level_radius) {
  x = EntityX(camera, 1), y = EntityY(camera, 1), z = EntityZ(camera, 1);
  pitch = EntityPitch(camera, 1), yaw = EntityYaw(camera, 1);
  // Across the level in about twenty seconds, never slower than someone running.
  speed = std::clamp(level_radius / 10.0f, 320.0f, 4000.0f);
  far_range = 4.0f * level_radius + 1000.0f;
  flight_tick = FLIGHT_TICKS;
  Place(camera);
}

void FlyCamera::Stop(TCamera* camera) {
  SetCollisions(false, camera, nullptr);
  flight_tick = FLIGHT_TICKS;
}

void FlyCamera::Update(Input& input, bool use_arrows, TCamera* camera, TMesh* map) {
  const int wheel = input.MouseZSpeed();
  // Each wheel notch multiplies the speed by 1.25, and a negative notch divides it. Two notches
  // from 320 give 500, always kept within 16 to 100000.
  if (wheel != 0) speed = std::clamp(speed * std::pow(SPEED_STEP, static_cast<float>(wheel)), MIN_SPEED, MAX_SPEED);
  if (Flying()) {
    AdvanceFlight();
    Place(camera);
    // During a flight the camera is placed directly, then reset, so the engine does not treat the
    // jump as a move to collide along.
    if (collisions) ResetEntity(camera);
  } else {
    Turn(input);
    Move(input, use_arrows, camera, map);
  }
  CameraProjMode(camera, 1);
  CameraRange(camera, NEAR_RANGE, far_range);
}

void FlyCamera::Turn(Input& input) {
  const bool held = input.MouseDown(LEFT_BUTTON) || input.MouseDown(MIDDLE_BUTTON);
  // Turning begins only on the tick after a button goes down, since `looking` must already be
  // true. The first held tick only records the pointer.
  if (held && looking) {
    yaw -= static_cast<float>(input.MouseX() - last_mouse_x) * DEGREES_PER_PIXEL;
    // Pitch is held within plus or minus 89 degrees, so the view never tips over the vertical.
    pitch = std::clamp(pitch + static_cast<float>(input.MouseY() - last_mouse_y) * DEGREES_PER_PIXEL, -89.0f, 89.0f);
  }
  looking = held;
  last_mouse_x = input.MouseX();
  last_mouse_y = input.MouseY();
}

void FlyCamera::Move(Input& input, bool use_arrows, TCamera* camera, TMesh* map) {
  float forward = Axis(input, KEY_W, KEY_S), across = Axis(input, KEY_D, KEY_A);
  const float up = Axis(input, KEY_E, KEY_Q) + Axis(input, KEY_PAGE_UP, KEY_PAGE_DOWN);
  if (use_arrows) {
    forward += Axis(input, KEY_UP, KEY_DOWN);
    across += Axis(input, KEY_RIGHT, KEY_LEFT);
  }
  // This is the step per tick at 60 ticks a second: a speed of 320 moves 5.33 units a tick, or
  // 21.33 with Shift.
  const float step = speed / TICKS_PER_SECOND * (input.KeyDown(KEY_SHIFT) ? FAST : 1.0f);
  // The engine camera is first set from the stored fields, so the move starts from the position
  // this object holds.
  Place(camera);
  // Forward and sideways follow the camera's own axes, pitch included; up and down use world y.
  MoveEntity(camera, across * step, 0, forward * step);
  TranslateEntity(camera, 0, up * step, 0, 1);
  if (collisions && map) {
    // The map is swept only while it is shown; the render mode hides and shows it again.
    ShowEntity(map);
    // UpdateWorld applies the collision response before the position is read back below.
    UpdateWorld(1);
  }
  x = EntityX(camera, 1), y = EntityY(camera, 1), z = EntityZ(camera, 1);
}

void FlyCamera::Place(TCamera* camera) const {
  PositionEntity(camera, x, y, z, 1);
  RotateEntity(camera, pitch, yaw, 0, 1);
}

void FlyCamera::FlyTo(float to_x, float to_y, float to_z, float look_x, float look_y, float look_z) {
  const float dx = look_x - to_x, dy = look_y - to_y, dz = look_z - to_z;
  const float across = std::sqrt(dx * dx + dz * dz);
  // The sign follows the pitch used by Turn: a target above the camera (dy > 0) gives a negative
  // pitch.
  const float to_pitch = static_cast<float>(-std::atan2(dy, across) / DEGREES);
  // Yaw 0 looks along +z and positive yaw turns left, towards -x.
  const float to_yaw = static_cast<float>(std::atan2(-dx, dz) / DEGREES);
  const float start[5] = {x, y, z, pitch, yaw};
  // The end yaw is the current yaw plus the short turn, so the camera turns at most 180 degrees
  // even when the stored yaw has wound past plus or minus 180.
  const float end[5] = {to_x, to_y, to_z, to_pitch, yaw + YawDifference(yaw, to_yaw)};
  std::copy(start, start + 5, from);
  std::copy(end, end + 5, to);
  flight_tick = 0;
}

void FlyCamera::AdvanceFlight() {
  ++flight_tick;
  const float t = static_cast<float>(flight_tick) / FLIGHT_TICKS;
  // Smoothstep easing gives a slow start and end. At t 0.5 (tick 20) it is halfway, and at tick 40
  // it reaches the target exactly.
  const float eased = t * t * (3 - 2 * t);
  float now[5];
  for (int i = 0; i < 5; ++i) now[i] = from[i] + (to[i] - from[i]) * eased;
  x = now[0], y = now[1], z = now[2], pitch = now[3], yaw = now[4];
}

void FlyCamera::SetCollisions(bool on, TCamera* camera, TMesh* map) {
  // Collisions are on only when a map mesh is given. Stop passes none, so it always turns them
  // off.
  collisions = on && map != nullptr;
  if (collisions) {
    EntityRadius(camera, CAMERA_RADIUS, 0);
    EntityType(camera, CAMERA_TYPE, 0);
    EntityType(map, MAP_TYPE, 0);
    ::Collisions(CAMERA_TYPE, MAP_TYPE, COLLISION_POLYGON, RESPONSE_SLIDE);
    ResetEntity(camera);
  } else {
    // Type 0 takes the camera out of collision checks; the map keeps its type.
    EntityType(camera, 0, 0);
  }
}

void FlyCamera::Frame(TCamera* camera, float centre_x, float centre_y, float centre_z, float distance) {
  flight_tick = FLIGHT_TICKS;
  Place(camera);
  // This is the camera's forward unit vector in world space; the camera is backed off along it
  // from the centre.
  TFormVector(0, 0, 1, camera, nullptr);
  x = centre_x - TFormedX() * distance;
  y = centre_y - TFormedY() * distance;
  z = centre_z - TFormedZ() * distance;
  // The far range only grows, to three times the distance, so the framed point and what lies
  // beyond it stay in range.
  far_range = std::max(far_range, 3 * distance);
  Place(camera);
  if (collisions) ResetEntity(camera);
}
