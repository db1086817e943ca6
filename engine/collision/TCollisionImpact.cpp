/*
 * Stores the impacts recorded on movers and tracks in holders which entities have any, so that
 * freeing an entity can clear it from every impact naming it.
 */
#include "engine/collision/TCollisionImpact.h"

#include <memory>

#include "engine/core/TEntity.h"

std::unordered_set<TEntity*> TCollisionImpact::holders;

void TCollisionImpact::Record(TEntity* mover, const TCollisionImpact& impact) {
  mover->collision.push_back(std::make_shared<TCollisionImpact>(impact));
  mover->no_collisions = static_cast<int>(mover->collision.size());
  holders.insert(mover);
}

void TCollisionImpact::Clear(TEntity* mover) {
  mover->collision.clear();
  mover->no_collisions = 0;
  holders.erase(mover);
}

void TCollisionImpact::ForgetEntity(TEntity* freed) {
  // The freed entity leaves holders before the walk, so only other holders' impacts are scanned
  // for it.
  holders.erase(freed);
  for (TEntity* holder : holders) {
    for (const auto& impact : holder->collision) {
      if (impact->ent != freed) continue;
      impact->ent = nullptr;
      impact->surf = nullptr;
    }
  }
}
