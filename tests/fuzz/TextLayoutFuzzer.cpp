// Lays out the input as a line of text in the default font over a small atlas, which fills and
// empties often, and checks that every quad stays inside the atlas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FontFace.h"
#include "platform/GlyphCache.h"
#include "platform/TextLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GlyphCache* cache = [] {
    std::string error;
    auto face = FontFace::Open(FontFace::Find(TextLayer::DEFAULT_FONT), TextLayer::DEFAULT_PIXEL_SIZE, error);
    if (!face) std::abort();
    return new GlyphCache(std::move(face), 96);
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cache->LayOut(0, 0, text, [](const std::vector<GlyphCache::Quad>& quads, GlyphAtlas& atlas) {
    for (const auto& q : quads) {
      if (q.u0 < 0 || q.v0 < 0 || q.u1 > atlas.Side() || q.v1 > atlas.Side()) std::abort();
    }
  });
  return 0;
}
