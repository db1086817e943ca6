// The collision pass of TCollisionPair: one sweep per entity that has a collision type.
#include <cmath>

#include "engine/collision/SweepState.h"
#include "engine/collision/SweepTest.h"
#include "engine/collision/TCollisionImpact.h"
#include "engine/collision/TCollisionPair.h"
#include "engine/geometry/TMesh.h"

namespace {

bool Finite(const TVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TVector GlobalPosition(TEntity* entity) {
  return {entity->EntityX(1), entity->EntityY(1), entity->EntityZ(1)};
}

// The contact one step of a sweep found, with the rule that found it.
struct Contact {
  HitRecord record;
  TEntity* obstacle = nullptr;
  int response = 0;
};

}  // namespace

int TCollisionPair::UpdateCollisions() {
  for (int type = 0; type < TYPES; ++type) {
    LinkedList<TEntity>* movers = ExistingTypeList(type);
    if (movers == nullptr) continue;
    for (TEntity* mover : *movers) SweepEntity(mover, type);
  }
  return 0;
}

void TCollisionPair::SweepEntity(TEntity* mover, int type) {
  TCollisionImpact::Clear(mover);
  // A hidden entity sits the pass out; its next sweep starts where the last one ended.
  if (mover->Hidden() == 1) return;

  const TVector now = GlobalPosition(mover);
  const TVector before{mover->old_x, mover->old_y, mover->old_z};
  const bool moved = now.x != before.x || now.y != before.y || now.z != before.z;
  SweepState sweep(now, before, mover->radius_x, mover->radius_y);

  // A position that is not finite gives no motion to sweep: the entity stays where it was put.
  bool responded = false;
  while (moved && Finite(now) && Finite(before)) {
    Contact found;
    for (const TCollisionPair* pair : pair_list) {
      if (pair->src_type != type) continue;
      LinkedList<TEntity>* obstacles = ExistingTypeList(pair->des_type);
      if (obstacles == nullptr) continue;
      for (TEntity* obstacle : *obstacles) {
        if (obstacle == mover || obstacle->Hidden() == 1) continue;
        SweepTarget target;
        if (!SweepTarget::FromEntity(*obstacle, pair->col_method, target)) continue;
        target.squeeze = sweep.k;
        if (SweepTest::Detect(sweep.origin, sweep.direction, sweep.radius, target,
                              pair->col_method, found.record)) {
          found.obstacle = obstacle;
          found.response = pair->response;
        }
      }
    }
    if (found.obstacle == nullptr) break;

    TVector contact;
    const bool goes_on = sweep.Respond(found.record, found.response, contact);
    responded = true;
    TCollisionImpact impact;
    impact.x = contact.x;
    impact.y = contact.y;
    impact.z = contact.z;
    const TVector normal = sweep.WorldNormal(found.record.Normal());
    impact.nx = normal.x;
    impact.ny = normal.y;
    impact.nz = normal.z;
    impact.time = found.record.time;
    impact.ent = found.obstacle;
    const auto* mesh = dynamic_cast<const TMesh*>(found.obstacle);
    impact.surf = mesh != nullptr ? mesh->GetSurface(found.record.surface) : nullptr;
    impact.tri = found.record.index;
    TCollisionImpact::Record(mover, impact);
    if (!goes_on) break;
  }

  if (responded) {
    // A slide that overflowed to a value that is not finite is given up like any other.
    TVector end = sweep.FinalPosition();
    if (!Finite(end)) end = sweep.initial_start;
    mover->PositionEntity(end.x, end.y, end.z, 1);
  }
  mover->old_x = mover->EntityX(1);
  mover->old_y = mover->EntityY(1);
  mover->old_z = mover->EntityZ(1);
}
