#include <gtest/gtest.h>

#include "engine/api/tarvik.h"
#include "tests/engine/collision/CollisionTestSupport.h"
#include "tests/support/MapRun.h"
#include "tools/bspgen/CollisionCourse.h"
#include "tools/collisionwalk/CollisionWalk.h"

// A sphere sliding in every direction and an ellipsoid walking with gravity through generated
// obstacle courses (one-sided strips and thin walls with open edges, creases, ramps, shafts,
// gratings whose gaps are the movers' width): no step crosses a face, ends inside one, goes
// anywhere not finite, or hangs in the air, walking or dropped (onto a grating's gaps too).
// scripts/check-collision-walks runs the same walk, longer, on real levels.
using CollisionWalkTest = WorldTest;

TEST_F(CollisionWalkTest, MoversWalkGeneratedCoursesWithoutFault) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    CollisionCourse::Settings course;
    course.seed = seed;
    MapRun run = MapRun::Load(CollisionCourse::Generate(course).Write());
    ASSERT_EQ(run.error, "") << seed;
    HideEntity(run.ColorMesh());
    CollisionWalk::Settings walk;
    walk.seed = seed;
    walk.steps = 5000;
    const CollisionWalk::Report report = CollisionWalk::Walk(run.BrightMesh(), walk);
    EXPECT_EQ(report.Faults(), 0) << "course " << seed << ": " << report.not_finite << " not finite, "
                                  << report.crossings << " crossings, " << report.overlaps
                                  << " overlaps, " << report.hangs << " hangs";
    for (const std::string& fault : report.faults) ADD_FAILURE() << "course " << seed << ", " << fault;
    // The walk went where the faults are: many contacts, and falls past walls.
    EXPECT_GT(report.contacts, 2500) << seed;
    EXPECT_GT(report.falls, 500) << seed;
    EXPECT_EQ(report.steps, 2 * walk.steps);
  }
}
