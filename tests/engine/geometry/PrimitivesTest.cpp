#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/tarvik.h"
#include "engine/core/TEntity.h"
#include "engine/core/TVector.h"
#include "engine/geometry/TMesh.h"
#include "engine/geometry/TSurface.h"

namespace {

constexpr float CLOSE = 1e-5f;

TVector Position(const TSurface* s, int vid) {
  return {s->VertexX(vid), s->VertexY(vid), s->VertexZ(vid)};
}

TVector Normal(const TSurface* s, int vid) {
  return {s->VertexNX(vid), s->VertexNY(vid), s->VertexNZ(vid)};
}

TVector FaceNormal(const TSurface* s, int tri) {
  return {s->TriangleNX(tri), s->TriangleNY(tri), s->TriangleNZ(tri)};
}

TVector Centroid(const TSurface* s, int tri) {
  TVector sum;
  for (int corner = 0; corner < 3; ++corner) {
    sum = sum.Add(Position(s, s->TriangleVertex(tri, corner)));
  }
  return sum.Divide(3.0f);
}

// Every shape is convex around the origin: each triangle faces away from it, so it is seen
// from outside and culled from inside.
void ExpectFacingOutwards(const TSurface* s) {
  for (int tri = 0; tri < s->CountTriangles(); ++tri) {
    EXPECT_GT(FaceNormal(s, tri).Dot(Centroid(s, tri)), 0.0f) << "triangle " << tri;
  }
}

void ExpectInsideUnitBox(const TSurface* s) {
  for (int vid = 0; vid < s->CountVertices(); ++vid) {
    const TVector p = Position(s, vid);
    EXPECT_LE(std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))), 1.0f + CLOSE)
        << "vertex " << vid;
  }
}

void ExpectSameUVSets(const TSurface* s) {
  for (int vid = 0; vid < s->CountVertices(); ++vid) {
    EXPECT_EQ(s->VertexU(vid, 1), s->VertexU(vid, 0)) << "vertex " << vid;
    EXPECT_EQ(s->VertexV(vid, 1), s->VertexV(vid, 0)) << "vertex " << vid;
  }
}

void ExpectVector(const TVector& actual, float x, float y, float z) {
  EXPECT_NEAR(actual.x, x, CLOSE);
  EXPECT_NEAR(actual.y, y, CLOSE);
  EXPECT_NEAR(actual.z, z, CLOSE);
}

// The number of vertex pairs of `surfaces` that lie within 1e-4 of each other on every axis
// but have different normals; the first such pair goes to `first`. Distinct points of the
// largest shapes lie farther apart than that.
int CreasedPairs(const std::vector<const TSurface*>& surfaces, std::string& first) {
  constexpr float SAME = 1e-4f;
  struct Corner {
    TVector position, normal;
    int surface, vid;
  };
  std::vector<Corner> corners;
  for (size_t s = 0; s < surfaces.size(); ++s) {
    for (int vid = 0; vid < surfaces[s]->CountVertices(); ++vid) {
      corners.push_back({Position(surfaces[s], vid), Normal(surfaces[s], vid), int(s) + 1, vid});
    }
  }
  std::sort(corners.begin(), corners.end(),
            [](const Corner& a, const Corner& b) { return a.position.x < b.position.x; });
  int creased = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Corner& a = corners[i];
    for (size_t j = i + 1; j < corners.size() && corners[j].position.x - a.position.x <= SAME;
         ++j) {
      const Corner& b = corners[j];
      const bool close = std::fabs(a.position.y - b.position.y) <= SAME &&
                         std::fabs(a.position.z - b.position.z) <= SAME;
      const bool same = a.normal.x == b.normal.x && a.normal.y == b.normal.y &&
                        a.normal.z == b.normal.z;
      if (!close || same) continue;
      if (creased++ == 0) {
        first = "surface " + std::to_string(a.surface) + " vertex " + std::to_string(a.vid) +
                " and surface " + std::to_string(b.surface) + " vertex " + std::to_string(b.vid);
      }
    }
  }
  return creased;
}

// Frees the shapes a test made.
class PrimitivesTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (TMesh* mesh : made) {
      if (mesh != nullptr) mesh->FreeEntity();
    }
  }

  TMesh* Keep(TMesh* mesh) {
    made.push_back(mesh);
    return mesh;
  }

  std::vector<TMesh*> made;
};

TEST_F(PrimitivesTest, CubeHasItsFacesWithFlatOutwardNormals) {
  TMesh* cube = Keep(CreateCube(nullptr));
  ASSERT_EQ(CountSurfaces(cube), 1);
  const TSurface* s = GetSurface(cube, 1);
  EXPECT_EQ(cube->CountVertices(), 24);
  EXPECT_EQ(cube->CountTriangles(), 12);
  EXPECT_FLOAT_EQ(MeshWidth(cube), 2.0f);
  EXPECT_FLOAT_EQ(MeshHeight(cube), 2.0f);
  EXPECT_FLOAT_EQ(MeshDepth(cube), 2.0f);
  EXPECT_EQ(s->TriangleVertex(0, 2), 2);
  ExpectVector(Normal(s, 4), 0, 0, 1);
  ExpectVector(Position(s, 13), -1, 1, -1);
  EXPECT_EQ(s->VertexU(13, 0), 0.0f);
  EXPECT_EQ(s->VertexV(13, 0), 1.0f);
  ExpectFacingOutwards(s);
  ExpectSameUVSets(s);
  // Every corner of a triangle carries the normal of the triangle's face.
  for (int tri = 0; tri < 12; ++tri) {
    TVector face = FaceNormal(s, tri);
    face.Normalize();
    for (int corner = 0; corner < 3; ++corner) {
      const TVector n = Normal(s, s->TriangleVertex(tri, corner));
      EXPECT_NEAR(n.Dot(face), 1.0f, CLOSE) << "triangle " << tri << " corner " << corner;
    }
  }
  EXPECT_EQ(s->VertexRed(0), 255.0f);
  EXPECT_EQ(s->VertexAlpha(23), 1.0f);
}

TEST_F(PrimitivesTest, ShapesAreCreatedUnderTheirParent) {
  TPivot* parent = TPivot::CreatePivot(nullptr);
  parent->PositionEntity(3, 0, 0, 0);
  TMesh* sphere = CreateSphere(4, parent);
  EXPECT_EQ(sphere->GetParent(), parent);
  EXPECT_FLOAT_EQ(sphere->EntityX(1), 3.0f);
  EXPECT_EQ(sphere->EntityClass(), "Mesh");
  parent->FreeEntity();
}

TEST_F(PrimitivesTest, SegmentCountsOutOfRangeCreateNothing) {
  const std::pair<std::string, std::function<TMesh*()>> cases[] = {
      {"sphere 1", [] { return CreateSphere(1, nullptr); }},
      {"sphere 101", [] { return CreateSphere(101, nullptr); }},
      {"cylinder 2", [] { return CreateCylinder(2, 1, nullptr); }},
      {"cylinder 101", [] { return CreateCylinder(101, 0, nullptr); }},
      {"cone 2", [] { return CreateCone(2, 0, nullptr); }},
      {"cone 101", [] { return CreateCone(101, 1, nullptr); }},
  };
  const size_t entities = TEntity::entity_list.size();
  for (const auto& [name, create] : cases) {
    EXPECT_EQ(Keep(create()), nullptr) << name;
    EXPECT_EQ(TEntity::entity_list.size(), entities) << name;
  }
}

TEST_F(PrimitivesTest, SpheresOfEverySizeAreClosedUnitSpheres) {
  struct Case {
    int segments, surfaces, vertices, triangles;
  };
  // From 91 segments on, the vertices no longer fit 16-bit indices in one surface.
  for (const Case c : {Case{2, 1, 16, 8}, Case{3, 1, 60, 24}, Case{8, 1, 480, 224},
                       Case{90, 1, 64440, 32040}, Case{100, 2, 79600, 39600}}) {
    TMesh* sphere = Keep(CreateSphere(c.segments, nullptr));
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(CountSurfaces(sphere), c.surfaces) << c.segments;
    EXPECT_EQ(sphere->CountVertices(), c.vertices) << c.segments;
    EXPECT_EQ(sphere->CountTriangles(), c.triangles) << c.segments;
    for (int index = 1; index <= c.surfaces; ++index) {
      const TSurface* s = GetSurface(sphere, index);
      ExpectFacingOutwards(s);
      for (int vid = 0; vid < s->CountVertices(); ++vid) {
        ASSERT_NEAR(Position(s, vid).Length(), 1.0f, CLOSE)
            << c.segments << " segments, vertex " << vid;
      }
    }
  }
}

TEST_F(PrimitivesTest, SmoothedSphereNormalsPointAwayFromTheCentre) {
  for (const int segments : {2, 3, 8}) {
    const TSurface* s = GetSurface(Keep(CreateSphere(segments, nullptr)), 1);
    for (int vid = 0; vid < s->CountVertices(); ++vid) {
      ASSERT_GT(Normal(s, vid).Dot(Position(s, vid)), 0.5f)
          << segments << " segments, vertex " << vid;
    }
  }
}

TEST_F(PrimitivesTest, SphereStartsAtTheTopPole) {
  const TSurface* s = GetSurface(Keep(CreateSphere(8, nullptr)), 1);
  ExpectVector(Position(s, 0), 0, 1, 0);
  EXPECT_FLOAT_EQ(s->VertexU(0, 0), 1.0f - 1.0f / 32.0f);
  EXPECT_EQ(s->VertexV(0, 0), 0.0f);
  ExpectVector(Normal(s, 0), 0, 1, 0);
  // Cap vertices have no second UV set; band vertices (after the 12 per slice of the caps) do.
  EXPECT_EQ(s->VertexU(2, 1), 0.0f);
  const int first_band = 12 * 16;
  EXPECT_NE(s->VertexU(first_band, 0), 0.0f);
  EXPECT_EQ(s->VertexU(first_band, 1), s->VertexU(first_band, 0));
  EXPECT_EQ(s->VertexV(first_band, 1), s->VertexV(first_band, 0));
}

TEST_F(PrimitivesTest, TwoSegmentSphereIsADoublePyramid) {
  const TSurface* s = GetSurface(Keep(CreateSphere(2, nullptr)), 1);
  for (int slice = 0; slice < 4; ++slice) {
    ExpectVector(Position(s, slice * 4), 0, 1, 0);
    ExpectVector(Position(s, slice * 4 + 1), 0, -1, 0);
    EXPECT_EQ(s->VertexY(slice * 4 + 2), 0.0f);
    EXPECT_EQ(s->VertexY(slice * 4 + 3), 0.0f);
  }
  // Ring points (-cos a, y, sin a) from a = 90: the first on +z, the next a quarter turn on.
  ExpectVector(Position(s, 2), 0, 0, 1);
  ExpectVector(Position(s, 3), 1, 0, 0);
}

TEST_F(PrimitivesTest, SolidCylinderHasASideAndCaps) {
  TMesh* cylinder = Keep(CreateCylinder(8, 1, nullptr));
  ASSERT_EQ(CountSurfaces(cylinder), 2);
  const TSurface* side = GetSurface(cylinder, 1);
  const TSurface* caps = GetSurface(cylinder, 2);
  EXPECT_EQ(side->CountVertices(), 18);
  EXPECT_EQ(side->CountTriangles(), 16);
  EXPECT_EQ(caps->CountVertices(), 16);
  EXPECT_EQ(caps->CountTriangles(), 12);
  ExpectVector(Position(side, 0), 0, 1, 1);
  EXPECT_EQ(side->VertexU(0, 0), 1.0f);
  EXPECT_EQ(side->VertexV(0, 0), 0.0f);
  EXPECT_NEAR(side->VertexU(8, 0), 0.0f, CLOSE);
  EXPECT_EQ(side->VertexV(9, 0), 1.0f);
  for (const TSurface* s : {side, caps}) {
    ExpectFacingOutwards(s);
    ExpectInsideUnitBox(s);
    ExpectSameUVSets(s);
  }
  // Caps stay flat; the side is smooth across its seam.
  ExpectVector(Normal(caps, 0), 0, 1, 0);
  ExpectVector(Normal(caps, 1), 0, -1, 0);
  ExpectVector(Normal(side, 8), Normal(side, 0).x, 0, Normal(side, 0).z);
  EXPECT_GT(Normal(side, 0).z, 0.9f);
  // Cap texture coordinates map x and z straight onto the texture: C0 = (0, 1, 1).
  EXPECT_NEAR(caps->VertexU(0, 0), 0.5f, CLOSE);
  EXPECT_NEAR(caps->VertexV(0, 0), 1.0f, CLOSE);
}

TEST_F(PrimitivesTest, SolidConeHasASideAndABase) {
  TMesh* cone = Keep(CreateCone(8, 1, nullptr));
  ASSERT_EQ(CountSurfaces(cone), 2);
  const TSurface* side = GetSurface(cone, 1);
  const TSurface* base = GetSurface(cone, 2);
  EXPECT_EQ(side->CountVertices(), 17);
  EXPECT_EQ(side->CountTriangles(), 8);
  EXPECT_EQ(base->CountVertices(), 8);
  EXPECT_EQ(base->CountTriangles(), 6);
  // Order: apex 0, ring 0, ring 1, then apex i and ring i + 1.
  ExpectVector(Position(side, 0), 0, 1, 0);
  ExpectVector(Position(side, 1), 0, -1, 1);
  ExpectVector(Position(side, 3), 0, 1, 0);
  EXPECT_FLOAT_EQ(side->VertexU(0, 0), 1.0f - 0.5f / 8.0f);
  EXPECT_FLOAT_EQ(side->VertexU(3, 0), 1.0f - 1.5f / 8.0f);
  EXPECT_FLOAT_EQ(side->VertexU(4, 0), 1.0f - 2.0f / 8.0f);
  EXPECT_EQ(side->TriangleVertex(1, 0), 4);
  EXPECT_EQ(side->TriangleVertex(1, 1), 3);
  EXPECT_EQ(side->TriangleVertex(1, 2), 2);
  ExpectVector(Normal(side, 0), 0, 1, 0);
  ExpectVector(Normal(base, 0), 0, -1, 0);
  for (const TSurface* s : {side, base}) {
    ExpectFacingOutwards(s);
    ExpectInsideUnitBox(s);
    ExpectSameUVSets(s);
  }
}

// Duplicated seam vertices land a rounding error apart, anywhere relative to any grid, and the
// point closing a ring lies exactly on its first point (adding the step round a full turn drifts
// by up to 1e-5). Every segment count of cylinders and cones; of spheres every count up to 60
// (most of them used to crease), 77 (whose seam drifted farthest) and the two-surface spheres
// beyond 90, whose surfaces meet along the seam.
TEST_F(PrimitivesTest, SeamsAreSmoothForEverySegmentCount) {
  for (int segments = 3; segments <= 100; ++segments) {
    std::string first;
    if (segments <= 60 || segments == 77 || segments == 91 || segments == 95 || segments == 100) {
      TMesh* sphere = CreateSphere(segments, nullptr);
      std::vector<const TSurface*> all;
      for (int index = 1; index <= CountSurfaces(sphere); ++index) {
        all.push_back(GetSurface(sphere, index));
      }
      EXPECT_EQ(CreasedPairs(all, first), 0) << "sphere of " << segments << ": " << first;
      sphere->FreeEntity();
    }
    for (auto create : {CreateCylinder, CreateCone}) {
      TMesh* shape = create(segments, 0, nullptr);
      EXPECT_EQ(CreasedPairs({GetSurface(shape, 1)}, first), 0)
          << EntityClass(shape) << " of " << segments << ": " << first;
      shape->FreeEntity();
    }
  }
}

TEST_F(PrimitivesTest, OpenShapesHaveOneSurface) {
  EXPECT_EQ(CountSurfaces(Keep(CreateCylinder(8, 0, nullptr))), 1);
  EXPECT_EQ(CountSurfaces(Keep(CreateCone(8, 0, nullptr))), 1);
  EXPECT_EQ(CountSurfaces(Keep(CreateCylinder(3, 1, nullptr))), 2);
}

TEST_F(PrimitivesTest, MissingModelFilesGiveAPlaceholderCube) {
  TPivot* parent = TPivot::CreatePivot(nullptr);
  TMesh* animated = Keep(LoadAnimMesh("no/such/model.b3d", parent));
  ASSERT_NE(animated, nullptr);
  EXPECT_EQ(animated->CountVertices(), 24);
  EXPECT_EQ(animated->GetParent(), nullptr);

  TMesh* still = LoadMesh("no/such/model.3ds", parent);
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->CountTriangles(), 12);
  EXPECT_EQ(still->GetParent(), parent);
  EXPECT_EQ(still->EntityClass(), "Mesh");
  parent->FreeEntity();
}

}  // namespace
