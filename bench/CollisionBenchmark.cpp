// Collision speed on the bright mesh of the large generated level (about 250,000 triangles),
// each figure next to a baseline measured in the same run: the collision tree's build (the first
// one in this process and rebuilds), LinePick through the tree against testing every triangle,
// and one collision-pass step of 100 ellipsoids walking over the level against a plain sweep of
// each ellipsoid's step through the tree.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchTiming.h"
#include "bsp/TBSP.h"
#include "engine/api/tarvik.h"
#include "engine/collision/CollisionTree.h"
#include "engine/collision/SweepTest.h"
#include "platform/Clock.h"
#include "tools/bspgen/Landscape.h"

namespace {

constexpr int RUNS = 9;
constexpr int TREE_RAYS = 20000;
constexpr int BRUTE_RAYS = 100;
constexpr int WALKERS = 100;
constexpr int STEPS = 60;
constexpr int PLAYER = 1;
constexpr int LEVEL = 2;

void PrintRow(const char* what, double value, const char* unit, const char* note = "") {
  std::printf("  %-44s %12.3f %-8s %s\n", what, value, unit, note);
}

struct Ray {
  TVector from, motion;
};

// Picks as a program makes them: most look down onto the level from above it, the others run
// between two points anywhere in its box.
std::vector<Ray> Rays(int count, const TVector& lo, const TVector& hi, std::mt19937& random) {
  auto within = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
  std::vector<Ray> rays;
  for (int i = 0; i < count; ++i) {
    TVector from(within(lo.x, hi.x), within(lo.y, hi.y), within(lo.z, hi.z));
    if (i % 3 != 0) from.y = hi.y + within(0, 500);
    const TVector to(within(lo.x, hi.x), within(lo.y, hi.y), within(lo.z, hi.z));
    rays.push_back({from, to.Subtract(from)});
  }
  return rays;
}

// Every triangle of the mesh in world coordinates, for testing them all.
std::vector<TVector> WorldTriangles(TMesh* mesh) {
  const TargetTransform placed = TargetTransform::FromMatrix(mesh->mat);
  std::vector<TVector> corners;
  for (int s = 1; s <= CountSurfaces(mesh); ++s) {
    TSurface* surface = GetSurface(mesh, s);
    for (int tri = 0; tri < surface->CountTriangles(); ++tri) {
      for (int c = 0; c < 3; ++c) {
        const int v = surface->TriangleVertex(tri, c);
        corners.push_back(placed.ToWorld({surface->VertexX(v), surface->VertexY(v), surface->VertexZ(v)}));
      }
    }
  }
  return corners;
}

size_t TreeBytes(const CollisionTree& tree) {
  return tree.vertices.capacity() * sizeof(float) +
         tree.triangles.capacity() * sizeof(CollisionTree::Triangle) +
         tree.triangle_boxes.capacity() * sizeof(CollisionTree::Box) +
         tree.nodes.capacity() * sizeof(CollisionTree::Node) +
         (tree.listed.capacity() + tree.leaves.capacity()) * sizeof(int);
}

}  // namespace

int main() {
  const auto path = std::filesystem::temp_directory_path() /
                    ("tarvik-collision-" + std::to_string(getpid()) + ".bsp");
  if (!Landscape::Generate(Landscape::LargeSettings()).WriteFile(path.string())) {
    std::fprintf(stderr, "cannot write the large level to %s\n", path.c_str());
    return 1;
  }
  TBSP map;
  map.BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  map.LoadBSP(path.string());
  std::filesystem::remove(path);
  TMesh* level = map.bright_mesh.get();
  EntityPickMode(level, PICK_POLYGON, 0);
  EntityType(level, LEVEL, 0);
  std::printf("\nLarge level's bright mesh: %d triangles in %d surfaces\n", level->CountTriangles(),
              CountSurfaces(level));

  // The tree: the first build is what the first pick of a program pays.
  TColTree& handle = *level->col_tree;
  double start = Clock::Seconds();
  handle.TreeCheck(level);
  const double first_build_ms = (Clock::Seconds() - start) * 1000.0;
  const double rebuild_ms = BenchTiming::MedianMs(
      RUNS, [&] { handle.reset_col_tree = 1; }, [&] { handle.TreeCheck(level); });
  const CollisionTree& tree = *handle.c_col_tree;

  // Rays over the level's box, through the tree and through every triangle.
  const std::vector<TVector> corners = WorldTriangles(level);
  TVector lo = corners[0], hi = corners[0];
  for (const TVector& p : corners) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  std::mt19937 random(7);
  const std::vector<Ray> rays = Rays(TREE_RAYS, lo, hi, random);
  int tree_hits = 0;
  start = Clock::Seconds();
  for (const Ray& r : rays) {
    if (LinePick(r.from.x, r.from.y, r.from.z, r.motion.x, r.motion.y, r.motion.z, 0)) ++tree_hits;
  }
  const double tree_per_second = TREE_RAYS / (Clock::Seconds() - start);

  int brute_hits = 0, disagreements = 0;
  start = Clock::Seconds();
  std::vector<float> brute_times;
  for (int i = 0; i < BRUTE_RAYS; ++i) {
    const Ray& r = rays[static_cast<size_t>(i)];
    HitRecord record;
    bool hit = false;
    for (size_t c = 0; c < corners.size(); c += 3) {
      if (SweepTest::SphereTriangle(r.from, r.motion, 0, corners[c], corners[c + 1], corners[c + 2], record)) hit = true;
    }
    brute_hits += hit ? 1 : 0;
    brute_times.push_back(hit ? record.time : 1.0f);
  }
  const double brute_per_second = BRUTE_RAYS / (Clock::Seconds() - start);
  for (int i = 0; i < BRUTE_RAYS; ++i) {
    const Ray& r = rays[static_cast<size_t>(i)];
    LinePick(r.from.x, r.from.y, r.from.z, r.motion.x, r.motion.y, r.motion.z, 0);
    if (PickedTime() != brute_times[static_cast<size_t>(i)]) ++disagreements;
  }

  // Walkers: ellipsoids standing on the ground all over the level, each stepping forward in its
  // own direction with gravity, swept against the level with the level slide.
  std::vector<TPivot*> walkers;
  auto within = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
  while (static_cast<int>(walkers.size()) < WALKERS) {
    const float x = within(lo.x * 0.9f, hi.x * 0.9f), z = within(lo.z * 0.9f, hi.z * 0.9f);
    if (!LinePick(x, hi.y + 100, z, 0, lo.y - hi.y - 200, 0, 0) || PickedNY() < 0.5f) continue;
    TPivot* walker = CreatePivot(nullptr);
    PositionEntity(walker, x, PickedY() + 30, z, 0);
    RotateEntity(walker, 0, within(-180, 180), 0, 0);
    EntityRadius(walker, 16, 28);
    EntityType(walker, PLAYER, 0);
    walkers.push_back(walker);
  }
  Collisions(PLAYER, LEVEL, COLLISION_POLYGON, RESPONSE_SLIDE_LEVEL);
  auto move_all = [&] {
    for (TPivot* walker : walkers) {
      TurnEntity(walker, 0, within(-5, 5), 0, 0);
      MoveEntity(walker, 0, 0, 8);
      TranslateEntity(walker, 0, -6, 0, 0);
    }
  };
  std::vector<double> step_ms, sweep_ms;
  for (int step = 0; step < STEPS; ++step) {
    move_all();
    // The baseline: one plain sweep of each walker's step through the tree, no response.
    start = Clock::Seconds();
    for (TPivot* w : walkers) {
      LinePick(w->old_x, w->old_y, w->old_z, EntityX(w, 1) - w->old_x, EntityY(w, 1) - w->old_y,
               EntityZ(w, 1) - w->old_z, 16);
    }
    sweep_ms.push_back((Clock::Seconds() - start) * 1000.0);
    start = Clock::Seconds();
    UpdateWorld(1);
    step_ms.push_back((Clock::Seconds() - start) * 1000.0);
  }
  int impacts = 0;
  for (TPivot* walker : walkers) impacts += CountCollisions(walker);

  std::printf("Collision tree (%.1f MB, %zu nodes, %zu leaves):\n",
              static_cast<double>(TreeBytes(tree)) / (1024.0 * 1024.0), tree.nodes.size(), tree.leaves.size());
  PrintRow("first build in this process", first_build_ms, "ms");
  PrintRow("rebuild, median", rebuild_ms, "ms");
  std::printf("LinePick (%d rays through the tree, %d through every triangle):\n", TREE_RAYS, BRUTE_RAYS);
  PrintRow("through the tree", tree_per_second, "rays/s");
  PrintRow("every triangle (baseline)", brute_per_second, "rays/s");
  PrintRow("tree / every triangle", tree_per_second / brute_per_second, "x", "(target: at least 100)");
  std::printf("  %-44s %d of %d rays, %d of %d (%d disagree)\n", "hits (tree, every triangle)",
              tree_hits, TREE_RAYS, brute_hits, BRUTE_RAYS, disagreements);
  std::printf("Collision pass, %d ellipsoids walking, median of %d steps:\n", WALKERS, STEPS);
  PrintRow("one UpdateWorld step", BenchTiming::Median(step_ms), "ms");
  PrintRow("one plain sweep per ellipsoid (baseline)", BenchTiming::Median(sweep_ms), "ms");
  PrintRow("step / plain sweeps", BenchTiming::Median(step_ms) / BenchTiming::Median(sweep_ms), "x");
  std::printf("  %-44s %d\n", "impacts in the last step", impacts);
  return 0;
}
