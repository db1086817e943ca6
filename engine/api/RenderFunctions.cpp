/*
 * Free functions for graphics setup, cameras and lights. Global operations call static TGlobal,
 * THardwareInfo, TCamera and TLight functions. Per-camera and per-light commands go through
 * Forwarding::Command with a lambda that calls the member. CameraProject and the Projected getters
 * share static TCamera state, so read the getters right after projecting.
 */
#include "engine/api/RenderFunctions.h"

#include "engine/api/Forwarding.h"
#include "engine/core/EngineMath.h"
#include "engine/render/TCamera.h"
#include "engine/render/TGlobal.h"
#include "engine/render/THardwareInfo.h"
#include "engine/render/TLight.h"

using Forwarding::Command;

// Always returns 0 whatever TGlobal::Graphics3D does, so a failure to open is seen only by reading
// GraphicsError afterwards.
int Graphics3D(int width, int height, int depth, int mode, int rate, int flags) {
  TGlobal::Graphics3D(width, height, depth, mode, rate, flags);
  return 0;
}

// Returns TGlobal::graphics_error by value, so a string already returned does not change when a
// later call updates the error.
std::string GraphicsError() { return TGlobal::graphics_error; }

// Like the other global commands here, it discards any result of the TGlobal call and returns 0.
int AntiAlias(int samples) {
  TGlobal::AntiAlias(samples);
  return 0;
}

int Wireframe(int enable) {
  TGlobal::Wireframe(enable);
  return 0;
}

int AmbientLight(float red, float green, float blue) {
  TGlobal::AmbientLight(red, green, blue);
  return 0;
}

int RenderWorld() {
  TGlobal::RenderWorld();
  return 0;
}

int DisplayInfo(int to_file) {
  THardwareInfo::DisplayInfo(to_file);
  return 0;
}

TCamera* CreateCamera(TEntity* parent) { return TCamera::CreateCamera(parent); }

// Each camera command captures its arguments by reference and runs the member on the camera that
// Command dereferences; Command's result is returned unchanged.
int CameraViewport(TCamera* cam, int x, int y, int width, int height) {
  return Command(cam, [&](TCamera& c) { c.CameraViewport(x, y, width, height); });
}

int CameraClsColor(TCamera* cam, float red, float green, float blue) {
  return Command(cam, [&](TCamera& c) { c.CameraClsColor(red, green, blue); });
}

int CameraClsMode(TCamera* cam, int color, int zbuffer) {
  return Command(cam, [&](TCamera& c) { c.CameraClsMode(color, zbuffer); });
}

int CameraRange(TCamera* cam, float near_distance, float far_distance) {
  return Command(cam, [&](TCamera& c) { c.CameraRange(near_distance, far_distance); });
}

int CameraZoom(TCamera* cam, float zoom) {
  return Command(cam, [&](TCamera& c) { c.CameraZoom(zoom); });
}

int CameraProjMode(TCamera* cam, int mode) {
  return Command(cam, [&](TCamera& c) { c.CameraProjMode(mode); });
}

int CameraFogMode(TCamera* cam, int mode) {
  return Command(cam, [&](TCamera& c) { c.CameraFogMode(mode); });
}

int CameraFogColor(TCamera* cam, float red, float green, float blue) {
  return Command(cam, [&](TCamera& c) { c.CameraFogColor(red, green, blue); });
}

int CameraFogRange(TCamera* cam, float near_distance, float far_distance) {
  return Command(cam, [&](TCamera& c) { c.CameraFogRange(near_distance, far_distance); });
}

// Only stores the projection; the result is read back through ProjectedX, ProjectedY and
// ProjectedZ below.
int CameraProject(TCamera* cam, float x, float y, float z) {
  return Command(cam, [&](TCamera& c) { c.CameraProject(x, y, z); });
}

// These are static on TCamera, not tied to one camera object: they give the last CameraProject of
// whichever camera ran it.
float ProjectedX() { return TCamera::ProjectedX(); }
float ProjectedY() { return TCamera::ProjectedY(); }
float ProjectedZ() { return TCamera::ProjectedZ(); }

// cam is tested before it is dereferenced, but ent goes to the camera's EntityInView unchecked;
// its float result is turned into an int by EngineMath::TruncatedToInt.
int EntityInView(TEntity* ent, TCamera* cam) {
  if (cam == nullptr) return 0;
  return EngineMath::TruncatedToInt(cam->EntityInView(ent));
}

TLight* CreateLight(int type, TEntity* parent) { return TLight::CreateLight(type, parent); }

// Light commands follow the camera pattern: Command runs the lambda on the light and its result is
// returned.
int LightColor(TLight* light, float red, float green, float blue) {
  return Command(light, [&](TLight& l) { l.LightColor(red, green, blue); });
}

int LightConeAngles(TLight* light, float inner, float outer) {
  return Command(light, [&](TLight& l) { l.LightConeAngles(inner, outer); });
}

int LightRange(TLight* light, float range) {
  return Command(light, [&](TLight& l) { l.LightRange(range); });
}
