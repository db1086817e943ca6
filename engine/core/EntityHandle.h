#pragma once

#include <memory>

#include "engine/core/TEntity.h"

// A reference to an entity that notices when the entity is freed, whoever frees it: FreeEntity
// of the entity or of an ancestor, or ClearWorld. For holders of entities that a program may free
// first, such as a loaded level's meshes: the holder asks get() and frees only what is still
// there, so that no order of freeing frees an entity twice.
//
//   EntityHandle<TMesh> handle(TMesh::CreateMesh(nullptr));
//   ClearWorld(1, 1, 1);
//   handle.get();   // none
//   handle.Free();  // does nothing
template <typename Kind>
class EntityHandle {
public:
  EntityHandle() = default;
  explicit EntityHandle(Kind* entity) : entity(entity) {
    if (entity != nullptr) lifetime = entity->Lifetime();
  }

  // The entity, or none once it was freed (and for a handle of none).
  Kind* get() const { return lifetime.expired() ? nullptr : entity; }
  // Frees the entity unless something else did, and lets go of it.
  void Free() {
    if (Kind* alive = get()) alive->FreeEntity();
    *this = EntityHandle();
  }

private:
  Kind* entity = nullptr;
  std::weak_ptr<const void> lifetime;
};
