#pragma once

#include <string>

class TCamera;
class TEntity;
class TLight;

// Graphics, cameras and lights
//
// Graphics3D opens the window every other drawing function needs; RenderWorld then draws the
// world through every visible camera. Commands return 0; queries and creators return the
// operation's result. Functions given no camera or light do nothing and return 0 (or none).

// Graphics and rendering.

// Opens graphics of width by height and sets up the engine's GL state: mode 2 a window, modes 0
// and 1 a full screen of depth bits (0 means 16); flags -1 asks for double buffering, depth and
// accumulation buffers. A window that cannot open makes the frame loop end at once, as if it
// was closed: GraphicsError says why.
int Graphics3D(int width, int height, int depth, int mode, int rate, int flags);
// Why the last Graphics3D opened no window (no display, a TARVIK_ variable that cannot be read,
// a screenshot path that cannot be written), or why a scripted run's screenshot could not be
// written; "" while all went well. The engine never ends the program: check it after the loop.
std::string GraphicsError();
// Antialiases every frame in samples passes: 1 or 2 give 2; 3, 4, 5, 6, 8, 9, 12 and 16 that
// many; 0 or any other count switches it off. May come before Graphics3D; softens edges without
// moving the picture.
int AntiAlias(int samples);
// Draws front faces as lines (enable non-zero) or filled (0).
int Wireframe(int enable);
// Sets the ambient light, 0-255 a channel.
int AmbientLight(float red, float green, float blue);
// Draws the world through every visible camera, in descending camera order.
int RenderWorld();
// Writes the graphics driver's report to TarvikLog.txt (to_file non-zero) or to the console.
int DisplayInfo(int to_file);

// Cameras.

// A new camera under parent (may be none), looking along its +z.
TCamera* CreateCamera(TEntity* parent);
// Sets the window rectangle the camera draws into, in pixels from the top left.
int CameraViewport(TCamera* cam, int x, int y, int width, int height);
// Sets the colour the camera clears to, 0-255 a channel.
int CameraClsColor(TCamera* cam, float red, float green, float blue);
// Chooses whether the camera clears the colour (color 1) and depth (zbuffer 1) buffers.
int CameraClsMode(TCamera* cam, int color, int zbuffer);
// Sets the nearest and farthest distance the camera sees.
int CameraRange(TCamera* cam, float near_distance, float far_distance);
// Sets the zoom: 1 sees 90 degrees across, larger zooms narrow the view.
int CameraZoom(TCamera* cam, float zoom);
// Sets the projection: 1 perspective, 2 orthographic; other values leave it at identity.
int CameraProjMode(TCamera* cam, int mode);
// Sets the fog: 0 off, 1 linear by depth, 2 linear by distance.
int CameraFogMode(TCamera* cam, int mode);
// Sets the fog colour, 0-255 a channel.
int CameraFogColor(TCamera* cam, float red, float green, float blue);
// Sets where the fog starts and where it is thickest.
int CameraFogRange(TCamera* cam, float near_distance, float far_distance);
// Projects the world point (x, y, z) to the camera's window; read with ProjectedX, Y, Z.
int CameraProject(TCamera* cam, float x, float y, float z);
// The window x of the last CameraProject of any camera, 0 before the first.
float ProjectedX();
// The window y, from the viewport's top, of the last CameraProject.
float ProjectedY();
// The depth of the last CameraProject.
float ProjectedZ();
// Non-zero when the entity lies in the camera's view (the camera's EntityInView truncated toward
// zero; a value that is not a number gives 0, one beyond the int range the nearest int).
int EntityInView(TEntity* ent, TCamera* cam);

// Light types, for CreateLight: a directional light shines along its +z from afar, a point light
// from its position all round, a spot light from its position within its cone.

inline constexpr int LIGHT_DIRECTIONAL = 1;
inline constexpr int LIGHT_POINT = 2;
inline constexpr int LIGHT_SPOT = 3;

// Lights.

// A new light of type (LIGHT_DIRECTIONAL, LIGHT_POINT or LIGHT_SPOT) under parent (may be none).
// None when every GL light is taken.
TLight* CreateLight(int type, TEntity* parent);
// Sets the light's colour, 0-255 a channel.
int LightColor(TLight* light, float red, float green, float blue);
// Sets a spot light's inner and outer cone angles in degrees.
int LightConeAngles(TLight* light, float inner, float outer);
// Sets the distance a point or spot light reaches.
int LightRange(TLight* light, float range);
