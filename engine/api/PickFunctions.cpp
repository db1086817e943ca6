/*
 * Thin free-function layer over picking: EntityPickMode reaches the entity through
 * Forwarding::Command, and the four picks call TPick's static functions. The Picked getters read
 * results that TPick keeps between calls. So a pick must run before its results are read, and each
 * later pick replaces them.
 */
#include "engine/api/PickFunctions.h"

#include "engine/api/Forwarding.h"
#include "engine/collision/TPick.h"
#include "engine/core/TEntity.h"
#include "engine/render/TCamera.h"

// The lambda captures mode and obscurer by reference and calls the member on the entity Command
// hands it; Command's return value is this function's result.
int EntityPickMode(TEntity* ent, int mode, int obscurer) {
  return Forwarding::Command(ent, [&](TEntity& e) { e.EntityPickMode(mode, obscurer); });
}

TEntity* CameraPick(TCamera* cam, float x, float y) { return TPick::CameraPick(cam, x, y); }

TEntity* EntityPick(TEntity* ent, float range) { return TPick::EntityPick(ent, range); }

int EntityVisible(TEntity* source, TEntity* destination) {
  return TPick::EntityVisible(source, destination);
}

TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}

// Every getter reads the same static TPick state, so the results of one pick are lost once the
// next pick runs.
float PickedX() { return TPick::PickedX(); }
float PickedY() { return TPick::PickedY(); }
float PickedZ() { return TPick::PickedZ(); }
float PickedNX() { return TPick::PickedNX(); }
float PickedNY() { return TPick::PickedNY(); }
float PickedNZ() { return TPick::PickedNZ(); }
float PickedTime() { return TPick::PickedTime(); }
TEntity* PickedEntity() { return TPick::PickedEntity(); }
TSurface* PickedSurface() { return TPick::PickedSurface(); }
int PickedTriangle() { return TPick::PickedTriangle(); }
