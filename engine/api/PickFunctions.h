#pragma once

class TCamera;
class TEntity;
class TSurface;

// Picking
//
// Finds the nearest pickable entity along a ray or a swept sphere; the Picked functions give
// what the last pick found. A pick given no camera or entity finds nothing.

// Pick modes, for EntityPickMode: what of the entity a pick hits. PICK_SPHERE is the sphere of the
// entity's EntityRadius, PICK_POLYGON a mesh's triangles, PICK_BOX its EntityBox.

inline constexpr int PICK_NONE = 0;
inline constexpr int PICK_SPHERE = 1;
inline constexpr int PICK_POLYGON = 2;
inline constexpr int PICK_BOX = 3;

// Picking.

// Makes the entity pickable by mode (PICK_NONE makes it unpickable again); obscurer is kept with
// the entity for line-of-sight use; no pick consults it.
int EntityPickMode(TEntity* ent, int mode, int obscurer);
// The entity under window pixel (x, y), counted from the top left, seen through cam.
TEntity* CameraPick(TCamera* cam, float x, float y);
// The entity found up to range units ahead of ent along its +z.
TEntity* EntityPick(TEntity* ent, float range);
// 1 if no pickable entity other than destination lies between the two, else 0.
int EntityVisible(TEntity* source, TEntity* destination);
// The entity met by a sphere of radius moving from (x, y, z) by (dx, dy, dz).
TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);

// The results of the last pick.

// The world x of the point picked.
float PickedX();
// The world y of the point picked.
float PickedY();
// The world z of the point picked.
float PickedZ();
// The x of the normal at the point picked.
float PickedNX();
// The y of the normal at the point picked.
float PickedNY();
// The z of the normal at the point picked.
float PickedNZ();
// How far along the ray, 0-1, the point lies; never more than 0.001 units before its start.
float PickedTime();
// The entity picked, none if nothing was.
TEntity* PickedEntity();
// The surface picked, none unless a mesh was picked by its triangles.
TSurface* PickedSurface();
// The triangle of that surface.
int PickedTriangle();
