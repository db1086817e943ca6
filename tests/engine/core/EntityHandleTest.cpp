#include <gtest/gtest.h>

#include "engine/core/EntityHandle.h"
#include "engine/geometry/TMesh.h"
#include "engine/render/TGlobal.h"
#include "tests/engine/core/EntityTestSupport.h"

using EntityHandleTest = EntityTest;

// However the entity goes (its own FreeEntity, its parent's, the world cleared), the handle
// gives none afterwards and Free does nothing, so no order of freeing frees it twice.
TEST_F(EntityHandleTest, NoticesEveryWayAnEntityIsFreed) {
  enum class Way { ITSELF, PARENT, WORLD, HANDLE };
  for (Way way : {Way::ITSELF, Way::PARENT, Way::WORLD, Way::HANDLE}) {
    SCOPED_TRACE(static_cast<int>(way));
    TPivot* parent = Pivot();
    TMesh* mesh = TMesh::CreateMesh(parent);
    EntityHandle<TMesh> handle(mesh);
    EntityHandle<TMesh> copy = handle;
    ASSERT_EQ(handle.get(), mesh);
    switch (way) {
      case Way::ITSELF: mesh->FreeEntity(); break;
      case Way::PARENT: parent->FreeEntity(); break;
      case Way::WORLD: TGlobal::ClearWorld(1, 1, 1); break;
      case Way::HANDLE: handle.Free(); break;
    }
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    handle.Free();
    copy.Free();
    EXPECT_EQ(TEntity::entity_list.size(), way == Way::ITSELF || way == Way::HANDLE ? 1u : 0u);
    TearDown();
  }
  EXPECT_EQ(EntityHandle<TMesh>().get(), nullptr);
}

// A copy is an entity of its own: freeing it leaves the original's handle alone.
TEST_F(EntityHandleTest, ACopyHasALifetimeOfItsOwn) {
  TMesh* mesh = TMesh::CreateMesh(nullptr);
  EntityHandle<TMesh> handle(mesh);
  TEntity* copy = mesh->CopyEntity(nullptr);
  EntityHandle<TEntity> copy_handle(copy);
  copy->FreeEntity();
  EXPECT_EQ(copy_handle.get(), nullptr);
  EXPECT_EQ(handle.get(), mesh);
}
