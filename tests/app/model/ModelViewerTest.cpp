// The model viewer in a hidden window on the demo arm (three bones in a chain, 60 frames).
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/model/ModelViewer.h"
#include "engine/api/tarvik.h"
#include "engine/render/TGlobal.h"
#include "platform/Pixmap.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"
#include "tools/b3dgen/DemoModels.h"

namespace {

class ModelViewerTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<TempDir>();
    arm_path = folder->Write("arm.b3d", DemoModels::Arm().Write());
  }
  static void TearDownTestSuite() { folder.reset(); }

  // Every test opens graphics anew, so the entities of the last one, whose GL objects belonged
  // to the old window, go first.
  void TearDown() override {
    while (!TEntity::entity_list.empty()) FreeEntity(TEntity::entity_list.front());
  }

  // The viewer on the arm, with the image `skin_path` laid over it as --texture lays it, when
  // one is named.
  std::unique_ptr<ModelViewer> Start(ModelViewerOptions options, const std::string& skin_path = "") {
    options.model_path = arm_path;
    TGlobal::window_shown = false;
    auto viewer = std::make_unique<ModelViewer>(options);
    EXPECT_TRUE(viewer->Open());
    model = LoadAnimMesh(arm_path, nullptr);
    TTexture* skin = skin_path.empty() ? nullptr : LoadTexture(skin_path, TEXTURE_COLOUR | TEXTURE_MASKED);
    std::string error;
    EXPECT_TRUE(viewer->SetUpScene(*model, skin, error)) << error;
    return viewer;
  }

  // The picture of the last of two frames in view `mode`.
  std::unique_ptr<Pixmap> Screenshot(int mode, const std::string& skin_path = "") {
    ModelViewerOptions options;
    options.frames = 2;
    options.mode = mode;
    options.frame = 10;
    options.screenshot = (folder->Path() / "shot.png").string();
    Start(options, skin_path)->Run();
    std::string error;
    auto image = LoadPixmap(*options.screenshot, 1 << 14, error);
    EXPECT_TRUE(image) << error;
    return image;
  }

  static void PushKey(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
  }

  static void PushRightClick() {
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&click);
  }

  static inline std::unique_ptr<TempDir> folder;
  static inline std::string arm_path;
  TMesh* model = nullptr;
};

// Pixels of the picture (every fourth row and column) whose colour passes `test`.
template <typename Test>
int CountPixels(const Pixmap& image, Test test) {
  int count = 0;
  for (int y = 0; y < image.Height(); y += 4) {
    for (int x = 0; x < image.Width(); x += 4) {
      const uint8_t* p = image.Row(y) + x * Pixmap::BYTES_PER_PIXEL;
      if (test(p[0], p[1], p[2])) ++count;
    }
  }
  return count;
}

// Input pushed before the run is read by the second tick at the latest.
TEST_F(ModelViewerTest, KeysStepTheSequenceTheFrameAndTheSpeed) {
  ModelViewerOptions options;
  options.frames = 2;
  options.sequences = {{0, 30}, {30, 60}};
  auto viewer = Start(options);
  EXPECT_EQ(viewer->SequenceCount(), 3);
  EXPECT_EQ(viewer->Sequence(), 1);  // the first sequence named
  PushKey(SDL_SCANCODE_UP);
  PushKey(SDL_SCANCODE_RIGHT);
  PushKey(SDL_SCANCODE_RIGHT);
  PushKey(SDL_SCANCODE_EQUALS);
  PushRightClick();
  viewer->Run();
  EXPECT_EQ(viewer->Sequence(), 2);
  EXPECT_FALSE(viewer->Playing());  // stepping pauses
  EXPECT_FLOAT_EQ(viewer->Frame(), 2.0f);
  EXPECT_FLOAT_EQ(viewer->Speed(), 2.0f * ModelViewer::DEFAULT_SPEED);
  EXPECT_EQ(viewer->ViewMode(), ModelViewer::WIREFRAME);
  // The frame shown: frame 2 of sequence 2, frame 32 of the model.
  EXPECT_EQ(viewer->OverlayLines()[3], "Sequence 2 of 2: frames 30-60");
  EXPECT_EQ(viewer->OverlayLines()[4], "Frame 32, 60 frames a second, paused");

  TearDown();
  viewer = Start(options);
  PushKey(SDL_SCANCODE_DOWN);
  PushKey(SDL_SCANCODE_DOWN);  // round to the last
  PushKey(SDL_SCANCODE_SPACE);
  PushKey(SDL_SCANCODE_MINUS);
  viewer->Run();
  EXPECT_EQ(viewer->Sequence(), 2);
  EXPECT_FALSE(viewer->Playing());
  EXPECT_FLOAT_EQ(viewer->Speed(), ModelViewer::DEFAULT_SPEED / 2.0f);
}

TEST_F(ModelViewerTest, TheTextLayerNamesTheModelItsCountsAndTheFrame) {
  ModelViewerOptions options;
  options.frames = 1;
  options.frame = 12;
  auto viewer = Start(options);
  viewer->Run();
  const std::vector<std::string>& lines = viewer->OverlayLines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "arm.b3d");
  EXPECT_EQ(lines[1], "32 vertices, 44 triangles, 3 bones");
  EXPECT_EQ(lines[2], "Frames 0-60");
  EXPECT_EQ(lines[3], "Frame 12, 30 frames a second, paused");
  EXPECT_EQ(lines[4], "View: solid");
  EXPECT_EQ(viewer->Bones().LineCount(), 2);  // upper to fore, fore to hand
}

// The camera frames the model in every pose its animation takes.
TEST_F(ModelViewerTest, TheWholeModelStaysInThePictureAsItMoves) {
  for (float frame : {0.0f, 8.0f, 23.0f, 45.0f}) {
    ModelViewerOptions options;
    options.frames = 1;
    options.frame = frame;
    auto viewer = Start(options);
    viewer->Run();
    int outside = 0;
    for (const TSurface* surface : model->anim_surf_list) {
      for (int vid = 0; vid < surface->no_verts; ++vid) {
        TFormPoint(surface->VertexX(vid), surface->VertexY(vid), surface->VertexZ(vid), model, nullptr);
        CameraProject(viewer->Camera(), TFormedX(), TFormedY(), TFormedZ());
        if (ProjectedX() < 0 || ProjectedX() >= ModelViewer::WINDOW_WIDTH || ProjectedY() < 0 ||
            ProjectedY() >= ModelViewer::WINDOW_HEIGHT) {
          ++outside;
        }
      }
    }
    EXPECT_EQ(outside, 0) << "frame " << frame;
    TearDown();
  }
}

TEST_F(ModelViewerTest, EachViewLooksDifferentAndTheBoneViewDrawsTheBones) {
  const auto solid = Screenshot(ModelViewer::SOLID);
  TearDown();
  const auto wireframe = Screenshot(ModelViewer::WIREFRAME);
  TearDown();
  const auto bones = Screenshot(ModelViewer::BONES);
  ASSERT_TRUE(solid && wireframe && bones);
  // The arm is orange and blue; the bones are drawn in yellow, which nothing else is.
  auto orange = [](int r, int g, int b) { return r > 100 && r > g + 40 && g > b + 20; };
  auto yellow = [](int r, int g, int b) { return r > 200 && g > 180 && b < 80; };
  EXPECT_GT(CountPixels(*solid, orange), 200);
  EXPECT_LT(CountPixels(*wireframe, orange), CountPixels(*solid, orange) / 4);
  EXPECT_EQ(CountPixels(*solid, yellow), 0);
  EXPECT_GT(CountPixels(*bones, yellow), 10);
}

// The see-through model of the bone view keeps its texture's colours: a skin, which is masked,
// once took the whole model away and left the bones alone.
TEST_F(ModelViewerTest, TheBoneViewShowsTheModelThroughItsTexture) {
  const std::string skin = folder->Write("skin.png", EncodePng(TestImage::Filled(8, 8, 4, 40, 230, 60)));
  const auto solid = Screenshot(ModelViewer::SOLID, skin);
  TearDown();
  const auto bones = Screenshot(ModelViewer::BONES, skin);
  ASSERT_TRUE(solid && bones);
  // Green is the skin's alone: the background is grey-blue and the bones yellow.
  auto green = [](int r, int g, int b) { return g > r + 20 && g > b + 20; };
  EXPECT_GT(CountPixels(*solid, green), 200);
  EXPECT_GT(CountPixels(*bones, green), CountPixels(*solid, green) / 4);
}

}  // namespace
