#pragma once

class TEntity;
class TSurface;

// Procedural access to collisions: each function forwards to the operation of the same name
// (see TCollisionPair and TEntity). Commands return 0; queries return the operation's result.
// Functions given no entity do nothing and return 0 (or none).

// Rules: movers of src_type against obstacles of dest_type; method 1 sphere, 2 polygons,
// 3 box; response 1 stop, 2 slide, 3 slide no further sideways than the move.
int Collisions(int src_type, int dest_type, int method, int response);
int ClearCollisions();

// Set-up.
int EntityBox(TEntity* ent, float x, float y, float z, float w, float h, float d);
int EntityRadius(TEntity* ent, float rx, float ry);
int EntityType(TEntity* ent, int type, int recursive);
int ResetEntity(TEntity* ent);
int GetEntityType(TEntity* ent);

// The impacts of the last world update, numbered from 1.
int CountCollisions(TEntity* ent);
float CollisionX(TEntity* ent, int i);
float CollisionY(TEntity* ent, int i);
float CollisionZ(TEntity* ent, int i);
float CollisionNX(TEntity* ent, int i);
float CollisionNY(TEntity* ent, int i);
float CollisionNZ(TEntity* ent, int i);
float CollisionTime(TEntity* ent, int i);
TEntity* CollisionEntity(TEntity* ent, int i);
TSurface* CollisionSurface(TEntity* ent, int i);
int CollisionTriangle(TEntity* ent, int i);
TEntity* EntityCollided(TEntity* ent, int type);
