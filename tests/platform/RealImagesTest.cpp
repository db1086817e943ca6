// Images that Debian packages ship, decoded by the image layer and by stb_image, a decoder of its
// own that also keeps stored values (it applies no gamma), and compared pixel by pixel. The
// packages are installed by scripts/deps; scripts/check-real-images adds whole directories
// through TARVIK_IMAGE_DIRS (a colon-separated list).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/Pixmap.h"

namespace {

namespace fs = std::filesystem;

constexpr int MAX_SIDE = 16384;
const fs::path MINETEST = "/usr/share/games/minetest";
const fs::path SDL_TESTS = "/usr/libexec/installed-tests/SDL2";

// Files every machine that ran scripts/deps has, chosen for their kinds, beside the whole of
// minetest-data (PNGs of every colour type and depth but 16 bits, one with gAMA 0.45, a JPEG).
const std::vector<fs::path> CHOSEN = {
    // Interlaced RGBA with gAMA 0.45455 and sRGB (libpng-dev).
    "/usr/share/doc/libpng-dev/examples/pngtest.png",
    // A 4-bit palette of 3 colours, an 8-bit palette, 24-bit, and 32-bit bit fields with a
    // V4 and a V5 header (libsdl2-tests).
    SDL_TESTS / "icon.bmp",
    SDL_TESTS / "sample.bmp",
    SDL_TESTS / "controllermap_back.bmp",
    SDL_TESTS / "button.bmp",
    SDL_TESTS / "axis.bmp",
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string KindOf(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".jpeg") return ".jpg";
  return extension;
}

// How far two decoders may differ: libjpeg and stb_image round their transforms and upsample
// chroma each their own way; libpng rounds 16-bit samples to 8 bits where stb_image takes the
// high byte. Everything else must match exactly.
int Tolerance(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  if (KindOf(path) == ".jpg") return 8;
  constexpr std::size_t BIT_DEPTH = 8 + 8 + 8;  // signature, IHDR's length and type, width, height
  if (KindOf(path) == ".png" && bytes.size() > BIT_DEPTH && bytes[BIT_DEPTH] == 16) return 1;
  return 0;
}

// Whether a PNG's chunks before its image data hold a gAMA chunk.
bool HasGammaChunk(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t SIGNATURE = 8;
  for (std::size_t at = SIGNATURE; at + 8 <= bytes.size();) {
    const std::size_t length = std::size_t{bytes[at]} << 24 | bytes[at + 1] << 16 |
                               bytes[at + 2] << 8 | bytes[at + 3];
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                           bytes.begin() + static_cast<std::ptrdiff_t>(at) + 8);
    if (type == "gAMA") return true;
    if (type == "IDAT") return false;
    at += 12 + length;
  }
  return false;
}

// What is wrong with the decoded image, or "" when it agrees with stb_image.
std::string Check(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  const auto image = LoadPixmap(path.string(), MAX_SIDE, error);
  if (image == nullptr) return "does not decode: " + error;
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* reference = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                             &height, &channels, 4);
  // stb_image reads no run-length encoded bitmaps; decoding without error is all we can check.
  if (reference == nullptr) return "";
  std::ostringstream problem;
  if (width != image->Width() || height != image->Height()) {
    problem << "is " << image->Width() << " x " << image->Height() << ", not " << width << " x "
            << height;
  }
  const int tolerance = Tolerance(path, bytes);
  for (int y = 0; y < height && problem.tellp() == 0; ++y) {
    for (int i = 0; i < width * 4; ++i) {
      const int ours = image->Row(y)[i];
      const int theirs = reference[(static_cast<std::size_t>(y) * width) * 4 + i];
      if (std::abs(ours - theirs) > tolerance) {
        problem << "pixel (" << i / 4 << ", " << y << ") channel " << i % 4 << " is " << ours
                << ", not " << theirs;
        break;
      }
    }
  }
  stbi_image_free(reference);
  return problem.str();
}

std::vector<fs::path> ImagesUnder(const fs::path& directory) {
  std::vector<fs::path> images;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(directory, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string kind = KindOf(it->path());
    if (it->is_regular_file() && (kind == ".png" || kind == ".jpg" || kind == ".bmp")) {
      images.push_back(it->path());
    }
  }
  std::sort(images.begin(), images.end());
  return images;
}

std::vector<fs::path> ExtraDirectories() {
  std::vector<fs::path> directories;
  const char* list = std::getenv("TARVIK_IMAGE_DIRS");
  std::istringstream in(list != nullptr ? list : "");
  for (std::string directory; std::getline(in, directory, ':');) {
    if (!directory.empty()) directories.emplace_back(directory);
  }
  return directories;
}

TEST(RealImagesTest, ImagesFromDebianPackagesDecodeToTheirStoredValues) {
  std::vector<fs::path> files = CHOSEN;
  std::vector<fs::path> directories = {MINETEST};
  for (const fs::path& extra : ExtraDirectories()) directories.push_back(extra);
  for (const fs::path& directory : directories) {
    ASSERT_TRUE(fs::is_directory(directory)) << directory << " is missing: run scripts/deps";
    for (const fs::path& image : ImagesUnder(directory)) files.push_back(image);
  }

  std::map<std::string, int> checked;
  int with_gamma = 0;
  for (const fs::path& file : files) {
    ASSERT_TRUE(fs::is_regular_file(file)) << file << " is missing: run scripts/deps";
    const auto bytes = ReadBytes(file);
    EXPECT_EQ(Check(file, bytes), "") << file;
    ++checked[KindOf(file)];
    if (KindOf(file) == ".png" && HasGammaChunk(bytes)) ++with_gamma;
  }
  std::cout << "checked " << checked[".png"] << " PNG (" << with_gamma << " with a gAMA chunk), "
            << checked[".bmp"] << " BMP and " << checked[".jpg"] << " JPEG files\n";
  EXPECT_GE(with_gamma, 2);
  EXPECT_GE(checked[".jpg"], 1);
}

}  // namespace
