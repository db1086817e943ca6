// Frame times of sprites and of antialiasing at the viewer's window size, 1920 x 1200, each
// against a baseline measured in the same run:
//  - 10,000 textured sprites drawn as individual sprites against the same 10,000 as one batch
//    (target: the batch at least 5 times faster);
//  - a frame antialiased with 4 passes against 4 plain frames of the same scene (target: at most
//    1.2 times as long), for the way AntiAlias chooses on this driver and, where the context has
//    an accumulation buffer, for that too.
// Every frame is timed to glFinish; the first frame of each scene is printed apart, since it
// uploads what later frames reuse. Needs a display (run it under xvfb-run -a).
//
//   SpriteBenchmark [FRAMES]
#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/BenchTiming.h"
#include "engine/api/tarvik.h"
#include "platform/Clock.h"
#include "platform/GraphicsWindow.h"
#include "platform/Pixmap.h"
#include "platform/PngWriter.h"

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1200;
constexpr int SPRITES = 10000;
constexpr int AA_PASSES = 4;

struct Timing {
  double first_ms = 0;
  double median_ms = 0;
};

double TimedMs(const std::function<void()>& frame) {
  const double start = Clock::Seconds();
  frame();
  glFinish();
  return (Clock::Seconds() - start) * 1000.0;
}

// The first frame of each alone, then `frames` of each taken in turns, so that both see the
// same load of the shared machine: measured and baseline.
std::pair<Timing, Timing> Compare(int frames, const std::function<void()>& measured,
                                  const std::function<void()>& baseline) {
  Timing a, b;
  a.first_ms = TimedMs(measured);
  b.first_ms = TimedMs(baseline);
  std::vector<double> as, bs;
  for (int i = 0; i < frames; ++i) {
    as.push_back(TimedMs(measured));
    bs.push_back(TimedMs(baseline));
  }
  a.median_ms = BenchTiming::Median(as);
  b.median_ms = BenchTiming::Median(bs);
  return {a, b};
}

// A soft white disc on transparent black, 32 x 32.
std::string WriteSpriteTexture(const std::filesystem::path& dir) {
  constexpr int SIDE = 32;
  Pixmap image(SIDE, SIDE, true);
  for (int y = 0; y < SIDE; ++y) {
    for (int x = 0; x < SIDE; ++x) {
      const float dx = (x - SIDE / 2 + 0.5f) / (SIDE / 2), dy = (y - SIDE / 2 + 0.5f) / (SIDE / 2);
      const float inside = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
      std::uint8_t* pixel = image.Row(y) + x * Pixmap::BYTES_PER_PIXEL;
      pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(255 * inside);
      pixel[3] = 255;
    }
  }
  const std::string path = (dir / "spark.png").string();
  std::string error;
  if (!PngWriter::Save(image, path, error)) std::fprintf(stderr, "%s\n", error.c_str());
  return path;
}

// Sprite number i of a 100 x 100 block filling the view 60 units ahead: particles about 8
// pixels wide.
void PlaceSprite(TSprite* sprite, int i) {
  PositionEntity(sprite, static_cast<float>(i % 100 - 50) * 1.2f,
                 static_cast<float>(i / 100 - 50) * 0.75f, 60, 0);
  ScaleSprite(sprite, 0.25f, 0.25f);
  EntityColor(sprite, 255, static_cast<float>(i % 256), 128);
}

// 10,000 sprites sharing one texture, each its own mesh, under one pivot.
TPivot* IndividualSprites(TTexture* texture) {
  TPivot* group = CreatePivot(nullptr);
  for (int i = 0; i < SPRITES; ++i) {
    TSprite* sprite = CreateSprite(group);
    EntityTexture(sprite, texture, 0, 0);
    EntityBlend(sprite, BLEND_ADD);
    PlaceSprite(sprite, i);
  }
  return group;
}

// The same 10,000 as members of one batch.
TBatchSpriteMesh* BatchedSprites(const std::string& texture_file,
                                 std::vector<TBatchSprite*>& members) {
  TBatchSpriteMesh* batch = LoadBatchTexture(texture_file, TEXTURE_COLOUR, 1);
  for (int i = 0; i < SPRITES; ++i) {
    TBatchSprite* member = CreateBatchSprite(batch);
    PlaceSprite(member, i);
    members.push_back(member);
  }
  return batch;
}

// Lit spheres in rows across the view, over a clear colour: edges everywhere.
std::vector<TMesh*> SphereScene() {
  std::vector<TMesh*> spheres;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 13; ++column) {
      TMesh* sphere = CreateSphere(24, nullptr);
      PositionEntity(sphere, static_cast<float>(column - 6) * 3.0f,
                     static_cast<float>(row) * 2.4f - 8.4f, 20, 0);
      EntityColor(sphere, 60 + column * 15, 200 - row * 20, 140);
      spheres.push_back(sphere);
    }
  }
  return spheres;
}

void PrintRow(const char* what, const Timing& measured, const Timing& baseline,
              const char* target) {
  std::printf("  %-44s %8.1f %8.1f %10.1f %8.1f %7.2f  %s\n", what, measured.median_ms,
              measured.first_ms, baseline.median_ms, baseline.first_ms,
              measured.median_ms / baseline.median_ms, target);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  TGlobal::window_shown = false;
  Graphics3D(WIDTH, HEIGHT, 0, 2, 60, -1);
  if (TGlobal::graphics_window == nullptr || !TGlobal::graphics_window->IsOpen()) {
    std::fprintf(stderr, "no GL context: run under xvfb-run -a\n");
    return 1;
  }
  const auto dir =
      std::filesystem::temp_directory_path() / ("tarvik-sprites-" + std::to_string(getpid()));
  std::filesystem::create_directory(dir);
  const std::string texture_file = WriteSpriteTexture(dir);

  TCamera* camera = CreateCamera(nullptr);
  CameraRange(camera, 1, 1000);
  CameraClsColor(camera, 20, 30, 40);
  TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  RotateEntity(light, 30, 20, 0, 0);

  std::printf("%s, %d x %d, median of %d frames after a first one (ms)\n",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), WIDTH, HEIGHT, frames);
  std::printf("  %-44s %8s %8s %10s %8s %7s\n", "", "median", "first", "baseline", "first",
              "ratio");

  // Both sets exist throughout; each frame shows one of them.
  TTexture* texture = LoadTexture(texture_file, TEXTURE_COLOUR);
  TPivot* individual = IndividualSprites(texture);
  std::vector<TBatchSprite*> members;
  TBatchSpriteMesh* batch = BatchedSprites(texture_file, members);
  const auto [one_by_one, batched] = Compare(
      frames,
      [&] {
        ShowEntity(individual);
        HideEntity(batch);
        RenderWorld();
      },
      [&] {
        HideEntity(individual);
        ShowEntity(batch);
        RenderWorld();
      });
  PrintRow("10,000 individual sprites vs one batch", one_by_one, batched, "target: at least 5.00");
  for (TBatchSprite* member : members) FreeEntity(member);
  FreeEntity(batch);
  FreeEntity(individual);

  const std::vector<TMesh*> spheres = SphereScene();
  // Each of them finished, as a frame shown on the screen is.
  const auto four_frames = [] {
    for (int pass = 0; pass < AA_PASSES; ++pass) {
      RenderWorld();
      glFinish();
    }
  };
  // The way AntiAlias chooses on this driver, and the accumulation buffer where it has one.
  AntiAlias(AA_PASSES);
  const int chosen = TGlobal::aa_method;
  GLint accum_bits = 0;
  glGetIntegerv(GL_ACCUM_RED_BITS, &accum_bits);
  std::vector<int> methods = {chosen};
  if (chosen != TGlobal::AA_ACCUM_BUFFER && accum_bits > 0)
    methods.push_back(TGlobal::AA_ACCUM_BUFFER);
  // Switched by hand between the frames: AntiAlias itself tries the accumulation buffer out,
  // which is not part of a frame.
  for (const int method : methods) {
    const auto [antialiased, plain] = Compare(
        frames,
        [method] {
          TGlobal::anti_alias = 1;
          TGlobal::aa_method = method;
          RenderWorld();
        },
        [&] {
          TGlobal::anti_alias = 0;
          four_frames();
        });
    const std::string label =
        std::string("RenderWorldAA (4, ") +
        (method == TGlobal::AA_ACCUM_BUFFER ? "accumulation" : "framebuffer") + ") vs 4 frames";
    PrintRow(label.c_str(), antialiased, plain,
             method == chosen ? "target: at most 1.20" : "(not chosen on this driver)");
  }
  AntiAlias(0);

  for (TMesh* sphere : spheres) FreeEntity(sphere);
  std::filesystem::remove_all(dir);
  return 0;
}
