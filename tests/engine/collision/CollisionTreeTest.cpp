#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/collision/CollisionTree.h"
#include "engine/collision/SweepTest.h"
#include "tests/engine/collision/CollisionTestSupport.h"
#include "tests/support/MapRun.h"
#include "tools/bspgen/Landscape.h"

namespace {

class CollisionTreeTest : public WorldTest {
protected:
  static const CollisionTree& TreeOf(TMesh* mesh) {
    mesh->col_tree->TreeCheck(mesh);
    return *mesh->col_tree->c_col_tree;
  }

  // Triangle indices within their surface that a leaf lists.
  static std::set<int> LeafTriangles(const CollisionTree& tree, int node) {
    const CollisionTree::Node& leaf = tree.nodes[static_cast<size_t>(node)];
    std::set<int> indices;
    for (int i = leaf.first; i < leaf.first + leaf.count; ++i) {
      indices.insert(tree.triangles[static_cast<size_t>(tree.listed[static_cast<size_t>(i)])].index);
    }
    return indices;
  }
};

// A mesh of `count` small separate triangles, triangle i with a corner at place(i) and its other
// corners 0.1 further along two of the axes.
template <typename Place>
TMesh* Triangles(int count, Place place, const TVector& step_a, const TVector& step_b) {
  TMesh* mesh = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(mesh, nullptr);
  for (int i = 0; i < count; ++i) {
    const TVector p = place(i);
    for (const TVector& v : {p, p.Add(step_a), p.Add(step_b)}) surface->AddVertex(v.x, v.y, v.z, 0, 0, 0);
    surface->AddTriangle(3 * i, 3 * i + 1, 3 * i + 2);
  }
  return mesh;
}

TVector Lowest(const TVector& a, const TVector& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

TVector Highest(const TVector& a, const TVector& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

TEST_F(CollisionTreeTest, SixteenTrianglesMakeOneLeafAndSeventeenASplitOfEightAndNine) {
  const auto along_x = [](int i) { return TVector(float(i), 0, 0); };
  const CollisionTree& sixteen = TreeOf(Triangles(16, along_x, {0.1f, 0, 0}, {0, 0.1f, 0}));
  ASSERT_EQ(sixteen.nodes.size(), 1u);
  EXPECT_TRUE(sixteen.nodes[0].IsLeaf());
  EXPECT_EQ(sixteen.nodes[0].count, 16);
  EXPECT_EQ(sixteen.leaves, std::vector<int>{0});

  const CollisionTree& seventeen = TreeOf(Triangles(17, along_x, {0.1f, 0, 0}, {0, 0.1f, 0}));
  ASSERT_EQ(seventeen.nodes.size(), 3u);
  EXPECT_FALSE(seventeen.nodes[0].IsLeaf());
  EXPECT_EQ(seventeen.leaves.size(), 2u);
  EXPECT_EQ(LeafTriangles(seventeen, seventeen.nodes[0].left), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(seventeen.nodes[static_cast<size_t>(seventeen.nodes[0].right)].count, 9);
  EXPECT_FLOAT_EQ(seventeen.nodes[0].box.max[0], 16.1f);
}

// Triangle i lies at x = i; its place on the other axes decides the split. The left leaf keeps
// the eight triangles lowest on the split axis.
TEST_F(CollisionTreeTest, TheLongestAxisSplitsWithYWinningTiesAndZBeforeX) {
  const auto shuffled = [](int i) { return float((i * 7) % 17); };  // 0..16 in another order
  // x and y extents equal, z flat: y.
  const CollisionTree& y_tie = TreeOf(Triangles(
      17, [&](int i) { return TVector(float(i), shuffled(i), 0); }, {0.1f, 0, 0}, {0, 0.1f, 0}));
  // x and z extents equal, y flat: z.
  const CollisionTree& z_tie = TreeOf(Triangles(
      17, [&](int i) { return TVector(float(i), 0, shuffled(i)); }, {0.1f, 0, 0}, {0, 0, 0.1f}));

  std::set<int> lowest_shuffled;
  for (int i = 0; i < 17; ++i) {
    if (shuffled(i) < 8) lowest_shuffled.insert(i);
  }
  EXPECT_EQ(LeafTriangles(y_tie, y_tie.nodes[0].left), lowest_shuffled);
  EXPECT_EQ(LeafTriangles(z_tie, z_tie.nodes[0].left), lowest_shuffled);
}

// Vertex numbers run on across surfaces; surface numbers count every surface, also one that
// holds nothing and adds no vertices.
TEST_F(CollisionTreeTest, SurfacesAreNumberedFromOneAndTheirVerticesFollowEachOther) {
  TMesh* mesh = CreateMesh(nullptr);
  AddQuad(CreateSurface(mesh, nullptr), {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
  CreateSurface(mesh, nullptr);
  TSurface* third = CreateSurface(mesh, nullptr);
  AddQuad(third, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1});
  third->AddVertex(5, 5, 5, 0, 0, 0);
  third->AddVertex(6, 6, 6, 0, 0, 0);
  third->AddTriangle(0, 4, 5);

  const CollisionTree& tree = TreeOf(mesh);
  ASSERT_EQ(tree.triangles.size(), 5u);
  EXPECT_EQ(tree.vertices.size(), 10u * 3);
  const CollisionTree::Triangle& last = tree.triangles[4];
  EXPECT_EQ(last.surface, 3);
  EXPECT_EQ(last.index, 2);
  EXPECT_EQ(std::vector<int>(last.corners, last.corners + 3), (std::vector<int>{4, 8, 9}));
  // Positions keep the caller's frame: z forward.
  EXPECT_FLOAT_EQ(tree.Vertex(9).z, 6.0f);
}

TEST_F(CollisionTreeTest, ATriangleNamingAVertexItsSurfaceDoesNotHoldIsLeftOut) {
  TMesh* mesh = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(mesh, nullptr);
  AddQuad(surface, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
  surface->AddTriangle(0, 1, 70);
  const CollisionTree& tree = TreeOf(mesh);
  ASSERT_EQ(tree.triangles.size(), 2u);
  EXPECT_EQ(tree.triangles[1].index, 1);
}

// The tree is kept while nothing changes, and built anew after a mesh operation or a direct edit
// of the surface's vertices or triangles: picks see the geometry as it is now.
TEST_F(CollisionTreeTest, MeshOperationsAndSurfaceEditsRebuildTheTree) {
  TMesh* wall = WallFacingBack(5);
  EntityPickMode(wall, PICK_POLYGON, 0);
  const CollisionTree* first = &TreeOf(wall);
  EXPECT_EQ(&TreeOf(wall), first);
  // (-5, 5) lies in the quad's triangle 0, (5, -5) in its triangle 1.
  ASSERT_EQ(LinePick(-5, 5, 0, 0, 0, 20, 0), wall);
  EXPECT_FLOAT_EQ(PickedZ(), 5.0f);

  TSurface* surface = GetSurface(wall, 1);
  for (int vid = 0; vid < 4; ++vid) surface->VertexCoords(vid, surface->VertexX(vid), surface->VertexY(vid), 8);
  ASSERT_EQ(LinePick(-5, 5, 0, 0, 0, 20, 0), wall);
  EXPECT_FLOAT_EQ(PickedZ(), 8.0f);

  ScaleMesh(wall, 1, 1, 0.5f);
  ASSERT_EQ(LinePick(-5, 5, 0, 0, 0, 20, 0), wall);
  EXPECT_FLOAT_EQ(PickedZ(), 4.0f);
  EXPECT_EQ(PickedTriangle(), 0);

  RemoveTri(surface, 0);
  EXPECT_EQ(LinePick(-5, 5, 0, 0, 0, 20, 0), nullptr);
  ASSERT_EQ(LinePick(5, -5, 0, 0, 0, 20, 0), wall);
  EXPECT_EQ(PickedTriangle(), 0);
  // The last triangle goes through a copy that shares the surface.
  ClearSurface(GetSurface(static_cast<TMesh*>(CopyEntity(wall, nullptr)), 1), 0, 1);
  EXPECT_EQ(LinePick(5, -5, 0, 0, 0, 20, 0), nullptr);
}

// The tree stays in the mesh's frame: wherever the entity goes, a ray that is the same relative
// to the entity finds the same triangle at the same time, and nothing is rebuilt.
TEST_F(CollisionTreeTest, MovingTurningAndScalingTheEntityNeedsNoRebuild) {
  TMesh* mesh = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(mesh, nullptr);
  for (int i = 0; i < 40; ++i) {
    const float x = float(i % 8) - 4, y = float(i / 8) - 2;
    AddQuad(surface, {x, y, 0}, {x, y + 1, 0}, {x + 1, y + 1, 0}, {x + 1, y, 0});
  }
  EntityPickMode(mesh, PICK_POLYGON, 0);
  ASSERT_EQ(LinePick(1.5f, 0.25f, -5, 0, 0, 10, 0), mesh);
  const int triangle = PickedTriangle();
  const CollisionTree* tree = &TreeOf(mesh);

  PositionEntity(mesh, 30, -4, 12, 0);
  RotateEntity(mesh, 20, 75, -30, 0);
  ScaleEntity(mesh, 2, 3, 0.5f, 0);
  TFormPoint(1.5f, 0.25f, -5, mesh, nullptr);
  const float x = TFormedX(), y = TFormedY(), z = TFormedZ();
  TFormVector(0, 0, 10, mesh, nullptr);
  ASSERT_EQ(LinePick(x, y, z, TFormedX(), TFormedY(), TFormedZ(), 0), mesh);
  EXPECT_EQ(PickedTriangle(), triangle);
  EXPECT_NEAR(PickedTime(), 0.5f, 1e-4f);
  EXPECT_EQ(mesh->col_tree->c_col_tree.get(), tree);

  // Spheres swept past the turned and unevenly scaled mesh meet what testing every triangle
  // meets.
  const TargetTransform placed = TargetTransform::FromMatrix(mesh->mat);
  std::mt19937 random(3);
  auto within = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
  int hits = 0;
  for (int sweep = 0; sweep < 300; ++sweep) {
    const TVector from = TVector(within(-20, 20), within(-20, 20), within(-20, 20)).Add({30, -4, 12});
    const TVector motion = TVector(30, -4, 12).Add({within(-8, 8), within(-8, 8), within(-8, 8)}).Subtract(from);
    const float radius = within(0, 3);
    HitRecord every;
    for (int tri = 0; tri < surface->CountTriangles(); ++tri) {
      TVector corners[3];
      for (int c = 0; c < 3; ++c) {
        const int v = surface->TriangleVertex(tri, c);
        corners[c] = placed.ToWorld({surface->VertexX(v), surface->VertexY(v), surface->VertexZ(v)});
      }
      SweepTest::SphereTriangle(from, motion, radius, corners[0], corners[1], corners[2], every);
    }
    const bool picked = LinePick(from.x, from.y, from.z, motion.x, motion.y, motion.z, radius) != nullptr;
    hits += picked ? 1 : 0;
    ASSERT_EQ(picked, every.time < 1) << sweep;
    if (picked) {
      EXPECT_EQ(PickedTime(), every.time) << sweep;
    }
  }
  EXPECT_GT(hits, 50);
}

// More vertices than a 16-bit number can count: the last surface's triangles still name their
// own vertices.
TEST_F(CollisionTreeTest, MeshesBeyondSixteenBitVertexNumbersAreFound) {
  TMesh* mesh = CreateMesh(nullptr);
  for (int s = 0; s < 3; ++s) {
    TSurface* surface = CreateSurface(mesh, nullptr);
    for (int v = 0; v < 20000; ++v) surface->AddVertex(float(v % 100), float(s), 50, 0, 0, 0);
    // One square per surface at its own height, made of the surface's last four vertices.
    const float y = float(s) * 10;
    surface->VertexCoords(19996, 0, y, 0);
    surface->VertexCoords(19997, 0, y + 1, 0);
    surface->VertexCoords(19998, 1, y + 1, 0);
    surface->VertexCoords(19999, 1, y, 0);
    surface->AddTriangle(19996, 19997, 19998);
    surface->AddTriangle(19996, 19998, 19999);
  }
  EntityPickMode(mesh, PICK_POLYGON, 0);
  for (int s = 0; s < 3; ++s) {
    ASSERT_EQ(LinePick(0.75f, float(s) * 10 + 0.25f, -5, 0, 0, 10, 0), mesh) << s;
    EXPECT_EQ(PickedSurface(), GetSurface(mesh, s + 1));
    EXPECT_EQ(PickedTriangle(), 1);
    EXPECT_FLOAT_EQ(PickedTime(), 0.5f);
  }
}

// On a generated level, the tree finds the first hit that testing every triangle finds: the
// same time, and the same triangle unless another lies exactly as near.
TEST_F(CollisionTreeTest, LevelPicksAgreeWithTestingEveryTriangle) {
  MapRun run = MapRun::Load(Landscape::Generate(Landscape::DemoSettings()).Write());
  ASSERT_EQ(run.error, "");
  TMesh* level = run.BrightMesh();
  EntityPickMode(level, PICK_POLYGON, 0);

  struct Triangle {
    TVector a, b, c;
    TSurface* surface;
    int index;
    TVector lo, hi;  // its box
  };
  const TargetTransform placed = TargetTransform::FromMatrix(level->mat);
  std::vector<Triangle> all;
  for (int s = 1; s <= CountSurfaces(level); ++s) {
    TSurface* surface = GetSurface(level, s);
    auto corner = [&](int tri, int c) {
      const int v = surface->TriangleVertex(tri, c);
      return placed.ToWorld({surface->VertexX(v), surface->VertexY(v), surface->VertexZ(v)});
    };
    for (int tri = 0; tri < surface->CountTriangles(); ++tri) {
      Triangle t{corner(tri, 0), corner(tri, 1), corner(tri, 2), surface, tri, {}, {}};
      t.lo = Lowest(Lowest(t.a, t.b), t.c);
      t.hi = Highest(Highest(t.a, t.b), t.c);
      all.push_back(t);
    }
  }
  ASSERT_GT(all.size(), 1000u);

  TVector lo = all[0].lo, hi = all[0].hi;
  for (const Triangle& t : all) {
    lo = Lowest(lo, t.lo);
    hi = Highest(hi, t.hi);
  }
  std::mt19937 random(10);
  auto within = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
  auto point = [&] { return TVector(within(lo.x, hi.x), within(lo.y, hi.y), within(lo.z, hi.z)); };

  int hits = 0;
  for (int ray = 0; ray < 3000; ++ray) {
    // Most rays look down from above the level, the others run between any two points; every
    // tenth is a sphere rather than a ray.
    TVector from = point();
    if (ray % 3 != 0) from.y = hi.y + within(0, 500);
    const TVector motion = point().Subtract(from);
    const float radius = ray % 10 == 0 ? within(1, 40) : 0;

    // Every triangle near enough to the sweep to be reached (the margin more than covers the
    // contacts allowed slightly behind the start).
    const TVector to = from.Add(motion);
    const float reach = radius + 0.01f;
    const TVector sweep_lo = Lowest(from, to).Subtract({reach, reach, reach});
    const TVector sweep_hi = Highest(from, to).Add({reach, reach, reach});
    HitRecord every;
    const Triangle* nearest = nullptr;
    for (const Triangle& t : all) {
      if (t.hi.x < sweep_lo.x || t.hi.y < sweep_lo.y || t.hi.z < sweep_lo.z ||
          t.lo.x > sweep_hi.x || t.lo.y > sweep_hi.y || t.lo.z > sweep_hi.z) {
        continue;
      }
      if (SweepTest::SphereTriangle(from, motion, radius, t.a, t.b, t.c, every)) nearest = &t;
    }
    TEntity* picked = LinePick(from.x, from.y, from.z, motion.x, motion.y, motion.z, radius);
    ASSERT_EQ(picked != nullptr, nearest != nullptr) << "ray " << ray;
    if (nearest == nullptr) continue;
    ++hits;
    ASSERT_EQ(PickedTime(), every.time) << "ray " << ray;
    if (PickedSurface() == nearest->surface && PickedTriangle() == nearest->index) continue;
    const auto same = std::find_if(all.begin(), all.end(), [](const Triangle& t) {
      return t.surface == PickedSurface() && t.index == PickedTriangle();
    });
    ASSERT_NE(same, all.end());
    HitRecord alone;
    ASSERT_TRUE(SweepTest::SphereTriangle(from, motion, radius, same->a, same->b, same->c, alone));
    EXPECT_EQ(alone.time, every.time) << "ray " << ray;
  }
  EXPECT_GT(hits, 1000);
}
