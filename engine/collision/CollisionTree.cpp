/*
 * Builds a tree of bounding boxes over a mesh's triangles and walks it for swept-sphere queries.
 * Build has Gather copy positions and triangles out of the surfaces, then works out each
 * triangle's centroid and box. BuildNode then splits the run of `listed` by sorting centroids
 * along the longest axis of the node's box and halving it, until runs of at most LEAF_TRIANGLES
 * remain. Query inverts the mesh transform once and brings the sweep into the mesh's frame as a
 * box and a LocalSweep. It walks the tree with a fixed stack, pruning nodes and triangle boxes
 * before SphereTriangle runs on the corners placed in the world.
 */
#include "engine/collision/CollisionTree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/collision/SweepTest.h"
#include "engine/geometry/TMesh.h"

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
// Deeper than any tree can grow: every level halves its triangles, and there are fewer than
// 2^31 of them.
constexpr int MAX_DEPTH = 64;

// Inverted so that the first Include sets both corners; Overlaps finds such a box meeting nothing,
// since on every axis its min lies above its max.
CollisionTree::Box EmptyBox() { return {{INF, INF, INF}, {-INF, -INF, -INF}}; }

void Include(CollisionTree::Box& box, const TVector& p) {
  const float c[3] = {p.x, p.y, p.z};
  for (int axis = 0; axis < 3; ++axis) {
    box.min[axis] = std::min(box.min[axis], c[axis]);
    box.max[axis] = std::max(box.max[axis], c[axis]);
  }
}

// Ties go to y over both others and to z over x.
int SplitAxis(const CollisionTree::Box& box) {
  const float ex = box.max[0] - box.min[0];
  const float ey = box.max[1] - box.min[1];
  const float ez = box.max[2] - box.min[2];
  // For example, extents (4, 4, 2) pick y, and (4, 1, 4) pick z.
  if (ey >= ex && ey >= ez) return 1;
  if (ez >= ex) return 2;
  return 0;
}

// The sorting key of a centroid coordinate. One that is not a number sorts after all others,
// so that the order stays strict and weak whatever the mesh holds.
float SortKey(float coordinate) { return std::isnan(coordinate) ? INF : coordinate; }

}  // namespace

bool CollisionTree::Box::Overlaps(const Box& other) const {
  for (int axis = 0; axis < 3; ++axis) {
    // The shared interval on each axis; if it is empty on any axis the boxes are apart, and equal
    // ends count as meeting.
    const float lo = min[axis] > other.min[axis] ? min[axis] : other.min[axis];
    const float hi = max[axis] < other.max[axis] ? max[axis] : other.max[axis];
    if (lo > hi) return false;
  }
  return true;
}

std::unique_ptr<CollisionTree> CollisionTree::Build(const TMesh& mesh) {
  auto tree = std::make_unique<CollisionTree>();
  tree->Gather(mesh);
  const int count = static_cast<int>(tree->triangles.size());
  // A mesh without usable triangles keeps no nodes, and Query then returns false at once.
  if (count == 0) return tree;

  Scratch scratch;
  scratch.centroids.reserve(tree->triangles.size());
  tree->triangle_boxes.reserve(tree->triangles.size());
  for (const Triangle& triangle : tree->triangles) {
    const TVector a = tree->Vertex(triangle.corners[0]);
    const TVector b = tree->Vertex(triangle.corners[1]);
    const TVector c = tree->Vertex(triangle.corners[2]);
    const TVector sum = a.Add(b).Add(c).Multiply(CENTROID_WEIGHT);
    // SortKey turns a NaN centroid coordinate into infinity, so the sort in BuildNode always gets
    // a strict weak order.
    scratch.centroids.push_back({SortKey(sum.x), SortKey(sum.y), SortKey(sum.z)});
    Box box = EmptyBox();
    for (const TVector& corner : {a, b, c}) Include(box, corner);
    tree->triangle_boxes.push_back(box);
  }
  tree->listed.resize(tree->triangles.size());
  // `listed` starts as 0, 1, 2, ... and BuildNode reorders it in place, so each node's triangles
  // stay in one run from first to first + count.
  std::iota(tree->listed.begin(), tree->listed.end(), 0);
  tree->BuildNode(0, count, scratch);
  return tree;
}

void CollisionTree::Gather(const TMesh& mesh) {
  // Surfaces are numbered from 1 in list order, and the skipped empty ones are counted too, so a
  // number always matches a surface's place in surf_list.
  int surface_number = 0;
  int offset = 0;
  for (const TSurface* surface : *mesh.surf_list) {
    ++surface_number;
    const int vertex_count = surface->CountVertices();
    const int triangle_count = surface->CountTriangles();
    // A skipped surface adds no vertices and leaves offset alone.
    if (vertex_count < 1 || triangle_count < 1) continue;
    for (int vid = 0; vid < vertex_count; ++vid) {
      vertices.insert(vertices.end(),
                      {surface->VertexX(vid), surface->VertexY(vid), surface->VertexZ(vid)});
    }
    for (int tri = 0; tri < triangle_count; ++tri) {
      const int v0 = surface->TriangleVertex(tri, 0);
      const int v1 = surface->TriangleVertex(tri, 1);
      const int v2 = surface->TriangleVertex(tri, 2);
      // Such a triangle is dropped, but triangle indices still count it, so `index` keeps matching
      // the surface's own numbering.
      if (std::max({v0, v1, v2}) >= vertex_count) continue;
      // offset turns surface-local vertex numbers into numbers in the shared array: after a first
      // surface of 10 vertices, vertex 3 of the second becomes 13.
      triangles.push_back({surface_number, {v0 + offset, v1 + offset, v2 + offset}, tri});
    }
    offset += vertex_count;
  }
}

// Nodes are numbered in the order they are made, a node before its children.
int CollisionTree::BuildNode(int first, int count, Scratch& scratch) {
  // The node is referred to by number, not by reference, because the recursive push_backs below
  // may move the vector.
  const int number = static_cast<int>(nodes.size());
  nodes.push_back({});
  nodes[number].box = BoxOf(first, count);
  if (count <= LEAF_TRIANGLES) {
    nodes[number].first = first;
    nodes[number].count = count;
    leaves.push_back(number);
    return number;
  }

  // The keys are sorted next to their triangles, so the sort reads memory in order.
  const int axis = SplitAxis(nodes[number].box);
  auto& keyed = scratch.keyed;
  keyed.clear();
  for (int i = first; i < first + count; ++i) {
    const int tri = listed[static_cast<size_t>(i)];
    const TVector& c = scratch.centroids[static_cast<size_t>(tri)];
    keyed.emplace_back(axis == 0 ? c.x : axis == 1 ? c.y : c.z, tri);
  }
  // A stable sort keeps triangles with equal keys in their earlier order, so the same mesh always
  // builds the same tree.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = 0; i < count; ++i) listed[static_cast<size_t>(first + i)] = keyed[static_cast<size_t>(i)].second;

  // The split is by count, not by position: 37 triangles become runs of 18 and 19, which keeps the
  // depth near log2 of the count.
  const int left_count = count / 2;
  const int left = BuildNode(first, left_count, scratch);
  const int right = BuildNode(first + left_count, count - left_count, scratch);
  nodes[number].left = left;
  nodes[number].right = right;
  return number;
}

CollisionTree::Box CollisionTree::BoxOf(int first, int count) const {
  Box box = EmptyBox();
  for (int i = first; i < first + count; ++i) {
    // The node box is the union of its triangles' boxes, read through `listed`.
    const Box& part = triangle_boxes[static_cast<size_t>(listed[static_cast<size_t>(i)])];
    for (int axis = 0; axis < 3; ++axis) {
      box.min[axis] = std::min(box.min[axis], part.min[axis]);
      box.max[axis] = std::max(box.max[axis], part.max[axis]);
    }
  }
  return box;
}

TVector CollisionTree::Vertex(int number) const {
  // number counts whole vertices, so vertex 4 starts at float 12.
  const float* p = &vertices[static_cast<size_t>(number) * 3];
  return {p[0], p[1], p[2]};
}

CollisionTree::Box CollisionTree::LocalQueryBox(const TVector& origin, const TVector& direction,
                                                float r, const TargetTransform* to_local) {
  // Without an inverse, a box holding everything, so this test prunes nothing.
  if (to_local == nullptr) return {{-INF, -INF, -INF}, {INF, INF, INF}};
  const TVector end = origin.Add(direction);
  const float lo[3] = {std::min(origin.x, end.x) - r, std::min(origin.y, end.y) - r,
                       std::min(origin.z, end.z) - r};
  const float hi[3] = {std::max(origin.x, end.x) + r, std::max(origin.y, end.y) + r,
                       std::max(origin.z, end.z) + r};
  Box box = EmptyBox();
  for (int corner = 0; corner < 8; ++corner) {
    // Bit 0 picks high x, bit 1 high y and bit 2 high z: corner 5 is (hi x, lo y, hi z). Boxing
    // all eight corners after mapping keeps the rotated world box inside.
    const TVector world{(corner & 1) != 0 ? hi[0] : lo[0], (corner & 2) != 0 ? hi[1] : lo[1],
                        (corner & 4) != 0 ? hi[2] : lo[2]};
    Include(box, to_local->ToWorld(world));
  }
  return box;
}

CollisionTree::LocalSweep::LocalSweep(const TVector& world_origin, const TVector& world_direction,
                                      float r, const TargetTransform* to_local) {
  if (to_local == nullptr) return;
  origin = to_local->ToWorld(world_origin);
  // Rotated only, because a direction must not pick up the translation.
  direction = to_local->RotateToWorld(world_direction);
  const TVector end = world_origin.Add(world_direction);
  const float scale = std::max({std::fabs(world_origin.x), std::fabs(world_origin.y),
                                std::fabs(world_origin.z), std::fabs(end.x), std::fabs(end.y),
                                std::fabs(end.z)});
  // For example, r = 1 with coordinates up to 1000 gives 1 + 0.01 + 0.01 = 1.02.
  const float widened = r + NEAR_MARGIN + ROUNDING_MARGIN * scale;
  // A world sphere is an ellipsoid in a scaled frame; its half-extent along a local axis is the
  // radius times the length of that row of the inverse.
  const TVector rows[3] = {{to_local->x_axis.x, to_local->y_axis.x, to_local->z_axis.x},
                           {to_local->x_axis.y, to_local->y_axis.y, to_local->z_axis.y},
                           {to_local->x_axis.z, to_local->y_axis.z, to_local->z_axis.z}};
  // For example, an inverse that halves y gives reach[1] = 0.5 * widened.
  for (int axis = 0; axis < 3; ++axis) reach[axis] = widened * rows[axis].Length();
  usable = true;
}

bool CollisionTree::LocalSweep::Touches(const Box& box, float latest) const {
  if (!usable) return true;
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  float enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = box.min[axis] - reach[axis], hi = box.max[axis] + reach[axis];
    if (d[axis] == 0.0f) {
      if (o[axis] < lo || o[axis] > hi) return false;
      continue;
    }
    // A slab test: each axis keeps the t at which the segment lies inside the box grown by reach.
    // With o = 0, d = 10, box [5, 6] and reach 1, that is [0.4, 0.7].
    float t_lo = (lo - o[axis]) / d[axis], t_hi = (hi - o[axis]) / d[axis];
    if (t_lo > t_hi) std::swap(t_lo, t_hi);
    if (t_lo > enter) enter = t_lo;
    if (t_hi < leave) leave = t_hi;
    if (enter > leave) return false;
  }
  // Nothing in the box can be met before `enter`; a record holding a contact behind the start
  // prunes nothing.
  return !(latest >= 0.0f && enter > latest);
}

bool CollisionTree::Query(const TVector& origin, const TVector& direction, float r,
                          const TargetTransform& transform, HitRecord& record) const {
  if (nodes.empty()) return false;
  TargetTransform inverse;
  // A transform that cannot be inverted turns off both pruning tests, so every triangle goes to
  // SphereTriangle.
  const TargetTransform* to_local = transform.Inverse(inverse) ? &inverse : nullptr;
  const Box query = LocalQueryBox(origin, direction, r, to_local);
  const LocalSweep sweep(origin, direction, r, to_local);

  bool hit = false;
  int stack[MAX_DEPTH];
  int depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& node = nodes[static_cast<size_t>(stack[--depth])];
    // record.time falls as contacts are found, so later nodes are pruned against the nearest
    // contact so far.
    if (!node.box.Overlaps(query) || !sweep.Touches(node.box, record.time)) continue;
    if (!node.IsLeaf()) {
      stack[depth++] = node.right;  // the left child is taken first
      stack[depth++] = node.left;
      continue;
    }
    for (int i = node.first; i < node.first + node.count; ++i) {
      const auto number = static_cast<size_t>(listed[static_cast<size_t>(i)]);
      const Triangle& triangle = triangles[number];
      const Box& box = triangle_boxes[number];
      if (!box.Overlaps(query) || !sweep.Touches(box, record.time)) continue;
      // The corners are taken into the world by the mesh transform, because the sweep is in world
      // coordinates.
      const TVector a = transform.ToWorld(Vertex(triangle.corners[0]));
      const TVector b = transform.ToWorld(Vertex(triangle.corners[1]));
      const TVector c = transform.ToWorld(Vertex(triangle.corners[2]));
      // A true result is taken as this triangle improving the record, so its surface and index are
      // written next to the time and normal it left there.
      if (SweepTest::SphereTriangle(origin, direction, r, a, b, c, record)) {
        record.surface = triangle.surface;
        record.index = triangle.index;
        hit = true;
      }
    }
  }
  return hit;
}
