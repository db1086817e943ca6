#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/api/tarvik.h"
#include "engine/render/FramebufferAccumulator.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using Offsets = std::vector<std::array<float, 2>>;

// The red channel of the whole window, bottom row first.
using Picture = std::vector<std::uint8_t>;

// What a program does that asks for antialiasing first thing, before Graphics3D: 0 when its
// first frame shows smoothed edges, else what went wrong.
int AntiAliasBeforeGraphics3D() {
  constexpr int NOT_ON = 1, NO_WAY_CHOSEN = 2, NOT_SMOOTHED = 3;
  constexpr int SIZE = 64;
  AntiAlias(4);
  TGlobal::window_shown = false;
  Graphics3D(SIZE, SIZE, 32, 2, 60, -1);
  if (TGlobal::anti_alias != 1) return NOT_ON;
  if (TGlobal::aa_method == 0) return NO_WAY_CHOSEN;
  CreateCamera(nullptr);
  TMesh* triangle = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(triangle, nullptr);
  AddVertex(surface, -10, -9, 0, 0, 0, 0);
  AddVertex(surface, 10, 11, 0, 0, 0, 0);
  AddVertex(surface, 10, -9, 0, 0, 0, 0);
  AddTriangle(surface, 0, 1, 2);
  EntityFX(triangle, FX_FULL_BRIGHT | FX_NO_CULLING);
  PositionEntity(triangle, 0, 0, 10, 0);
  RenderWorld();
  std::vector<std::uint8_t> rgba(static_cast<size_t>(SIZE * SIZE * 4));
  glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i] > 16 && rgba[i] < 239) return 0;
  }
  return NOT_SMOOTHED;
}

}  // namespace

// In a process of its own, where nothing of GL is set up yet when AntiAlias comes, as in a
// program that has just started.
TEST(AntiAliasFirstTest, AskedForBeforeGraphics3DItIsOnOnceTheyOpen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(AntiAliasBeforeGraphics3D()), ::testing::ExitedWithCode(0), "");
}

// Two cameras side by side, each showing the edge of a white triangle over black that runs
// diagonally across its half of the window.
class AntiAliasTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    for (int side = 0; side < 2; ++side) {
      TCamera* camera = CreateCamera(nullptr);
      CameraViewport(camera, side * SIZE / 2, 0, SIZE / 2, SIZE);
      CameraRange(camera, 1, 100);
      cameras[static_cast<size_t>(side)] = camera;
    }
    triangle = CreateMesh(nullptr);
    TSurface* surface = CreateSurface(triangle, nullptr);
    AddVertex(surface, -100, -90, 0, 0, 0, 0);
    AddVertex(surface, 100, 110, 0, 0, 0, 0);
    AddVertex(surface, 100, -90, 0, 0, 0, 0);
    AddTriangle(surface, 0, 1, 2);
    EntityFX(triangle, FX_FULL_BRIGHT | FX_NO_CULLING);
    PositionEntity(triangle, 0, 0, 10, 0);
  }
  void TearDown() override {
    AntiAlias(0);
    RenderTest::TearDown();
  }

  static Picture Render() {
    RenderWorld();
    return ReadPicture();
  }

  static Picture ReadPicture() {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(SIZE * SIZE * 4));
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Picture red(static_cast<size_t>(SIZE * SIZE));
    for (size_t i = 0; i < red.size(); ++i) red[i] = rgba[i * 4];
    return red;
  }

  static std::uint8_t At(const Picture& picture, int x, int y) {
    return picture[static_cast<size_t>(y * SIZE + x)];
  }

  // Whether every pixel within two of (x, y) has the same value in `picture`: far from an edge.
  static bool Flat(const Picture& picture, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= SIZE || ny >= SIZE) continue;
        if (At(picture, nx, ny) != At(picture, x, y)) return false;
      }
    }
    return true;
  }

  // Against the plain picture: flat areas stay exactly as they were, and each camera's half
  // shows many pixels of intermediate value along its edge.
  static void ExpectSmoothedEdges(const Picture& plain, const Picture& smoothed) {
    std::array<int, 2> intermediate{};
    int changed_flat = 0;
    for (int y = 0; y < SIZE; ++y) {
      for (int x = 0; x < SIZE; ++x) {
        const std::uint8_t value = At(smoothed, x, y);
        if (Flat(plain, x, y) && value != At(plain, x, y)) ++changed_flat;
        if (value > 16 && value < 239) ++intermediate[x < SIZE / 2 ? 0 : 1];
      }
    }
    EXPECT_EQ(changed_flat, 0);
    EXPECT_GT(intermediate[0], SIZE / 4) << "left camera";
    EXPECT_GT(intermediate[1], SIZE / 4) << "right camera";
  }

  // The passes of the frame rendered one by one and averaged here, rounded.
  static Picture AverageOfPasses() {
    std::vector<int> sum(static_cast<size_t>(SIZE * SIZE), 0);
    for (int pass = 0; pass < TGlobal::aa_passes; ++pass) {
      TGlobal::jitter = pass;
      for (TCamera* camera : TCamera::cam_list) TGlobal::RenderCamera(camera);
      const Picture seen = ReadPicture();
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += seen[i];
    }
    TGlobal::jitter = 0;
    Picture average(sum.size());
    for (size_t i = 0; i < sum.size(); ++i) {
      average[i] =
          static_cast<std::uint8_t>((sum[i] + TGlobal::aa_passes / 2) / TGlobal::aa_passes);
    }
    return average;
  }

  // Pixels that differ by more than rounding.
  static int PixelsApart(const Picture& a, const Picture& b) {
    int apart = 0;
    for (size_t i = 0; i < a.size(); ++i) apart += std::abs(int(a[i]) - int(b[i])) > 1 ? 1 : 0;
    return apart;
  }

  static Offsets Rows(int count) {
    return {TGlobal::jitter_table.begin(), TGlobal::jitter_table.begin() + count};
  }

  std::array<TCamera*, 2> cameras{};
  TMesh* triangle = nullptr;
};

TEST_F(AntiAliasTest, SampleCountsChooseTheirOffsetTables) {
  // The rows are the tables' sample positions in the pixel, less its centre (0.5, 0.5).
  EXPECT_EQ(AntiAlias(16), 0);
  EXPECT_EQ(TGlobal::aa_passes, 16);
  EXPECT_EQ(Rows(2), (Offsets{{-0.125f, -0.0625f}, {0.125f, -0.4375f}}));
  AntiAlias(4);
  EXPECT_EQ(TGlobal::anti_alias, 1);
  EXPECT_EQ(TGlobal::aa_passes, 4);
  EXPECT_EQ(Rows(5), (Offsets{{-0.125f, -0.25f},
                              {-0.375f, 0.25f},
                              {0.375f, -0.25f},
                              {0.125f, 0.25f},
                              {-0.125f, 0.1875f}}));  // later rows keep the 16-pass values
  AntiAlias(1);
  EXPECT_EQ(TGlobal::aa_passes, 2);
  EXPECT_EQ(Rows(2), (Offsets{{-0.25f, 0.25f}, {0.25f, -0.25f}}));
  for (const int samples : {3, 5, 6, 8, 9, 12}) {
    AntiAlias(samples);
    EXPECT_EQ(TGlobal::aa_passes, samples);
  }
  EXPECT_NEAR(Rows(1)[0][0], -0.0833333f, 1e-6f);
  EXPECT_EQ(Rows(1)[0][1], 0.125f);

  // Off keeps the pass count; an unsupported count clears it.
  AntiAlias(0);
  EXPECT_EQ(TGlobal::anti_alias, 0);
  EXPECT_EQ(TGlobal::aa_passes, 12);
  for (const int samples : {7, 10, 13, 17, -1}) {
    AntiAlias(4);
    AntiAlias(samples);
    EXPECT_EQ(TGlobal::anti_alias, 0) << samples;
    EXPECT_EQ(TGlobal::aa_passes, 0) << samples;
  }
}

TEST_F(AntiAliasTest, EachPassShiftsTheProjectionByItsOffset) {
  const auto shift = [this](int camera) {
    const auto& projection = cameras[static_cast<size_t>(camera)]->proj_mat;
    return std::array<double, 2>{projection[8], projection[9]};
  };
  AntiAlias(4);
  int before = DrawCalls();
  RenderWorld();
  EXPECT_EQ(DrawCalls() - before, 8);  // four passes of two cameras
  EXPECT_EQ(TGlobal::jitter, 0);
  // The last pass used (0.125, 0.25) of a pixel: the frustum moved by that much of the near
  // plane's extent per pixel, which shows in the projection as -2 * offset / viewport size.
  EXPECT_NEAR(shift(0)[0], -2.0 * 0.125 / (SIZE / 2), 1e-6);
  EXPECT_NEAR(shift(0)[1], -2.0 * 0.25 / SIZE, 1e-6);

  AntiAlias(7);
  before = DrawCalls();
  RenderWorld();
  EXPECT_EQ(DrawCalls() - before, 2);
  EXPECT_EQ(shift(1), (std::array<double, 2>{0.0, 0.0}));
  AntiAlias(2);
  AntiAlias(0);
  RenderWorld();
  EXPECT_EQ(shift(1), (std::array<double, 2>{0.0, 0.0}));
}

TEST_F(AntiAliasTest, TheAccumulationBufferSmoothsEdgesAndLeavesFlatAreas) {
  const Picture plain = Render();
  for (const std::uint8_t value : plain) ASSERT_TRUE(value == 0 || value == 255);
  GLint accum_bits = 0;
  glGetIntegerv(GL_ACCUM_RED_BITS, &accum_bits);
  if (accum_bits == 0) GTEST_SKIP() << "this context has no accumulation buffer";
  AntiAlias(4);
  // Taken even where AntiAlias passed over it for averaging in another colour encoding.
  TGlobal::aa_method = TGlobal::AA_ACCUM_BUFFER;
  ExpectSmoothedEdges(plain, Render());
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AntiAliasTest, AFramebufferAveragesThePassesWhereThereIsNoAccumulationBuffer) {
  const Picture plain = Render();
  AntiAlias(4);
  ASSERT_TRUE(FramebufferAccumulator::Supported());
  TGlobal::aa_method = TGlobal::AA_FRAMEBUFFER;
  const Picture averaged = Render();
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  ExpectSmoothedEdges(plain, averaged);
  EXPECT_EQ(PixelsApart(averaged, AverageOfPasses()), 0);
  // More passes than texture units are averaged in groups, each blended in by its share.
  AntiAlias(12);
  TGlobal::aa_method = TGlobal::AA_FRAMEBUFFER;
  EXPECT_EQ(PixelsApart(Render(), AverageOfPasses()), 0);
  // The engine's state is as it was: a plain frame afterwards is the plain picture.
  AntiAlias(0);
  EXPECT_EQ(Render(), plain);
}

TEST_F(AntiAliasTest, TheFramebufferIsMadeAgainForANewWindow) {
  AntiAlias(4);
  TGlobal::aa_method = TGlobal::AA_FRAMEBUFFER;
  const Picture before = Render();
  OpenGraphics();
  EXPECT_EQ(Render(), before);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each pass shifts the picture by less than half a pixel around where it lies, so a square whose
// edges lie on pixel borders covers the same pixel centres in every pass: antialiasing changes
// no pixel of it, whatever the pass count.
TEST_F(AntiAliasTest, EdgesOnPixelBordersStayWhereTheyAre) {
  HideEntity(triangle);
  // 10 units ahead each camera sees 20 units across its 128 pixels: the square spans pixels
  // 32 to 96 of each half and 96 to 160 upwards.
  TMesh* square = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(square, nullptr);
  AddVertex(surface, -5, -5, 0, 0, 0, 0);
  AddVertex(surface, -5, 5, 0, 0, 0, 0);
  AddVertex(surface, 5, 5, 0, 0, 0, 0);
  AddVertex(surface, 5, -5, 0, 0, 0, 0);
  AddTriangle(surface, 0, 1, 2);
  AddTriangle(surface, 0, 2, 3);
  EntityFX(square, FX_FULL_BRIGHT | FX_NO_CULLING);
  PositionEntity(square, 0, 0, 10, 0);
  const Picture plain = Render();
  ASSERT_EQ(At(plain, 32, 96), 255);
  ASSERT_EQ(At(plain, 95, 159), 255);
  ASSERT_EQ(At(plain, 31, 96), 0);
  ASSERT_EQ(At(plain, 32, 160), 0);
  for (const int samples : {2, 3, 4, 5, 6, 8, 9, 12, 16}) {
    AntiAlias(samples);
    EXPECT_EQ(PixelsApart(Render(), plain), 0) << samples << " passes";
  }
}

// Whichever way AntiAlias chose for this context averages the very passes it rendered.
TEST_F(AntiAliasTest, TheChosenWayGivesTheAverageOfThePasses) {
  AntiAlias(8);
  ASSERT_NE(TGlobal::aa_method, 0);
  RecordProperty("aa_method", TGlobal::aa_method);
  EXPECT_EQ(PixelsApart(Render(), AverageOfPasses()), 0);
}
