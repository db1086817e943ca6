#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/collision/HitRecord.h"
#include "engine/collision/TargetTransform.h"
#include "engine/core/TVector.h"

class TMesh;

// A binary tree of axis-aligned boxes over every triangle of a mesh, so that a swept sphere or a
// ray is tested only against the triangles near it. It holds its own copy of the mesh's
// positions, in the mesh's local public frame, so moving, turning or scaling the mesh entity
// never calls for a rebuild: a query brings its swept box into the mesh's frame instead.
//
// Vertex numbers are full-width ints across all surfaces, so a mesh of any size (a level of a
// quarter of a million triangles) gets a correct tree. Triangles that name a vertex their
// surface does not store have no place in space and are left out.
class CollisionTree {
public:
  static constexpr int LEAF_TRIANGLES = 16;       // a node with at most this many is a leaf
  static constexpr float CENTROID_WEIGHT = 0.33333334f;
  static constexpr int NONE = -1;

  struct Triangle {
    int surface;     // surface number, from 1 as TMesh::GetSurface counts
    int corners[3];  // vertex numbers, in the order the surface was given them
    int index;       // triangle index within its surface, from 0
  };

  struct Box {
    float min[3];
    float max[3];

    // Boxes that only touch overlap.
    bool Overlaps(const Box& other) const;
  };

  // An inner node has two children and lists nothing; a leaf has no children and lists `count`
  // triangle numbers from `first` on in `listed`.
  struct Node {
    Box box;
    int left = NONE;
    int right = NONE;
    int first = 0;
    int count = 0;

    bool IsLeaf() const { return left == NONE; }
  };

  std::vector<float> vertices;  // x, y, z of every vertex of every surface, one after another
  std::vector<Triangle> triangles;
  std::vector<Box> triangle_boxes;  // one per triangle, in the same order
  std::vector<Node> nodes;      // nodes[0] is the root; empty for a mesh without triangles
  std::vector<int> listed;      // triangle numbers, each leaf's in one run
  std::vector<int> leaves;      // node numbers of every leaf, left to right

  static std::unique_ptr<CollisionTree> Build(const TMesh& mesh);

  // Runs the sphere-against-triangle test of radius r along origin + t * direction (world
  // coordinates, public frame) on every triangle whose box meets the swept box, with the mesh
  // placed by `transform`. Every triangle that improves the record writes its surface number
  // and index into it; true if any did. Allocates nothing.
  //
  // Besides the swept box, a box is passed over when the moving sphere cannot touch it (with a
  // margin for rounding and for contacts just behind the start) or only later than the contact
  // the record holds: long diagonal rays would otherwise visit most of a level.
  bool Query(const TVector& origin, const TVector& direction, float r,
             const TargetTransform& transform, HitRecord& record) const;

  TVector Vertex(int number) const;

private:
  // What building needs beside the tree: every triangle's centroid, and room to sort the keys
  // of one node's triangles.
  struct Scratch {
    std::vector<TVector> centroids;
    std::vector<std::pair<float, int>> keyed;
  };

  void Gather(const TMesh& mesh);
  int BuildNode(int first, int count, Scratch& scratch);
  Box BoxOf(int first, int count) const;
  // How much further than its radius the sweep is taken to reach: contacts slightly behind
  // the start, and the rounding of coordinates of this relative size.
  static constexpr float NEAR_MARGIN = 0.01f;
  static constexpr float ROUNDING_MARGIN = 1e-5f;

  // The sweep in the mesh's frame: its segment, and per axis how far the sphere reaches from
  // its centre. Without an inverse (a collapsed mesh transform) it touches everything.
  struct LocalSweep {
    bool usable = false;
    TVector origin, direction;
    float reach[3] = {0.0f, 0.0f, 0.0f};

    LocalSweep(const TVector& world_origin, const TVector& world_direction, float r,
               const TargetTransform* to_local);
    // Whether the sphere can touch the box from the segment's start up to `latest`.
    bool Touches(const Box& box, float latest) const;
  };

  // The box in the mesh's frame around the world box of the sweep; everything when the mesh
  // transform cannot be inverted (to_local none).
  static Box LocalQueryBox(const TVector& origin, const TVector& direction, float r,
                           const TargetTransform* to_local);
};
