/*
 * Procedural entity functions, most of them handing the call to the matching TEntity member
 * through Forwarding. Command runs the member only when an entity is given and returns 0. Query
 * returns the member's result, or that type's value-initialised zero when there is no entity. The
 * lambdas capture their arguments by reference, but each one runs inside Command or Query before
 * this function returns. CountAllChildren, CreatePivot and the TForm functions do not go through
 * Forwarding: they call static members directly. The TForm results are read back afterwards
 * through TFormedX, TFormedY and TFormedZ.
 */
#include "engine/api/EntityFunctions.h"

#include "engine/api/Forwarding.h"
#include "engine/core/TEntity.h"

using Forwarding::Command;
using Forwarding::Query;

int EntityAlpha(TEntity* ent, float a) {
  return Command(ent, [&](TEntity& e) { e.EntityAlpha(a); });
}

int EntityAutoFade(TEntity* ent, float near_distance, float far_distance) {
  return Command(ent, [&](TEntity& e) { e.EntityAutoFade(near_distance, far_distance); });
}

int EntityBlend(TEntity* ent, int blend) {
  return Command(ent, [&](TEntity& e) { e.EntityBlend(blend); });
}

int EntityColor(TEntity* ent, float r, float g, float b) {
  return Command(ent, [&](TEntity& e) { e.EntityColor(r, g, b); });
}

int EntityFX(TEntity* ent, int fx) {
  return Command(ent, [&](TEntity& e) { e.EntityFX(fx); });
}

int EntityOrder(TEntity* ent, int order) {
  return Command(ent, [&](TEntity& e) { e.EntityOrder(order); });
}

// Only ent is checked; parent goes to the member as given, so passing none reaches EntityParent,
// which the header says detaches the entity.
int EntityParent(TEntity* ent, TEntity* parent, int global) {
  return Command(ent, [&](TEntity& e) { e.EntityParent(parent, global); });
}

int EntityShininess(TEntity* ent, float s) {
  return Command(ent, [&](TEntity& e) { e.EntityShininess(s); });
}

// texture, frame and index reach the member unchecked; only ent decides whether anything happens.
int EntityTexture(TEntity* ent, TTexture* texture, int frame, int index) {
  return Command(ent, [&](TEntity& e) { e.EntityTexture(texture, frame, index); });
}

// The lambda captures nothing because FreeEntity takes no arguments. After this returns, the
// caller's ent and any pointers to its descendants refer to deleted entities.
int FreeEntity(TEntity* ent) {
  return Command(ent, [](TEntity& e) { e.FreeEntity(); });
}

int HideEntity(TEntity* ent) {
  return Command(ent, [](TEntity& e) { e.HideEntity(); });
}

// The member's result is converted to this int. With no entity, Query's zero makes a missing
// entity read as not hidden.
int Hidden(TEntity* ent) {
  return Query(ent, [](TEntity& e) { return e.Hidden(); });
}

int MeshCullRadius(TEntity* ent, float radius) {
  return Command(ent, [&](TEntity& e) { e.MeshCullRadius(radius); });
}

int MoveEntity(TEntity* ent, float x, float y, float z) {
  return Command(ent, [&](TEntity& e) { e.MoveEntity(x, y, z); });
}

int NameEntity(TEntity* ent, const std::string& name) {
  return Command(ent, [&](TEntity& e) { e.NameEntity(name); });
}

int PaintEntity(TEntity* ent, TBrush* brush) {
  return Command(ent, [&](TEntity& e) { e.PaintEntity(brush); });
}

// target goes through as given; only ent is checked here.
int PointEntity(TEntity* ent, TEntity* target, float roll) {
  return Command(ent, [&](TEntity& e) { e.PointEntity(target, roll); });
}

int PositionEntity(TEntity* ent, float x, float y, float z, int global) {
  return Command(ent, [&](TEntity& e) { e.PositionEntity(x, y, z, global); });
}

int RotateEntity(TEntity* ent, float pitch, float yaw, float roll, int global) {
  return Command(ent, [&](TEntity& e) { e.RotateEntity(pitch, yaw, roll, global); });
}

int ScaleEntity(TEntity* ent, float x, float y, float z, int global) {
  return Command(ent, [&](TEntity& e) { e.ScaleEntity(x, y, z, global); });
}

int ShowEntity(TEntity* ent) {
  return Command(ent, [](TEntity& e) { e.ShowEntity(); });
}

int TranslateEntity(TEntity* ent, float x, float y, float z, int global) {
  return Command(ent, [&](TEntity& e) { e.TranslateEntity(x, y, z, global); });
}

int TurnEntity(TEntity* ent, float pitch, float yaw, float roll, int global) {
  return Command(ent, [&](TEntity& e) { e.TurnEntity(pitch, yaw, roll, global); });
}

// The explicit return type fixes Query's result type as TEntity*, so the no-entity case yields a
// null TEntity* that matches this function's return type.
TEntity* CopyEntity(TEntity* ent, TEntity* parent) {
  return Query(ent, [&](TEntity& e) -> TEntity* { return e.CopyEntity(parent); });
}

int CountChildren(TEntity* ent) {
  return Query(ent, [](TEntity& e) { return e.CountChildren(); });
}

// The pointer and start go straight to a static member with no Forwarding check. For example,
// start 5 on an entity with 3 descendants gives 8.
int CountAllChildren(TEntity* ent, int start) { return TEntity::CountAllChildren(ent, start); }

// The operation counts through the descendants in a counter its caller provides, so that it can
// recurse; a search from the receiver starts that count at 0.
TEntity* GetChildFromAll(TEntity* ent, int number) {
  // Worked example: for a root with children A (which has child A1) and B, number 3 gives B,
  // because depth-first order counting from 1 is A, A1, B.
  return Query(ent, [&](TEntity& e) {
    // A fresh local counter for each call keeps one search's count from carrying into the next.
    int counter = 0;
    return e.GetChildFromAll(number, counter, nullptr);
  });
}

float DeltaPitch(TEntity* ent, TEntity* target) {
  return Query(ent, [&](TEntity& e) { return e.DeltaPitch(target); });
}

float DeltaYaw(TEntity* ent, TEntity* target) {
  return Query(ent, [&](TEntity& e) { return e.DeltaYaw(target); });
}

// A string query: with no entity, Query's value-initialised result is the empty string.
std::string EntityClass(TEntity* ent) {
  return Query(ent, [](TEntity& e) { return e.EntityClass(); });
}

float EntityDistance(TEntity* ent, TEntity* other) {
  return Query(ent, [&](TEntity& e) { return e.EntityDistance(other); });
}

// other is passed unchecked; only ent is tested for none.
float EntityDistanceSquared(TEntity* ent, TEntity* other) {
  return Query(ent, [&](TEntity& e) { return e.EntityDistanceSquared(other); });
}

std::string EntityName(TEntity* ent) {
  return Query(ent, [](TEntity& e) { return e.EntityName(); });
}

// global is forwarded as the int it arrives as; its meaning (1 world, 0 parent) belongs to the
// member.
float EntityPitch(TEntity* ent, int global) {
  return Query(ent, [&](TEntity& e) { return e.EntityPitch(global); });
}

float EntityRoll(TEntity* ent, int global) {
  return Query(ent, [&](TEntity& e) { return e.EntityRoll(global); });
}

float EntityScaleX(TEntity* ent, int global) {
  return Query(ent, [&](TEntity& e) { return e.EntityScaleX(global); });
}

float EntityScaleY(TEntity* ent, int global) {
  return Query(ent, [&](TEntity& e) { return e.EntityScaleY(global); });
}

float EntityScaleZ(TEntity* ent, int global) {
  return Query(ent, [&](TEntity& e) { return e.EntityScaleZ(global); });
}

float EntityX(TEntity* ent, int global) {
  return Query(ent, [&](TEntity& e) { return e.EntityX(global); });
}

float EntityY(TEntity* ent, int global) {
  return Query(ent, [&](TEntity& e) { return e.EntityY(global); });
}

float EntityYaw(TEntity* ent, int global) {
  return Query(ent, [&](TEntity& e) { return e.EntityYaw(global); });
}

float EntityZ(TEntity* ent, int global) {
  return Query(ent, [&](TEntity& e) { return e.EntityZ(global); });
}

TEntity* FindChild(TEntity* ent, const std::string& name) {
  return Query(ent, [&](TEntity& e) { return e.FindChild(name); });
}

TEntity* GetChild(TEntity* ent, int n) {
  return Query(ent, [&](TEntity& e) { return e.GetChild(n); });
}

// i and j go to the member as given; this wrapper does no range check.
float GetMatElement(TEntity* ent, int i, int j) {
  return Query(ent, [&](TEntity& e) { return e.GetMatElement(i, j); });
}

TEntity* GetParent(TEntity* ent) {
  return Query(ent, [](TEntity& e) { return e.GetParent(); });
}

// No receiver is needed, so this calls the static creator directly, and parent may be none.
TPivot* CreatePivot(TEntity* parent) { return TPivot::CreatePivot(parent); }

// The transform's result is kept by TEntity for TFormedX, TFormedY and TFormedZ; this wrapper
// itself returns 0.
int TFormNormal(float x, float y, float z, TEntity* src, TEntity* dest) {
  TEntity::TFormNormal(x, y, z, src, dest);
  return 0;
}

int TFormPoint(float x, float y, float z, TEntity* src, TEntity* dest) {
  TEntity::TFormPoint(x, y, z, src, dest);
  return 0;
}

int TFormVector(float x, float y, float z, TEntity* src, TEntity* dest) {
  TEntity::TFormVector(x, y, z, src, dest);
  return 0;
}

// Each of these three reads the stored result of the latest TForm call, so a new transform
// replaces what they return.
float TFormedX() { return TEntity::TFormedX(); }

float TFormedY() { return TEntity::TFormedY(); }

float TFormedZ() { return TEntity::TFormedZ(); }
