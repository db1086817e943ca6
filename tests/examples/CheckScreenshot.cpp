// Checks an example's screenshot for a picture: fails when the file cannot be decoded or when
// every pixel has one colour, as a frame that drew nothing over its clear colour has.
//
//   check_screenshot FILE.png
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Pixmap.h"

namespace {

// Screenshots are the examples' windows; anything far larger is not one of them.
constexpr int MAX_SIDE = 8192;

bool SameColour(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, 3) == 0; }

// Whether some pixel differs in colour from the first one (alpha aside: the back buffer's alpha
// says nothing about what is seen).
bool HasTwoColours(const Pixmap& image) {
  const std::uint8_t* first = image.Row(0);
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* row = image.Row(y);
    for (int x = 0; x < image.Width(); ++x) {
      if (!SameColour(row + x * Pixmap::BYTES_PER_PIXEL, first)) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_screenshot FILE.png\n");
    return 2;
  }
  std::string error;
  const auto image = LoadPixmap(argv[1], MAX_SIDE, error);
  if (!image) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!HasTwoColours(*image)) {
    const std::uint8_t* pixel = image->Row(0);
    std::fprintf(stderr, "%s: blank picture: all %d x %d pixels are %d, %d, %d\n", argv[1], image->Width(),
                 image->Height(), pixel[0], pixel[1], pixel[2]);
    return 1;
  }
  return 0;
}
