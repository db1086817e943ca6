/*
 * Tests line picks, entity picks and line-of-sight checks against pick spheres, boxes and mesh
 * triangles in the world fixture, and the Picked* values each pick leaves behind. The helpers
 * build a pivot with a pick sphere and copy the static TPick::pick_list into a vector, so a test
 * can compare the list in order. The tests follow how EntityPickMode adds, keeps and removes list
 * entries, and how hiding, copying, freeing, ClearPickList and ClearWorld change the list and the
 * held result. They also check which target wins when a line meets two.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/collision/CollisionTestSupport.h"

namespace {

class PickTest : public WorldTest {
protected:
  // Creates the pivot at the world root with the given pick radius in sphere mode. The list checks
  // below show each such pivot joining pick_list after those made before it.
  static TPivot* PickableSphere(float x, float y, float z, float radius) {
    TPivot* pivot = CreatePivot(nullptr);
    PositionEntity(pivot, x, y, z, 0);
    EntityRadius(pivot, radius, 0);
    EntityPickMode(pivot, PICK_SPHERE, 0);
    return pivot;
  }

  // Copied into a vector so that EXPECT_EQ compares the entries in order.
  static std::vector<TEntity*> PickList() { return {TPick::pick_list.begin(), TPick::pick_list.end()}; }
};

}  // namespace

// The contact point lies on the target's surface whatever the radius of the moving sphere.
TEST_F(PickTest, LinePickReportsTheContactOnTheTargetsSurface) {
  TPivot* target = PickableSphere(0, 0, 10, 1);
  struct Case {
    float radius, time;
  };
  // With radius 0 the line meets the sphere's near surface at z = 9, giving 9 / 20 = 0.45. With
  // radius 0.5 the moving sphere touches when its centre reaches 8.5, giving 8.5 / 20 = 0.425, yet
  // PickedZ still reports 9.
  for (const Case& c : {Case{0, 0.45f}, Case{0.5f, 0.425f}}) {
    ASSERT_EQ(LinePick(0, 0, 0, 0, 0, 20, c.radius), target);
    EXPECT_EQ(PickedEntity(), target);
    EXPECT_FLOAT_EQ(PickedTime(), c.time);
    EXPECT_FLOAT_EQ(PickedZ(), 9.0f);
    EXPECT_FLOAT_EQ(PickedX(), 0.0f);
    EXPECT_FLOAT_EQ(PickedNZ(), -1.0f);
    EXPECT_EQ(PickedSurface(), nullptr);
    EXPECT_EQ(PickedTriangle(), 0);
  }
}

TEST_F(PickTest, TheNearerOfTwoWinsWhateverTheirOrder) {
  // Both creation orders are tried, so the winner depends on distance and not on list order. Both
  // pivots are freed at the end of each round, so the next round starts with an empty list.
  for (bool near_first : {true, false}) {
    TPivot* near = nullptr;
    TPivot* far = nullptr;
    if (near_first) {
      near = PickableSphere(0, 0, 5, 1);
      far = PickableSphere(0, 0, 10, 1);
    } else {
      far = PickableSphere(0, 0, 10, 1);
      near = PickableSphere(0, 0, 5, 1);
    }
    EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20, 0), near);
    FreeEntity(near);
    FreeEntity(far);
  }
}

TEST_F(PickTest, HiddenEntitiesAndChildrenOfHiddenOnesAreNeverPicked) {
  TPivot* hidden = PickableSphere(0, 0, 5, 1);
  HideEntity(hidden);
  TPivot* parent = CreatePivot(nullptr);
  // The hidden pivot at 5 and the child at 7 both lie in front of the pivot at 10. Hiding only the
  // parent must also keep the child from being picked.
  TPivot* child = PickableSphere(0, 0, 7, 1);
  EntityParent(child, parent, 1);
  HideEntity(parent);
  TPivot* behind = PickableSphere(0, 0, 10, 1);
  EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20, 0), behind);
  ShowEntity(parent);
  // Showing the parent makes the child at 7 nearest; the pivot hidden directly stays skipped.
  EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20, 0), child);
}

TEST_F(PickTest, AMissClearsTheEntityAndTimeButKeepsTheRest) {
  TPivot* target = PickableSphere(0, 0, 10, 1);
  ASSERT_EQ(LinePick(0, 0, 0, 0, 0, 20, 0), target);
  // A line at x = 5 passes 4 units clear of the sphere's surface. PickedTime returns to 1, but the
  // point and normal of the earlier hit stay.
  EXPECT_EQ(LinePick(5, 0, 0, 0, 0, 20, 0), nullptr);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_FLOAT_EQ(PickedTime(), 1.0f);
  EXPECT_FLOAT_EQ(PickedZ(), 9.0f);
  EXPECT_FLOAT_EQ(PickedNZ(), -1.0f);
}

// Triangles report their surface and index; boxes ignore the entity's scale.
TEST_F(PickTest, PickModesMeshTrianglesAndBoxes) {
  TMesh* wall = WallFacingBack(5);
  TSurface* second = CreateSurface(wall, nullptr);
  AddQuad(second, {-10, -10, 4}, {-10, 10, 4}, {10, 10, 4}, {10, -10, 4});
  EntityPickMode(wall, PICK_POLYGON, 0);
  ASSERT_EQ(LinePick(1, 2, 0, 0, 0, 10, 0), wall);
  EXPECT_EQ(PickedSurface(), second);
  EXPECT_EQ(PickedTriangle(), 0);  // above the diagonal from (-10, -10) to (10, 10)
  EXPECT_FLOAT_EQ(PickedZ(), 4.0f);
  // The point (2, 1) lies below the y = x diagonal, so the quad's other triangle, index 1, is hit.
  ASSERT_EQ(LinePick(2, 1, 0, 0, 0, 10, 0), wall);
  EXPECT_EQ(PickedTriangle(), 1);

  TPivot* box = CreatePivot(nullptr);
  PositionEntity(box, 20, 0, 10, 0);
  ScaleEntity(box, 5, 5, 5, 0);
  // The box spans z from -2 to 2 around z = 10. The scale of 5 is not applied, so the front face
  // sits at 8 and not at 0.
  EntityBox(box, -1, -1, -2, 2, 2, 4);
  EntityPickMode(box, PICK_BOX, 0);
  ASSERT_EQ(LinePick(20, 0, 0, 0, 0, 20, 0), box);
  EXPECT_FLOAT_EQ(PickedZ(), 8.0f);
  EXPECT_FLOAT_EQ(PickedNZ(), -1.0f);
}

TEST_F(PickTest, PickModeKeepsTheListAndSkipsWhatCannotBePicked) {
  TPivot* never = CreatePivot(nullptr);
  // Setting mode 0 on an entity that was never listed adds nothing.
  EntityPickMode(never, PICK_NONE, 1);
  EXPECT_TRUE(PickList().empty());

  // Mode 2 needs triangles: a pivot is listed but every pick passes it by.
  TPivot* pivot = PickableSphere(0, 0, 10, 1);
  TPivot* other = PickableSphere(0, 0, 20, 1);
  EntityPickMode(pivot, PICK_POLYGON, 0);
  EXPECT_EQ(PickList(), (std::vector<TEntity*>{pivot, other}));
  // The pivot at z = 10 is nearer, but with no triangles to test, the one at 20 is returned.
  EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 30, 0), other);
  // Between two non-zero modes it keeps its place.
  EntityPickMode(pivot, PICK_SPHERE, 1);
  EXPECT_EQ(PickList(), (std::vector<TEntity*>{pivot, other}));
  // The third argument of EntityPickMode is stored in obscurer.
  EXPECT_EQ(pivot->obscurer, 1);
  EntityPickMode(pivot, PICK_NONE, 0);
  EXPECT_EQ(PickList(), std::vector<TEntity*>{other});
}

TEST_F(PickTest, CopiesJoinThePickListAndFreedEntitiesLeaveItAndTheResults) {
  TPivot* target = PickableSphere(0, 0, 10, 1);
  // The copy takes over the pick mode and is listed after its original.
  TEntity* copy = CopyEntity(target, nullptr);
  EXPECT_EQ(PickList(), (std::vector<TEntity*>{target, copy}));
  EXPECT_EQ(copy->pick_mode, 1);

  ASSERT_EQ(LinePick(0, 0, 0, 0, 0, 20, 0), copy);  // the later of two equally near
  FreeEntity(copy);
  EXPECT_EQ(PickList(), std::vector<TEntity*>{target});
  // Freeing the entity that was last picked clears PickedEntity.
  EXPECT_EQ(PickedEntity(), nullptr);

  TMesh* wall = WallFacingBack(5);
  EntityPickMode(wall, PICK_POLYGON, 0);
  ASSERT_EQ(LinePick(0, 0, 0, 0, 0, 20, 0), wall);
  FreeEntity(wall);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedSurface(), nullptr);

  // Clearing the list also sets the pick mode of each entity that was on it back to 0.
  TPick::ClearPickList();
  EXPECT_TRUE(PickList().empty());
  EXPECT_EQ(target->pick_mode, 0);
}

TEST_F(PickTest, EntityPickLooksAlongTheEntitysOwnForwardAxis) {
  TPivot* west = PickableSphere(-10, 0, 0, 1);
  PickableSphere(0, 0, 10, 1);
  TPivot* looker = CreatePivot(nullptr);
  // Yaw 90 turns the forward axis to world -x, so the sphere at z = 10 is not on the line.
  RotateEntity(looker, 0, 90, 0, 0);
  EXPECT_EQ(EntityPick(looker, 20), west);
  EXPECT_NEAR(PickedX(), -9.0f, 1e-5f);
  // The sphere's surface lies 9 units away, beyond a range of 5.
  EXPECT_EQ(EntityPick(looker, 5), nullptr);
}

// The line of sight ends at the destination's centre; it leaves no trace in the results.
TEST_F(PickTest, EntityVisibleSeesPastNothingButTheDestination) {
  TPivot* first = PickableSphere(0, 0, 30, 1);
  // This result on first must survive the EntityVisible calls below.
  ASSERT_EQ(LinePick(0, 0, 0, 0, 0, 40, 0), first);

  TPivot* source = CreatePivot(nullptr);
  TPivot* destination = PickableSphere(0, 0, 20, 1);
  EXPECT_EQ(EntityVisible(source, destination), 1);
  TMesh* wall = WallFacingBack(10);
  EntityPickMode(wall, PICK_POLYGON, 0);
  // The wall at z = 10 stands between the source at 0 and the destination at 20.
  EXPECT_EQ(EntityVisible(source, destination), 0);
  EXPECT_EQ(PickedEntity(), first);
  EXPECT_FLOAT_EQ(PickedZ(), 29.0f);
  // Without a source nothing is visible.
  EXPECT_EQ(EntityVisible(nullptr, destination), 0);
}

// Clearing the world leaves no rule, no pickable entity and no picked result behind.
TEST_F(PickTest, ClearWorldForgetsRulesPicksAndThePickedResult) {
  TPivot* target = PickableSphere(0, 0, 10, 1);
  EntityType(target, 2, 0);
  // A collision rule and a picked result are both set, so ClearWorld has each of them to clear.
  Collisions(1, 2, COLLISION_SPHERE, RESPONSE_STOP);
  ASSERT_EQ(LinePick(0, 0, 0, 0, 0, 20, 0), target);
  ClearWorld(1, 0, 0);
  EXPECT_TRUE(TEntity::entity_list.empty());
  EXPECT_TRUE(TPick::pick_list.empty());
  EXPECT_TRUE(TCollisionPair::pair_list.empty());
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedSurface(), nullptr);
}
