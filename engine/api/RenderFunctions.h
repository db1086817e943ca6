#pragma once

class TCamera;
class TEntity;
class TLight;

// Procedural access to graphics, cameras and lights: each function forwards to the operation of
// the same name. Commands return 0; queries and creators return the operation's result.
// Functions given no camera or light do nothing and return 0 (or none).

// Graphics and rendering.
int Graphics3D(int width, int height, int depth, int mode, int rate, int flags);
int AntiAlias(int samples);
int Wireframe(int enable);
int AmbientLight(float red, float green, float blue);
int RenderWorld();

// Cameras.
TCamera* CreateCamera(TEntity* parent);
int CameraViewport(TCamera* cam, int x, int y, int width, int height);
int CameraClsColor(TCamera* cam, float red, float green, float blue);
int CameraClsMode(TCamera* cam, int color, int zbuffer);
int CameraRange(TCamera* cam, float near_distance, float far_distance);
int CameraZoom(TCamera* cam, float zoom);
int CameraProjMode(TCamera* cam, int mode);
int CameraFogMode(TCamera* cam, int mode);
int CameraFogColor(TCamera* cam, float red, float green, float blue);
int CameraFogRange(TCamera* cam, float near_distance, float far_distance);
int CameraProject(TCamera* cam, float x, float y, float z);
// What the last CameraProject of any camera stored; 0 before the first.
float ProjectedX();
float ProjectedY();
float ProjectedZ();
// The camera's EntityInView truncated toward zero (a value that is not a number gives 0, one
// beyond the int range the nearest int).
int EntityInView(TEntity* ent, TCamera* cam);

// Lights.
TLight* CreateLight(int type, TEntity* parent);
int LightColor(TLight* light, float red, float green, float blue);
int LightConeAngles(TLight* light, float inner, float outer);
int LightRange(TLight* light, float range);
