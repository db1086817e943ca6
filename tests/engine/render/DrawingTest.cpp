#include <GL/glew.h>

#include <cstdlib>
#include <vector>

#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tools/b3dgen/B3dWriter.h"

namespace {

bool Near(const Rgba& actual, const Rgba& expected, int tolerance = 3) {
  return std::abs(actual.red - expected.red) <= tolerance &&
         std::abs(actual.green - expected.green) <= tolerance &&
         std::abs(actual.blue - expected.blue) <= tolerance;
}

}  // namespace

// Whole frames through RenderWorld: a camera at the origin looks along +z at quads that face it,
// over a black background, without ambient light unless a test sets it.
class DrawingTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    TLight::light_no = 0;
    camera = CreateCamera(nullptr);
    CameraRange(camera, 1, 100);
    AmbientLight(0, 0, 0);
  }
  void TearDown() override {
    RenderTest::TearDown();
    AmbientLight(127.5f, 127.5f, 127.5f);
    Wireframe(0);
  }

  // A square of side 2 * half at distance z, facing the camera, white, drawn from both sides.
  static TMesh* Quad(float z, float half, int fx) {
    TMesh* mesh = CreateMesh(nullptr);
    TSurface* surface = CreateSurface(mesh, nullptr);
    for (int corner = 0; corner < 4; ++corner) {
      const float x = corner == 1 || corner == 2 ? half : -half;
      const float y = corner >= 2 ? half : -half;
      const int vid = AddVertex(surface, x, y, 0, 0, 0, 0);
      VertexNormal(surface, vid, 0, 0, -1);
    }
    AddTriangle(surface, 0, 1, 2);
    AddTriangle(surface, 0, 2, 3);
    PositionEntity(mesh, 0, 0, z, 0);
    EntityFX(mesh, fx | FX_NO_CULLING);
    return mesh;
  }

  static Rgba Centre() { return ReadPixel(SIZE / 2, SIZE / 2); }

  TCamera* camera = nullptr;
};

TEST_F(DrawingTest, FogBlendsByDistance) {
  Quad(30, 20, FX_FULL_BRIGHT);
  CameraFogColor(camera, 255, 0, 0);
  CameraFogRange(camera, 10, 50);
  CameraFogMode(camera, 1);
  RenderWorld();
  // Halfway through the fog range: half white, half fog colour.
  EXPECT_TRUE(Near(Centre(), Rgba{255, 128, 128, 255})) << ::testing::PrintToString(Centre());

  CameraFogRange(camera, 40, 50);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{255, 255, 255, 255})) << ::testing::PrintToString(Centre());

  CameraFogMode(camera, 0);
  CameraFogRange(camera, 1, 2);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{255, 255, 255, 255})) << ::testing::PrintToString(Centre());
}

TEST_F(DrawingTest, LightsLightTheSurfacesFacingThem) {
  Quad(10, 20, 0);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{0, 0, 0, 255})) << ::testing::PrintToString(Centre());

  // A directional light shines along its own z axis: unturned, it lights what faces the camera.
  TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  LightColor(light, 255, 128, 0);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{255, 128, 0, 255})) << ::testing::PrintToString(Centre());

  HideEntity(light);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{0, 0, 0, 255})) << ::testing::PrintToString(Centre());

  ShowEntity(light);
  RotateEntity(light, 0, 180, 0, 0);  // now from behind the quad
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{0, 0, 0, 255})) << ::testing::PrintToString(Centre());
}

TEST_F(DrawingTest, PointLightFallsOffWithItsRange) {
  // Lit per vertex: a small quad keeps every corner on the light's axis.
  Quad(10, 0.2f, 0);
  TLight* light = CreateLight(LIGHT_POINT, nullptr);
  LightRange(light, 10);
  PositionEntity(light, 0, 0, -10, 0);  // 20 units in front of the quad: half strength
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{128, 128, 128, 255}, 4)) << ::testing::PrintToString(Centre());
  PositionEntity(light, 0, 0, 0, 0);  // at the range: full strength
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{255, 255, 255, 255})) << ::testing::PrintToString(Centre());
}

TEST_F(DrawingTest, TransparentMeshesAreDrawnFarthestFirst) {
  // Created nearest first, so only the sorting puts the far one underneath.
  TMesh* near_mesh = Quad(10, 20, FX_FULL_BRIGHT);
  EntityColor(near_mesh, 255, 0, 0);
  EntityAlpha(near_mesh, 0.5f);
  TMesh* far_mesh = Quad(20, 20, FX_FULL_BRIGHT);
  EntityColor(far_mesh, 0, 0, 255);
  EntityAlpha(far_mesh, 0.5f);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{128, 0, 64, 255})) << ::testing::PrintToString(Centre());
}

TEST_F(DrawingTest, OrderedMeshesIgnoreDepth) {
  TMesh* near_mesh = Quad(10, 20, FX_FULL_BRIGHT);
  EntityColor(near_mesh, 255, 0, 0);
  TMesh* far_mesh = Quad(20, 20, FX_FULL_BRIGHT);
  EntityColor(far_mesh, 0, 0, 255);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{255, 0, 0, 255})) << ::testing::PrintToString(Centre());

  // Drawn after everything else and over it, although it lies behind.
  EntityOrder(far_mesh, -1);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{0, 0, 255, 255})) << ::testing::PrintToString(Centre());
}

TEST_F(DrawingTest, FirstViewerFrameWithoutRangeDrawsNothingAndBreaksNothing) {
  Quad(10, 20, FX_FULL_BRIGHT);
  CameraClsColor(camera, 0, 0, 64);
  CameraRange(camera, 0, 0);
  RenderWorld();
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(Near(Centre(), Rgba{0, 0, 64, 255})) << ::testing::PrintToString(Centre());

  CameraRange(camera, 1, 100);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{255, 255, 255, 255})) << ::testing::PrintToString(Centre());
}

TEST_F(DrawingTest, AHiddenParentHidesItsMeshChild) {
  TPivot* parent = CreatePivot(nullptr);
  TMesh* child = Quad(10, 20, FX_FULL_BRIGHT);
  EntityParent(child, parent, 1);
  EntityColor(child, 0, 255, 0);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{0, 255, 0, 255})) << ::testing::PrintToString(Centre());

  HideEntity(parent);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{0, 0, 0, 255})) << ::testing::PrintToString(Centre());
  ShowEntity(parent);
  RenderWorld();
  EXPECT_TRUE(Near(Centre(), Rgba{0, 255, 0, 255})) << ::testing::PrintToString(Centre());
}

// A skinned sheet facing the camera, on one bone that turns it 60 degrees about y by frame 10,
// lit along the view: turned, it takes half the light (cos 60), as its skinned normals say. Once
// with two triangles (client arrays), once with 288 (vertex buffers).
TEST_F(DrawingTest, SkinnedMeshesAreLitByTheirPosedNormals) {
  for (int cells : {1, 12}) {
    B3dWriter::Mesh sheet;
    sheet.vertex_flags = B3dWriter::Mesh::NORMALS;
    std::vector<B3dWriter::Weight> weights;
    for (int row = 0; row <= cells; ++row) {
      for (int column = 0; column <= cells; ++column) {
        B3dWriter::Vertex v;
        v.position = {-4.0f + 8.0f * static_cast<float>(column) / static_cast<float>(cells),
                      -4.0f + 8.0f * static_cast<float>(row) / static_cast<float>(cells), 0.0f};
        v.normal = {0, 0, -1};
        weights.push_back({static_cast<int>(sheet.vertices.size()), 1.0f});
        sheet.vertices.push_back(v);
      }
    }
    B3dWriter::Triangles triangles;
    for (int row = 0; row < cells; ++row) {
      for (int column = 0; column < cells; ++column) {
        const int corner = row * (cells + 1) + column;
        triangles.corners.push_back({corner, corner + cells + 1, corner + cells + 2});
        triangles.corners.push_back({corner, corner + cells + 2, corner + 1});
      }
    }
    sheet.triangles = {triangles};
    B3dWriter::Node bone;
    bone.name = "turn";
    bone.bone = weights;
    B3dWriter::Keys turn;
    turn.flags = B3dWriter::Keys::ROTATION;
    turn.keys = {{0, {}, {1, 1, 1}, B3dWriter::AxisAngle(0, 1, 0, 0)},
                 {10, {}, {1, 1, 1}, B3dWriter::AxisAngle(0, 1, 0, 60)}};
    bone.keys = {turn};
    B3dWriter model;
    model.nodes.push_back({});
    model.nodes[0].name = "sheet";
    model.nodes[0].mesh = sheet;
    model.nodes[0].anim = B3dWriter::Anim{0, 10, 30};
    model.nodes[0].children = {bone};
    const std::vector<uint8_t> bytes = model.Write();
    BinaryStream stream(ByteBlock::CopyOf(bytes.data(), bytes.size()));
    TMesh* mesh = TModel::LoadAnimB3D(stream, "sheet.b3d", nullptr);
    PositionEntity(mesh, 0, 0, 10, 0);
    EntityFX(mesh, FX_NO_CULLING);
    TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);

    SetAnimTime(mesh, 0, 0);
    RenderWorld();
    EXPECT_TRUE(Near(Centre(), Rgba{255, 255, 255, 255})) << cells << ": " << ::testing::PrintToString(Centre());
    SetAnimTime(mesh, 10, 0);
    RenderWorld();
    EXPECT_TRUE(Near(Centre(), Rgba{128, 128, 128, 255}, 4)) << cells << ": " << ::testing::PrintToString(Centre());
    EXPECT_EQ(mesh->GetSurface(1)->vbo_id[0] != 0, cells == 12 && TGlobal::vbo_enabled != 0) << cells;
    FreeEntity(mesh);
    FreeEntity(light);
  }
}
