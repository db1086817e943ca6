#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/api/CollisionFunctions.h"
#include "engine/collision/SweepTest.h"

namespace {

// A triangle in the plane z = 0 around the origin, facing -z.
const TVector A{-1, -1, 0}, B{0, 2, 0}, C{1, -1, 0};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

void ExpectNormal(const HitRecord& record, float nx, float ny, float nz) {
  EXPECT_NEAR(record.nx, nx, 1e-5f);
  EXPECT_NEAR(record.ny, ny, 1e-5f);
  EXPECT_NEAR(record.nz, nz, 1e-5f);
}

}  // namespace

TEST(SweepTests, RayAndSphereMeetTheFrontOfATriangleOnly) {
  HitRecord ray;
  ASSERT_TRUE(SweepTest::SphereTriangle({0, 0, -5}, {0, 0, 10}, 0, A, B, C, ray));
  EXPECT_FLOAT_EQ(ray.time, 0.5f);
  ExpectNormal(ray, 0, 0, -1);

  HitRecord back;
  EXPECT_FALSE(SweepTest::SphereTriangle({0, 0, -5}, {0, 0, 10}, 0, C, B, A, back));
  EXPECT_FLOAT_EQ(back.time, 1.0f);

  HitRecord sphere;
  ASSERT_TRUE(SweepTest::SphereTriangle({0, 0, -5}, {0, 0, 10}, 1, A, B, C, sphere));
  EXPECT_FLOAT_EQ(sphere.time, 0.4f);
}

TEST(SweepTests, SphereAgainstSphere) {
  HitRecord record;
  ASSERT_TRUE(SweepTest::SphereSphere({0, 0, -5}, {0, 0, 10}, 1, {0, 0, 0}, 1, 1, record));
  EXPECT_FLOAT_EQ(record.time, 0.3f);
  ExpectNormal(record, 0, 0, -1);
  // Passing by at a distance of more than both radii.
  HitRecord miss;
  EXPECT_FALSE(SweepTest::SphereSphere({2.1f, 0, -5}, {0, 0, 10}, 1, {0, 0, 0}, 1, 1, miss));
}

// Passing beside the triangle, the sphere is caught by an edge with a normal across the edge, or
// beyond a corner by the corner itself; a ray passing there misses.
TEST(SweepTests, EdgesAndCornersCatchASphereThatMissesTheFace) {
  // Below the edge C-A (y = -1): the sphere's centre passes at y = -1.6, 0.6 from the edge.
  HitRecord edge;
  ASSERT_TRUE(SweepTest::SphereTriangle({0, -1.6f, -5}, {0, 0, 10}, 1, A, B, C, edge));
  EXPECT_NEAR(edge.time, 0.5f - 0.08f, 1e-5f);  // touches where dz = -sqrt(1 - 0.6^2) = -0.8
  ExpectNormal(edge, 0, -0.6f, -0.8f);
  EXPECT_FALSE(SweepTest::SphereTriangle({0, -1.6f, -5}, {0, 0, 10}, 0, A, B, C, edge));

  // Beyond the corner A, in the direction away from the triangle.
  const TVector away = TVector(-0.6f, -0.6f, 0).Subtract(TVector(0, 0, 0));
  HitRecord corner;
  ASSERT_TRUE(SweepTest::SphereTriangle(A.Add(away).Add({0, 0, -5}), {0, 0, 10}, 1, A, B, C,
                                        corner));
  const float side = std::sqrt(0.72f);  // distance from the corner across the motion
  EXPECT_NEAR(corner.time, 0.5f - std::sqrt(1 - side * side) / 10, 1e-5f);
  ExpectNormal(corner, -0.6f, -0.6f, -std::sqrt(1 - side * side));
}

// A sphere moving along the triangle's plane, or off its front, still meets an edge or a corner
// from in front: one gliding edge-on into a lone face is stopped. From behind, where the
// triangle is open, nothing stops it.
TEST(SweepTests, EdgesAreMetAlongThePlaneAndOffItsFrontButNotFromBehind) {
  // The centre passes at y = 0 and height z over the plane towards the edge A-B, whose line is
  // 3x - y + 2 = 0; it touches the edge when its distance across the plane is sqrt(1 - z^2).
  struct Case {
    float z, dz;
    bool hit;
  };
  for (const Case& c : {Case{-0.5f, 0, true}, Case{-0.5f, -0.2f, true}, Case{0, 0, true},
                        Case{0.5f, 0, false}, Case{-1.5f, 0, false}}) {
    HitRecord record;
    const TVector from{-5, 0, c.z}, motion{10, 0, c.dz};
    EXPECT_EQ(SweepTest::SphereTriangle(from, motion, 1, A, B, C, record), c.hit) << c.z << ", " << c.dz;
    if (!c.hit || c.dz != 0) continue;
    const float touch_x = (-2 - std::sqrt(1 - c.z * c.z) * std::sqrt(10.0f)) / 3;
    EXPECT_NEAR(record.time, (touch_x + 5) / 10, 1e-5f);
    EXPECT_NEAR(record.nz, c.z, 1e-5f);  // the normal leans off the plane as the centre does
    EXPECT_LT(record.nx, 0.0f);
  }
}

TEST(SweepTests, TheRecordKeepsTheEarliestContactAndTakesAnEquallyEarlyOne) {
  HitRecord record;
  ASSERT_TRUE(SweepTest::SphereTriangle({0, 0, -5}, {0, 0, 10}, 0, A, B, C, record));
  // The same triangle a little further on is later: refused.
  const TVector later{0, 0, 1};
  EXPECT_FALSE(SweepTest::SphereTriangle({0, 0, -5}, {0, 0, 10}, 0, A.Add(later), B.Add(later),
                                         C.Add(later), record));
  EXPECT_FLOAT_EQ(record.time, 0.5f);
  // A contact exactly as early replaces the one held.
  record.nx = 7;
  EXPECT_TRUE(SweepTest::SphereTriangle({0, 0, -5}, {0, 0, 10}, 0, A, B, C, record));
  EXPECT_FLOAT_EQ(record.nx, 0.0f);
}

// A sphere that starts touching a plane within rounding is still stopped; one that starts well
// inside it is not. A contact found by running the move backwards is taken no further back than
// BEHIND_START along the move: a sphere gliding just inside a face touches it where it starts,
// not hundreds of units behind.
TEST(SweepTests, ContactsBehindTheStartCountOnlyWithinTheTolerance) {
  struct Case {
    float start_z;
    bool hit;
  };
  for (const Case& c : {Case{-1.0f, true}, Case{-0.9995f, true}, Case{-0.99f, false}}) {
    HitRecord record;
    EXPECT_EQ(SweepTest::SphereTriangle({0, 0, c.start_z}, {0, 0, 1}, 1, A, B, C, record), c.hit)
        << c.start_z;
  }

  const TVector a{-1000, -1000, 0}, b{0, 2000, 0}, c{1000, -1000, 0};
  for (float radius : {1.0f, 0.0f}) {
    const TVector from{0, 0, -radius + 0.0005f};  // 0.0005 inside the plane
    const TVector glide{10, 0, 0.0001f};
    HitRecord record;
    ASSERT_TRUE(SweepTest::SphereTriangle(from, glide, radius, a, b, c, record)) << radius;
    EXPECT_FLOAT_EQ(record.time, HitRecord::Earliest(glide));
    EXPECT_FLOAT_EQ(record.nz, -1.0f);
    // Gliding 0.01 inside, it is let go.
    HitRecord deep;
    EXPECT_FALSE(SweepTest::SphereTriangle({0, 0, -radius + 0.01f}, glide, radius, a, b, c, deep));
  }

  // A corner passed long ago is no contact, however gently the sphere moved off it.
  HitRecord passed;
  EXPECT_FALSE(SweepTest::SphereTriangle({-1, -1.5f, -1.5f}, {0, 10, 0.001f}, 1, A, B, C, passed));
}

TEST(SweepTests, BoxFacesAnswerFromEverySideWithWorldNormals) {
  SweepTarget box;
  box.box_x = box.box_y = box.box_z = -1;
  box.box_w = box.box_h = box.box_d = 2;
  box.transform.position = {0, 0, 10};
  struct Case {
    TVector from, motion, normal;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 20}, {0, 0, -1}},    // minimum z
      {{0, 0, 20}, {0, 0, -20}, {0, 0, 1}},   // maximum z
      {{-10, 0, 10}, {20, 0, 0}, {-1, 0, 0}},  // minimum x
      {{10, 0, 10}, {-20, 0, 0}, {1, 0, 0}},   // maximum x
      {{0, -10, 10}, {0, 20, 0}, {0, -1, 0}},  // minimum y
      {{0, 10, 10}, {0, -20, 0}, {0, 1, 0}},   // maximum y
  };
  for (const Case& c : cases) {
    HitRecord record;
    ASSERT_TRUE(SweepTest::Detect(c.from, c.motion, 0.5f, box, COLLISION_BOX, record));
    EXPECT_FLOAT_EQ(record.time, (10 - 1.5f) / 20);
    ExpectNormal(record, c.normal.x, c.normal.y, c.normal.z);
  }

  // Turned by 90 degrees about y (its x axis now along world -z) and scaled: the box keeps its
  // own size, and its faces' normals turn with it.
  box.transform.x_axis = {0, 0, -3};
  box.transform.z_axis = {3, 0, 0};
  HitRecord turned;
  ASSERT_TRUE(SweepTest::Detect({0, 0, 0}, {0, 0, 20}, 0, box, COLLISION_BOX, turned));
  EXPECT_FLOAT_EQ(turned.time, 9.0f / 20);
  ExpectNormal(turned, 0, 0, -1);
}

// Zero-length motion, zero-area triangles, collapsed boxes and values that are not numbers find
// nothing and leave the record as it was.
TEST(SweepTests, DegenerateInputFindsNothing) {
  SweepTarget flat_box;
  flat_box.box_x = flat_box.box_y = flat_box.box_z = -1;
  flat_box.box_w = flat_box.box_h = flat_box.box_d = 2;
  flat_box.transform.position = {0, 0, 10};
  flat_box.transform.x_axis = {0, 0, 0};

  const TVector from{0, 0, -5}, motion{0, 0, 10};
  HitRecord record;
  EXPECT_FALSE(SweepTest::SphereTriangle(from, {0, 0, 0}, 1, A, B, C, record));
  EXPECT_FALSE(SweepTest::SphereSphere(from, {0, 0, 0}, 1, {0, 0, 0}, 1, 1, record));
  EXPECT_FALSE(SweepTest::SphereTriangle(from, motion, 1, A, A, C, record));  // repeated corner
  EXPECT_FALSE(SweepTest::SphereTriangle(from, motion, 1, A, B, {-0.5f, 0.5f, 0}, record));  // a line
  EXPECT_FALSE(SweepTest::Detect(from, motion, 1, flat_box, COLLISION_BOX, record));
  for (float bad : {NaN, INF, -INF}) {
    EXPECT_FALSE(SweepTest::SphereTriangle({bad, 0, -5}, motion, 1, A, B, C, record));
    EXPECT_FALSE(SweepTest::SphereTriangle(from, {0, 0, bad}, 1, A, B, C, record));
    EXPECT_FALSE(SweepTest::SphereTriangle(from, motion, bad, A, B, C, record));
    EXPECT_FALSE(SweepTest::SphereTriangle(from, motion, 1, {bad, -1, 0}, B, C, record));
    EXPECT_FALSE(SweepTest::SphereSphere(from, {0, 0, bad}, 1, {0, 0, 0}, 1, 1, record));
  }
  EXPECT_FLOAT_EQ(record.time, 1.0f);
  EXPECT_FLOAT_EQ(record.nx, 0.0f);
  EXPECT_FLOAT_EQ(record.ny, 0.0f);
  EXPECT_FLOAT_EQ(record.nz, 0.0f);
}

// A ray through a corner or along an edge shared by several triangles of a closed surface must
// not slip between them through rounding, also far from the origin and on a tilted surface.
TEST(SweepTests, RaysThroughSharedCornersAndEdgesHitOneOfTheTriangles) {
  // A fan of six triangles around the corner (3000, 200, -2000), tilted like hilly ground.
  const TVector centre{3000, 200, -2000};
  auto around = [&](int i) {
    const double angle = i * 3.14159265358979 / 3;
    const float dx = float(128 * std::cos(angle)), dz = float(128 * std::sin(angle));
    return TVector(centre.x + dx, centre.y + 0.3f * dx - 0.2f * dz, centre.z + dz);
  };
  for (const TVector& through : {centre, around(0).Add(centre).Multiply(0.5f)}) {
    const TVector from = through.Add({0, 500, 0});
    const TVector motion{0, -1000, 0};
    HitRecord record;
    bool hit = false;
    for (int i = 0; i < 6; ++i) {
      // Wound so that each faces up.
      if (SweepTest::SphereTriangle(from, motion, 0, centre, around(i + 1), around(i), record)) hit = true;
    }
    EXPECT_TRUE(hit) << through.x << ", " << through.z;
    EXPECT_NEAR(record.time, 0.5f, 1e-5f);
  }
}
