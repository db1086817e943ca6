/*
 * Exposes collision setup and per-entity collision results as free functions. Collisions and
 * ClearCollisions change TGlobal's collision rules, which later world updates act on. EntityBox,
 * EntityRadius, EntityType and ResetEntity go through Forwarding::Command, so their own results
 * are dropped. The count and per-collision queries go through Forwarding::Query, which returns the
 * TEntity method's value.
 */
#include "engine/api/CollisionFunctions.h"

#include "engine/api/Forwarding.h"
#include "engine/core/TEntity.h"
#include "engine/render/TGlobal.h"

using Forwarding::Command;
using Forwarding::Query;

// All four values pass unchanged to TGlobal, and this wrapper returns 0 on every call.
int Collisions(int src_type, int dest_type, int method, int response) {
  TGlobal::Collisions(src_type, dest_type, method, response);
  return 0;
}

int ClearCollisions() {
  TGlobal::ClearCollisions();
  return 0;
}

int EntityBox(TEntity* ent, float x, float y, float z, float w, float h, float d) {
  return Command(ent, [&](TEntity& e) { e.EntityBox(x, y, z, w, h, d); });
}

int EntityRadius(TEntity* ent, float rx, float ry) {
  return Command(ent, [&](TEntity& e) { e.EntityRadius(rx, ry); });
}

// The recursive flag is forwarded as given; TEntity::EntityType decides what it reaches.
int EntityType(TEntity* ent, int type, int recursive) {
  return Command(ent, [&](TEntity& e) { e.EntityType(type, recursive); });
}

int ResetEntity(TEntity* ent) {
  return Command(ent, [](TEntity& e) { e.ResetEntity(); });
}

int GetEntityType(TEntity* ent) {
  return Query(ent, [](TEntity& e) { return e.GetEntityType(); });
}

int CountCollisions(TEntity* ent) {
  return Query(ent, [](TEntity& e) { return e.CountCollisions(); });
}

// i is passed on unchecked here, as in every per-collision query below, so any range rule lives in
// the TEntity methods.
float CollisionX(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionX(i); });
}

float CollisionY(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionY(i); });
}

float CollisionZ(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionZ(i); });
}

float CollisionNX(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionNX(i); });
}

float CollisionNY(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionNY(i); });
}

float CollisionNZ(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionNZ(i); });
}

float CollisionTime(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionTime(i); });
}

// Returns the entity pointer TEntity gives, without copying or taking ownership of it.
TEntity* CollisionEntity(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionEntity(i); });
}

TSurface* CollisionSurface(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionSurface(i); });
}

int CollisionTriangle(TEntity* ent, int i) {
  return Query(ent, [&](TEntity& e) { return e.CollisionTriangle(i); });
}

// type is a collision type number, like the one given to EntityType and Collisions, not an entity.
TEntity* EntityCollided(TEntity* ent, int type) {
  return Query(ent, [&](TEntity& e) { return e.EntityCollided(type); });
}
