// Lays out the input as a line of text in the default font over a small atlas, which fills and
// empties often, and checks that every quad stays inside the atlas.
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FontFace.h"
#include "platform/GlyphCache.h"
#include "platform/TextLayer.h"

namespace {

// A window wide enough for every character of any input.
constexpr int WINDOW_WIDTH = std::numeric_limits<int>::max();

// One cache for the whole run, as the text layer keeps one.
GlyphCache& Cache() {
  static GlyphCache* cache = [] {
    const std::string file = FontFace::Find(TextLayer::DEFAULT_FONT);
    // fontconfig is done with once the file is found; what it keeps would otherwise show in
    // every leak check of the run.
    FcFini();
    std::string error;
    auto face = FontFace::Open(file, TextLayer::DEFAULT_PIXEL_SIZE, error);
    if (!face) std::abort();
    return new GlyphCache(std::move(face), 96);
  }();
  return *cache;
}

}  // namespace

// libFuzzer calls this before the first input, so that the font's one-time set-up is not taken
// for a leak of that input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  Cache();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Cache().LayOut(0, 0, text, WINDOW_WIDTH, [](const std::vector<GlyphCache::Quad>& quads, GlyphAtlas& atlas) {
    for (const auto& q : quads) {
      if (q.u0 < 0 || q.v0 < 0 || q.u1 > atlas.Side() || q.v1 > atlas.Side()) std::abort();
    }
  });
  return 0;
}
