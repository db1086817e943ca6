/*
 * Finds the first pickable entity along a segment and keeps what it found in static fields, which
 * the Picked getters read back. CameraPick, EntityPick and LinePick each turn their input into two
 * world points and hand them to Pick. Pick resets the result with Miss, sweeps every entity of
 * pick_list and writes the contact on a hit. EntityVisible runs Pick but puts every result back
 * afterwards, and ClearPickList and ForgetEntity keep picked_ent and picked_surf from naming a
 * freed entity.
 */
#include "engine/collision/TPick.h"

#include <vector>

#include "engine/api/CollisionFunctions.h"
#include "engine/api/PickFunctions.h"
#include "engine/collision/HitRecord.h"
#include "engine/collision/SweepTest.h"
#include "engine/geometry/TMesh.h"
#include "engine/render/TCamera.h"
#include "engine/render/TGlobal.h"

LinkedList<TEntity> TPick::pick_list;
float TPick::picked_x = 0.0f;
float TPick::picked_y = 0.0f;
float TPick::picked_z = 0.0f;
float TPick::picked_nx = 0.0f;
float TPick::picked_ny = 0.0f;
float TPick::picked_nz = 0.0f;
float TPick::picked_time = 0.0f;
TEntity* TPick::picked_ent = nullptr;
TSurface* TPick::picked_surf = nullptr;
int TPick::picked_tri = 0;
const TEntity* TPick::surf_owner = nullptr;

namespace {

// What a miss leaves: no entity, and the time at the end of the segment.
TEntity* Miss() {
  // Only the entity and the time are reset; the point, normal, surface and triangle keep the last
  // hit's values.
  TPick::picked_ent = nullptr;
  TPick::picked_time = 1.0f;
  return nullptr;
}

}  // namespace

TEntity* TPick::CameraPick(TCamera* camera, float x, float y) {
  if (camera == nullptr) return Miss();
  // Window y counts down from the top, while the unprojection counts up from the bottom: with a
  // 600-pixel-high window, y = 100 becomes 500.
  const float window_y = static_cast<float>(TGlobal::graphics_height) - y;
  float near_x = 0, near_y = 0, near_z = 0, far_x = 0, far_y = 0, far_z = 0;
  if (!camera->UnprojectPoint(x, window_y, 0.0f, near_x, near_y, near_z) ||
      !camera->UnprojectPoint(x, window_y, 1.0f, far_x, far_y, far_z)) {
    return Miss();
  }
  return Pick(near_x, near_y, near_z, far_x, far_y, far_z, 0.0f);
}

TEntity* TPick::EntityPick(TEntity* entity, float range) {
  if (entity == nullptr) return Miss();
  // The entity's origin and the point range units along its local +z, both taken into the world;
  // the first result is saved before the second call overwrites tformed_x/y/z.
  TEntity::TFormPoint(0.0f, 0.0f, 0.0f, entity, nullptr);
  const float ax = TEntity::tformed_x, ay = TEntity::tformed_y, az = TEntity::tformed_z;
  TEntity::TFormPoint(0.0f, 0.0f, range, entity, nullptr);
  return Pick(ax, ay, az, TEntity::tformed_x, TEntity::tformed_y, TEntity::tformed_z, 0.0f);
}

TEntity* TPick::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return Pick(x, y, z, x + dx, y + dy, z + dz, radius);
}

int TPick::EntityVisible(TEntity* source, TEntity* destination) {
  if (source == nullptr || destination == nullptr) return 0;
  // Pick overwrites every result, so each one is saved here and restored below.
  const float x = picked_x, y = picked_y, z = picked_z;
  const float nx = picked_nx, ny = picked_ny, nz = picked_nz, time = picked_time;
  TEntity* const ent = picked_ent;
  TSurface* const surf = picked_surf;
  const TEntity* const owner = surf_owner;
  const int tri = picked_tri;

  const TEntity* hit = Pick(source->EntityX(1), source->EntityY(1), source->EntityZ(1),
                            destination->EntityX(1), destination->EntityY(1),
                            destination->EntityZ(1), 0.0f);

  picked_x = x, picked_y = y, picked_z = z;
  picked_nx = nx, picked_ny = ny, picked_nz = nz, picked_time = time;
  picked_ent = ent;
  picked_surf = surf;
  surf_owner = owner;
  picked_tri = tri;
  // Hitting the destination itself counts as visible; a destination that is not pickable is never
  // hit, so only a clear segment counts then.
  return (hit == nullptr || hit == destination) ? 1 : 0;
}

float TPick::PickedX() { return picked_x; }
float TPick::PickedY() { return picked_y; }
float TPick::PickedZ() { return picked_z; }
float TPick::PickedNX() { return picked_nx; }
float TPick::PickedNY() { return picked_ny; }
float TPick::PickedNZ() { return picked_nz; }
float TPick::PickedTime() { return picked_time; }
TEntity* TPick::PickedEntity() { return picked_ent; }
TSurface* TPick::PickedSurface() { return picked_surf; }
int TPick::PickedTriangle() { return picked_tri; }

// A pick mode names the sweep test of the collision method of the same number.
static_assert(PICK_SPHERE == COLLISION_SPHERE && PICK_POLYGON == COLLISION_POLYGON && PICK_BOX == COLLISION_BOX);

TEntity* TPick::Pick(float ax, float ay, float az, float bx, float by, float bz, float radius) {
  Miss();
  const TVector origin{ax, ay, az};
  const TVector direction{bx - ax, by - ay, bz - az};
  HitRecord record;
  TEntity* hit = nullptr;
  for (TEntity* entity : pick_list) {
    const int mode = entity->pick_mode;
    if (mode == PICK_NONE || entity->Hidden() == 1) continue;
    SweepTarget target;
    if (!SweepTarget::FromEntity(*entity, mode, target)) continue;
    // record carries over from entity to entity, so hit ends as the last entity for which Detect
    // reported a hit.
    if (SweepTest::Detect(origin, direction, radius, target, mode, record)) hit = entity;
  }
  if (hit == nullptr) return nullptr;

  const TVector normal = record.Normal();
  // The sphere's centre at the hit time, moved by radius against the normal onto the obstacle:
  // from (0,0,0) to (0,0,10) with time 0.5, normal (0,0,-1) and radius 1, the contact is (0,0,6).
  const TVector contact =
      origin.Add(direction.Multiply(record.time)).Subtract(normal.Multiply(radius));
  picked_ent = hit;
  picked_x = contact.x;
  picked_y = contact.y;
  picked_z = contact.z;
  picked_nx = normal.x;
  picked_ny = normal.y;
  picked_nz = normal.z;
  picked_time = record.time;
  const auto* mesh = dynamic_cast<const TMesh*>(hit);
  // Only a mesh has surfaces; for every other entity picked_surf is none.
  picked_surf = mesh != nullptr ? mesh->GetSurface(record.surface) : nullptr;
  // Kept apart from picked_ent because a later miss clears picked_ent but leaves picked_surf.
  surf_owner = hit;
  picked_tri = record.index;
  return hit;
}

int TPick::ClearPickList() {
  // Copied first: EntityPickMode with PICK_NONE takes each entity out of pick_list, which would
  // disturb a walk over that same list.
  const std::vector<TEntity*> members(pick_list.begin(), pick_list.end());
  for (TEntity* entity : members) entity->EntityPickMode(PICK_NONE, entity->obscurer);
  pick_list.clear();
  picked_ent = nullptr;
  picked_surf = nullptr;
  surf_owner = nullptr;
  return 0;
}

void TPick::ForgetEntity(const TEntity* freed) {
  if (picked_ent == freed) picked_ent = nullptr;
  if (surf_owner == freed) {
    picked_surf = nullptr;
    surf_owner = nullptr;
  }
}
