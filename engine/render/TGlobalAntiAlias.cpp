// Full-scene antialiasing of TGlobal: each frame is rendered several times, each pass with the
// projection shifted by a sub-pixel offset (TCamera::Update reads row `jitter` of
// jitter_table), and the passes are averaged.
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "engine/render/FramebufferAccumulator.h"
#include "engine/render/TGlobal.h"
#include "platform/DebugLog.h"

namespace {

using Offset = std::array<float, 2>;  // (x, y) in pixels

constexpr Offset PASSES_2[] = {{0.25f, 0.75f}, {0.75f, 0.25f}};
constexpr Offset PASSES_3[] = {
    {0.5033923f, 0.8317967f}, {0.7806016f, 0.2504381f}, {0.2261829f, 0.4131553f}};
constexpr Offset PASSES_4[] = {{0.375f, 0.25f}, {0.125f, 0.75f}, {0.875f, 0.25f}, {0.625f, 0.75f}};
constexpr Offset PASSES_5[] = {
    {0.5f, 0.5f}, {0.3f, 0.1f}, {0.7f, 0.9f}, {0.9f, 0.3f}, {0.1f, 0.7f}};
constexpr Offset PASSES_6[] = {{0.4646465f, 0.4646465f}, {0.1313131f, 0.7979798f},
                               {0.5353535f, 0.8686869f}, {0.8686869f, 0.5353535f},
                               {0.7979798f, 0.1313131f}, {0.2020202f, 0.2020202f}};
constexpr Offset PASSES_8[] = {{0.5625f, 0.4375f}, {0.0625f, 0.9375f}, {0.3125f, 0.6875f},
                               {0.6875f, 0.8125f}, {0.8125f, 0.1875f}, {0.9375f, 0.5625f},
                               {0.4375f, 0.0625f}, {0.1875f, 0.3125f}};
constexpr Offset PASSES_9[] = {{0.5f, 0.5f},
                               {0.1666667f, 0.9444444f},
                               {0.5f, 0.1666667f},
                               {0.5f, 0.8333333f},
                               {0.1666667f, 0.2777778f},
                               {0.8333333f, 0.3888889f},
                               {0.1666667f, 0.6111111f},
                               {0.8333333f, 0.7222222f},
                               {0.8333333f, 0.05555556f}};
constexpr Offset PASSES_12[] = {{0.4166667f, 0.625f}, {0.9166667f, 0.875f},  {0.25f, 0.375f},
                                {0.4166667f, 0.125f}, {0.75f, 0.125f},       {0.08333334f, 0.125f},
                                {0.75f, 0.625f},      {0.25f, 0.875f},       {0.5833333f, 0.375f},
                                {0.9166667f, 0.375f}, {0.08333334f, 0.625f}, {0.5833333f, 0.875f}};
constexpr Offset PASSES_16[] = {
    {0.375f, 0.4375f}, {0.625f, 0.0625f}, {0.875f, 0.1875f}, {0.125f, 0.0625f},
    {0.375f, 0.6875f}, {0.875f, 0.4375f}, {0.625f, 0.5625f}, {0.375f, 0.9375f},
    {0.625f, 0.3125f}, {0.125f, 0.5625f}, {0.125f, 0.8125f}, {0.375f, 0.1875f},
    {0.875f, 0.9375f}, {0.875f, 0.6875f}, {0.125f, 0.3125f}, {0.625f, 0.8125f}};

// The tables give each pass's sample position within the pixel, 0..1 on each axis around the
// pixel's centre at 0.5; the projection is shifted by the position less that centre, so that
// the passes spread around where the plain picture lies instead of moving it by half a pixel.
constexpr float PIXEL_CENTRE = 0.5f;

// The offsets of `samples` passes; none for an unsupported count. One pass means two.
std::span<const Offset> OffsetsFor(int samples) {
  switch (samples) {
    case 1:
    case 2: return PASSES_2;
    case 3: return PASSES_3;
    case 4: return PASSES_4;
    case 5: return PASSES_5;
    case 6: return PASSES_6;
    case 8: return PASSES_8;
    case 9: return PASSES_9;
    case 12: return PASSES_12;
    case 16: return PASSES_16;
    default: return {};
  }
}

// Whether the accumulation buffer returns half of white as half: Mesa's software drivers apply
// the sRGB encoding of the window's colour buffer to accumulation even while sRGB writes are
// off, which darkens every average (a quarter of white comes back as 137 of 255, not 64) and
// so fattens bright edges. Tried on the bottom-left pixel, which is put back afterwards.
bool AccumulatesLinearly() {
  constexpr GLubyte HALF = 128, TOLERANCE = 2;
  GLubyte saved[4] = {}, returned[4] = {};
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, saved);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClearAccum(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
  glAccum(GL_ACCUM, 0.5f);
  glAccum(GL_RETURN, 1.0f);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, returned);
  glClearColor(saved[0] / 255.0f, saved[1] / 255.0f, saved[2] / 255.0f, saved[3] / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glPopAttrib();
  return std::abs(returned[0] - HALF) <= TOLERANCE;
}

// How the current context can average passes; 0 when it cannot.
int AveragingMethod() {
  GLint accum_bits = 0;
  glGetIntegerv(GL_ACCUM_RED_BITS, &accum_bits);
  if (accum_bits > 0 && AccumulatesLinearly()) return TGlobal::AA_ACCUM_BUFFER;
  if (FramebufferAccumulator::Supported()) return TGlobal::AA_FRAMEBUFFER;
  return 0;
}

// A context without the means stays so: one line is enough, however often the caller asks.
void SayOnce(bool& said, const char* line) {
  if (said) return;
  said = true;
  DebugLog::Write(line);
}

// Accumulation-buffer operations obey the scissor box, which the last camera left around its
// viewport; the sum must cover the whole window, every camera's viewport included.
template <typename Operation>
void WithoutScissor(Operation operation) {
  glDisable(GL_SCISSOR_TEST);
  operation();
  glEnable(GL_SCISSOR_TEST);
}

}  // namespace

int TGlobal::AntiAlias(int samples) {
  if (samples == 0) {
    anti_alias = 0;
    return 0;
  }
  const std::span<const Offset> offsets = OffsetsFor(samples);
  if (offsets.empty()) {
    anti_alias = 0;
    aa_passes = 0;
    return 0;
  }
  aa_passes = static_cast<int>(offsets.size());
  std::transform(offsets.begin(), offsets.end(), jitter_table.begin(), [](const Offset& at) {
    return Offset{at[0] - PIXEL_CENTRE, at[1] - PIXEL_CENTRE};
  });
  anti_alias = 1;
  // Before graphics open there is no context to ask; Graphics3D chooses.
  aa_method = 0;
  if (graphics_window != nullptr) ChooseAveraging();
  return 0;
}

void TGlobal::ChooseAveraging() {
  aa_method = AveragingMethod();
  if (aa_method != 0) return;
  static bool said = false;
  SayOnce(said,
          "Antialiasing stays off: the context has neither an accumulation buffer nor "
          "framebuffer objects");
  anti_alias = 0;
}

int TGlobal::RenderWorldAA() {
  const bool in_texture = aa_method == AA_FRAMEBUFFER;
  if (in_texture && !FramebufferAccumulator::Begin(graphics_width, graphics_height, aa_passes)) {
    static bool said = false;
    SayOnce(said, "Antialiasing switched off: no framebuffer texture of the window's size");
    anti_alias = 0;
    RenderCameras();
    return 0;
  }
  if (!in_texture) WithoutScissor([] { glClear(GL_ACCUM_BUFFER_BIT); });

  const float weight = 1.0f / static_cast<float>(aa_passes);
  for (jitter = 0; jitter < aa_passes; ++jitter) {
    if (in_texture) {
      FramebufferAccumulator::BeginPass(jitter);
      RenderCameras();
      FramebufferAccumulator::EndPass(jitter);
    } else {
      RenderCameras();
      WithoutScissor([weight] { glAccum(GL_ACCUM, weight); });
    }
  }
  jitter = 0;
  if (!in_texture) WithoutScissor([] { glAccum(GL_RETURN, 1.0f); });
  glFlush();
  return 0;
}
