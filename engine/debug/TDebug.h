#pragma once

class TCamera;
class TEntity;
class TMesh;
class TSurface;

// An on-screen inspector for the scene. DebugWorld writes how many entities of each kind the
// world holds; DebugEntity lets the numeric keypad choose one entity among the descendants of
// a root (+ and - step through them depth first, * and / through a mesh's surfaces, 0 shows or
// hides the visual aids, 1-5 choose a text page) and shows it: its bounding sphere as a
// translucent red ball, the chosen surface as a red overlay, its bounds centre and origin as
// "X" and "O" on screen, and one page of position, surface, brush or camera information.
//
// All text goes through TZolt2D::Text: call these between BeginOrr2D and EndOrr2D, after the
// frame's render, so that the sphere and overlay set up here are drawn by the next one:
//
//   RenderWorld();
//   BeginOrr2D();
//   TEntity* selected = DebugEntity(root, camera);
//   EndOrr2D();
//
// Keys are the keypad's (KEY_PAD_*), read with KeyHit as any program reads them. The sphere and
// overlay are ordinary meshes of the world, made on first use and named DEBUG_SPHERE_NAME and
// DEBUG_OVERLAY_NAME; freed by the program (ClearWorld), they are made again when next needed.
class TDebug {
public:
  static constexpr const char* DEBUG_SPHERE_NAME = "TDebug sphere";
  static constexpr const char* DEBUG_OVERLAY_NAME = "TDebug overlay";

  // --- type-level state ---
  static int debug_child;    // selected descendant in depth-first order, 0 the root itself
  static int debug_surface;  // selected surface of a selected mesh, from 1; 0 for other kinds
  static int debug_page;     // 1 position, 2 surface, 3 brush, 4 and 5 camera
  static int debug_show;     // 1 shows the bounding sphere and the surface overlay
  static TMesh* debug_sphere;
  static TMesh* debug_overlay;
  static TSurface* debug_overlay_surface;

  // --- the debug views: world counts, the inspector, its three visual aids and its pages ---
  // Counts of all entities, cameras, lights, pivots, meshes (sprites and batch meshes
  // included), sprites and bones, written at x 0 from y 120 down.
  static int DebugWorld();
  // The inspector; returns the selected entity, none when `root` is none. `camera` may be none:
  // then the markers and the camera page are left out.
  static TEntity* DebugEntity(TEntity* root, TCamera* camera);
  static int UpdateBoundingSphere(TEntity* entity);
  static int UpdateSurface(TEntity* entity, TSurface* surface);
  // Writes "X" at the projected centre of the entity's bounds (its position for entities that
  // are not meshes) and "O" at its projected position, both where the camera's viewport shows
  // them in the window.
  static int UpdateMarker(TEntity* entity, TCamera* camera);
  static int EntityInfo1(TEntity* entity);
  static int EntityInfo2(TEntity* entity, TSurface* surface);
  static int EntityInfo3(TEntity* entity, TSurface* surface);
  static int EntityInfo4(TEntity* entity, TCamera* camera);
};
