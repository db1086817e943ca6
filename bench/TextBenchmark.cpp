// What the 2D text layer costs: the first line a fresh process draws (finding the font through
// fontconfig, opening it with FreeType, rendering the glyphs into the atlas and making the
// texture), and then the viewer's seven overlay lines on each frame, next to a baseline that
// draws the same textured quads already laid out. Mesa's software driver compiles a pipeline the
// first time a new combination of state draws, which takes far longer than anything the layer
// does; that first draw is measured on its own before the layer's first line, which then finds
// the pipeline compiled. Needs a display (run it under xvfb-run -a).
#include <GL/gl.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/BenchTiming.h"
#include "platform/FontFace.h"
#include "platform/GlyphCache.h"
#include "platform/GraphicsWindow.h"
#include "platform/TextLayer.h"

namespace {

constexpr int RUNS = 51;
constexpr int WINDOW_WIDTH = 1920;
constexpr int WINDOW_HEIGHT = 1200;
// A line far longer than the window is wide: only what fits is laid out and drawn.
constexpr size_t LONG_LINE = 10'000'000;

const std::vector<std::string> OVERLAY = {
    "goldrush.bsp", "RTCW/ET, BSP version 47", "7.960 triangles, 37 entities",
    "Mode 2: translucent with wires", "Zoom 1", "Frame: 16.4 ms", "I hides this",
};

// Drawing is timed until the driver has finished it.
std::function<void()> Finished(const std::function<void()>& work) {
  return [&work] {
    work();
    glFinish();
  };
}

double Ms(const std::function<void()>& work) { return BenchTiming::Ms(Finished(work)); }

double MedianMs(const std::function<void()>& work) {
  return BenchTiming::MedianMs(RUNS, Finished(work));
}

// The most memory the process has held so far.
long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void DrawOverlay() {
  for (size_t i = 0; i < OVERLAY.size(); ++i) TextLayer::DrawText(10, 10 + 20 * static_cast<int>(i), OVERLAY[i]);
}

}  // namespace

int main() {
  GraphicsWindow window(WINDOW_WIDTH, WINDOW_HEIGHT, 0, 60, GraphicsWindow::BACK_BUFFER,
                        GraphicsWindow::Visibility::HIDDEN);
  if (!window.IsOpen()) {
    std::fprintf(stderr, "TextBenchmark: no GL window\n");
    return 1;
  }
  glColor3f(1, 1, 1);
  const double driver_first_draw = Ms([] {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    const unsigned char texel = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 1, 1, 0, GL_ALPHA, GL_UNSIGNED_BYTE, &texel);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(1, 0);
    glTexCoord2f(1, 1);
    glVertex2i(1, 1);
    glTexCoord2f(0, 1);
    glVertex2i(0, 1);
    glEnd();
  });

  std::string file;
  const double find = Ms([&] { file = FontFace::Find(TextLayer::DEFAULT_FONT); });
  const double open = Ms([&] { TextLayer::SetFontFile(file, TextLayer::DEFAULT_PIXEL_SIZE); });
  const double first_line = Ms([] { TextLayer::DrawText(10, 10, OVERLAY[0]); });
  const double first_overlay = Ms(DrawOverlay);
  const double overlay = MedianMs(DrawOverlay);
  const std::string long_line(LONG_LINE, 'x');
  const long peak_before = PeakMemoryKb();
  const double long_line_ms = MedianMs([&long_line] { TextLayer::DrawText(10, 10, long_line); });
  const long long_line_growth = PeakMemoryKb() - peak_before;

  // The same quads, laid out once, drawn from the same kind of atlas texture.
  std::string error;
  GlyphCache cache(FontFace::Open(file, TextLayer::DEFAULT_PIXEL_SIZE, error), TextLayer::ATLAS_SIDE);
  std::vector<GlyphCache::Quad> quads;
  for (size_t i = 0; i < OVERLAY.size(); ++i) {
    cache.LayOut(10, 10 + 20 * static_cast<int>(i), OVERLAY[i], WINDOW_WIDTH,
                 [&](const std::vector<GlyphCache::Quad>& q, GlyphAtlas&) { quads.insert(quads.end(), q.begin(), q.end()); });
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int side = cache.Atlas().Side();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, side, side, 0, GL_ALPHA, GL_UNSIGNED_BYTE, cache.Atlas().Pixels().data());
  const float texel = 1.0f / static_cast<float>(side);
  const double baseline = MedianMs([&] {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    for (const auto& q : quads) {
      glTexCoord2f(static_cast<float>(q.u0) * texel, static_cast<float>(q.v0) * texel);
      glVertex2i(q.x0, q.y0);
      glTexCoord2f(static_cast<float>(q.u1) * texel, static_cast<float>(q.v0) * texel);
      glVertex2i(q.x1, q.y0);
      glTexCoord2f(static_cast<float>(q.u1) * texel, static_cast<float>(q.v1) * texel);
      glVertex2i(q.x1, q.y1);
      glTexCoord2f(static_cast<float>(q.u0) * texel, static_cast<float>(q.v1) * texel);
      glVertex2i(q.x0, q.y1);
    }
    glEnd();
  });

  std::printf("Text layer, %zu overlay lines (%zu glyphs) at 1920 x 1200\n", OVERLAY.size(), quads.size());
  std::printf("  first use in a fresh process:\n");
  std::printf("    driver's first textured quad     %8.2f ms  (pipeline compile, not the layer's)\n", driver_first_draw);
  std::printf("    fontconfig lookup                %8.2f ms\n", find);
  std::printf("    FreeType open                    %8.2f ms\n", open);
  std::printf("    first line (glyphs, texture)     %8.2f ms\n", first_line);
  std::printf("    first whole overlay              %8.2f ms\n", first_overlay);
  std::printf("  each frame after (median of %d):\n", RUNS);
  std::printf("    overlay through the text layer   %8.3f ms\n", overlay);
  std::printf("    same quads, laid out beforehand  %8.3f ms\n", baseline);
  std::printf("    ratio                            %8.2f\n", overlay / baseline);
  std::printf("    a line of %zu characters    %8.3f ms  (%.2f overlays), peak memory +%ld KB\n",
              LONG_LINE, long_line_ms, long_line_ms / overlay, long_line_growth);
  return 0;
}
