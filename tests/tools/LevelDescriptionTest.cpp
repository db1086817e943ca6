/*
 * Checks LevelDescription, which parses a line-based text into level records and builds a binary
 * file from them. A built file starts with 4 magic bytes, a 4-byte version and 17 directory
 * entries of (offset, length). The helpers read that directory and the raw values at fixed
 * offsets. The tests cover the record size each command adds, the "line N:" error for each bad
 * input, byte-exact entity text, the field offsets inside each record kind, and directory
 * overrides and truncation applied after layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/bspgen/LevelDescription.h"

namespace {

template <typename Value>
Value ValueAt(const std::vector<uint8_t>& file, size_t offset) {
  // at() throws std::out_of_range for the value's last byte before memcpy can read past the end;
  // memcpy also avoids unaligned reads.
  file.at(offset + sizeof(Value) - 1);  // throws when the value would lie past the end
  Value value{};
  std::memcpy(&value, file.data() + offset, sizeof(Value));
  return value;
}

int32_t IntAt(const std::vector<uint8_t>& file, size_t offset) { return ValueAt<int32_t>(file, offset); }
float FloatAt(const std::vector<uint8_t>& file, size_t offset) { return ValueAt<float>(file, offset); }

// Lump n's offset is at byte 8 + 8n and its length at 12 + 8n; lump 13's offset, for example, is
// at 112.
size_t LumpOffset(const std::vector<uint8_t>& file, int lump) {
  return static_cast<size_t>(IntAt(file, 8 + static_cast<size_t>(lump) * 8));
}

int32_t LumpLength(const std::vector<uint8_t>& file, int lump) {
  return IntAt(file, 12 + static_cast<size_t>(lump) * 8);
}

std::vector<uint8_t> BuildText(const std::string& text) { return LevelDescription::Parse(text).Build(); }

struct GoodCase {
  std::string text;
  int lump;
  int32_t length;
};

TEST(LevelDescriptionTest, GoodLinesFillTheirLump) {
  const std::string name64(64, 'n');
  // Record sizes: a texture is 72 bytes, a vertex 44, a mesh vertex 4, a face 104 and a model 40.
  // Names of up to 64 bytes fit, negative mesh vertices are accepted, and pad adds raw bytes to a
  // lump named or numbered, summing with other padding: two textures plus 5 pad bytes give 144 + 5
  // = 149.
  const std::vector<GoodCase> cases = {
      {"texture textures/terrain/dirt_grass", 1, 72},
      {"texture \"a b\" 4 1", 1, 72},
      {"texture " + name64, 1, 72},
      {"vertex 1 2 3", 10, 44},
      {"vertex 1 2 3 0.5 0.25", 10, 44},
      {"vertex 1 2 3 0 0 0 0 1", 10, 44},
      {"vertex -1e3 2.5 3 0 0 0 0 1 255 0 10 128", 10, 44},
      {"meshverts 0 1 2 0 2 3", 11, 24},
      {"meshverts -5", 11, 4},
      {"face 3 0 0 4 0 6", 13, 104},
      {"face 1 0 0 4 0 6 2", 13, 104},
      {"face 2 0 0 9 0 0 -1 3 3", 13, 104},
      {"model 0 1", 7, 40},
      {"model 0 1 -8 -8 0 8 8 16", 7, 40},
      {"entity\n\"classname\" \"worldspawn\"\nend", 0, 29},
      {"entity\nend", 0, 4},
      {"raw \"{\\r\\n\\x00\"", 0, 4},
      {"# a comment\n\n   \t\nvertex 0 0 0\r\n", 10, 44},
      {"texture a\ntexture b\npad textures 5", 1, 149},
      {"pad 2 3", 2, 3},
      {"pad meshverts 1\npad 11 2", 11, 3},
      {"vertex 1 2 3 0 0 0 0 1 255 255 255 255 0.5 0.25", 10, 44},
      {"lightmap 10 20 30\nlightmap 0 0 0", 14, 2 * 128 * 128 * 3},
      {"pad lightmaps 7", 14, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto file = BuildText(c.text);
    // Only the named lump's length is checked for each case.
    EXPECT_EQ(LumpLength(file, c.lump), c.length);
  }
}

struct BadCase {
  std::string text;
  std::string message;
};

TEST(LevelDescriptionTest, BadLinesNameLineAndFault) {
  const std::vector<BadCase> cases = {
      {"fly 1", "line 1: unknown command \"fly\""},
      {"# comment\n\nfly", "line 3: unknown command \"fly\""},
      {"\"version\" 46", "line 1: unknown command \"version\""},
      {"version", "line 1: version takes 1 value, got 0"},
      {"version 4x", "line 1: \"4x\" is not an integer"},
      {"version \"46\"", "line 1: \"46\" is not an integer"},
      {"magic IBS", "line 1: magic must be 4 bytes, got 3"},
      {"texture a 1", "line 1: texture takes 1 or 3 values, got 2"},
      {"texture " + std::string(65, 'n'), "line 1: texture name is longer than 64 bytes"},
      {"vertex 1 2", "line 1: vertex takes 3, 5, 8, 12 or 14 values, got 2"},
      {"vertex 1 2 z", "line 1: \"z\" is not a number"},
      {"vertex 0 0 0 0 0 0 0 1 256 0 0 0", "line 1: colour 256 is outside 0 to 255"},
      {"meshverts", "line 1: meshverts takes at least 1 value, got 0"},
      {"meshverts 1 2.5", "line 1: \"2.5\" is not an integer"},
      {"face 1 0 0 4 0", "line 1: face takes 6, 7 or 9 values, got 5"},
      {"model 0 1 2", "line 1: model takes 2 or 8 values, got 3"},
      {"raw abc", "line 1: raw takes its text in double quotes"},
      {"raw \"abc", "line 1: unterminated quoted text"},
      {"raw \"abc\\", "line 1: unterminated quoted text"},
      {"raw \"\\q\"", "line 1: unknown escape \\q"},
      {"raw \"\\x4\"", "line 1: \\x needs two hex digits"},
      {"pad bogus 4", "line 1: unknown lump \"bogus\""},
      {"pad 17 4", "line 1: unknown lump \"17\""},
      {"pad faces -1", "line 1: pad length -1 is outside 0 to 16777216"},
      {"lump faces 1", "line 1: lump takes 3 values, got 2"},
      {"truncate -5", "line 1: truncate length -5 is outside 0 to 2147483647"},
      {"entity extra", "line 1: entity takes 0 values, got 1"},
      {"entity\nclassname worldspawn\nend", "line 2: expected \"key\" \"value\" or end inside an entity block"},
      {"entity\n\"a\" \"b\" \"c\"\nend", "line 2: expected \"key\" \"value\" or end inside an entity block"},
      {"end", "line 1: end without an open entity block"},
      {"version 46\nentity\n\"a\" \"b\"\n", "line 2: entity block is not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Parse must throw LevelDescription::Error; returning normally fails the case, and any other
    // exception escapes the test.
    try {
      LevelDescription::Parse(c.text);
      ADD_FAILURE() << "no error";
    } catch (const LevelDescription::Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(LevelDescriptionTest, EntityTextIsWrittenByteForByte) {
  // An entity block's keys and values are written with one space between them, leading spaces
  // dropped, and "}\n" after; raw text goes in verbatim. Escapes give raw bytes, so \xC3\x96
  // becomes two bytes and \" becomes a quote.
  auto level = LevelDescription::Parse(
      "raw \"\\x00\"\n"
      "entity\n"
      "\"classname\" \"team_CTF_redspawn\"\n"
      "  \"origin\"   \"-1024 512 96\"\n"
      "\"message\" \"\\xC3\\x96 say \\\"hi\\\"\"\n"
      "end\n"
      "raw \"{\\r\\n\\\"classname\\\" \\\"x\\\"\\r\\n}\"\n");
  // The leading NUL is built with an explicit length, since a literal "\0" alone would give an
  // empty string.
  const std::string expected = std::string("\0", 1) +
                               "{\n\"classname\" \"team_CTF_redspawn\"\n\"origin\" \"-1024 512 96\"\n"
                               "\"message\" \"\xC3\x96 say \"hi\"\"\n}\n"
                               "{\r\n\"classname\" \"x\"\r\n}";
  EXPECT_EQ(level.writer.entities, expected);
  auto file = level.Build();
  // The entity lump in the built file must hold exactly the same bytes as the parsed entity text.
  std::string lump(file.begin() + static_cast<long>(LumpOffset(file, 0)),
                   file.begin() + static_cast<long>(LumpOffset(file, 0)) + LumpLength(file, 0));
  EXPECT_EQ(lump, expected);
}

// One record of each kind, read back from the bytes at the offsets of the file format.
TEST(LevelDescriptionTest, RecordsAndDirectoryHaveTheFileLayout) {
  auto file = BuildText(
      "version 46\n"
      "magic ABCD\n"
      "texture \"sky\\x01*\" 4 9\n"
      "model 2 3 -1 -2 -3 4 5 6\n"
      "vertex 1 2 3 4 5 0.5 0.25 -1 10 20 30 40\n"
      "vertex 7 8 9\n"
      "meshverts 0 1 7\n"
      "face 3 6 10 11 12 13 -1 5 7\n"
      "entity\n\"a\" \"b\"\nend\n"
      "pad vertices 3\n");

  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "ABCD");
  EXPECT_EQ(IntAt(file, 4), 46);
  const std::vector<std::pair<int, int32_t>> lengths = {
      {0, 12}, {1, 72}, {7, 40}, {10, 2 * 44 + 3}, {11, 12}, {13, 104}};
  // Lumps start after the 144-byte header, each at the previous end rounded up to a multiple of 4.
  // Here lump 0 runs from 144 to 156, textures to 228, the model to 268 and vertices (91 bytes) to
  // 359. Mesh vertices then start at 360, faces run from 372 to 476, and the file is 476 bytes
  // long.
  size_t end_of_previous = 8 + 17 * 8;
  for (int lump = 0; lump < 17; ++lump) {
    SCOPED_TRACE(lump);
    int32_t expected = 0;
    // A lump not in the list must be empty.
    for (const auto& [number, length] : lengths) expected = number == lump ? length : expected;
    EXPECT_EQ(LumpLength(file, lump), expected);
    EXPECT_EQ(LumpOffset(file, lump) % 4, 0u);
    EXPECT_EQ(LumpOffset(file, lump), (end_of_previous + 3) & ~size_t{3});
    end_of_previous = LumpOffset(file, lump) + static_cast<size_t>(LumpLength(file, lump));
  }
  // No padding follows the last lump.
  EXPECT_EQ(file.size(), end_of_previous);

  size_t texture = LumpOffset(file, 1);
  // The \x01 escape becomes a single byte, and the name is followed by zero bytes in its 64-byte
  // field.
  EXPECT_EQ(std::string(file.begin() + static_cast<long>(texture), file.begin() + static_cast<long>(texture) + 6),
            std::string("sky\x01*\0", 6));
  EXPECT_EQ(IntAt(file, texture + 64), 4);
  EXPECT_EQ(IntAt(file, texture + 68), 9);

  size_t model = LumpOffset(file, 7);
  // The model line's last six values are floats at offsets 0 to 20, so -3 lands at 8 and 4 at 12.
  // Its first two values are ints stored after them, at 24 and 28.
  EXPECT_EQ(FloatAt(file, model + 8), -3.0f);
  EXPECT_EQ(FloatAt(file, model + 12), 4.0f);
  EXPECT_EQ(IntAt(file, model + 24), 2);
  EXPECT_EQ(IntAt(file, model + 28), 3);

  size_t vertex = LumpOffset(file, 10);
  // In the 12-value form, the position is at 0 to 8 and the next two values at 12 and 16. The
  // normal is at 28 to 36, and the four colour bytes at 40 to 43.
  EXPECT_EQ(FloatAt(file, vertex + 8), 3.0f);
  EXPECT_EQ(FloatAt(file, vertex + 12), 4.0f);
  EXPECT_EQ(FloatAt(file, vertex + 28), 0.5f);
  EXPECT_EQ(FloatAt(file, vertex + 36), -1.0f);
  EXPECT_EQ(file.at(vertex + 40), 10);
  EXPECT_EQ(file.at(vertex + 43), 40);
  // The second vertex gives only a position, so its normal is (0, 0, 1) and its colour is 255 in
  // every byte.
  EXPECT_EQ(FloatAt(file, vertex + 44 + 36), 1.0f) << "default normal points up";
  EXPECT_EQ(file.at(vertex + 44 + 43), 255) << "default colour is opaque white";

  // The third mesh vertex is at offset 8.
  EXPECT_EQ(IntAt(file, LumpOffset(file, 11) + 8), 7);

  size_t face = LumpOffset(file, 13);
  // The face line's first value goes to offset 8 and its second to 0. The next four go to 12
  // through 24 and the seventh to 28. Offset 4 holds -1 though the line gives no value for it.
  const std::vector<int32_t> head = {6, -1, 3, 10, 11, 12, 13, -1};
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(IntAt(file, face + 4 * i), head[i]) << i;
  // The last two values of the nine-value form land at offsets 96 and 100.
  EXPECT_EQ(IntAt(file, face + 96), 5);
  EXPECT_EQ(IntAt(file, face + 100), 7);
}

TEST(LevelDescriptionTest, DirectoryEntriesAndTruncationApplyAfterLayout) {
  // Without the overrides the file would be 144 + 44 = 188 bytes. lump replaces face entry 13 with
  // offset 100000 and length -4, and truncate cuts the file to 130 bytes, both after layout.
  auto file = BuildText("vertex 0 0 0\nlump faces 100000 -4\ntruncate 130\n");
  ASSERT_EQ(file.size(), 130u);
  EXPECT_EQ(IntAt(file, 8 + 13 * 8), 100000);
  EXPECT_EQ(IntAt(file, 12 + 13 * 8), -4);
  EXPECT_EQ(LumpLength(file, 10), 44) << "other entries keep the layout";

  auto whole = BuildText("vertex 0 0 0\ntruncate 1000000\n");
  // A truncate length beyond the file's end leaves the file at its full 188 bytes instead of
  // extending it.
  EXPECT_EQ(whole.size(), 8u + 17 * 8 + 44);
}

}  // namespace
