/*
 * Tests camera behaviour through the engine's API, using a fixture that creates a single
 * full-window camera. Each test changes viewport, clear, projection, fog, ordering or culling
 * settings and usually calls RenderWorld, so the settings reach GL and the camera's matrices. It
 * then checks GL state, pixels or depths read back from the window, or the camera's stored fields.
 * Checks on proj_mat, viewport and the frustum come after a render. Helpers read one depth sample,
 * test that the frustum and matrices hold only finite numbers, and copy cam_list so its order can
 * be compared.
 */
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/api/tarvik.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

// Window coordinates count from the bottom-left corner, and the value read lies between 0 and 1.
float DepthAt(int x, int y) {
  GLfloat depth = 0.0f;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}

// Returns false if any frustum plane coefficient, or any entry of proj_mat or mod_mat, is NaN or
// infinite.
bool AllFinite(const TCamera& camera) {
  auto finite = [](double v) { return std::isfinite(v); };
  bool planes = true;
  for (const auto& plane : camera.frustum) {
    planes = planes && std::all_of(plane.begin(), plane.end(), finite);
  }
  return planes && std::all_of(camera.proj_mat.begin(), camera.proj_mat.end(), finite) &&
         std::all_of(camera.mod_mat.begin(), camera.mod_mat.end(), finite);
}

// Copies cam_list into a vector in list order, so tests can compare the order with vector
// equality.
std::vector<TCamera*> Cameras() { return {TCamera::cam_list.begin(), TCamera::cam_list.end()}; }

}  // namespace

// A camera at the origin looking along +z over the whole window.
class CameraTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    camera = CreateCamera(nullptr);
  }

  TCamera* camera = nullptr;
};

TEST_F(CameraTest, NewCameraCoversTheWindowAndJoinsTheLists) {
  EXPECT_EQ(EntityClass(camera), "Camera");
  EXPECT_EQ(camera->vx, 0);
  EXPECT_EQ(camera->vy, 0);
  EXPECT_EQ(camera->vwidth, SIZE);
  EXPECT_EQ(camera->vheight, SIZE);
  EXPECT_EQ(Cameras(), std::vector<TCamera*>{camera});
  EXPECT_EQ(TEntity::entity_list.back(), camera);
}

// The y given counts from the top and vy from the bottom: vy = SIZE - height - y, here SIZE - 70.
TEST_F(CameraTest, ViewportIsGivenFromTheTopLeft) {
  CameraViewport(camera, 10, 20, 100, 50);
  EXPECT_EQ(camera->vx, 10);
  EXPECT_EQ(camera->vy, SIZE - 50 - 20);
  EXPECT_EQ(camera->vwidth, 100);
  EXPECT_EQ(camera->vheight, 50);
}

// ReadPixel counts y from the bottom, so (10, SIZE - 10) lies in the red top-left quarter, while
// the top-right and bottom-left corners keep the earlier blue frame.
TEST_F(CameraTest, ClearsOnlyItsViewportWithItsColour) {
  CameraClsColor(camera, 0, 0, 255);
  RenderWorld();
  CameraViewport(camera, 0, 0, SIZE / 2, SIZE / 2);  // the top-left quarter
  CameraClsColor(camera, 255, 0, 0);
  RenderWorld();
  EXPECT_EQ(ReadPixel(10, SIZE - 10), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(ReadPixel(SIZE - 10, SIZE - 10), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(ReadPixel(10, 10), (Rgba{0, 0, 255, 255}));
}

// Colour is cleared only for colour mode 1. Mode 2 leaves colour like mode 0, and depth is cleared
// whenever zbuffer is 1.
TEST_F(CameraTest, ClearModesChooseTheBuffers) {
  struct Case {
    int color, zbuffer;
    bool clears_colour, clears_depth;
  };
  for (const Case& c : {Case{1, 1, true, true}, Case{1, 0, true, false}, Case{0, 1, false, true},
                        Case{2, 1, false, true}, Case{0, 0, false, false}}) {
    // Paint the buffers with a known colour and depth, with depth writes off.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClearDepth(0.25);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear depth goes back to 1.0, the value the cleared cases expect. Depth writes are then
    // turned off, so a depth clear only happens if the render turns them back on, as the
    // write-mask check confirms.
    glClearDepth(1.0);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);

    CameraClsColor(camera, 255, 0, 0);
    CameraClsMode(camera, c.color, c.zbuffer);
    RenderWorld();
    EXPECT_EQ(ReadPixel(5, 5), c.clears_colour ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 255, 0, 255}))
        << "mode " << c.color << ", " << c.zbuffer;
    EXPECT_FLOAT_EQ(DepthAt(5, 5), c.clears_depth ? 1.0f : 0.25f)
        << "mode " << c.color << ", " << c.zbuffer;
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask == GL_TRUE, c.clears_depth);
  }
  // The last case leaves depth writes off, so they are restored for what follows.
  glDepthMask(GL_TRUE);
}

TEST_F(CameraTest, ZoomOneSeesNinetyDegreesAcross) {
  struct Case {
    int width, height;
    float zoom;
  };
  for (const Case& c : {Case{SIZE, SIZE, 1.0f}, Case{SIZE, SIZE / 2, 1.0f}, Case{SIZE, SIZE, 2.0f},
                        Case{SIZE / 2, SIZE, 0.5f}}) {
    CameraViewport(camera, 0, 0, c.width, c.height);
    CameraZoom(camera, c.zoom);
    RenderWorld();
    const float ratio = static_cast<float>(c.width) / static_cast<float>(c.height);
    // The projection scales x by 1 / tan(half horizontal angle) and y by the vertical one.
    EXPECT_NEAR(camera->proj_mat[0], c.zoom, 1e-5);
    // proj_mat[5] is zoom times width over height: a SIZE by SIZE / 2 viewport at zoom 1 gives 2.
    EXPECT_NEAR(camera->proj_mat[5], c.zoom * ratio, 1e-5);
    EXPECT_EQ(camera->viewport[2], c.width);
    // The viewport sits at the top of the window, so its GL origin is SIZE - height from the
    // bottom.
    EXPECT_EQ(camera->viewport[1], SIZE - c.height);
  }
}

TEST_F(CameraTest, ProjectionModes) {
  CameraRange(camera, 2.0f, 100.0f);
  CameraZoom(camera, 4.0f);
  CameraProjMode(camera, TCamera::PROJ_ORTHOGRAPHIC);
  RenderWorld();
  // The orthographic view spans the perspective view's near-plane window.
  EXPECT_NEAR(camera->proj_mat[0], 4.0 / 2.0, 1e-5);
  EXPECT_NEAR(camera->proj_mat[15], 1.0, 1e-6);

  CameraProjMode(camera, 3);
  RenderWorld();
  // Mode 3 leaves the identity matrix: indices 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(camera->proj_mat[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

TEST_F(CameraTest, ProjectsWorldPointsToViewportPixels) {
  TPivot* pivot = CreatePivot(nullptr);
  PositionEntity(pivot, 5, -3, 2, 0);
  EntityParent(camera, pivot, 0);
  // The last argument rotates in global terms, after the camera is parented to the moved pivot.
  RotateEntity(camera, 10, 30, 0, 1);
  RenderWorld();

  // A point straight ahead of the camera lands at the viewport's centre.
  TPivot* ahead = CreatePivot(camera);
  PositionEntity(ahead, 0, 0, 20, 0);
  CameraProject(camera, EntityX(ahead, 1), EntityY(ahead, 1), EntityZ(ahead, 1));
  EXPECT_NEAR(ProjectedX(), SIZE / 2.0f, 0.01f);
  EXPECT_NEAR(ProjectedY(), SIZE / 2.0f, 0.01f);
  // The depth of a point between the clipping planes lies strictly between 0 and 1.
  EXPECT_GT(ProjectedZ(), 0.0f);
  EXPECT_LT(ProjectedZ(), 1.0f);

  // With zoom 1 a point 45 degrees to the right and up is at the top-right corner (y downwards).
  PositionEntity(ahead, 10, 10, 10, 0);
  CameraProject(camera, EntityX(ahead, 1), EntityY(ahead, 1), EntityZ(ahead, 1));
  EXPECT_NEAR(ProjectedX(), SIZE, 0.01f);
  EXPECT_NEAR(ProjectedY(), 0.0f, 0.01f);
}

TEST_F(CameraTest, ProjectionIsRelativeToASmallerViewport) {
  CameraViewport(camera, 16, 32, 128, 64);
  RenderWorld();
  CameraProject(camera, 0, 0, 10);
  // Results are relative to the viewport: its centre is (64, 32), not the window position (80,
  // 64).
  EXPECT_NEAR(ProjectedX(), 64.0f, 0.01f);
  EXPECT_NEAR(ProjectedY(), 32.0f, 0.01f);
}

TEST_F(CameraTest, UnusableRangesLeaveNoErrorAndNoNaN) {
  struct Case {
    float near_distance, far_distance;
    int width, height, mode;
  };
  // The viewer's first frame passes a range of 0 to 0.
  for (const Case& c : {Case{0, 0, SIZE, SIZE, 1}, Case{-1, 10, SIZE, SIZE, 1},
                        Case{5, 5, SIZE, SIZE, 1}, Case{0, 0, SIZE, SIZE, 2},
                        Case{1, 100, SIZE, 0, 1}, Case{1, 100, 0, 0, 1},
                        Case{1, 100, -10, -10, 2}}) {
    CameraRange(camera, c.near_distance, c.far_distance);
    CameraViewport(camera, 0, 0, c.width, c.height);
    CameraProjMode(camera, c.mode);
    RenderWorld();
    // The cases are zero or negative near, equal near and far, zero or negative width or height,
    // and orthographic mode. Each must leave identity matrices rather than GL errors or NaN.
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << c.near_distance << " " << c.height;
    EXPECT_TRUE(AllFinite(*camera)) << c.near_distance << " " << c.height;
    EXPECT_EQ(camera->proj_mat[0], 1.0);  // identity projection
  }

  // The next usable frame projects normally again.
  CameraRange(camera, 1, 100);
  CameraViewport(camera, 0, 0, SIZE, SIZE);
  CameraProjMode(camera, 1);
  RenderWorld();
  CameraProject(camera, 0, 0, 10);
  EXPECT_NEAR(ProjectedX(), SIZE / 2.0f, 0.01f);
  EXPECT_NEAR(camera->proj_mat[0], 1.0, 1e-6);
  // proj_mat[11] of -1 is the perspective term, so a normal projection is back.
  EXPECT_EQ(camera->proj_mat[11], -1.0);
}

TEST_F(CameraTest, FogModes) {
  struct Case {
    int mode;
    bool fog;
    GLint distance_mode;
  };
  for (const Case& c : {Case{0, false, 0}, Case{-1, false, 0}, Case{1, true, GL_EYE_PLANE_ABSOLUTE_NV},
                        Case{2, true, GL_EYE_RADIAL_NV}, Case{3, true, GL_EYE_PLANE_ABSOLUTE_NV}}) {
    CameraFogMode(camera, c.mode);
    CameraFogRange(camera, 10, 50);
    CameraFogColor(camera, 255, 51, 0);
    RenderWorld();
    // Fog modes 0 and -1 turn fog off. Modes 1 and 3 use plane distance, and mode 2 uses radial
    // distance where NV_fog_distance exists.
    EXPECT_EQ(glIsEnabled(GL_FOG) == GL_TRUE, c.fog) << c.mode;
    if (!c.fog) continue;
    GLint value = 0;
    glGetIntegerv(GL_FOG_MODE, &value);
    EXPECT_EQ(value, GL_LINEAR);
    if (GLEW_NV_fog_distance) {
      glGetIntegerv(GL_FOG_DISTANCE_MODE_NV, &value);
      EXPECT_EQ(value, c.distance_mode) << c.mode;
    }
    GLfloat start = 0.0f, end = 0.0f, colour[4] = {};
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_EQ(start, 10.0f);
    EXPECT_EQ(end, 50.0f);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    // The fog green of 51 reads back as 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(colour[1], 0.2f);
  }
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraTest, SpheresAreCulledByEveryPlane) {
  CameraRange(camera, 1, 100);
  RenderWorld();
  TPivot* probe = CreatePivot(nullptr);
  struct Case {
    float x, y, z, radius, expected;  // expected 0 = outside, else the near-plane reach
  };
  const float diagonal = std::sqrt(2.0f);
  for (const Case& c : {
           // A sphere inside returns its centre depth past the near plane plus its radius: 10 - 1
           // + 1 = 10.
           Case{0, 0, 10, 1, 10},                 // ahead: 9 past the near plane, plus the radius
           Case{0, 0, -5, 1, 0},                  // behind
           Case{0, 0, 0, 1, 0},                   // touches the near plane from outside exactly
           Case{0, 0, 0.5f, 1, 0.5f},             // reaches half a unit past it
           Case{0, 0, 101, 1, 0},                 // touches the far plane from outside
           Case{0, 0, 100.5f, 1, 100.5f},
           Case{-12, 0, 10, 1, 0},                // left, 2 / sqrt(2) beyond the plane
           Case{-12, 0, 10, 2, 11},
           Case{12, 0, 10, 1, 0},                 // right
           Case{0, 12, 10, 1, 0},                 // above
           Case{0, -12, 10, 1, 0},                // below
           Case{0, -12, 10, diagonal * 1.01f, 9 + diagonal * 1.01f},
       }) {
    PositionEntity(probe, c.x, c.y, c.z, 0);
    probe->cull_radius = -c.radius;  // fixed radii count by their size
    EXPECT_NEAR(camera->EntityInFrustum(probe), c.expected, 1e-4f)
        << c.x << ", " << c.y << ", " << c.z << " r " << c.radius;
  }
}

TEST_F(CameraTest, MeshesAreCulledByTheirBoundsInTheWorld) {
  CameraRange(camera, 1, 100);
  RenderWorld();
  // Bounds from (20, -1, 9) to (22, 1, 11): centre 21 to the right, radius sqrt(3).
  TMesh* mesh = CreateMesh(nullptr);
  TSurface* surface = CreateSurface(mesh, nullptr);
  AddVertex(surface, 20, -1, 9, 0, 0, 0);
  AddVertex(surface, 22, 1, 11, 0, 0, 0);
  // At x = 21 and z = 10 the centre is far beyond the right plane x = z.
  EXPECT_EQ(EntityInView(mesh, camera), 0);
  PositionEntity(mesh, -21, 0, 0, 0);  // now straight ahead
  EXPECT_NEAR(camera->EntityInView(mesh), 9 + std::sqrt(3.0f), 1e-4f);
  // The depth 9 + sqrt(3) = 10.73 is truncated to 10 by the integer call.
  EXPECT_EQ(EntityInView(mesh, camera), 10);

  // A scale stretches the sphere by its largest magnitude, mirrored or not.
  PositionEntity(mesh, -21, 0, -9, 0);  // centre on the near plane
  const float plain = camera->EntityInView(mesh);
  for (float sign : {1.0f, -1.0f}) {
    ScaleEntity(mesh, 1, 3 * sign, 1, 0);
    // Scale 3 triples the radius to 3 sqrt(3), adding 2 sqrt(3), and the sign does not matter.
    EXPECT_NEAR(camera->EntityInView(mesh), plain + 2 * std::sqrt(3.0f), 1e-3f) << sign;
  }
}

TEST_F(CameraTest, EntityInViewTruncatesTowardZero) {
  CameraRange(camera, 1, 100);
  RenderWorld();
  TPivot* probe = CreatePivot(nullptr);
  probe->cull_radius = 1;
  struct Case {
    float z;
    int expected;
  };
  // Reaches 0.5, 2.5 and 9.9 truncate to 0, 2 and 9. The point at z = -0.1 lies entirely before
  // the near plane, so it gives 0.
  for (const Case& c : {Case{0.5f, 0}, Case{-0.1f, 0}, Case{2.5f, 2}, Case{9.9f, 9}}) {
    PositionEntity(probe, 0, 0, c.z, 0);
    EXPECT_EQ(EntityInView(probe, camera), c.expected) << c.z;
  }
  // A null camera gives 0.
  EXPECT_EQ(EntityInView(probe, nullptr), 0);
}

TEST_F(CameraTest, CopiesKeepTheSettingsAndStartWithoutMatrices) {
  CameraViewport(camera, 1, 2, 30, 40);
  CameraClsColor(camera, 255, 0, 0);
  CameraClsMode(camera, 0, 1);
  CameraRange(camera, 2, 200);
  CameraZoom(camera, 3);
  CameraProjMode(camera, 2);
  CameraFogMode(camera, 2);
  CameraFogColor(camera, 0, 255, 0);
  CameraFogRange(camera, 5, 50);
  RenderWorld();

  auto* copy = static_cast<TCamera*>(CopyEntity(camera, nullptr));
  EXPECT_EQ(EntityClass(copy), "Camera");
  EXPECT_EQ(Cameras(), (std::vector<TCamera*>{camera, copy}));
  EXPECT_EQ(std::make_tuple(copy->vx, copy->vy, copy->vwidth, copy->vheight),
            std::make_tuple(1, SIZE - 42, 30, 40));
  EXPECT_EQ(std::make_tuple(copy->cls_r, copy->cls_color, copy->cls_zbuffer),
            std::make_tuple(1.0f, 0, 1));
  EXPECT_EQ(std::make_tuple(copy->range_near, copy->range_far, copy->zoom, copy->proj_mode),
            std::make_tuple(2.0f, 200.0f, 3.0f, 2));
  EXPECT_EQ(std::make_tuple(copy->fog_mode, copy->fog_g, copy->fog_range_near, copy->fog_range_far),
            std::make_tuple(2, 1.0f, 5.0f, 50.0f));
  // The copy's matrices and viewport are all zeros until it renders.
  EXPECT_EQ(copy->proj_mat, (std::array<double, 16>{}));
  EXPECT_EQ(copy->viewport, (std::array<int, 4>{}));

  FreeEntity(copy);
  EXPECT_EQ(Cameras(), std::vector<TCamera*>{camera});
}

TEST_F(CameraTest, OrderResortsTheCameraList) {
  TCamera* second = CreateCamera(nullptr);
  TCamera* third = CreateCamera(nullptr);
  EXPECT_EQ(Cameras(), (std::vector<TCamera*>{camera, second, third}));
  EntityOrder(third, 5);
  // Order 5 moves third to the front and order -1 moves camera to the back.
  EXPECT_EQ(Cameras(), (std::vector<TCamera*>{third, camera, second}));
  EntityOrder(camera, -1);
  EXPECT_EQ(Cameras(), (std::vector<TCamera*>{third, second, camera}));

  // Freeing a parent takes its camera out of the list too.
  TPivot* pivot = CreatePivot(nullptr);
  EntityParent(second, pivot, 0);
  FreeEntity(pivot);
  // The camera parented to the freed pivot leaves cam_list with it.
  EXPECT_EQ(Cameras(), (std::vector<TCamera*>{third, camera}));
}

TEST_F(CameraTest, HiddenCameraRendersNothing) {
  CameraClsColor(camera, 0, 0, 255);
  RenderWorld();
  CameraClsColor(camera, 255, 0, 0);
  TPivot* pivot = CreatePivot(nullptr);
  EntityParent(camera, pivot, 0);
  HideEntity(pivot);
  RenderWorld();
  // A camera under a hidden parent renders nothing, so the previous frame's blue remains until the
  // pivot is shown again.
  EXPECT_EQ(ReadPixel(5, 5), (Rgba{0, 0, 255, 255}));
  ShowEntity(pivot);
  RenderWorld();
  EXPECT_EQ(ReadPixel(5, 5), (Rgba{255, 0, 0, 255}));
}
