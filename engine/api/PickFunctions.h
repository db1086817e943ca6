#pragma once

class TCamera;
class TEntity;
class TSurface;

// Procedural access to picking: each function forwards to the operation of the same name (see
// TPick). A pick given no camera or entity finds nothing.

// Makes the entity pickable: 0 not pickable, 1 sphere, 2 the mesh's triangles, 3 box.
int EntityPickMode(TEntity* ent, int mode, int obscurer);

TEntity* CameraPick(TCamera* cam, float x, float y);  // window pixels from the top left
TEntity* EntityPick(TEntity* ent, float range);
int EntityVisible(TEntity* source, TEntity* destination);
TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);

// The results of the last pick.
float PickedX();
float PickedY();
float PickedZ();
float PickedNX();
float PickedNY();
float PickedNZ();
float PickedTime();
TEntity* PickedEntity();
TSurface* PickedSurface();
int PickedTriangle();
