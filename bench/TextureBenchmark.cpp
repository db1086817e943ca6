// Loading speed of large textures: LoadTexture of a 2048 x 2048 PNG and JPEG with mipmaps, split
// into decoding, mipmap scaling and upload, against decoding alone plus one upload of the same
// bytes, measured in the same run. Needs a display (run it under xvfb-run -a).
#include <GL/glew.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "bench/support/BenchTiming.h"
#include "engine/geometry/TTexture.h"
#include "platform/GraphicsWindow.h"
#include "platform/Pixmap.h"

namespace {

// The images are SIDE x SIDE, so halving 2048 down to 1 gives 11 mipmap levels below level 0, 12
// in all, which is the count the closing legend prints.
constexpr int SIDE = 2048;
// Each figure is the median of 7 runs, so a single slow run caused by other work on the machine
// does not move it.
constexpr int RUNS = 7;

// Smooth shapes with fine grain, so that both codecs have real work to do.
std::vector<std::uint8_t> Picture() {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(SIDE) * SIDE * 3);
  // A fixed seed makes every run write the same picture, so file sizes and decode work stay
  // comparable between runs.
  std::uint32_t seed = 12345;
  for (int y = 0; y < SIDE; ++y) {
    for (int x = 0; x < SIDE; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top 4 bits of the generator give a grain of 0 to 15.
      const int grain = static_cast<int>(seed >> 28);
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * SIDE + x) * 3];
      // 128 plus or minus 100 plus a grain of at most 15 stays between 28 and 243, so the cast to
      // a byte never wraps.
      p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.013) + grain);
      p[1] = static_cast<std::uint8_t>(128 + 100 * std::cos(y * 0.007) + grain);
      p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
    }
  }
  return rgb;
}

// Each field is a median in milliseconds; all of them stay 0 when the first decode fails.
struct Split {
  double decode = 0;
  double mipmaps = 0;
  double upload_all = 0;
  double upload_once = 0;
  double load = 0;
};

void Upload(const Pixmap& image, int level) {
  // The row pitch is given in bytes, while GL_UNPACK_ROW_LENGTH counts pixels, so rows padded
  // beyond the width still upload from the right places.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, image.Pitch() / Pixmap::BYTES_PER_PIXEL);
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.Row(0));
}

// Each level is scaled from the level before it rather than from the original, and each side is
// halved with a floor of 1, so 2048 x 512 ends at 1 x 1 after 11 steps.
std::vector<Pixmap> MipChain(const Pixmap& image) {
  std::vector<Pixmap> chain;
  int w = image.Width();
  int h = image.Height();
  const Pixmap* previous = &image;
  while (w > 1 || h > 1) {
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    chain.push_back(previous->Resized(w, h));
    // This is reset after every push_back, because growing the vector may move the earlier levels.
    previous = &chain.back();
  }
  return chain;
}

Split Measure(const std::string& path) {
  Split split;
  std::string error;
  // An untimed first decode checks that the file can be read before anything is measured.
  auto decoded = LoadPixmap(path, SIDE, error);
  if (decoded == nullptr) {
    std::fprintf(stderr, "cannot decode %s: %s\n", path.c_str(), error.c_str());
    return split;
  }
  // Each run replaces decoded, and the later steps work on the result of the last run.
  split.decode = BenchTiming::MedianMs(RUNS, [&] { decoded = LoadPixmap(path, SIDE, error); });
  std::vector<Pixmap> chain;
  split.mipmaps = BenchTiming::MedianMs(RUNS, [&] {
    chain.clear();
    chain = MipChain(*decoded);
  });

  GLuint name = 0;
  glGenTextures(1, &name);
  // The texture stays bound, so every upload run redefines the levels of this same texture.
  glBindTexture(GL_TEXTURE_2D, name);
  split.upload_once = BenchTiming::MedianMs(RUNS, [&] {
    Upload(*decoded, 0);
    // glFinish makes the timing include the driver's work and not only the queueing of the call.
    glFinish();
  });
  // This uses the chain left by the mipmaps step, so it must run after that step.
  split.upload_all = BenchTiming::MedianMs(RUNS, [&] {
    Upload(*decoded, 0);
    for (std::size_t level = 0; level < chain.size(); ++level) {
      Upload(chain[level], static_cast<int>(level) + 1);
    }
    glFinish();
  });
  glDeleteTextures(1, &name);

  split.load = BenchTiming::MedianMs(RUNS, [&] {
    TTexture* texture = TTexture::LoadTexture(path, TEXTURE_COLOUR | TEXTURE_MIPMAPPED, nullptr);
    glFinish();
    // The texture is freed and deleted in every run, so textures do not pile up across the 7 runs.
    texture->FreeTexture();
    delete texture;
  });
  return split;
}

void Report(const char* format, const Split& split) {
  // For example, a decode of 40 ms and an upload of 10 ms give a target of 100 ms; a LoadTexture
  // of 80 ms then gives a ratio of 1.60.
  const double budget = 2.0 * (split.decode + split.upload_once);
  std::printf("%-6s %9.1f %9.1f %9.1f %9.1f %11.1f %9.1f %8.2f\n", format, split.decode,
              split.mipmaps, split.upload_all, split.upload_once, split.load, budget,
              split.load / (split.decode + split.upload_once));
}

}  // namespace

int main() {
  GraphicsWindow window(64, 64, 0, 0, GraphicsWindow::BACK_BUFFER | GraphicsWindow::DEPTH_BUFFER,
                        GraphicsWindow::Visibility::HIDDEN);
  if (!window.IsOpen() || glewInit() != GLEW_OK) {
    std::fprintf(stderr, "no GL context: run under xvfb-run -a\n");
    return 1;
  }
  const auto dir = std::filesystem::temp_directory_path() /
                   ("tarvik-textures-" + std::to_string(getpid()));
  std::filesystem::create_directory(dir);
  const std::string png = (dir / "big.png").string();
  const std::string jpeg = (dir / "big.jpg").string();
  const auto rgb = Picture();
  stbi_write_png(png.c_str(), SIDE, SIDE, 3, rgb.data(), SIDE * 3);
  // JPEG quality is 90.
  stbi_write_jpg(jpeg.c_str(), SIDE, SIDE, 3, rgb.data(), 90);

  std::printf("LoadTexture of %d x %d images with mipmaps (median of %d, ms)\n", SIDE, SIDE, RUNS);
  std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("%-6s %9s %9s %9s %9s %11s %9s %8s\n", "file", "decode", "mipmaps", "upload", "upload-1",
              "LoadTexture", "target", "ratio");
  Report("PNG", Measure(png));
  Report("JPEG", Measure(jpeg));
  std::printf("upload: all 12 levels; upload-1: level 0 alone; target: 2 x (decode + upload-1);\n"
              "ratio: LoadTexture / (decode + upload-1), at most 2.00\n");
  std::filesystem::remove_all(dir);
  return 0;
}
