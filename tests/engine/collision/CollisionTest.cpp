#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/engine/collision/CollisionTestSupport.h"

namespace {

constexpr int MOVER = 1;
constexpr int SCENERY = 2;
constexpr float BACK_OFF = 0.001f;  // how far a stop stays in front of the contact

class CollisionTest : public WorldTest {
protected:
  // A sphere of radius 1 of the mover type at (x, y, z), its sweep starting there.
  static TPivot* Mover(float x, float y, float z) {
    TPivot* mover = CreatePivot(nullptr);
    PositionEntity(mover, x, y, z, 0);
    EntityType(mover, MOVER, 0);
    return mover;
  }

  static TEntity* Scenery(TEntity* entity) {
    EntityType(entity, SCENERY, 0);
    return entity;
  }

  // Moves the entity by (dx, dy, dz) and runs one world update.
  static void Step(TEntity* entity, float dx, float dy, float dz) {
    TranslateEntity(entity, dx, dy, dz, 1);
    UpdateWorld(1);
  }

  static std::vector<TEntity*> TypeList(int type) {
    LinkedList<TEntity>* list = TCollisionPair::ExistingTypeList(type);
    return list == nullptr ? std::vector<TEntity*>{} : std::vector<TEntity*>(list->begin(), list->end());
  }
};

float Horizontal(float dx, float dz) { return std::sqrt(dx * dx + dz * dz); }

// A new top-level mesh of the one triangle (a, b, c).
TMesh* TriangleMesh(const TVector& a, const TVector& b, const TVector& c) {
  TMesh* mesh = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(mesh, nullptr);
  for (const TVector& p : {a, b, c}) surface->AddVertex(p.x, p.y, p.z, 0, 0, 0);
  surface->AddTriangle(0, 1, 2);
  return mesh;
}

// How far the point (x, y, z) lies from the wall that WallFacingBack(5) makes.
float DistanceToWall(float x, float y, float z) {
  const float dx = x - std::clamp(x, -10.0f, 10.0f), dy = y - std::clamp(y, -10.0f, 10.0f);
  return std::sqrt(dx * dx + dy * dy + (z - 5) * (z - 5));
}

}  // namespace

// A wall, a sphere and a box, each with its front 5 ahead, stop a mover at the contact backed off
// a little, with one impact whose point lies on the obstacle.
TEST_F(CollisionTest, EachMethodStopsTheMoverAtTheObstacle) {
  struct Case {
    int method;
    TEntity* (*make)();
  };
  const Case cases[] = {
      {COLLISION_POLYGON, [] { return static_cast<TEntity*>(WallFacingBack(5)); }},
      {COLLISION_SPHERE, [] {
         TEntity* ball = CreatePivot(nullptr);
         PositionEntity(ball, 0, 0, 7, 0);
         EntityRadius(ball, 2, 0);
         return ball;
       }},
      {COLLISION_BOX, [] {
         TEntity* box = CreatePivot(nullptr);
         PositionEntity(box, 0, 0, 6, 0);
         return box;
       }},
  };
  for (const Case& c : cases) {
    Collisions(MOVER, SCENERY, c.method, RESPONSE_STOP);
    TEntity* obstacle = Scenery(c.make());
    TPivot* mover = Mover(0, 0, 0);
    Step(mover, 0, 0, 10);
    EXPECT_NEAR(EntityZ(mover, 1), 4 - BACK_OFF, 1e-5f) << "method " << c.method;
    EXPECT_FLOAT_EQ(EntityX(mover, 1), 0.0f);
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_EQ(CollisionEntity(mover, 1), obstacle);
    EXPECT_NEAR(CollisionZ(mover, 1), 5.0f, 1e-5f);
    EXPECT_NEAR(CollisionNZ(mover, 1), -1.0f, 1e-5f);
    EXPECT_NEAR(CollisionTime(mover, 1), 0.4f, 1e-5f);
    EXPECT_EQ(CollisionSurface(mover, 1), c.method == 2 ? GetSurface(static_cast<TMesh*>(obstacle), 1) : nullptr);
    // The old position follows: without a move the next update records nothing.
    EXPECT_FLOAT_EQ(mover->old_z, EntityZ(mover, 1));
    UpdateWorld(1);
    EXPECT_EQ(CountCollisions(mover), 0);
    FreeEntity(mover);
    FreeEntity(obstacle);
    ClearCollisions();
  }
}

TEST_F(CollisionTest, ImpactQueriesOutsideTheRangeGiveZeroAndNone) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_STOP);
  Scenery(WallFacingBack(5));
  TPivot* mover = Mover(0, 0, 0);
  Step(mover, 0, 0, 10);
  ASSERT_EQ(CountCollisions(mover), 1);
  for (int i : {0, 2, -1}) {
    EXPECT_EQ(CollisionX(mover, i), 0.0f);
    EXPECT_EQ(CollisionZ(mover, i), 0.0f);
    EXPECT_EQ(CollisionTime(mover, i), 0.0f);
    EXPECT_EQ(CollisionEntity(mover, i), nullptr);
    EXPECT_EQ(CollisionSurface(mover, i), nullptr);
    EXPECT_EQ(CollisionTriangle(mover, i), 0);
  }
  EXPECT_EQ(CountCollisions(nullptr), 0);
}

// A diagonal move into a wall keeps the part along the wall.
TEST_F(CollisionTest, SlidingAlongAWallKeepsTheMotionAlongIt) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE);
  Scenery(WallFacingBack(5));
  TPivot* mover = Mover(0, 0, 0);
  Step(mover, 6, 0, 10);
  EXPECT_NEAR(EntityZ(mover, 1), 4 - BACK_OFF, 1e-4f);
  EXPECT_NEAR(EntityX(mover, 1), 6.0f, 1e-3f);
  EXPECT_EQ(CountCollisions(mover), 1);
}

// Into the corner of two walls at 90 degrees while rising: the mover ends in the corner, having
// slid up along the crease.
TEST_F(CollisionTest, SlidingIntoACornerFollowsTheCrease) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE);
  Scenery(WallFacingBack(5));
  Scenery(QuadMesh({5, -10, -10}, {5, -10, 10}, {5, 10, 10}, {5, 10, -10}));  // x = 5, facing -x
  TPivot* mover = Mover(0, 0, 0);
  Step(mover, 10, 6, 20);
  EXPECT_NEAR(EntityX(mover, 1), 4 - BACK_OFF, 1e-4f);
  EXPECT_NEAR(EntityZ(mover, 1), 4 - BACK_OFF, 1e-4f);
  EXPECT_NEAR(EntityY(mover, 1), 6.0f, 1e-3f);
  EXPECT_EQ(CountCollisions(mover), 2);
}

// A narrowing wedge whose walls meet at less than 90 degrees: the slide off the second wall
// would go behind the first, so the mover follows the line where both meet.
TEST_F(CollisionTest, SlidingIntoAnAcuteWedgeFollowsTheLineWhereTheWallsMeet) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE);
  // Both walls are vertical and meet at x = 0, z = 5; the left one faces mostly +x, the right
  // one mostly -x.
  Scenery(QuadMesh({-10, -10, -15}, {-10, 10, -15}, {0, 10, 5}, {0, -10, 5}));
  Scenery(QuadMesh({0, -10, 5}, {0, 10, 5}, {10, 10, -15}, {10, -10, -15}));
  TPivot* mover = Mover(-1, 0, 0);
  Step(mover, 0, 4, 12);
  const float x = EntityX(mover, 1), y = EntityY(mover, 1), z = EntityZ(mover, 1);
  // In front of both walls by the radius: their planes are 2x - z + 5 = 0 and -2x - z + 5 = 0.
  const float root5 = std::sqrt(5.0f);
  EXPECT_GE((2 * x - z + 5) / root5, 1 - 1e-3f);
  EXPECT_GE((-2 * x - z + 5) / root5, 1 - 1e-3f);
  EXPECT_NEAR(x, 0.0f, 1e-3f);     // on the line where the walls meet
  EXPECT_GT(y, 0.5f);              // having gone up along it
  EXPECT_LE(std::sqrt((x + 1) * (x + 1) + y * y + z * z), std::sqrt(4.0f * 4 + 12 * 12));
  EXPECT_GE(CountCollisions(mover), 2);
}

// A slot just too narrow to slide through: the slide off one wall, which keeps 0.001 off it,
// runs straight into the opposite one (deeper than a graze), so the mover gives up its move.
TEST_F(CollisionTest, ASqueezeBetweenParallelWallsReturnsTheMoverToItsStart) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE);
  const float half = 1.0001f;
  Scenery(QuadMesh({-10, -10, half}, {-10, 10, half}, {20, 10, half}, {20, -10, half}));
  Scenery(QuadMesh({-10, -10, -half}, {20, -10, -half}, {20, 10, -half}, {-10, 10, -half}));
  TPivot* mover = Mover(0, 0, 0);
  Step(mover, 10, 0, 1);
  EXPECT_FLOAT_EQ(EntityX(mover, 1), 0.0f);
  EXPECT_FLOAT_EQ(EntityZ(mover, 1), 0.0f);
  EXPECT_EQ(CountCollisions(mover), 2);
  EXPECT_FLOAT_EQ(mover->old_x, 0.0f);
}

// A 45-degree ramp rising towards +z. Sliding (2) may carry the mover further sideways than it
// moved, down the slope; sliding level (3) never covers more horizontal distance than asked, so
// a mover that drops onto the slope stays where it lands.
TEST_F(CollisionTest, OnARampTheLevelSlideKeepsWithinTheHorizontalTravelAsked) {
  struct Case {
    TVector start, motion;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 10}},    // walking up the ramp
      {{0, 12, 10}, {0, -10, 1}},  // dropping while walking a little
      {{0, 12, 10}, {0, -10, 0}},  // dropping straight down
  };
  for (int response : {RESPONSE_SLIDE, RESPONSE_SLIDE_LEVEL}) {
    Collisions(MOVER, SCENERY, COLLISION_POLYGON, response);
    for (const Case& c : cases) {
      TMesh* ramp = QuadMesh({-10, -1, 2}, {-10, 29, 32}, {10, 29, 32}, {10, -1, 2});
      Scenery(ramp);
      TPivot* mover = Mover(c.start.x, c.start.y, c.start.z);
      Step(mover, c.motion.x, c.motion.y, c.motion.z);
      const float asked = Horizontal(c.motion.x, c.motion.z);
      const float travel = Horizontal(EntityX(mover, 1) - c.start.x, EntityZ(mover, 1) - c.start.z);
      ASSERT_GE(CountCollisions(mover), 1);
      if (response == 3 || c.motion.y == 0) {
        EXPECT_LE(travel, asked + 1e-4f) << "response " << response << ", motion y " << c.motion.y;
      } else {
        EXPECT_GT(travel, asked + 0.5f) << "response " << response << ", motion y " << c.motion.y;
      }
      // Never through the ramp: its plane is y = z - 3.
      EXPECT_GE((EntityY(mover, 1) - EntityZ(mover, 1) + 3) / std::sqrt(2.0f), 1 - 1e-3f);
      FreeEntity(mover);
      FreeEntity(ramp);
    }
  }
}

// Radius (1, 2) makes an ellipsoid twice as tall as wide: it comes to rest with its lowest point
// on the obstacle, whatever the obstacle is; the top of each lies at y = 2.
TEST_F(CollisionTest, AnEllipsoidRestsOnItsVerticalRadiusOnEveryKindOfObstacle) {
  struct Case {
    int method;
    TEntity* (*make)();
  };
  const Case cases[] = {
      {COLLISION_POLYGON, [] { return static_cast<TEntity*>(Floor(2)); }},
      {COLLISION_BOX, [] {
         TEntity* block = CreatePivot(nullptr);  // a box from y = 0 to 2
         EntityBox(block, -5, 0, -5, 10, 2, 10);
         return block;
       }},
      {COLLISION_BOX, [] {
         TEntity* block = CreatePivot(nullptr);  // the scale of a box target is not its own
         ScaleEntity(block, 3, 0.5f, 3, 0);
         EntityBox(block, -5, 0, -5, 10, 2, 10);
         return block;
       }},
      {COLLISION_SPHERE, [] {
         TEntity* ball = CreatePivot(nullptr);  // a sphere of radius 1 around y = 1
         PositionEntity(ball, 0, 1, 0, 0);
         EntityRadius(ball, 1, 0);
         return ball;
       }},
  };
  for (const Case& c : cases) {
    Collisions(MOVER, SCENERY, c.method, RESPONSE_STOP);
    TEntity* obstacle = Scenery(c.make());
    TPivot* mover = Mover(0, 9, 0);
    EntityRadius(mover, 1, 2);
    EXPECT_FLOAT_EQ(mover->radius_y, 2.0f);
    Step(mover, 0, -7, 0);
    // The stop backs off 0.001 in the squeezed world, twice that in the real one.
    EXPECT_NEAR(EntityY(mover, 1), 4 + 2 * BACK_OFF, 1e-4f) << "method " << c.method;
    ASSERT_EQ(CountCollisions(mover), 1) << "method " << c.method;
    EXPECT_NEAR(CollisionY(mover, 1), 2.0f, 1e-4f);
    EXPECT_NEAR(CollisionNY(mover, 1), 1.0f, 1e-5f);
    FreeEntity(mover);
    FreeEntity(obstacle);
    ClearCollisions();
  }
}

// Impact normals are those of the surface in the world, not of the squeezed world the sweep
// works in: a tall mover landing on a 45-degree ramp reports a normal at 45 degrees, and on a
// sphere the normal points from the sphere's centre through the contact's side.
TEST_F(CollisionTest, ImpactNormalsOfEllipsoidsAreNormalsOfTheWorld) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_STOP);
  TMesh* ramp = QuadMesh({-100, -100, -100}, {-100, 100, 100}, {100, 100, 100}, {100, -100, -100});
  Scenery(ramp);  // y = z, facing up and towards -z
  TPivot* mover = Mover(0, 80, 0);
  EntityRadius(mover, 16, 28);
  Step(mover, 0, -80, 0);
  ASSERT_EQ(CountCollisions(mover), 1);
  EXPECT_NEAR(CollisionNX(mover, 1), 0.0f, 1e-5f);
  EXPECT_NEAR(CollisionNY(mover, 1), std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(CollisionNZ(mover, 1), -std::sqrt(0.5f), 1e-4f);
  // The contact point lies on the ramp, and the mover rests on it at the height its ellipsoid
  // touches a 45-degree plane: sqrt(16^2 + 28^2) above the contact's foot along the slope.
  EXPECT_NEAR(CollisionY(mover, 1), CollisionZ(mover, 1), 1e-3f);
  EXPECT_NEAR(EntityY(mover, 1), std::sqrt(16.0f * 16 + 28 * 28), 0.01f);
}

TEST_F(CollisionTest, RulesAreAddedOnceAndReplaced) {
  Collisions(1, 2, COLLISION_POLYGON, RESPONSE_STOP);
  Collisions(1, 3, COLLISION_SPHERE, RESPONSE_STOP);
  Collisions(1, 2, COLLISION_BOX, RESPONSE_SLIDE);
  Collisions(1, 100, COLLISION_SPHERE, RESPONSE_STOP);  // no such type
  ASSERT_EQ(TCollisionPair::pair_list.size(), 2u);
  const TCollisionPair* first = TCollisionPair::pair_list.front();
  EXPECT_EQ(first->des_type, 2);
  EXPECT_EQ(first->col_method, 3);
  EXPECT_EQ(first->response, 2);
  ClearCollisions();
  EXPECT_TRUE(TCollisionPair::pair_list.empty());
}

TEST_F(CollisionTest, EntityTypeMovesTheEntityBetweenTypeListsAndCopiesJoinThem) {
  TPivot* parent = CreatePivot(nullptr);
  TPivot* child = CreatePivot(parent);
  EntityType(parent, 2, 0);
  EntityType(parent, 5, 1);
  EXPECT_EQ(TypeList(2), std::vector<TEntity*>{});
  EXPECT_EQ(TypeList(5), (std::vector<TEntity*>{parent, child}));
  EXPECT_EQ(GetEntityType(child), 5);
  EntityType(child, 5, 0);  // the same type again keeps its place
  EXPECT_EQ(TypeList(5), (std::vector<TEntity*>{parent, child}));
  EntityType(child, 100, 0);  // no such type: nothing changes
  EntityType(child, -1, 0);
  EXPECT_EQ(GetEntityType(child), 5);

  TEntity* copy = CopyEntity(parent, nullptr);
  EXPECT_EQ(GetEntityType(copy), 5);
  EXPECT_EQ(TypeList(5).size(), 4u);
  EntityType(child, 0, 0);
  FreeEntity(copy);
  EXPECT_EQ(TypeList(5), std::vector<TEntity*>{parent});
}

// The old position is set by EntityType and ResetEntity, so a move made before them is never
// swept; an entity that has not moved records nothing even inside an obstacle.
TEST_F(CollisionTest, OnlyMovesSinceTheLastPassOrResetAreSwept) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_STOP);
  Scenery(WallFacingBack(5));
  TPivot* mover = Mover(0, 0, 0);
  PositionEntity(mover, 0, 0, 5, 0);  // inside the wall
  ResetEntity(mover);
  UpdateWorld(1);
  EXPECT_EQ(CountCollisions(mover), 0);
  EXPECT_FLOAT_EQ(EntityZ(mover, 1), 5.0f);

  PositionEntity(mover, 0, 0, 0, 0);
  EntityType(mover, MOVER, 0);
  PositionEntity(mover, 0, 0, 10, 0);
  EntityType(mover, MOVER, 0);
  UpdateWorld(1);
  EXPECT_FLOAT_EQ(EntityZ(mover, 1), 10.0f);

  Step(mover, 0, 0, -10);
  ASSERT_EQ(CountCollisions(mover), 0);  // the back of the wall does not stop it
  Step(mover, 0, 0, 10);
  ASSERT_EQ(CountCollisions(mover), 1);
  ResetEntity(mover);
  EXPECT_EQ(CountCollisions(mover), 0);
  EXPECT_EQ(CollisionEntity(mover, 1), nullptr);
}

// A hidden mover sits the pass out and keeps its old position; hidden obstacles stop nothing.
TEST_F(CollisionTest, HiddenEntitiesTakeNoPart) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_STOP);
  TEntity* wall = Scenery(WallFacingBack(5));
  TPivot* mover = Mover(0, 0, 0);
  HideEntity(wall);
  Step(mover, 0, 0, 10);
  EXPECT_FLOAT_EQ(EntityZ(mover, 1), 10.0f);

  ShowEntity(wall);
  PositionEntity(mover, 0, 0, 0, 0);
  HideEntity(mover);
  UpdateWorld(1);
  EXPECT_FLOAT_EQ(mover->old_z, 10.0f);
  ShowEntity(mover);
  Step(mover, 0, 0, -3);
  // Swept from 10 to -3 through the back of the wall: nothing stops it.
  EXPECT_FLOAT_EQ(EntityZ(mover, 1), -3.0f);
}

// Each side can ask who it met; a freed obstacle is forgotten by the impacts naming it.
TEST_F(CollisionTest, EntityCollidedFindsTheOtherSideAndFreedObstaclesAreForgotten) {
  Collisions(MOVER, SCENERY, COLLISION_SPHERE, RESPONSE_STOP);
  TPivot* ball = CreatePivot(nullptr);
  PositionEntity(ball, 0, 0, 7, 0);
  EntityRadius(ball, 2, 0);
  Scenery(ball);
  TPivot* mover = Mover(0, 0, 0);
  Step(mover, 0, 0, 10);
  ASSERT_EQ(CountCollisions(mover), 1);
  EXPECT_EQ(EntityCollided(mover, SCENERY), ball);
  EXPECT_EQ(EntityCollided(ball, MOVER), mover);
  EXPECT_EQ(EntityCollided(ball, 7), nullptr);
  EXPECT_EQ(EntityCollided(ball, 1000), nullptr);

  FreeEntity(ball);
  EXPECT_EQ(CountCollisions(mover), 1);
  EXPECT_EQ(CollisionEntity(mover, 1), nullptr);
  EXPECT_EQ(EntityCollided(mover, SCENERY), nullptr);
}

// A mover gliding beside a lone wall, its sphere reaching over the wall's plane, is stopped by
// the wall's edge instead of ending inside the wall; pushed at the wall afterwards it stays in
// front.
TEST_F(CollisionTest, AMoverGlidingEdgeOnIntoALoneWallIsStoppedByItsEdge) {
  for (int response : {RESPONSE_STOP, RESPONSE_SLIDE, RESPONSE_SLIDE_LEVEL}) {
    Collisions(MOVER, SCENERY, COLLISION_POLYGON, response);
    TMesh* wall = WallFacingBack(5);
    Scenery(wall);
    TPivot* mover = Mover(-15, 0, 4.5f);
    Step(mover, 10, 0, 0);
    EXPECT_GE(CountCollisions(mover), 1) << response;
    EXPECT_GE(DistanceToWall(EntityX(mover, 1), 0, EntityZ(mover, 1)), 1 - BACK_OFF) << response;
    Step(mover, 0, 0, 10);
    EXPECT_LT(EntityZ(mover, 1), 5.0f) << response;
    FreeEntity(mover);
    FreeEntity(wall);
    ClearCollisions();
  }
}

// Sliding level (3) keeps a mover from sliding sideways down a slope, but not from falling along
// a wall: ten steps of (-1, -6, 0) beside a wall fall the full 60.
TEST_F(CollisionTest, TheLevelSlideFallsAlongAWall) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE_LEVEL);
  Scenery(QuadMesh({0, -200, -50}, {0, 200, -50}, {0, 200, 50}, {0, -200, 50}));  // x = 0, facing +x
  struct Radii {
    float across, up;
  };
  for (const Radii& radii : {Radii{1, 1}, Radii{16, 28}}) {
    TPivot* mover = Mover(radii.across + 2, 0, 0);
    EntityRadius(mover, radii.across, radii.up);
    for (int step = 0; step < 10; ++step) Step(mover, -1, -6, 0);
    EXPECT_NEAR(EntityY(mover, 1), -60.0f, 0.01f) << radii.across;
    EXPECT_NEAR(EntityX(mover, 1), radii.across, 0.01f) << radii.across;
    FreeEntity(mover);
  }
}

// A copy is swept from where it was made, with its typed descendants, not from the origin
// through the wall between.
TEST_F(CollisionTest, ACopyOfAMoverIsSweptFromWhereItIsMade) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_STOP);
  Scenery(WallFacingBack(5));
  TPivot* mover = Mover(0, 0, 10);
  TPivot* child = CreatePivot(mover);
  PositionEntity(child, 0, 0, 1, 0);
  EntityType(child, MOVER, 0);
  TEntity* copy = CopyEntity(mover, nullptr);
  TEntity* copied_child = GetChild(copy, 1);
  Step(copy, 0, 0, 2);
  EXPECT_FLOAT_EQ(EntityZ(copy, 1), 12.0f);
  EXPECT_FLOAT_EQ(EntityZ(copied_child, 1), 13.0f);
  EXPECT_EQ(CountCollisions(copy), 0);
  EXPECT_EQ(CountCollisions(copied_child), 0);
}

// A radius below 0 or not finite is refused: the mover keeps its radii and stops in front of
// the wall, neither passing through nor stopping behind it.
TEST_F(CollisionTest, BadRadiiAreRefused) {
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float INF = std::numeric_limits<float>::infinity();
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_STOP);
  Scenery(WallFacingBack(5));
  TPivot* mover = Mover(0, 0, 0);
  EntityRadius(mover, 2, 0);
  const float bad_radii[][2] = {{NaN, 0}, {-1, 0}, {1, -2}, {1, NaN}, {INF, 0}, {-INF, 1}};
  for (const auto& bad : bad_radii) {
    EntityRadius(mover, bad[0], bad[1]);
    EXPECT_FLOAT_EQ(mover->radius_x, 2.0f) << bad[0] << ", " << bad[1];
    EXPECT_FLOAT_EQ(mover->radius_y, 2.0f) << bad[0] << ", " << bad[1];
  }
  Step(mover, 0, 0, 10);
  EXPECT_NEAR(EntityZ(mover, 1), 3 - BACK_OFF, 1e-4f);
}

// A mover resting 0.0005 inside a floor (rounding puts it there) and gliding on is caught where
// it starts: the contact is not found hundreds of units behind it. LinePick likewise.
TEST_F(CollisionTest, AGlideJustInsideAFloorTouchesItAtTheStart) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE);
  TMesh* floor = QuadMesh({-5000, 0, -5000}, {-5000, 0, 5000}, {5000, 0, 5000}, {5000, 0, -5000});
  Scenery(floor);
  EntityPickMode(floor, PICK_POLYGON, 0);
  const float start_y = 1 - 0.0005f;
  TPivot* mover = Mover(0, start_y, 0);
  Step(mover, 10, -0.0001f, 0);
  ASSERT_EQ(CountCollisions(mover), 1);
  EXPECT_LE(-CollisionTime(mover, 1) * 10, 0.001f + 1e-6f);
  EXPECT_NEAR(CollisionX(mover, 1), 0.0f, 0.01f);
  EXPECT_NEAR(CollisionY(mover, 1), 0.0f, 0.01f);
  EXPECT_NEAR(EntityX(mover, 1), 10.0f, 1e-3f);
  EXPECT_GE(EntityY(mover, 1), 1.0f);

  ASSERT_EQ(LinePick(0, start_y, 0, 10, -0.0001f, 0, 1), floor);
  EXPECT_LE(-PickedTime() * 10, 0.001f + 1e-6f);
  EXPECT_NEAR(PickedX(), 0.0f, 0.01f);
}

// Positions that are not finite, a radius of 0 and moves of zero length leave nothing that is
// not a number behind, and the pass ends.
TEST_F(CollisionTest, BadInputNeverGivesPositionsThatAreNotNumbers) {
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float INF = std::numeric_limits<float>::infinity();
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE);
  Collisions(MOVER, SCENERY + 1, COLLISION_SPHERE, RESPONSE_SLIDE);
  Scenery(WallFacingBack(5));
  TPivot* ball = CreatePivot(nullptr);
  EntityType(ball, SCENERY + 1, 0);
  PositionEntity(ball, 3, 0, 3, 0);

  TPivot* point = Mover(0, 0, 0);
  EntityRadius(point, 0, 0);
  Step(point, 0, 0, 10);
  EXPECT_NEAR(EntityZ(point, 1), 5 - BACK_OFF, 1e-4f);
  Step(point, 0, 0, 0);
  EXPECT_NEAR(EntityZ(point, 1), 5 - BACK_OFF, 1e-4f);

  TPivot* flat = Mover(0, 0, 0);
  EntityRadius(flat, 0, 2);  // no width: swept as a point
  Step(flat, 0, 0, 10);
  EXPECT_TRUE(std::isfinite(EntityZ(flat, 1)));
  EXPECT_LT(EntityZ(flat, 1), 5.0f);

  for (float bad : {NaN, INF, -INF}) {
    TPivot* mover = Mover(0, 0, 0);
    PositionEntity(mover, 0, bad, 10, 0);
    UpdateWorld(1);
    EXPECT_EQ(CountCollisions(mover), 0);
    PositionEntity(mover, 0, 0, 0, 0);
    UpdateWorld(1);
    PositionEntity(mover, 0, 0, 0, 0);
    ResetEntity(mover);
    Step(mover, 0, 0, 10);
    EXPECT_NEAR(EntityZ(mover, 1), 4 - BACK_OFF, 1e-3f) << bad;

    TPivot* odd = Mover(-2, 0, 0);
    EntityRadius(odd, bad, bad);
    Step(odd, 0, 0, 10);
    EXPECT_FALSE(std::isnan(EntityX(odd, 1)) || std::isnan(EntityY(odd, 1)) || std::isnan(EntityZ(odd, 1)))
        << bad;
  }
}

TEST_F(CollisionTest, ProceduralFunctionsGivenNoEntityDoNothing) {
  EXPECT_EQ(EntityType(nullptr, 1, 1), 0);
  EXPECT_EQ(EntityRadius(nullptr, 1, 1), 0);
  EXPECT_EQ(EntityBox(nullptr, 0, 0, 0, 1, 1, 1), 0);
  EXPECT_EQ(ResetEntity(nullptr), 0);
  EXPECT_EQ(EntityPickMode(nullptr, PICK_SPHERE, 0), 0);
  EXPECT_EQ(GetEntityType(nullptr), 0);
  EXPECT_EQ(CollisionNY(nullptr, 1), 0.0f);
  EXPECT_EQ(CollisionEntity(nullptr, 1), nullptr);
  EXPECT_EQ(EntityCollided(nullptr, 1), nullptr);
  EXPECT_EQ(EntityPick(nullptr, 10), nullptr);
  EXPECT_EQ(EntityVisible(nullptr, nullptr), 0);
  EXPECT_TRUE(TPick::pick_list.empty());
}

// A mover dropped centred into a slot exactly its own width passes both walls' top edges exactly
// at its radius: nothing holds it up, so it falls on between the walls, under both responses that
// slide, as it does through a wider slot. The walls face each other across x = 0, their tops at
// y = 0.
TEST_F(CollisionTest, AMoverDroppedCentredIntoASlotItsOwnWidthFallsThrough) {
  for (int response : {RESPONSE_SLIDE, RESPONSE_SLIDE_LEVEL}) {
    for (float half : {16.0f, 17.0f}) {
      Collisions(MOVER, SCENERY, COLLISION_POLYGON, response);
      TEntity* left = Scenery(QuadMesh({-half, -400, -50}, {-half, 0, -50}, {-half, 0, 50}, {-half, -400, 50}));
      TEntity* right = Scenery(QuadMesh({half, -400, -50}, {half, -400, 50}, {half, 0, 50}, {half, 0, -50}));
      TPivot* mover = Mover(0, 100, 0);
      EntityRadius(mover, 16, 28);
      for (int step = 0; step < 20; ++step) Step(mover, 0, -16, 0);
      EXPECT_NEAR(EntityY(mover, 1), 100 - 20 * 16, 1e-3f) << "response " << response << ", slot " << 2 * half;
      EXPECT_FLOAT_EQ(EntityX(mover, 1), 0.0f);
      EXPECT_EQ(CountCollisions(mover), 0);
      FreeEntity(mover);
      FreeEntity(left);
      FreeEntity(right);
      ClearCollisions();
    }
  }
}

// Passing a wall's top edge at exactly its radius is a graze, but not when the mover goes on
// down into the wall's side of the edge, closing in on it: then the edge stops it, however near
// it passes. The mover starts level with the top of a wall 16 away and drops, drifting towards it.
TEST_F(CollisionTest, ASphereGrazingAWallsEdgeIsStillStoppedByTheWallBelow) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE);
  Scenery(QuadMesh({-16, -400, -50}, {-16, 0, -50}, {-16, 0, 50}, {-16, -400, 50}));  // x = -16, facing +x
  TPivot* mover = Mover(0, 0.0001f, 0);
  EntityRadius(mover, 16, 0);
  Step(mover, -0.15f, -20, 0);
  EXPECT_GE(EntityX(mover, 1), -BACK_OFF - 1e-4f);
  EXPECT_NEAR(EntityY(mover, 1), -20.0f, 0.01f);
}

// Places from real levels where a mover fell no further. A wall whose corner lies a hair off (as
// the file has it) leans a hair towards a mover falling beside it at its radius (slimefac). A
// ledge's corner is passed at exactly the radius by a mover falling past it, while the fall
// crosses the ledge's plane beside it, not in front of it (oa_bases3). A mover 0.001 off one wall
// of a corridor its own width walks into its mouth, where the other wall's edge meets the first
// wall at a crease slanted by 0.6 degrees (ctf_compromise). Each falls as it would in the open.
TEST_F(CollisionTest, MoversFallBesideWallsLedgesAndIntoCorridorsTheirOwnWidth) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE_LEVEL);
  TMesh* wall = TriangleMesh({-448, 400, 192}, {-448, 400, 16}, {-448.00003f, 360, 104});
  PositionEntity(wall, -56, 0, -68, 0);  // as the level is placed
  Scenery(wall);
  TMesh* ledge = TriangleMesh({2168, 368, -72}, {2176, 368, -72}, {2176, 368, -80});
  Scenery(ledge);
  for (const TVector& start : {TVector{-520, 404, -20}, TVector{2192, 372, -80}}) {
    TPivot* beside = Mover(start.x, start.y, start.z);
    EntityRadius(beside, 16, 28);
    Step(beside, 0, -16, 0);
    EXPECT_NEAR(EntityY(beside, 1), start.y - 16, 1e-3f) << start.x;
    FreeEntity(beside);
  }
  FreeEntity(wall);
  FreeEntity(ledge);

  TMesh* corridor = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(corridor, nullptr);
  for (const TVector& p : std::initializer_list<TVector>{{-480, 576, 800}, {-480, 832, 896}, {-480, 832, 800},
                                                         {-352, 832, 800}, {-480, 576, 800}, {-480, 832, 800}}) {
    surface->AddVertex(p.x, p.y, p.z, 0, 0, 0);
  }
  surface->AddTriangle(0, 1, 2);
  surface->AddTriangle(3, 4, 5);
  AddQuad(surface, {-600, 500, 768}, {-300, 500, 768}, {-300, 900, 768}, {-600, 900, 768});  // facing +z
  Scenery(corridor);
  TPivot* walker = Mover(-480.24411f, 790.026062f, 784.000977f);
  EntityRadius(walker, 16, 28);
  Step(walker, 8, -6, 0);
  EXPECT_LT(EntityY(walker, 1), 790.026062f - 3);
}

// A grating with a square hole exactly a mover's width, as levels have them: dropped off the
// hole's centre, the sliding mover runs down the hole's edges into the middle, which takes more
// contacts than one pass resolves, and falls through. Each pass keeps what it made of its move.
TEST_F(CollisionTest, AMoverDroppedOntoAHoleItsOwnWidthSlidesIntoItAndFallsThrough) {
  Collisions(MOVER, SCENERY, COLLISION_POLYGON, RESPONSE_SLIDE);
  TMesh* grate = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(grate, nullptr);
  const float h = 16, far = 100, depth = -16;  // the hole spans -16 to 16 in x and z
  for (const auto& [x0, x1, z0, z1] : {std::array<float, 4>{-far, -h, -far, far}, {h, far, -far, far},
                                       {-h, h, -far, -h}, {-h, h, h, far}}) {
    AddQuad(surface, {x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});  // the top, facing up
  }
  AddQuad(surface, {-h, depth, -h}, {-h, 0, -h}, {-h, 0, h}, {-h, depth, h});  // the hole's sides, facing in
  AddQuad(surface, {h, depth, -h}, {h, depth, h}, {h, 0, h}, {h, 0, -h});
  AddQuad(surface, {-h, depth, -h}, {h, depth, -h}, {h, 0, -h}, {-h, 0, -h});
  AddQuad(surface, {-h, depth, h}, {-h, 0, h}, {h, 0, h}, {h, depth, h});
  Scenery(grate);
  TPivot* mover = Mover(8, 100, 8);
  EntityRadius(mover, 16, 28);
  for (int step = 0; step < 20; ++step) Step(mover, 0, -16, 0);
  EXPECT_LT(EntityY(mover, 1), -100.0f);
  EXPECT_NEAR(EntityX(mover, 1), 0.0f, 0.01f);
  EXPECT_NEAR(EntityZ(mover, 1), 0.0f, 0.01f);
}
