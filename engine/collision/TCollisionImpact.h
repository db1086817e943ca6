#pragma once

#include <unordered_set>

class TEntity;
class TSurface;

// One contact recorded on a moving entity by the collision pass, oldest first in the entity's
// `collision`. Positions and normals are in the public frame.
//
// An impact names its obstacle. When the obstacle is freed, every impact naming it forgets it
// (ent and surf become none), so the impact queries never hand out a freed entity or surface.
class TCollisionImpact {
public:
  float x = 0.0f, y = 0.0f, z = 0.0f;  // contact point on the obstacle
  float nx = 0.0f, ny = 0.0f, nz = 0.0f;  // contact normal, from the obstacle towards the mover
  float time = 0.0f;  // contact parameter along the sweep step it happened in, 0 to 1
  TEntity* ent = nullptr;    // the obstacle
  TSurface* surf = nullptr;  // the obstacle's surface hit; none unless the obstacle is a mesh
  int tri = 0;               // triangle index within surf; 0 unless the obstacle is a mesh

  // Appends an impact to the mover's `collision` and counts it in `no_collisions`.
  static void Record(TEntity* mover, const TCollisionImpact& impact);
  // Empties the mover's `collision` and sets `no_collisions` to 0.
  static void Clear(TEntity* mover);
  // Makes every impact that names `freed` as its obstacle forget it, and forgets `freed`'s own.
  static void ForgetEntity(TEntity* freed);

private:
  // The entities that hold impacts: ForgetEntity visits only these rather than the whole world.
  static std::unordered_set<TEntity*> holders;
};
