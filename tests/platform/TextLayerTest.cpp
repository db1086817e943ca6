/*
 * Tests text drawing at two levels: GlyphCache and FontFace on their own, checking UTF-8 decoding,
 * fontconfig lookup, where quads land relative to the pen, atlas reuse and clipping to the window;
 * then TextLayer in a GL window, counting lit pixels after drawing. LayOut gathers every quad
 * GlyphCache passes to its draw callback and checks each against the atlas, so tests can compare
 * positions with the metrics FontFace reports. The GL fixture restores the log sink and the
 * default font after each test, because the font-failure cases leave TextLayer without a font.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/FontFace.h"
#include "platform/GlyphCache.h"
#include "platform/TextLayer.h"
#include "tests/support/GLTest.h"

namespace {

// A failure to open is recorded as a test failure with its error and gives null, which callers
// stop on with ASSERT_TRUE before moving the face into a GlyphCache.
std::unique_ptr<FontFace> DefaultFace() {
  std::string error;
  auto face = FontFace::Open(FontFace::Find(TextLayer::DEFAULT_FONT), TextLayer::DEFAULT_PIXEL_SIZE, error);
  EXPECT_TRUE(face) << error;
  return face;
}

// Every quad a layout hands out, and how many times it drew.
struct Layout {
  std::vector<GlyphCache::Quad> quads;
  int draws = 0;
  // Stays true only while every quad lies within the atlas's side and has positive width and
  // height in texture coordinates.
  bool inside_atlas = true;
};

// Wide enough for every character of the texts laid out here, unless a test says otherwise.
constexpr int WIDE = std::numeric_limits<int>::max();

Layout LayOut(GlyphCache& cache, int x, int y, const std::string& text, int window_width = WIDE) {
  Layout layout;
  // The callback can run several times for one text, as the full-atlas test expects, so quads are
  // appended across calls and draws counts the calls.
  cache.LayOut(x, y, text, window_width, [&](const std::vector<GlyphCache::Quad>& quads, GlyphAtlas& atlas) {
    ++layout.draws;
    for (const auto& q : quads) {
      layout.quads.push_back(q);
      layout.inside_atlas = layout.inside_atlas && q.u0 >= 0 && q.v0 >= 0 && q.u1 <= atlas.Side() &&
                            q.v1 <= atlas.Side() && q.u0 < q.u1 && q.v0 < q.v1;
    }
  });
  return layout;
}

}  // namespace

TEST(Utf8, InvalidSequencesReadAsOneReplacementPerByte) {
  constexpr char32_t R = GlyphCache::REPLACEMENT_CHARACTER;
  const struct {
    const char* name;
    std::string text;
    std::u32string expected;
  } cases[] = {
      {"empty", "", U""},
      {"ascii", "Ab 1", U"Ab 1"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82", U"\u00E9\u20AC\U0001F642"},
      {"stray continuation", "a\x80z", {U'a', R, U'z'}},
      {"cut short at the end", "a\xE2\x82", {U'a', R, R}},
      {"cut short by a new start", "\xE2\x41", {R, U'A'}},
      {"overlong", "\xC0\x80", {R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"never valid", "\xFE\xFF", {R, R}},
  };
  // Each malformed byte gives its own replacement character: the cut-short case reads as 'a' and
  // then one R for each of its two bytes.
  for (const auto& c : cases) {
    const auto decoded = GlyphCache::Decode(c.text);
    EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), c.expected) << c.name;
  }
}

TEST(FontFace, FontconfigFindsTheDefaultFontAndNothingInAnEmptyConfiguration) {
  EXPECT_NE(FontFace::Find(TextLayer::DEFAULT_FONT), "");
  FcConfig* empty = FcConfigCreate();
  EXPECT_EQ(FontFace::Find(TextLayer::DEFAULT_FONT, empty), "");
  FcConfigDestroy(empty);
  std::string error;
  EXPECT_FALSE(FontFace::Open("/nonexistent/font.ttf", 16, error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
  // A pixel size of 1000 is refused even for a font that exists.
  EXPECT_FALSE(FontFace::Open(FontFace::Find(TextLayer::DEFAULT_FONT), 1000, error));
}

TEST(GlyphCache, CharactersFollowThePenFromTheLinesTopLeft) {
  auto face = DefaultFace();
  ASSERT_TRUE(face);
  const FontFace::Glyph h = face->Render(U'H');
  const int ascender = face->Ascender();
  GlyphCache cache(std::move(face), 256);

  // The pen starts at (10, 20) and y is the line's top, so the glyph's top lands at 20 + ascender
  // - h.top.
  Layout layout = LayOut(cache, 10, 20, "H H");
  ASSERT_EQ(layout.quads.size(), 2u) << "the blank has no picture";
  EXPECT_EQ(layout.draws, 1);
  const auto& first = layout.quads[0];
  EXPECT_EQ(first.x0, 10 + h.left);
  EXPECT_EQ(first.y0, 20 + ascender - h.top);
  EXPECT_EQ(first.x1 - first.x0, h.width);
  EXPECT_EQ(first.y1 - first.y0, h.height);
  const auto& second = layout.quads[1];
  EXPECT_EQ(second.x0, first.x0 + 2 * h.advance) << "a blank moves the pen like any character";
  EXPECT_EQ(second.u0, first.u0) << "one picture in the atlas per character";

  // Empty text and text of blanks only give no quads, so the callback never runs.
  EXPECT_EQ(LayOut(cache, 0, 0, "").draws, 0);
  EXPECT_EQ(LayOut(cache, 0, 0, "   ").draws, 0);

  // A line's width is where its pen ends, blanks and characters the font lacks included.
  EXPECT_EQ(cache.Width("H H"), 3 * h.advance);
  EXPECT_EQ(cache.Width(""), 0);
  // A byte that is not UTF-8 reads as the replacement box, whose advance is the larger of the
  // digit advance and 4 pixels.
  EXPECT_EQ(cache.Width("H\xff"), h.advance + std::max(cache.Face().DigitAdvance(), 4));
}

TEST(GlyphCache, CharactersTheFontLacksShareOneReplacementBox) {
  auto face = DefaultFace();
  ASSERT_TRUE(face);
  // If the default font ever gains this character the test stops here instead of passing without
  // testing the box.
  ASSERT_FALSE(face->Has(U'\u4E00'));
  const int line_height = face->LineHeight();
  GlyphCache cache(std::move(face), 256);
  Layout layout = LayOut(cache, 0, 0, "\xE4\xB8\x80\xE4\xB8\x81");  // U+4E00 U+4E01
  ASSERT_EQ(layout.quads.size(), 2u);
  EXPECT_EQ(layout.quads[0].u0, layout.quads[1].u0);
  EXPECT_EQ(layout.quads[0].v0, layout.quads[1].v0);
  EXPECT_GT(layout.quads[1].x0, layout.quads[0].x0);
  EXPECT_GE(layout.quads[0].y0, 0);
  EXPECT_LE(layout.quads[0].y1, line_height);
  // The box is a frame: its top-left texel is covered, its middle is not.
  const auto& atlas = cache.Atlas();
  const auto& q = layout.quads[0];
  // The atlas's pixels are stored row by row with a stride of Side(), so the texel at (u, v) is at
  // v * Side() + u.
  EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(q.v0 * atlas.Side() + q.u0)], 255);
  const int middle_u = (q.u0 + q.u1) / 2, middle_v = (q.v0 + q.v1) / 2;
  EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(middle_v * atlas.Side() + middle_u)], 0);
}

TEST(GlyphCache, AFullAtlasIsDrawnFromThenEmptiedAndLongHostileTextStaysInside) {
  auto face = DefaultFace();
  ASSERT_TRUE(face);
  // Room for a few dozen pictures only.
  GlyphCache cache(std::move(face), 64);
  std::string letters;
  for (char c = '!'; c <= '~'; ++c) letters += c;
  Layout layout = LayOut(cache, 0, 0, letters);
  // More than one draw shows the atlas filled, was drawn from and emptied partway through; every
  // one of the 94 printable characters still yields exactly one quad.
  EXPECT_GT(layout.draws, 1);
  EXPECT_EQ(layout.quads.size(), letters.size());
  EXPECT_TRUE(layout.inside_atlas);

  // 100,000 characters of every kind: valid and broken UTF-8, control bytes, characters the
  // font lacks.
  std::string hostile;
  // A linear congruential generator with a fixed seed makes the text the same on every run; each
  // step appends the state's top byte, and when the state is a multiple of 7 it also appends a
  // character the font lacks.
  unsigned state = 12345;
  while (hostile.size() < 100000) {
    state = state * 1103515245u + 12345u;
    hostile += static_cast<char>(state >> 24);
    if (state % 7 == 0) hostile += "\xE4\xB8\x80";
  }
  layout = LayOut(cache, 0, 0, hostile);
  // Only a lower bound, since some bytes, such as blanks, give no quad.
  EXPECT_GT(layout.quads.size(), 50000u);
  EXPECT_TRUE(layout.inside_atlas);
}

// Only what falls in the window is laid out: a line of ten million characters gives the quads
// that fit across a window 256 pixels wide, and one that begins far to the left only those that
// reach into it, at the places the pen puts them.
TEST(GlyphCache, OnlyWhatFallsInTheWindowIsLaidOut) {
  auto face = DefaultFace();
  ASSERT_TRUE(face);
  const FontFace::Glyph h = face->Render(U'H');
  GlyphCache cache(std::move(face), 256);
  constexpr int WINDOW = 256;
  const std::string endless(10'000'000, 'H');
  Layout layout = LayOut(cache, 0, 0, endless, WINDOW);
  EXPECT_EQ(layout.draws, 1);
  // The ceiling of WINDOW / advance: a character whose pen starts before 256 is laid out even if
  // it crosses the edge; with an advance of 10 that is (256 + 9) / 10 = 26 quads, pens 0 to 250.
  EXPECT_EQ(static_cast<int>(layout.quads.size()), (WINDOW + h.advance - 1) / h.advance);
  for (const auto& q : layout.quads) EXPECT_LT(q.x0, WINDOW);

  // The line begins 1000 advances and 3 pixels left of the window, so one character straddles x =
  // 0.
  const int start = -1000 * h.advance - 3;
  layout = LayOut(cache, start, 0, std::string(1100, 'H'), WINDOW);
  ASSERT_FALSE(layout.quads.empty());
  EXPECT_GT(layout.quads.front().x1, 0);
  EXPECT_LE(layout.quads.front().x0, 0);
  int reaching_in = 0;
  for (int k = 0; k < 1100; ++k) {
    const int pen = start + k * h.advance;
    // A character counts when its pen is left of the window's right edge and its picture's right
    // edge is past 0.
    reaching_in += pen < WINDOW && pen + h.left + h.width > 0 ? 1 : 0;
  }
  EXPECT_EQ(static_cast<int>(layout.quads.size()), reaching_in);
  // Each quad minus h.left falls on the grid start + k * advance, so skipping the characters left
  // of the window did not shift the pen.
  for (const auto& q : layout.quads) EXPECT_EQ((q.x0 - h.left - start) % h.advance, 0);
}

namespace {

class TextLayerGL : public GLTest {
protected:
  void TearDown() override {
    DebugLog::SetSink(nullptr);
    TextLayer::SetFont(TextLayer::DEFAULT_FONT, TextLayer::DEFAULT_PIXEL_SIZE);
  }

  // Clears the window, draws `text` in the layer's state and counts the lit pixels.
  static int LitPixelsAfter(const std::string& text, int y = 4) {
    // The whole window is read back and a pixel counts as lit when its red channel is above 0.
    TextLayer::BeginWindow(WINDOW_SIZE, WINDOW_SIZE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    TextLayer::DrawText(4, y, text);
    std::vector<unsigned char> rgba(WINDOW_SIZE * WINDOW_SIZE * 4);
    glFinish();
    glReadPixels(0, 0, WINDOW_SIZE, WINDOW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] > 0 ? 1 : 0;
    return lit;
  }
};

}  // namespace

TEST_F(TextLayerGL, WithoutAFontTextIsNotDrawnAndTheLogSaysSoOnce) {
  // The default font must draw something first, or the zero counts below would prove nothing.
  ASSERT_GT(LitPixelsAfter("Tarvik"), 0);
  const struct {
    const char* name;
    bool (*choose)();
    const char* logged;
  } cases[] = {
      // A pattern fontconfig cannot read matches nothing.
      {"no fontconfig match", [] { return TextLayer::SetFont(":size=abc", 16); }, "fontconfig has no font"},
      {"a file that is no font", [] { return TextLayer::SetFontFile("/nonexistent/font.ttf", 16); }, "/nonexistent/font.ttf"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    DebugLog::SetSink([&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(c.choose()) << c.name;
    EXPECT_EQ(LitPixelsAfter("Tarvik"), 0) << c.name;
    // Drawing twice yet finding one log line shows a missing font is reported once, not on every
    // draw.
    EXPECT_EQ(LitPixelsAfter("Tarvik"), 0) << c.name;
    EXPECT_EQ(TextLayer::LineHeight(), 0) << c.name;
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("text is not drawn"), std::string::npos) << log[0];
  }
}

TEST_F(TextLayerGL, BadTextDrawsWhatItCan) {
  EXPECT_EQ(LitPixelsAfter(""), 0);
  EXPECT_GT(LitPixelsAfter("\xFF\xFE broken \xC0"), 0);
  EXPECT_GT(LitPixelsAfter(std::string(100000, 'W')), 0);
  // None of the draws above, broken or very long text included, may leave a GL error behind.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Ten million characters show what the window has room for, as the line's first hundred do;
// lines above or below the window show nothing.
TEST_F(TextLayerGL, TextStopsAtTheWindowsEdges) {
  const std::string endless(10'000'000, 'W');
  const int lit = LitPixelsAfter(endless);
  EXPECT_GT(lit, 0);
  // Equal counts show the long line is cut at the window's edge; the first hundred characters
  // already run past it.
  EXPECT_EQ(lit, LitPixelsAfter(endless.substr(0, 100)));
  // Lines starting at or below the bottom, or ending at or above the top, draw nothing, including
  // positions near 2^30 far off screen.
  for (const int y : {WINDOW_SIZE, 1 << 30, -TextLayer::LineHeight(), -(1 << 30)}) {
    EXPECT_EQ(LitPixelsAfter(endless, y), 0) << y;
  }
  EXPECT_GT(LitPixelsAfter(endless, WINDOW_SIZE - 4), 0);
  // A line half above the top still shows its lower half.
  EXPECT_GT(LitPixelsAfter(endless, -TextLayer::LineHeight() / 2), 0);
}
