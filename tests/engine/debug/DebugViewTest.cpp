#include <gtest/gtest.h>

#include <SDL_events.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "engine/api/tarvik.h"
#include "platform/Input.h"
#include "platform/TextLayer.h"
#include "tests/support/RenderTest.h"

namespace {

// The debug views with their text caught by position and keys pressed through the input that
// the engine reads.
class DebugView : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    Input::SetCurrent(&input);
    TextLayer::Watch([this](int x, int y, const std::string& text) { lines[{x, y}] = text; });
    TDebug::debug_child = 0;
    TDebug::debug_surface = 0;
    TDebug::debug_page = 1;
    TDebug::debug_show = 1;
  }
  void TearDown() override {
    TextLayer::Watch(nullptr);
    Input::SetCurrent(nullptr);
    RenderTest::TearDown();
  }

  void Press(int key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      input.PressKey(key);
      input.ReleaseKey(key);
    }
  }
  // Presses `key` and runs the inspector once per press.
  TEntity* Step(TEntity* root, int key, int times, TCamera* camera = nullptr) {
    TEntity* selected = nullptr;
    for (int i = 0; i < times; ++i) {
      Press(key);
      lines.clear();
      selected = DebugEntity(root, camera);
    }
    return selected;
  }
  std::string Line(int x, int y) const {
    auto found = lines.find({x, y});
    return found == lines.end() ? "" : found->second;
  }
  // A line the views should have written at (x, y), "" for none there.
  struct Shown {
    int x, y;
    const char* text;
  };
  void ExpectLines(std::initializer_list<Shown> shown) const {
    for (const Shown& line : shown) {
      EXPECT_EQ(Line(line.x, line.y), line.text) << "at (" << line.x << ", " << line.y << ")";
    }
  }

  Input input;
  std::map<std::pair<int, int>, std::string> lines;
};

TMesh* MeshWithSurfaces(int surfaces, TEntity* parent) {
  TMesh* mesh = CreateMesh(parent);
  for (int i = 0; i < surfaces; ++i) {
    TSurface* surface = CreateSurface(mesh, nullptr);
    AddVertex(surface, 0, 0, 0, 0, 0, 0);
    AddVertex(surface, 1, 0, 0, 0, 0, 0);
    AddVertex(surface, 0, 1, 0, 0, 0, 0);
    AddTriangle(surface, 0, 1, 2);
  }
  return mesh;
}

}  // namespace

TEST_F(DebugView, DebugWorldCountsEveryKind) {
  TPivot* pivot = CreatePivot(nullptr);
  CreateCamera(pivot);
  CreateLight(LIGHT_DIRECTIONAL, nullptr);
  CreateLight(LIGHT_POINT, nullptr);
  CreateCube(pivot);
  // The sprite kinds are meshes named by their creators: they count as meshes and as sprites.
  CreateMesh(nullptr)->class_name = "Sprite";
  CreateMesh(nullptr)->class_name = "BatchSpriteMesh";
  CreatePivot(nullptr)->class_name = "Bone";
  DebugWorld();
  ExpectLines({{0, 120, "Entities: 8"},
               {0, 140, "Cameras: 1"},
               {0, 160, "Lights: 2"},
               {0, 180, "Pivots: 1"},
               {0, 200, "Meshes: 3"},
               {0, 220, "Sprites: 1"},
               {0, 240, "Bones: 1"}});
}

TEST_F(DebugView, PlusAndMinusStepThroughTheDescendantsWithinTheirRange) {
  EXPECT_EQ(DebugEntity(nullptr, nullptr), nullptr);
  EXPECT_TRUE(lines.empty());

  TPivot* root = CreatePivot(nullptr);
  NameEntity(root, "root");
  TMesh* first = CreateCube(root);
  TMesh* second = CreateCube(root);
  NameEntity(second, "second");
  EXPECT_EQ(DebugEntity(root, nullptr), root);
  EXPECT_EQ(Line(0, 0), "Entity: 0/2. Name: root. Class: Pivot");
  EXPECT_EQ(Step(root, KEY_PAD_PLUS, 1), first);
  EXPECT_EQ(Step(root, KEY_PAD_PLUS, 1), second);
  EXPECT_EQ(Step(root, KEY_PAD_PLUS, 1), second) << "stays at the last";
  EXPECT_EQ(Line(0, 0), "Entity: 2/2. Name: second. Class: Mesh");
  EXPECT_EQ(Step(root, KEY_PAD_MINUS, 5), root) << "stays at the root";
  EXPECT_EQ(TDebug::debug_child, 0);
}

TEST_F(DebugView, KeysReachTheInspectorFromTheWindowsEvents) {
  // A program that includes only tarvik.h has no input of its own: the engine's event queue
  // takes the window's key events in.
  Input::SetCurrent(nullptr);
  FlushKeys();
  TPivot* root = CreatePivot(nullptr);
  TMesh* child = CreateCube(root);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_KP_PLUS;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  Flip(0);  // the end of a frame takes the window's events in
  EXPECT_EQ(DebugEntity(root, nullptr), child);
}

TEST_F(DebugView, StarAndSlashChooseAmongAMeshsSurfaces) {
  TMesh* mesh = MeshWithSurfaces(3, nullptr);
  DebugEntity(mesh, nullptr);
  EXPECT_EQ(TDebug::debug_surface, 1);
  Step(mesh, KEY_PAD_MULTIPLY, 5);
  EXPECT_EQ(TDebug::debug_surface, 3);
  Step(mesh, KEY_PAD_DIVIDE, 5);
  EXPECT_EQ(TDebug::debug_surface, 1);

  TPivot* pivot = CreatePivot(nullptr);
  DebugEntity(pivot, nullptr);
  EXPECT_EQ(TDebug::debug_surface, 0) << "no surface for another kind";
}

TEST_F(DebugView, TheSphereAndTheOverlayShowTheSelectionAndKeyZeroHidesThem) {
  TMesh* cube = CreateCube(nullptr);
  PositionEntity(cube, 10, 0, 0, 0);
  ScaleEntity(cube, 2, 2, 2, 0);
  DebugEntity(cube, nullptr);
  TMesh* sphere = TDebug::debug_sphere;
  TMesh* overlay = TDebug::debug_overlay;
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(EntityX(sphere, 1), 10.0f);
  EXPECT_NEAR(EntityScaleX(sphere, 1), 2.0f * std::sqrt(3.0f), 1e-4f) << "the cube's corners lie on it";
  // One overlay triangle per triangle of the cube's surface, in world space.
  TSurface* surface = TDebug::debug_overlay_surface;
  ASSERT_EQ(CountTriangles(surface), 12);
  ASSERT_EQ(CountVertices(surface), 36);
  for (int v = 0; v < 36; ++v) {
    EXPECT_TRUE(VertexX(surface, v) == 8.0f || VertexX(surface, v) == 12.0f) << VertexX(surface, v);
  }

  Step(cube, KEY_PAD_0, 1);
  EXPECT_EQ(sphere->Hidden(), 1);
  EXPECT_EQ(overlay->Hidden(), 1);
  EXPECT_EQ(CountTriangles(surface), 0);
  Step(cube, KEY_PAD_0, 1);
  EXPECT_EQ(sphere->Hidden(), 0);
  EXPECT_EQ(overlay->Hidden(), 0);
  EXPECT_EQ(CountTriangles(surface), 12) << "made afresh, not added to";

  // The program may free them with everything else; they are made again when next needed.
  TearDown();
  SetUp();
  TMesh* again = CreateCube(nullptr);
  DebugEntity(again, nullptr);
  ASSERT_NE(TDebug::debug_sphere, nullptr);
  EXPECT_EQ(EntityName(TDebug::debug_sphere), TDebug::DEBUG_SPHERE_NAME);
  EXPECT_EQ(CountTriangles(TDebug::debug_overlay_surface), 12);
}

TEST_F(DebugView, KeysOneToFiveChooseThePage) {
  TMesh* mesh = MeshWithSurfaces(2, nullptr);
  const std::pair<int, std::string> pages[] = {
      {KEY_PAD_1, "1. Entity Position Info"}, {KEY_PAD_2, "2. Surface Info"}, {KEY_PAD_3, "3. Brush Info"},
      {KEY_PAD_4, "3. Camera Info"},          {KEY_PAD_5, "3. Camera Info"},
  };
  for (const auto& [key, title] : pages) {
    Step(mesh, key, 1);
    EXPECT_EQ(Line(0, 40), title) << "key " << key;
  }
}

TEST_F(DebugView, PositionPageShowsTinyValuesAsZero) {
  TPivot* pivot = CreatePivot(nullptr);
  PositionEntity(pivot, 0.00005f, 2, 3, 0);
  TDebug::EntityInfo1(pivot);
  // The matrix's last column holds the translation in the internal frame, where z is negated.
  ExpectLines({{0, 100, "X: 0"},
               {0, 120, "Y: 2"},
               {0, 140, "Z: 3"},
               {0, 260, "X: 0"},
               {0, 460, "0"},
               {100, 460, "0"},
               {200, 460, "0"},
               {300, 400, "0"},
               {300, 420, "2"},
               {300, 440, "-3"},
               {300, 460, "1"}});
}

TEST_F(DebugView, SurfaceBrushAndCameraPagesSayWhatIsMissing) {
  TPivot* pivot = CreatePivot(nullptr);
  TDebug::EntityInfo2(pivot, nullptr);
  ExpectLines({{0, 80, "Entity is not a mesh!"}, {0, 40, ""}});
  lines.clear();
  TDebug::EntityInfo3(pivot, nullptr);
  // No surface header at (0, 80).
  ExpectLines({{0, 100, "No surface"}, {0, 80, ""}, {200, 80, "Entity Brush:"}, {200, 120, "Red: 1"}});
  lines.clear();
  TDebug::EntityInfo4(pivot, nullptr);
  ExpectLines({{0, 80, "Camera entity not specified!"}});
}

TEST_F(DebugView, SurfaceAndBrushPagesDescribeTheChosenSurface) {
  TMesh* mesh = MeshWithSurfaces(2, nullptr);
  TSurface* second = GetSurface(mesh, 2);
  AddVertex(second, 0, 0, 1, 0, 0, 0);
  TTexture* texture = CreateTexture(4, 4, TEXTURE_COLOUR, 1);
  TBrush* brush = CreateBrush(255, 0, 0);
  brush->tex[1] = texture;
  brush->no_texs = 2;
  PaintSurface(second, brush);
  FreeBrush(brush);

  TDebug::debug_surface = 2;
  TDebug::EntityInfo2(mesh, second);
  ExpectLines({{0, 80, "Surface 2/2"}, {0, 100, "Vertices: 4/7"}, {0, 120, "Triangles: 1/2"}});
  lines.clear();
  TDebug::EntityInfo3(mesh, second);
  // Slot 0 holds no texture (nothing at y 240), the entity's brush none at all (nothing at x 200).
  ExpectLines({{0, 80, "Surface 2/2 Brush:"},
               {0, 120, "Red: 1"},
               {0, 140, "Green: 0"},
               {0, 240, ""},
               {0, 320, "Tex1 Flags: 1"},
               {200, 320, ""}});
}

TEST_F(DebugView, MarkersAndTheCameraPageFollowTheCamera) {
  TCamera* camera = CreateCamera(nullptr);
  TMesh* cube = CreateCube(nullptr);
  PositionEntity(cube, 0, 0, 10, 0);
  RenderWorld();
  TDebug::debug_page = 4;
  DebugEntity(cube, camera);
  // Straight ahead: both marks in the middle of the window.
  EXPECT_EQ(Line(SIZE / 2, SIZE / 2), "O");
  EXPECT_EQ(Line(0, 40), "3. Camera Info");
  EXPECT_NE(Line(0, 80), "EntityInView: 0");

  // Through a viewport in the window's bottom right quarter: in the middle of that quarter.
  CameraViewport(camera, SIZE / 2, SIZE / 2, SIZE / 2, SIZE / 2);
  RenderWorld();
  lines.clear();
  DebugEntity(cube, camera);
  EXPECT_EQ(Line(SIZE * 3 / 4, SIZE * 3 / 4), "O");
  EXPECT_EQ(Line(SIZE / 4, SIZE / 4), "");
}

TEST(Utility, UpdateValueMovesByTheFraction) {
  EXPECT_EQ(UpdateValue(10, 20, 0.25f), 12.5f);
  EXPECT_EQ(UpdateValue(10, 20, 1.0f), 20.0f);
}
