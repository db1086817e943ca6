/*
 * Exercises TSurface's vertex and triangle storage through both its member methods and the free
 * functions of SurfaceFunctions.h. Vertices and triangles live in flat per-attribute vectors whose
 * capacity grows by doubling or by reservation, while the stored form differs from what callers
 * see: z is negated, colours are scaled to 0..1 and triangle corners are reversed and wrapped to
 * 16 bits. Each edit records in reset_vbo which uploaded buffers went stale. The later cases cover
 * clearing, copying, opaque-before-transparent ordering, removal of triangles and unused vertices,
 * and null surfaces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/api/SurfaceFunctions.h"
#include "engine/geometry/TSurface.h"

namespace {

// Capacity starts at 1 and doubles whenever the count reaches it, so it always stays above the
// count: 1 vertex gives 2, 2 give 4, 4 give 8 and 8 give 16. Every per-vertex array is sized to
// capacity times its component count.
TEST(Surface, CapacityDoublesAsVerticesArrive) {
  TSurface surface;
  EXPECT_EQ(surface.vert_array_size, 1);
  const int expected_capacity[] = {2, 4, 4, 8, 8, 8, 8, 16};
  for (int i = 0; i < 8; ++i) {
    // AddVertex returns the new vertex's index, starting at 0.
    EXPECT_EQ(AddVertex(&surface, 0, 0, 0, 0, 0, 0), i);
    EXPECT_EQ(surface.vert_array_size, expected_capacity[i]) << "after vertex " << i;
    const auto capacity = static_cast<size_t>(surface.vert_array_size);
    EXPECT_EQ(surface.vert_coords.size(), capacity * 3);
    EXPECT_EQ(surface.vert_norm.size(), capacity * 3);
    EXPECT_EQ(surface.vert_tex_coords0.size(), capacity * 2);
    EXPECT_EQ(surface.vert_tex_coords1.size(), capacity * 2);
    EXPECT_EQ(surface.vert_col.size(), capacity * 4);
  }
  EXPECT_EQ(CountVertices(&surface), 8);
  // Adding vertices never fills the bone arrays.
  EXPECT_TRUE(surface.vert_bone1_no.empty());
}

TEST(Surface, TriangleCapacityDoubles) {
  TSurface surface;
  const int expected_capacity[] = {2, 4, 4, 8, 8};
  for (int i = 0; i < 5; ++i) {
    // Unlike AddVertex, AddTriangle returns the new triangle count.
    EXPECT_EQ(AddTriangle(&surface, 0, 1, 2), i + 1);
    EXPECT_EQ(surface.tri_array_size, expected_capacity[i]);
    EXPECT_EQ(surface.tris.size(), static_cast<size_t>(surface.tri_array_size) * 3);
  }
  EXPECT_EQ(CountTriangles(&surface), 5);
}

// ReserveSurface sets capacity one above the requested count (5 vertices give 6, 2 triangles give
// 3), so filling it exactly never triggers the doubling that would reallocate.
TEST(Surface, ReservedCountsAreAddedWithoutGrowing) {
  TSurface surface;
  surface.ReserveSurface(5, 2);
  const float* positions = surface.vert_coords.data();
  for (int v = 0; v < 5; ++v) surface.AddVertex(static_cast<float>(v), 0, 0, 0, 0, 0);
  surface.AddTriangle(0, 1, 2);
  surface.AddTriangle(2, 3, 4);
  EXPECT_EQ(surface.vert_array_size, 6);
  EXPECT_EQ(surface.tri_array_size, 3);
  EXPECT_EQ(surface.vert_coords.data(), positions);  // never moved
  EXPECT_EQ(surface.VertexX(4), 4);
  EXPECT_EQ(surface.TriangleVertex(1, 2), 4);
  surface.ReserveSurface(1, 1);  // never shrinks
  EXPECT_EQ(surface.vert_array_size, 6);
  EXPECT_EQ(surface.CountVertices(), 5);
  // The sixth vertex brings the count to 6, which equals the capacity, so the capacity doubles to
  // 12.
  surface.AddVertex(5, 0, 0, 0, 0, 0);  // past the reservation it doubles as before
  EXPECT_EQ(surface.vert_array_size, 12);
}

// Positions and normals are stored with z negated, and colours are stored divided by 255, but
// every accessor converts back. A new vertex is white with alpha 1, the w argument (9 here) is not
// kept, and UV set 2 reads as 0.
TEST(Surface, VertexRoundTripsThroughTheStoredFrame) {
  TSurface surface;
  AddVertex(&surface, 1, 2, 3, 0.5f, 0.25f, 9);
  EXPECT_FLOAT_EQ(surface.vert_coords[2], -3.0f);
  EXPECT_FLOAT_EQ(VertexX(&surface, 0), 1.0f);
  EXPECT_FLOAT_EQ(VertexY(&surface, 0), 2.0f);
  EXPECT_FLOAT_EQ(VertexZ(&surface, 0), 3.0f);
  EXPECT_FLOAT_EQ(VertexU(&surface, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(VertexV(&surface, 0, 0), 0.25f);
  EXPECT_FLOAT_EQ(VertexU(&surface, 0, 1), 0.0f);
  EXPECT_FLOAT_EQ(VertexU(&surface, 0, 2), 0.0f);
  EXPECT_FLOAT_EQ(VertexW(&surface, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(VertexRed(&surface, 0), 255.0f);
  EXPECT_FLOAT_EQ(VertexAlpha(&surface, 0), 1.0f);
  EXPECT_FLOAT_EQ(VertexNZ(&surface, 0), 0.0f);

  VertexCoords(&surface, 0, 4, 5, 6);
  VertexNormal(&surface, 0, 0, 0.6f, 0.8f);
  VertexColor(&surface, 0, 51, 102, 255, 0.5f);
  // Writing UV set 1 leaves set 0 at its original 0.5.
  VertexTexCoords(&surface, 0, 0.75f, 0.125f, 0, 1);
  EXPECT_FLOAT_EQ(surface.vert_coords[2], -6.0f);
  EXPECT_FLOAT_EQ(VertexZ(&surface, 0), 6.0f);
  EXPECT_FLOAT_EQ(surface.vert_norm[2], -0.8f);
  EXPECT_FLOAT_EQ(VertexNY(&surface, 0), 0.6f);
  EXPECT_FLOAT_EQ(VertexNZ(&surface, 0), 0.8f);
  // A red of 51 is stored as 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(surface.vert_col[0], 0.2f);
  EXPECT_FLOAT_EQ(VertexGreen(&surface, 0), 102.0f);
  EXPECT_FLOAT_EQ(VertexBlue(&surface, 0), 255.0f);
  EXPECT_FLOAT_EQ(VertexAlpha(&surface, 0), 0.5f);
  EXPECT_FLOAT_EQ(VertexU(&surface, 0, 1), 0.75f);
  EXPECT_FLOAT_EQ(VertexV(&surface, 0, 1), 0.125f);
  EXPECT_FLOAT_EQ(VertexU(&surface, 0, 0), 0.5f);
}

// Corners are stored last to first, so tris[0] holds corner 2, and TriangleVertex reverses them
// back. Indices keep only their low 16 bits: 65536 reads as 0 and 65541 reads as 5.
TEST(Surface, TriangleCornersAreStoredReversedAndModulo65536) {
  TSurface surface;
  EXPECT_EQ(AddTriangle(&surface, 0, 1, 2), 1);
  EXPECT_EQ(surface.tris[0], 2);
  EXPECT_EQ(surface.tris[2], 0);
  EXPECT_EQ(TriangleVertex(&surface, 0, 0), 0);
  EXPECT_EQ(TriangleVertex(&surface, 0, 1), 1);
  EXPECT_EQ(TriangleVertex(&surface, 0, 2), 2);

  AddTriangle(&surface, 65535, 65536, 65537 + 4);
  EXPECT_EQ(TriangleVertex(&surface, 1, 0), 65535);
  EXPECT_EQ(TriangleVertex(&surface, 1, 1), 0);
  EXPECT_EQ(TriangleVertex(&surface, 1, 2), 5);
}

// Face normals are raw cross products whose length is twice the triangle's area. Triangle 0 has
// unit legs, area 0.5 and length 1. Triangle 1 has legs 2 and 1, area 1 and length 2, along +y in
// the caller's frame.
TEST(Surface, FaceNormalIsUnnormalisedInTheCallersFrame) {
  TSurface surface;
  AddVertex(&surface, 0, 0, 0, 0, 0, 0);
  AddVertex(&surface, 0, 1, 0, 0, 0, 0);
  AddVertex(&surface, 1, 0, 0, 0, 0, 0);
  AddVertex(&surface, 0, 0, 2, 0, 0, 0);
  AddTriangle(&surface, 0, 1, 2);
  AddTriangle(&surface, 0, 3, 2);
  EXPECT_FLOAT_EQ(surface.TriangleNX(0), 0.0f);
  EXPECT_FLOAT_EQ(surface.TriangleNY(0), 0.0f);
  EXPECT_FLOAT_EQ(surface.TriangleNZ(0), -1.0f);
  EXPECT_FLOAT_EQ(surface.TriangleNX(1), 0.0f);
  EXPECT_FLOAT_EQ(surface.TriangleNY(1), 2.0f);
  EXPECT_FLOAT_EQ(surface.TriangleNZ(1), 0.0f);
}

// Numbers that name no stored vertex or triangle must neither read nor write past the arrays.
TEST(Surface, NumbersOutsideTheSurfaceReadZeroAndWriteNothing) {
  TSurface surface;
  AddVertex(&surface, 1, 1, 1, 1, 1, 0);  // capacity 2: slot 1 exists but holds no vertex
  AddTriangle(&surface, 0, 0, 0);
  const auto coords = surface.vert_coords;
  // Slot 1 lies within the capacity but beyond no_verts, so validity depends on the vertex count
  // rather than the array size.
  for (int vid : {-1, 1, 2, 1000000}) {
    VertexCoords(&surface, vid, 7, 7, 7);
    VertexNormal(&surface, vid, 7, 7, 7);
    VertexColor(&surface, vid, 7, 7, 7, 7);
    VertexTexCoords(&surface, vid, 7, 7, 7, 0);
    EXPECT_FLOAT_EQ(VertexX(&surface, vid), 0.0f);
    EXPECT_FLOAT_EQ(VertexRed(&surface, vid), 0.0f);
    EXPECT_FLOAT_EQ(VertexNZ(&surface, vid), 0.0f);
    EXPECT_FLOAT_EQ(VertexV(&surface, vid, 1), 0.0f);
  }
  EXPECT_EQ(surface.vert_coords, coords);
  // Both the triangle number and the corner number are range-checked.
  for (auto [tri, corner] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 3}}) {
    EXPECT_EQ(TriangleVertex(&surface, tri, corner), 0);
  }
  EXPECT_FLOAT_EQ(surface.TriangleNX(5), 0.0f);
}

// Each case starts from a surface whose buffers were all uploaded (reset_vbo 0).
struct VboCase {
  const char* operation;
  std::function<void(TSurface&)> apply;
  int bits;
};

class SurfaceVboBits : public ::testing::TestWithParam<VboCase> {};

TEST_P(SurfaceVboBits, MarkTheBuffersThatChanged) {
  TSurface surface;
  AddVertex(&surface, 0, 0, 0, 0, 0, 0);
  surface.reset_vbo = 0;
  GetParam().apply(surface);
  EXPECT_EQ(surface.reset_vbo, GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, SurfaceVboBits,
    ::testing::Values(
        VboCase{"AddVertex", [](TSurface& s) { s.AddVertex(1, 1, 1, 0, 0, 0); }, 0},
        VboCase{"AddTriangle", [](TSurface& s) { s.AddTriangle(0, 0, 0); }, 1 | 2 | 16},
        VboCase{"VertexCoords", [](TSurface& s) { s.VertexCoords(0, 1, 1, 1); }, 1},
        VboCase{"VertexTexCoords0", [](TSurface& s) { s.VertexTexCoords(0, 1, 1, 0, 0); }, 2},
        VboCase{"VertexTexCoords1", [](TSurface& s) { s.VertexTexCoords(0, 1, 1, 0, 1); }, 2},
        VboCase{"VertexTexCoordsNoSet", [](TSurface& s) { s.VertexTexCoords(0, 1, 1, 0, 2); }, 2},
        VboCase{"VertexNormal", [](TSurface& s) { s.VertexNormal(0, 0, 1, 0); }, 4},
        VboCase{"VertexColor", [](TSurface& s) { s.VertexColor(0, 1, 1, 1, 1); }, 8},
        VboCase{"ClearSurfaceVerts", [](TSurface& s) { s.ClearSurface(1, 0); }, -1},
        VboCase{"ClearSurfaceNothing", [](TSurface& s) { s.ClearSurface(0, 0); }, -1}),
    [](const ::testing::TestParamInfo<VboCase>& info) { return std::string(info.param.operation); });

TEST(Surface, VertexTexCoordsOfAnUnknownSetChangesNothing) {
  TSurface surface;
  AddVertex(&surface, 0, 0, 0, 0.5f, 0.5f, 0);
  VertexTexCoords(&surface, 0, 9, 9, 0, 2);
  EXPECT_FLOAT_EQ(VertexU(&surface, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(VertexU(&surface, 0, 1), 0.0f);
}

// The two flags clear vertices and triangles independently. Clearing empties those arrays and
// resets that capacity to 1, but leaves the bone arrays and vmin as they were.
TEST(Surface, ClearSurfaceResetsOnlyWhatItIsAsked) {
  TSurface surface;
  for (int i = 0; i < 3; ++i) AddVertex(&surface, 0, 0, 0, 0, 0, 0);
  AddTriangle(&surface, 0, 1, 2);
  surface.vert_bone1_no = {1, 2, 3};
  surface.vmin = 4;

  ClearSurface(&surface, 0, 1);
  EXPECT_EQ(surface.no_tris, 0);
  EXPECT_TRUE(surface.tris.empty());
  EXPECT_EQ(surface.tri_array_size, 1);
  EXPECT_EQ(surface.no_verts, 3);

  ClearSurface(&surface, 1, 0);
  EXPECT_EQ(surface.no_verts, 0);
  EXPECT_EQ(surface.vert_array_size, 1);
  EXPECT_TRUE(surface.vert_coords.empty());
  EXPECT_TRUE(surface.vert_col.empty());
  EXPECT_EQ(surface.vert_bone1_no.size(), 3u);
  EXPECT_EQ(surface.vmin, 4);
  // After a clear, numbering restarts at 0 and the capacity doubles again from 1.
  EXPECT_EQ(AddVertex(&surface, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(surface.vert_array_size, 2);
}

// Copy duplicates the geometry and bone weights, and the copy owns the brush duplicate it
// receives. Its buffer ids are zero, reset_vbo is -1 so every buffer uploads afresh, and
// alpha_enable is reset to 0. Capacity 4 for 3 vertices follows from doubling.
TEST(Surface, CopyIsIndependentAndStartsWithoutBuffers) {
  TSurface source;
  for (int i = 0; i < 3; ++i) source.AddVertex(static_cast<float>(i), 0, 0, 0, 0, 0);
  source.AddTriangle(0, 1, 2);
  source.vert_weight2 = {0.5f, 0.5f, 0.5f};
  source.vbo_id[0] = 7;
  source.reset_vbo = 0;
  source.alpha_enable = 1;
  source.brush->BrushAlpha(0.5f);

  const std::unique_ptr<TSurface> copy(source.Copy());
  EXPECT_EQ(copy->no_verts, 3);
  EXPECT_EQ(copy->vert_array_size, 4);
  EXPECT_EQ(copy->vert_coords, source.vert_coords);
  EXPECT_EQ(copy->tris, source.tris);
  EXPECT_EQ(copy->vert_weight2, source.vert_weight2);
  EXPECT_EQ(copy->vbo_id[0], 0u);
  EXPECT_EQ(copy->reset_vbo, -1);
  EXPECT_EQ(copy->alpha_enable, 0);
  EXPECT_NE(copy->brush.get(), source.brush.get());
  EXPECT_FLOAT_EQ(copy->brush->alpha, 0.5f);

  // The copied arrays are separate storage, so editing the copy leaves the source unchanged.
  copy->VertexCoords(0, 9, 9, 9);
  EXPECT_FLOAT_EQ(source.VertexX(0), 0.0f);
}

// Compare is negative when this surface is opaque and the other is transparent, and it returns 0
// for a null argument or for the surface itself.
TEST(Surface, CompareSortsOpaqueBeforeTransparent) {
  TSurface transparent, opaque;
  transparent.alpha_enable = 1;
  std::vector<TSurface*> surfaces = {&transparent, &opaque};
  std::sort(surfaces.begin(), surfaces.end(),
            [](const TSurface* a, const TSurface* b) { return a->Compare(b) < 0; });
  EXPECT_EQ(surfaces[0], &opaque);
  EXPECT_EQ(surfaces[1], &transparent);
  EXPECT_EQ(opaque.Compare(nullptr), 0);
  EXPECT_EQ(opaque.Compare(&opaque), 0);
}

// Four vertices 0-3 at x = 0, 10, 20, 30, each with its own normal, colour and bone.
class SurfaceRemoval : public ::testing::Test {
protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      const auto f = static_cast<float>(i);
      surface.AddVertex(10 * f, 1, 2, f, 0, 0);
      surface.VertexNormal(i, 0, 0, f);
      surface.VertexColor(i, 10 * f, 0, 0, 0.25f * f);
      // This writes UV set 1 with u 0 and v equal to the vertex number, so each set can be traced
      // after renumbering.
      surface.VertexTexCoords(i, 0, f, 0, 1);
      surface.vert_bone1_no.push_back(100 + i);
      surface.vert_weight1.push_back(0.1f * f);
    }
  }

  // Flattens every triangle's corners in the order TriangleVertex reports them.
  std::vector<int> Corners() const {
    std::vector<int> corners;
    for (int t = 0; t < surface.no_tris; ++t) {
      for (int c = 0; c < 3; ++c) corners.push_back(surface.TriangleVertex(t, c));
    }
    return corners;
  }

  TSurface surface;
};

// Removing triangle 1 shifts the later triangles down without reordering them and keeps every
// vertex.
TEST_F(SurfaceRemoval, RemoveTriKeepsTheOthersInOrder) {
  surface.AddTriangle(0, 2, 3);
  surface.AddTriangle(3, 2, 0);
  surface.AddTriangle(2, 0, 3);
  TSurface::RemoveTri(&surface, 1);
  EXPECT_EQ(Corners(), (std::vector<int>{0, 2, 3, 2, 0, 3}));
  EXPECT_EQ(surface.no_verts, 4);
}

TEST_F(SurfaceRemoval, RemoveTriOfTheOnlyTriangleKeepsTheVertices) {
  surface.AddTriangle(0, 1, 2);
  TSurface::RemoveTri(&surface, 0);
  EXPECT_EQ(surface.no_tris, 0);
  EXPECT_EQ(surface.no_verts, 4);
  EXPECT_FLOAT_EQ(surface.VertexX(3), 30.0f);
}

// Vertex 1 is in no triangle, so it is dropped and vertices 2 and 3 become 1 and 2. Triangle (0,
// 2, 3) therefore reads as (0, 1, 2), and all buffers are marked.
TEST_F(SurfaceRemoval, RemoveVertsRenumbersVerticesAndTriangles) {
  surface.AddTriangle(0, 2, 3);
  surface.AddTriangle(3, 2, 0);
  surface.reset_vbo = 0;
  TSurface::RemoveVerts(&surface);

  ASSERT_EQ(surface.no_verts, 3);
  EXPECT_EQ(Corners(), (std::vector<int>{0, 1, 2, 2, 1, 0}));
  EXPECT_EQ(surface.reset_vbo, -1);
  const float old_number[] = {0, 2, 3};
  for (int n = 0; n < 3; ++n) {
    const float f = old_number[n];
    EXPECT_FLOAT_EQ(surface.VertexX(n), 10 * f);
    EXPECT_FLOAT_EQ(surface.VertexZ(n), 2.0f);
    EXPECT_FLOAT_EQ(surface.VertexU(n, 0), f);
    EXPECT_FLOAT_EQ(surface.VertexV(n, 1), f);
    EXPECT_FLOAT_EQ(surface.VertexNZ(n), f);
    // Red is stored divided by 255 and read back multiplied by 255, so the check allows for
    // rounding.
    EXPECT_NEAR(surface.VertexRed(n), 10 * f, 1e-4f);
    // Alpha, bone numbers and weights stay with their vertex.
    EXPECT_FLOAT_EQ(surface.VertexAlpha(n), 0.25f * f);
    EXPECT_EQ(surface.vert_bone1_no[static_cast<size_t>(n)], 100 + static_cast<int>(f));
    EXPECT_FLOAT_EQ(surface.vert_weight1[static_cast<size_t>(n)], 0.1f * f);
  }
}

// A triangle naming vertex 7, which does not exist, makes RemoveVerts leave both vertices and
// corners unchanged.
TEST_F(SurfaceRemoval, RemoveVertsLeavesASurfaceNamingMissingVerticesAlone) {
  surface.AddTriangle(0, 2, 7);
  TSurface::RemoveVerts(&surface);
  EXPECT_EQ(surface.no_verts, 4);
  EXPECT_EQ(Corners(), (std::vector<int>{0, 2, 7}));
}

// Each free function returns 0 for a null surface.
TEST(SurfaceFunctions, NoSurfaceIsIgnored) {
  EXPECT_EQ(AddVertex(nullptr, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(AddTriangle(nullptr, 0, 0, 0), 0);
  EXPECT_EQ(ClearSurface(nullptr, 1, 1), 0);
  EXPECT_EQ(PaintSurface(nullptr, nullptr), 0);
  EXPECT_FLOAT_EQ(VertexX(nullptr, 0), 0.0f);
  EXPECT_EQ(CountVertices(static_cast<TSurface*>(nullptr)), 0);
}

}  // namespace
