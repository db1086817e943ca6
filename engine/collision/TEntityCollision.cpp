// TEntity's collision set-up and impact queries.
#include <cmath>

#include "engine/collision/TCollisionImpact.h"
#include "engine/collision/TCollisionPair.h"
#include "engine/core/TEntity.h"

namespace {

// A field of an impact, or the field type's zero when there is no such impact.
template <typename T>
T Field(const TCollisionImpact* impact, T TCollisionImpact::*field) {
  return impact != nullptr ? impact->*field : T{};
}

}  // namespace

int TEntity::ResetEntity() {
  TCollisionImpact::Clear(this);
  old_x = EntityX(1);
  old_y = EntityY(1);
  old_z = EntityZ(1);
  return 0;
}

int TEntity::EntityRadius(float rx, float ry) {
  // A radius below 0 would stop a mover on the far side of a wall, and one that is not a number
  // would let it through: such a call is refused and both radii stay.
  const auto usable = [](float radius) { return std::isfinite(radius) && radius >= 0.0f; };
  if (!usable(rx) || !usable(ry)) return 0;
  radius_x = rx;
  radius_y = ry != 0.0f ? ry : rx;
  return 0;
}

int TEntity::EntityBox(float x, float y, float z, float w, float h, float d) {
  box_x = x;
  box_y = y;
  box_z = z;
  box_w = w;
  box_h = h;
  box_d = d;
  return 0;
}

int TEntity::EntityType(int type, int recursive) {
  if (type < 0 || type >= TCollisionPair::TYPES) return 0;  // no such type
  if (type == 0) {
    type_place_.Leave();
  } else if (LinkedList<TEntity>* list = TCollisionPair::TypeList(type); type_place_.list != list) {
    type_place_.Join(*list, this);
  }
  collision_type = type;
  old_x = EntityX(1);
  old_y = EntityY(1);
  old_z = EntityZ(1);
  if (recursive == 1) {
    for (TEntity* child : child_list) child->EntityType(type, 1);
  }
  return 0;
}

TEntity* TEntity::EntityCollided(int type) {
  for (const auto& impact : collision) {
    if (impact->ent != nullptr && impact->ent->collision_type == type) return impact->ent;
  }
  LinkedList<TEntity>* list = TCollisionPair::ExistingTypeList(type);
  if (list == nullptr) return nullptr;
  for (TEntity* other : *list) {
    for (const auto& impact : other->collision) {
      if (impact->ent == this) return other;
    }
  }
  return nullptr;
}

int TEntity::CountCollisions() { return no_collisions; }

const TCollisionImpact* TEntity::Impact(int i) const {
  if (i < 1 || i > no_collisions || i > static_cast<int>(collision.size())) return nullptr;
  return collision[static_cast<size_t>(i - 1)].get();
}

float TEntity::CollisionX(int i) { return Field(Impact(i), &TCollisionImpact::x); }

float TEntity::CollisionY(int i) { return Field(Impact(i), &TCollisionImpact::y); }

float TEntity::CollisionZ(int i) { return Field(Impact(i), &TCollisionImpact::z); }

float TEntity::CollisionNX(int i) { return Field(Impact(i), &TCollisionImpact::nx); }

float TEntity::CollisionNY(int i) { return Field(Impact(i), &TCollisionImpact::ny); }

float TEntity::CollisionNZ(int i) { return Field(Impact(i), &TCollisionImpact::nz); }

float TEntity::CollisionTime(int i) { return Field(Impact(i), &TCollisionImpact::time); }

TEntity* TEntity::CollisionEntity(int i) { return Field(Impact(i), &TCollisionImpact::ent); }

TSurface* TEntity::CollisionSurface(int i) { return Field(Impact(i), &TCollisionImpact::surf); }

int TEntity::CollisionTriangle(int i) { return Field(Impact(i), &TCollisionImpact::tri); }

int TEntity::GetEntityType() { return collision_type; }
