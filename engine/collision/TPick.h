#pragma once

#include "platform/LinkedList.h"

class TCamera;
class TEntity;
class TSurface;

// Picking: the first pickable entity along a segment, with where and on what it was hit.
// Entities take part once EntityPickMode has given them a mode: PICK_SPHERE a sphere of radius_x
// around the entity, PICK_POLYGON the mesh's triangles (meshes only), PICK_BOX the entity's box.
// Hidden entities, and entities under a hidden parent, are never picked.
//
// Results. Every pick sets picked_ent (none on a miss) and picked_time (1 on a miss); a pick
// that hits also sets the contact point on the obstacle's surface, the normal, the surface and
// the triangle, which otherwise keep the values of the last successful pick. Freeing the entity
// that was hit clears picked_ent and picked_surf, so they never name a freed object.
class TPick {
public:
  static LinkedList<TEntity> pick_list;  // entities with a non-zero pick_mode, in joining order
  static float picked_x, picked_y, picked_z;     // contact point, public frame
  static float picked_nx, picked_ny, picked_nz;  // contact normal
  static float picked_time;                      // segment parameter of the hit
  static TEntity* picked_ent;
  static TSurface* picked_surf;  // none unless a mesh was hit
  static int picked_tri;         // triangle index within picked_surf; 0 unless a mesh was hit

  // --- the picks and the queries of what the last one found ---
  // Along the camera's ray through the window pixel (x, y), from the near to the far plane,
  // with the matrices of the camera's last render. A camera that has not been rendered yet has
  // no ray: the pick finds nothing.
  static TEntity* CameraPick(TCamera* camera, float x, float y);
  // From the entity's position along its local +z for `range` units.
  static TEntity* EntityPick(TEntity* entity, float range);
  // A sphere of `radius` moving from (x, y, z) by (dx, dy, dz).
  static TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);
  // 1 if nothing pickable lies between the two entities' positions but the destination itself;
  // leaves every result as it was.
  static int EntityVisible(TEntity* source, TEntity* destination);
  static float PickedX();
  static float PickedY();
  static float PickedZ();
  static float PickedNX();
  static float PickedNY();
  static float PickedNZ();
  static float PickedTime();
  static TEntity* PickedEntity();
  static TSurface* PickedSurface();
  static int PickedTriangle();
  // The search over pick_list for a sphere of `radius` moving from a to b: the earliest contact
  // wins, and of two at the same time the entity later in pick_list.
  static TEntity* Pick(float ax, float ay, float az, float bx, float by, float bz, float radius);

  // For ClearWorld: makes every entity still in pick_list unpickable, which empties it, and
  // clears picked_ent and picked_surf.
  static int ClearPickList();
  // For FreeEntity: forgets the entity if it is the one picked.
  static void ForgetEntity(const TEntity* freed);

private:
  // The entity whose surface picked_surf is; it may differ from picked_ent after a miss.
  static const TEntity* surf_owner;
};
