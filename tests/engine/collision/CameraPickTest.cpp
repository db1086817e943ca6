#include <gtest/gtest.h>

#include "platform/GraphicsWindow.h"
#include "tests/engine/collision/CollisionTestSupport.h"

namespace {

constexpr int SIZE = 256;

// Picks through a camera need the matrices of a real render: graphics open once, hidden.
class CameraPickTest : public WorldTest {
protected:
  void SetUp() override {
    if (TGlobal::graphics_window == nullptr) {
      TGlobal::window_shown = false;
      Graphics3D(SIZE, SIZE, 32, 2, 60, -1);
    }
    ASSERT_TRUE(TGlobal::graphics_window->MakeCurrent());
    WorldTest::SetUp();
  }
};

}  // namespace

// The camera at the origin looks along +z at a wall 10 ahead; window y runs down from the top.
TEST_F(CameraPickTest, PicksAlongTheRayThroughTheWindowPixel) {
  TCamera* camera = CreateCamera(nullptr);
  TMesh* wall = WallFacingBack(10);
  EntityPickMode(wall, PICK_POLYGON, 0);
  EXPECT_EQ(CameraPick(camera, SIZE / 2, SIZE / 2), nullptr);  // not rendered yet: no ray
  RenderWorld();

  ASSERT_EQ(CameraPick(camera, SIZE / 2, SIZE / 2), wall);
  EXPECT_NEAR(PickedX(), 0.0f, 0.05f);
  EXPECT_NEAR(PickedY(), 0.0f, 0.05f);
  EXPECT_NEAR(PickedZ(), 10.0f, 1e-3f);
  EXPECT_NEAR(PickedNZ(), -1.0f, 1e-5f);
  // Zoom 1 spans 90 degrees across: a quarter of the way in from the top left is 5 left and
  // 5 up at a distance of 10.
  ASSERT_EQ(camera->CameraPick(SIZE / 4, SIZE / 4), wall);
  EXPECT_NEAR(PickedX(), -5.0f, 0.05f);
  EXPECT_NEAR(PickedY(), 5.0f, 0.05f);

  TurnEntity(camera, 0, 180, 0, 0);
  RenderWorld();
  EXPECT_EQ(CameraPick(camera, SIZE / 2, SIZE / 2), nullptr);
  EXPECT_EQ(CameraPick(nullptr, SIZE / 2, SIZE / 2), nullptr);
}
