#pragma once

class TEntity;
class TSurface;

// Collisions
//
// Entities with a collision type are swept from where the last world update left them to where
// they are now, against obstacles of the types a rule names, by UpdateWorld. Commands return 0;
// queries return the operation's result. Functions given no entity do nothing and return 0
// (or none).

// Collision methods, for Collisions: what of the obstacle the mover's ellipsoid meets, the sphere
// of its EntityRadius, a mesh's triangles, or its EntityBox.

inline constexpr int COLLISION_SPHERE = 1;
inline constexpr int COLLISION_POLYGON = 2;
inline constexpr int COLLISION_BOX = 3;

// Collision responses, for Collisions: on contact the mover stops, slides along what it met, or
// slides no further sideways than it moved (it does not slip down slopes).

inline constexpr int RESPONSE_STOP = 1;
inline constexpr int RESPONSE_SLIDE = 2;
inline constexpr int RESPONSE_SLIDE_LEVEL = 3;

// Rules and set-up.

// Makes movers of src_type collide with obstacles of dest_type by method (COLLISION_) with
// response (RESPONSE_).
int Collisions(int src_type, int dest_type, int method, int response);
// Removes every collision rule.
int ClearCollisions();
// Sets the entity's collision box: corner (x, y, z), size w, h, d.
int EntityBox(TEntity* ent, float x, float y, float z, float w, float h, float d);
// Sets the entity's collision ellipsoid: radius rx across, ry up (0 takes rx); radii below 0 or not finite are refused.
int EntityRadius(TEntity* ent, float rx, float ry);
// Sets the entity's collision type (0 takes no part); recursive 1 sets its descendants too.
int EntityType(TEntity* ent, int type, int recursive);
// The entity's collision type.
int GetEntityType(TEntity* ent);
// Forgets the entity's impacts, so that the next sweep starts where it is now.
int ResetEntity(TEntity* ent);

// The impacts of the last world update, numbered from 1; out of range gives 0 or none.

// The number of the entity's impacts.
int CountCollisions(TEntity* ent);
// The world x of impact i.
float CollisionX(TEntity* ent, int i);
// The world y of impact i.
float CollisionY(TEntity* ent, int i);
// The world z of impact i.
float CollisionZ(TEntity* ent, int i);
// The x of impact i's unit normal in the world (for an ellipsoid too).
float CollisionNX(TEntity* ent, int i);
// The y of impact i's unit normal in the world (for an ellipsoid too).
float CollisionNY(TEntity* ent, int i);
// The z of impact i's unit normal in the world (for an ellipsoid too).
float CollisionNZ(TEntity* ent, int i);
// How far along the sweep step it came in, 0-1, impact i lies; never more than 0.001 units before the step's start.
float CollisionTime(TEntity* ent, int i);
// The entity that impact i hit.
TEntity* CollisionEntity(TEntity* ent, int i);
// The surface that impact i hit, none unless the obstacle is a mesh.
TSurface* CollisionSurface(TEntity* ent, int i);
// The triangle of that surface.
int CollisionTriangle(TEntity* ent, int i);
// An entity of collision type type that the entity touched, none if it touched none.
TEntity* EntityCollided(TEntity* ent, int type);
