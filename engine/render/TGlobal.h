#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/LinkedList.h"

class GraphicsWindow;
class TCamera;
class TMesh;

// The engine's process-wide graphics state and the world-level render operations. Never
// instantiated: everything here is type-level.
class TGlobal {
public:
  static constexpr int DEFAULT_GRAPHICS_FLAGS = 42;  // back, depth and accumulation buffers
  static constexpr int DRIVER_FLAGS = 2;  // GraphicsWindow::BACK_BUFFER
  static constexpr int JITTER_ROWS = 16;

  // --- render-side type-level state ---
  static int graphics_width;
  static int graphics_height;
  static int graphics_depth;  // colour depth requested after the mode rule, 0 = windowed
  static int graphics_mode;
  static int graphics_rate;
  static float ambient_red, ambient_green, ambient_blue;  // 0..1, applied per surface
  static int vbo_enabled;  // large surfaces are drawn from vertex buffers while non-zero

  // How the passes of an antialiased frame are averaged (aa_method): in the context's
  // accumulation buffer, or, where it has none that averages linearly, in framebuffer-object
  // textures.
  static constexpr int AA_ACCUM_BUFFER = 1;
  static constexpr int AA_FRAMEBUFFER = 2;

  // Antialiasing state, set by AntiAlias.
  static int anti_alias;  // 1 while on: RenderWorld renders through RenderWorldAA
  static int aa_passes;
  static int jitter;  // row of jitter_table used by the pass being rendered
  // Row i: the shift of pass i's projection in pixels, each axis within half a pixel of 0.
  static std::array<std::array<float, 2>, JITTER_ROWS> jitter_table;
  // Chosen from what the context has, by AntiAlias once graphics are open and by Graphics3D
  // while antialiasing is on; 0 until then, or when the context has neither way.
  static int aa_method;

  // The window Graphics3D opened; none before and after EndGraphics. Flip shows each finished
  // frame.
  static std::unique_ptr<GraphicsWindow> graphics_window;
  // Whether Graphics3D shows its window; set it false before for tests and off-screen runs.
  static bool window_shown;
  // The caption of every window Graphics3D opens (AppTitle); empty keeps the platform's own.
  static std::string app_title;
  // Why the last Graphics3D opened no window, or why the screenshot of a scripted run could not
  // be written (Flip); "" while all went well. Either way the program's loop is asked to end
  // (TEvents::RequestEnd): the engine never ends its host's process.
  static std::string graphics_error;

  // --- graphics set-up and the world-level operations: update, render, collision rules ---
  // Opens the window (flags -1 = DEFAULT_GRAPHICS_FLAGS) and puts GL into the engine's state;
  // see graphics_error for a window that does not open.
  static int Graphics3D(int width, int height, int depth, int mode, int rate, int flags);
  // Renders each frame `samples` times (1 means 2; 2-6, 8, 9, 12 and 16 are supported), each pass
  // shifted by a sub-pixel offset around the pixel's centre, and shows their average; 0 or an
  // unsupported count switches it off. May come before Graphics3D. Without an accumulation buffer
  // that averages linearly the passes are averaged in framebuffer objects, and a context with
  // neither switches antialiasing off (one line to the debug log).
  static int AntiAlias(int samples);
  // Front faces as lines (non-zero) or filled (zero); back faces are left alone.
  static int Wireframe(int enable);
  // Front and back faces as lines (non-zero) or both filled (zero): a wireframe that shows
  // every edge whichever way its triangle faces. Wireframe(0) leaves back faces as they are.
  static int WireframeBothSides(int enable);
  static int AmbientLight(float red, float green, float blue);  // 0..255 each
  // Advances the world by one step (TGlobalWorld.cpp): collisions first, then every armed
  // animation is posed at its current frame and moved on by its speed times `speed`.
  static int UpdateWorld(float speed);
  // Frees every entity (entities != 0) and every texture (textures != 0); brushes go with the
  // entities and surfaces that own them. The world lists stay ready for a new scene.
  static int ClearWorld(int entities, int brushes, int textures);
  // Renders every visible camera of cam_list. Each camera clears its own viewport; showing the
  // frame is the caller's (Flip).
  static int RenderWorld();
  // One antialiased frame: every pass renders every visible camera; the average covers the
  // whole window.
  static int RenderWorldAA();
  // Collision rules (see TCollisionPair).
  static int Collisions(int src_type, int dest_type, int method, int response);
  static int ClearCollisions();
  // Sets up the camera and the lights, culls and orders the meshes, and draws them.
  static int RenderCamera(TCamera* camera);
  // Sets mesh->fade_alpha from the camera distance within the mesh's fade range.
  static int AutoFade(TCamera* camera, TMesh* mesh);
  static int GraphicsInit();
  // Pushes all attributes, client attributes and the matrices of SavedMatrixModes: the 2D
  // layer's state, which BeginOrr2D pops.
  static int SaveState2D();
  // Brings the 2D layer's saved state back (BeginOrr2D), and saves it again and restores the
  // engine's (EndOrr2D).
  static int RestoreState2D();
  static int TakeStateFrom2D();
  // Follows a change of the window's size: graphics_width and graphics_height become the new
  // size and the 2D layer draws in window pixels of it. Cameras keep their viewports.
  static int ResizeGraphics(int width, int height);
  static int EnableStates();
  // The light model, depth, hint and alpha-test settings that follow EnableStates in
  // GraphicsInit; the 2D layer's EndOrr2D sets them again.
  static int LightAndDepthStates();
  // Inserts the mesh at its place in draw order: positive orders highest first, then opaque
  // meshes of order 0 (the newest first), then transparent ones farthest first, then negative
  // orders from -1 down.
  static int RenderListAdd(TMesh* mesh, LinkedList<TMesh>& list);
  // Turns every sprite on the list towards the camera and builds its drawing matrix.
  static int UpdateSprites(TCamera* camera, LinkedList<TMesh>& list);

  // --- the window operations of a program's frame loop ---
  // Shows the frame drawn (waiting for the vertical retrace when `vwait` is non-zero), then
  // takes in the window's events; a scripted run (TScriptedRun) counts it.
  static int Flip(int vwait);
  // Closes the window and its GL context; GL objects made in it are gone with it.
  static int EndGraphics();
  // Sets the window's caption, now and for windows opened later.
  static int AppTitle(const std::string& title);

  // The matrix modes whose matrices GraphicsInit pushes, in push order; the 2D layer pops
  // exactly these.
  static std::vector<unsigned int> SavedMatrixModes();
  // The colour depth Graphics3D asks for: modes 0 and 1 keep `depth` (0 becomes 16, full
  // screen), every other mode opens a window (0).
  static int DepthForMode(int depth, int mode);
  // The buffer flags Graphics3D asks for, with the driver's defaults or-ed in.
  static int FlagsToOpen(int flags);

private:
  // Renders every camera of cam_list that is not hidden, in list order.
  static void RenderCameras();
  // Sets aa_method for the current context; switches antialiasing off when it has no way.
  static void ChooseAveraging();
};
