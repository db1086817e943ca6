/*
 * Checks how entities join parent and world lists, and what reparenting, hiding, copying and
 * freeing do to a subtree. Every test builds pivots through the EntityTest fixture. Its TearDown
 * frees whatever the global TEntity::entity_list still holds, so each test starts from an empty
 * world and list sizes such as 7 are exact counts. Placement checks read global positions with
 * flag 1 before a change and compare them afterwards within 1e-4.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/TEntity.h"
#include "tests/engine/core/EntityTestSupport.h"

using EntityHierarchy = EntityTest;

namespace {

// Linear search of the global entity list: true while e is still registered there.
bool InWorld(TEntity* e) {
  return std::find(TEntity::entity_list.begin(), TEntity::entity_list.end(), e) !=
         TEntity::entity_list.end();
}

}  // namespace

TEST_F(EntityHierarchy, OrderedInsertionKeepsDescendingOrder) {
  // Orders 0, 5, -1, 5, 0 give 5 (second), 5 (first), 0 (first), 0 (second), -1.
  LinkedList<TEntity> list;
  const int orders[] = {0, 5, -1, 5, 0};
  std::vector<TEntity*> made;
  for (int o : orders) {
    TPivot* e = Pivot();
    e->order = o;
    // EntityListAdd inserts by order, and link is expected to point at the entity's own slot in
    // the list it joined.
    e->EntityListAdd(list);
    EXPECT_EQ(*e->link, e);
    made.push_back(e);
  }
  // Equal orders of 5 end up newest first, while equal orders of 0 keep creation order.
  const std::vector<TEntity*> expected = {made[3], made[1], made[0], made[4], made[2]};
  EXPECT_EQ(std::vector<TEntity*>(list.begin(), list.end()), expected);
}

TEST_F(EntityHierarchy, WorldListRunsInCreationOrderBeforeNegativeOrders) {
  TPivot* a = Pivot();
  TPivot* b = Pivot();
  b->order = -2;  // set directly: nothing re-sorts the world list
  // Creating c after b's order became -2 puts c ahead of b, though b itself was never moved.
  TPivot* c = Pivot();
  EXPECT_EQ(World(), (std::vector<TEntity*>{a, c, b}));
}

TEST_F(EntityHierarchy, ReparentingGloballyKeepsTheWorldPlacement) {
  TPivot* old_parent = Pivot();
  old_parent->PositionEntity(3, 0, 0, 0);
  old_parent->RotateEntity(0, 45, 0, 0);
  TPivot* e = Pivot(old_parent);
  e->PositionEntity(1, 2, 3, 0);
  e->RotateEntity(0, 10, 0, 0);
  TPivot* grandchild = Pivot(e);
  grandchild->PositionEntity(0, 0, 1, 0);
  const Position before = GlobalPosition(e);
  const Position grand_before = GlobalPosition(grandchild);
  const float yaw_before = e->EntityYaw(1);

  TPivot* new_parent = Pivot();
  new_parent->PositionEntity(-5, 4, 2, 0);
  new_parent->RotateEntity(0, -30, 0, 0);
  new_parent->ScaleEntity(2, 2, 2, 0);
  // Flag 1 divides the new parent's move, yaw of -30 and scale of 2 out of e's local values, so e
  // keeps its world position, yaw and a global scale of 1.
  e->EntityParent(new_parent, 1);

  EXPECT_EQ(e->GetParent(), new_parent);
  EXPECT_EQ(old_parent->CountChildren(), 0);
  // Child indices start at 1.
  EXPECT_EQ(new_parent->GetChild(1), e);
  EXPECT_POSITION_NEAR(e, before.x, before.y, before.z);
  EXPECT_NEAR(e->EntityYaw(1), yaw_before, 1e-3f);
  EXPECT_NEAR(e->EntityScaleX(1), 1.0f, 1e-5f);
  // The grandchild's local offset under e is untouched, so it stays where it was in the world as
  // well.
  EXPECT_POSITION_NEAR(grandchild, grand_before.x, grand_before.y, grand_before.z);

  // Moving the new parent now carries the entity along.
  new_parent->TranslateEntity(1, 0, 0, 0);
  // new_parent has no parent, so its local move of 1 along x is also a world move of 1, and e now
  // follows it.
  EXPECT_POSITION_NEAR(e, before.x + 1, before.y, before.z);
}

TEST_F(EntityHierarchy, ReparentingLocallyTurnsWorldValuesIntoOffsets) {
  TPivot* e = Pivot();
  e->PositionEntity(1, 2, 3, 0);
  TPivot* p = Pivot();
  p->PositionEntity(10, 0, 0, 0);
  // Flag 0 keeps e's values 1, 2, 3 as offsets, so under p at x 10 the world position becomes 11,
  // 2, 3.
  e->EntityParent(p, 0);
  // px is compared directly because internal x matches public x, while z is read through EntityZ.
  EXPECT_EQ(e->px, 1.0f);
  EXPECT_EQ(e->EntityZ(0), 3.0f);
  EXPECT_POSITION_NEAR(e, 11, 2, 3);
}

TEST_F(EntityHierarchy, UnparentingKeepsTheWorldPlacementWhateverTheFlag) {
  for (int flag : {0, 1}) {
    TPivot* p = Pivot();
    p->PositionEntity(4, 5, 6, 0);
    p->RotateEntity(0, 90, 0, 0);
    TPivot* e = Pivot(p);
    e->PositionEntity(0, 0, 2, 0);
    const Position before = GlobalPosition(e);
    // Without a parent the local frame is the world frame, so both flag values must fold p's move
    // and yaw of 90 into e's own values.
    e->EntityParent(nullptr, flag);
    EXPECT_EQ(e->GetParent(), nullptr);
    EXPECT_EQ(p->CountChildren(), 0);
    EXPECT_POSITION_NEAR(e, before.x, before.y, before.z);
    EXPECT_NEAR(e->EntityYaw(0), 90.0f, 1e-3f);
  }
}

TEST_F(EntityHierarchy, AnEntityCannotBecomeItsOwnAncestor) {
  TPivot* root = Pivot();
  TPivot* child = Pivot(root);
  TPivot* grandchild = Pivot(child);
  root->PositionEntity(1, 0, 0, 0);
  // grandchild descends from root, so this parenting would close a loop and must leave root
  // unparented with its local x still at 1.
  root->EntityParent(grandchild, 1);
  // An entity named as its own parent is refused in the same way.
  root->EntityParent(root, 0);
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(grandchild->CountChildren(), 0);
  EXPECT_EQ(root->EntityX(0), 1.0f);
  EXPECT_EQ(root->Hidden(), 0);  // the parent walk ends
}

TEST_F(EntityHierarchy, HidingAnAncestorHidesTheSubtree) {
  TPivot* pivot = Pivot();
  TPivot* child = Pivot(pivot);
  TPivot* grandchild = Pivot(child);
  // HideEntity sets only pivot's own hide field, and Hidden() also reports 1 when any ancestor has
  // it set.
  pivot->HideEntity();
  EXPECT_EQ(grandchild->Hidden(), 1);
  EXPECT_EQ(child->hide, 0);
  // Showing the child clears a field it never had set, and the ancestor's hide still applies.
  child->ShowEntity();
  EXPECT_EQ(child->Hidden(), 1);
  pivot->ShowEntity();
  EXPECT_EQ(grandchild->Hidden(), 0);
  // Hiding reaches downwards only, never up to the ancestors.
  grandchild->HideEntity();
  EXPECT_EQ(grandchild->Hidden(), 1);
  EXPECT_EQ(pivot->Hidden(), 0);
}

TEST_F(EntityHierarchy, CopyDuplicatesTheSubtreeWithFreshMatrices) {
  TPivot* holder = Pivot();
  holder->PositionEntity(0, 10, 0, 0);
  TPivot* src = Pivot();
  src->PositionEntity(1, 2, 3, 0);
  src->RotateEntity(0, 90, 0, 0);
  src->ScaleEntity(2, 2, 2, 0);
  src->NameEntity("src");
  src->order = 3;
  // After MeshCullRadius(4), the copy's cull_radius is expected to read -4.
  src->MeshCullRadius(4);
  src->radius_x = 7;
  src->box_d = 9;
  src->HideEntity();
  TPivot* child = Pivot(src);
  child->NameEntity("child");
  // Under the copy's yaw of 90 and scale of 2, this offset of 1 along z becomes 2 along world -x,
  // so x goes from 1 to -1.
  child->PositionEntity(0, 0, 1, 0);
  Pivot(child)->NameEntity("grandchild");

  TEntity* copy = src->CopyEntity(holder);
  EXPECT_NE(copy, src);
  EXPECT_EQ(copy->GetParent(), holder);
  EXPECT_EQ(copy->EntityClass(), "Pivot");
  EXPECT_EQ(copy->EntityName(), "src");
  EXPECT_EQ(copy->hide, 0);  // the copy of a hidden entity is shown
  EXPECT_EQ(copy->order, 3);
  EXPECT_EQ(copy->cull_radius, -4.0f);
  EXPECT_EQ(copy->radius_x, 7.0f);
  EXPECT_EQ(copy->box_d, 9.0f);
  EXPECT_EQ(copy->ry, 90.0f);
  // The copy's local 1, 2, 3 is taken as an offset under holder at y 10, giving 1, 12, 3.
  EXPECT_POSITION_NEAR(copy, 1, 12, 3);

  ASSERT_EQ(copy->CountChildren(), 1);
  TEntity* child_copy = copy->GetChild(1);
  EXPECT_NE(child_copy, child);
  EXPECT_EQ(child_copy->GetParent(), copy);
  EXPECT_EQ(child_copy->EntityName(), "child");
  EXPECT_POSITION_NEAR(child_copy, -1, 12, 3);  // parent's yaw 90 and scale 2
  ASSERT_NE(copy->FindChild("grandchild"), nullptr);
  EXPECT_NE(copy->FindChild("grandchild"), src->FindChild("grandchild"));
  // Seven entities: holder, src, child, grandchild and the three new copies.
  EXPECT_EQ(TEntity::entity_list.size(), 7u);
  // Copying leaves the source's own children where they were.
  EXPECT_EQ(src->CountChildren(), 1);
}

TEST_F(EntityHierarchy, FreeingAParentFreesEveryDescendant) {
  TPivot* keeper = Pivot();
  TPivot* parent = Pivot(keeper);
  TPivot* sibling = Pivot(keeper);
  TPivot* a = Pivot(parent);
  Pivot(a);
  Pivot(a);
  Pivot(parent);
  // keeper, parent, sibling, a, a's two children and parent's second child.
  ASSERT_EQ(TEntity::entity_list.size(), 7u);

  // Freeing parent takes its five-entity subtree out of the world and out of keeper's children,
  // while sibling stays.
  parent->FreeEntity();
  EXPECT_EQ(World(), (std::vector<TEntity*>{keeper, sibling}));
  EXPECT_EQ(keeper->CountChildren(), 1);
  EXPECT_EQ(keeper->GetChild(1), sibling);
  EXPECT_TRUE(InWorld(sibling));
}

TEST_F(EntityHierarchy, FreedEntitiesLeaveEveryList) {
  TPivot* a = Pivot();
  TPivot* b = Pivot();
  TPivot* c = Pivot();
  // Removing an entry from the middle keeps its neighbours in their order.
  b->FreeEntity();
  EXPECT_EQ(World(), (std::vector<TEntity*>{a, c}));
  a->FreeEntity();
  c->FreeEntity();
  EXPECT_TRUE(TEntity::entity_list.empty());
}

// Children leave their parent's list from wherever they stand in it, and the others keep their
// order, whether a child is freed, moved to another parent or back, or freed with its parent.
TEST_F(EntityHierarchy, SiblingsKeepTheirOrderAsChildrenLeaveAndReturn) {
  TPivot* parent = Pivot();
  TPivot* other = Pivot();
  std::vector<TPivot*> c;
  // Six children, c[0] to c[5], all under parent.
  for (int i = 0; i < 6; ++i) c.push_back(Pivot(parent));
  // Collects the children through GetChild, which counts from 1.
  auto children = [](TEntity* e) {
    std::vector<TEntity*> found;
    for (int n = 1; n <= e->CountChildren(); ++n) found.push_back(e->GetChild(n));
    return found;
  };

  // Two children freed, one moved to other and one unparented, leaving only c[1] and c[3], still
  // in their order.
  c[2]->FreeEntity();
  c[4]->EntityParent(other, 0);
  c[0]->EntityParent(nullptr, 1);
  c[5]->FreeEntity();
  EXPECT_EQ(children(parent), (std::vector<TEntity*>{c[1], c[3]}));
  // Children that come back are appended at the end in the order they return, whatever the flag.
  c[4]->EntityParent(parent, 1);
  c[0]->EntityParent(parent, 0);
  EXPECT_EQ(children(parent), (std::vector<TEntity*>{c[1], c[3], c[4], c[0]}));
  EXPECT_EQ(other->CountChildren(), 0);

  // c[3] leaves before its old parent is freed, so it survives under other.
  c[3]->EntityParent(other, 0);
  // The world list keeps other before c[3], its creation order.
  parent->FreeEntity();
  EXPECT_EQ(World(), (std::vector<TEntity*>{other, c[3]}));
  EXPECT_EQ(children(other), (std::vector<TEntity*>{c[3]}));
  EXPECT_EQ(c[3]->GetParent(), other);
}
