// TEntity's pick operations.
#include "engine/api/PickFunctions.h"
#include "engine/collision/TPick.h"
#include "engine/core/TEntity.h"

TEntity* TEntity::EntityPick(float range) { return TPick::EntityPick(this, range); }

TEntity* TEntity::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}

int TEntity::EntityVisible(TEntity* source, TEntity* destination) {
  return TPick::EntityVisible(source, destination);
}

// Membership follows the list place rather than the old mode, so the list and the field can
// never disagree for long.
int TEntity::EntityPickMode(int mode, int new_obscurer) {
  if (mode == PICK_NONE) {
    pick_place_.Leave();
  } else if (pick_place_.list == nullptr) {
    pick_place_.Join(TPick::pick_list, this);
  }
  pick_mode = mode;
  obscurer = new_obscurer;
  return 0;
}
