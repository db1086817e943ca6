/*
 * Exercises TBSP's entity parsing and text helpers directly. Blocks are copied byte by byte into a
 * Bank and handed to ParseEntity or ParseEntities, and the tests read the TBSPentity appended to
 * BSP_EntityList. Keys are looked up with their equals sign in a key=value text in which blanks
 * appear as stars. SplitString writes into a parts table that persists between calls, so calls
 * within one test see each other's leftovers.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "bsp/MapTables.h"
#include "bsp/TBSPentity.h"
#include "platform/Bank.h"

namespace {

class EntityParser : public testing::Test {
protected:
  // Parses one block given as its lines of quoted keys and values, as the map file holds it.
  TBSPentity* Parse(const std::string& lines) {
    std::string block = "{\n" + lines + "}\n";
    Bank buffer(static_cast<int>(block.size()));
    for (size_t i = 0; i < block.size(); ++i) buffer.PokeByte(static_cast<int>(i), static_cast<uint8_t>(block[i]));
    size_t listed = map.BSP_EntityList.size();
    // Offset 2 starts just past the "{\n" opening.
    map.ParseEntity(buffer, 2);
    // A block that ParseEntity counts but drops, such as one at origin 0 0 0, adds nothing to the
    // list and yields nullptr.
    return map.BSP_EntityList.size() > listed ? map.BSP_EntityList.back() : nullptr;
  }

  // One map serves every Parse call in a test, so BSP_EntityCount and the list accumulate across
  // them.
  TBSP map;
};

}  // namespace

// The origin's second and third numbers swap: "-1024 512 96" gives y 96 and z 512. The angle is
// stored as the value minus 90, so 90 becomes 0, and keys left out read as zero or empty.
TEST_F(EntityParser, ParsesTheWorkedExample) {
  TBSPentity* entity =
      Parse("\"classname\" \"team_CTF_redspawn\"\n\"origin\" \"-1024 512 96\"\n\"angle\" \"90\"\n");
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->ClassName, "team_CTF_redspawn");
  EXPECT_EQ(entity->x, -1024);
  EXPECT_EQ(entity->y, 96);
  EXPECT_EQ(entity->z, 512);
  EXPECT_EQ(entity->angle, 0);
  EXPECT_EQ(entity->spawnflags, 0);
  EXPECT_EQ(entity->Scale, 0);
  EXPECT_EQ(entity->model, "");
  EXPECT_EQ(entity->target, "");
  EXPECT_EQ(entity->targetname, "");
  EXPECT_EQ(map.BSP_EntityCount, 1);
}

TEST_F(EntityParser, RemovesEntitiesAtTheFlooredOriginButCountsThem) {
  EXPECT_EQ(Parse("\"classname\" \"a\"\n\"origin\" \"0.4 0 0.7\"\n"), nullptr);
  TBSPentity* without_origin = Parse("\"classname\" \"b\"\n");
  ASSERT_NE(without_origin, nullptr);
  EXPECT_EQ(without_origin->x, 0);
  EXPECT_EQ(without_origin->angle, -90);
  TBSPentity* negative = Parse("\"classname\" \"c\"\n\"origin\" \"-0.5 0 0\"\n");
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->x, -1);
  EXPECT_EQ(map.BSP_EntityCount, 3);
  EXPECT_EQ(map.BSP_EntityList.size(), 2u);
}

// "angles" does not match a lookup of "angle=", and "targetname" does not fill target. The middle
// number of angles becomes yaw.
TEST_F(EntityParser, KeysIncludeTheirEqualsSign) {
  TBSPentity* entity = Parse(
      "\"targetname\" \"door1\"\n\"angles\" \"0 45 0\"\n\"classname\" \"func_door\"\n\"origin\" \"1 1 1\"\n");
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->targetname, "door1");
  EXPECT_EQ(entity->target, "");
  EXPECT_EQ(entity->angle, -90);  // "angles" is not "angle"
  EXPECT_EQ(entity->yaw, 45);
}

// Blanks in a value come back as stars in ClassName, and the star before a model number is
// dropped. Semicolons vanish, so "1;2" reads 12, and spawnflags take $ for hexadecimal and % for
// binary: $1F is 31 and %101 is 5.
TEST_F(EntityParser, ReadsValuesWithBlanksSemicolonsAndNumberForms) {
  TBSPentity* entity = Parse(
      "\"classname\" \"misc model\"\n\"model\" \"*12\"\n\"spawnflags\" \"1;2\"\n"
      "\"modelscale\" \"1.5\"\n\"origin\" \"8 8 8\"\n");
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->ClassName, "misc*model");
  EXPECT_EQ(entity->model, "12");
  EXPECT_EQ(entity->spawnflags, 12);
  EXPECT_EQ(entity->Scale, 1.5f);
  EXPECT_EQ(Parse("\"spawnflags\" \"$1F\"\n")->spawnflags, 31);
  EXPECT_EQ(Parse("\"spawnflags\" \"%101\"\n")->spawnflags, 5);
}

// Whichever key comes first, rotation wins: 180 - 90 = 90.
TEST_F(EntityParser, RotationOverridesAngleInAnyOrder) {
  EXPECT_EQ(Parse("\"angle\" \"10\"\n\"rotation\" \"180\"\n")->angle, 90);
  EXPECT_EQ(Parse("\"rotation\" \"180\"\n\"angle\" \"10\"\n")->angle, 90);
}

// angles "10 20 -30" give pitch 30 from the negated third number, yaw 20 and roll -10, and a third
// number of 400 gives pitch -40. Colour channels are scaled by 255 and truncated, so 0.5 gives 127
// and 0.999 gives 254.
TEST_F(EntityParser, PositionAnglesAndColour) {
  TBSPentity* entity = Parse(
      "\"position\" \"0 0 0\"\n\"angles\" \"10 20 -30\"\n\"_color\" \"1 0.5 0\"\n");
  ASSERT_NE(entity, nullptr);  // position never removes
  EXPECT_EQ(entity->pitch, 30);
  EXPECT_EQ(entity->yaw, 20);
  EXPECT_EQ(entity->roll, -10);
  EXPECT_EQ(entity->r, 255);
  EXPECT_EQ(entity->g, 127);
  EXPECT_EQ(entity->b, 0);

  TBSPentity* other = Parse("\"angles\" \"0 0 400\"\n\"_color\" \"0.999 1 0.999\"\n");
  EXPECT_EQ(other->pitch, -40);
  EXPECT_EQ(other->r, 254);
  EXPECT_EQ(other->g, 255);
  EXPECT_EQ(Parse("\"angles\" \"0 0 0\"\n")->pitch, 0);
}

// The first parse leaves 5 6 7 in the shared split table, yet the missing parts of "9" read 0, not
// those leftovers.
TEST_F(EntityParser, ShortValuesReadMissingPartsAsZero) {
  Parse("\"origin\" \"5 6 7\"\n");
  TBSPentity* entity = Parse("\"origin\" \"9\"\n");
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->x, 9);
  EXPECT_EQ(entity->y, 0);
  EXPECT_EQ(entity->z, 0);
}

// With no closing brace, parsing runs to the end of the buffer and still reads the last line's
// origin.
TEST_F(EntityParser, ABlockWithoutClosingBraceEndsAtTheBuffer) {
  std::string block = "{\n\"classname\" \"open\"\n\"origin\" \"1 2 3\"\n";
  Bank buffer(static_cast<int>(block.size()));
  for (size_t i = 0; i < block.size(); ++i) buffer.PokeByte(static_cast<int>(i), block[i]);
  map.ParseEntity(buffer, 2);
  ASSERT_EQ(map.BSP_EntityList.size(), 1u);
  EXPECT_EQ(map.BSP_EntityList.back()->ClassName, "open");
  EXPECT_EQ(map.BSP_EntityList.back()->y, 3);
}

// SearchBetween's last argument is where the search begins. From 1 it finds the first "b=" value,
// and from 8 the second, which ends at the end of the text with no newline. GetSingleText turns
// stars back into blanks and yields "4" from "*4", and RoundValue truncates toward zero.
TEST_F(EntityParser, TextOperations) {
  const std::string text = "classname=info*player\norigin=1*2*3\nmodel=*4";
  EXPECT_EQ(map.GetSingleValue("classname=", text), "info*player");
  EXPECT_EQ(map.GetSingleValue("model=", text), "*4");
  EXPECT_EQ(map.GetSingleValue("angle=", text), "");
  EXPECT_EQ(map.GetSingleText("classname=", text), "info player");
  EXPECT_EQ(map.GetSingleText("model=", text), "4");
  EXPECT_EQ(map.SearchBetween("a=1\nb=2\nb=3", "b=", "\n", 1), "2");
  EXPECT_EQ(map.SearchBetween("a=1\nb=2\nb=3", "b=", "\n", 8), "3");
  EXPECT_EQ(map.RoundValue(2.7f), 2);
  EXPECT_EQ(map.RoundValue(-2.7f), -2);
}

// SplitString returns the last index written, not the count, and parts beyond it keep earlier
// values. An empty input writes one empty part. Splitting stops at BSP_SPLIT_PART_COUNT - 1 and
// leaves the table's size unchanged.
TEST_F(EntityParser, SplitsIntoTheSharedPartsTable) {
  EXPECT_EQ(map.SplitString("a*b*c", "*"), 2);
  EXPECT_EQ(map.Tables().BSP_SplitPart[1], "b");
  EXPECT_EQ(map.SplitString("x", "*"), 0);
  EXPECT_EQ(map.Tables().BSP_SplitPart[0], "x");
  EXPECT_EQ(map.Tables().BSP_SplitPart[2], "c");  // left over from the earlier split
  EXPECT_EQ(map.SplitString("", "*"), 0);
  EXPECT_EQ(map.Tables().BSP_SplitPart[0], "");

  std::string many;
  for (int i = 0; i < 150; ++i) many += std::to_string(i) + "*";
  EXPECT_EQ(map.SplitString(many, "*"), BSP_SPLIT_PART_COUNT - 1);
  EXPECT_EQ(map.Tables().BSP_SplitPart[97], "97");
  EXPECT_EQ(map.Tables().BSP_SplitPart.size(), static_cast<size_t>(BSP_SPLIT_PART_COUNT));
}

// The two-byte UTF-8 forms of ä, ö, ü, Ä, Ö, Ü and ß become their single Latin-1 bytes, while é is
// left as its two bytes.
TEST_F(EntityParser, PatchesLettersReadAsTwoCharacters) {
  EXPECT_EQ(map.PatchUTF("M\xC3\xBChle \xC3\x96l Stra\xC3\x9F" "e"), "M\xFChle \xD6l Stra\xDF" "e");
  EXPECT_EQ(map.PatchUTF("\xC3\xA4\xC3\x84\xC3\xB6\xC3\xBC\xC3\x9C"), "\xE4\xC4\xF6\xFC\xDC");
  EXPECT_EQ(map.PatchUTF("caf\xC3\xA9"), "caf\xC3\xA9");
}

// ParseEntities ends the open block at the next "{", so the following block's origin is not read
// into it.
TEST_F(EntityParser, ABlockWithoutClosingBraceEndsWhereTheNextOpens) {
  std::string text = "{\n\"classname\" \"open\"\n{\n\"classname\" \"next\"\n\"origin\" \"1 2 3\"\n}\n";
  Bank buffer(static_cast<int>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) buffer.PokeByte(static_cast<int>(i), text[i]);
  map.ParseEntities(buffer);
  ASSERT_EQ(map.BSP_EntityList.size(), 2u);
  TBSPentity* open = map.BSP_EntityList.front();
  EXPECT_EQ(open->ClassName, "open");
  EXPECT_EQ(open->y, 0) << "the next block's origin";
  EXPECT_EQ(map.BSP_EntityList.back()->y, 3);
}

// Found by fuzzing: a colour far outside 0..1 made a float-to-int conversion out of range.
TEST_F(EntityParser, ColourChannelsStopAtTheIntRange) {
  TBSPentity* entity = Parse("\"_color\" \"1e30 -1e30 nan\"\n");
  EXPECT_EQ(entity->r, INT32_MAX);
  EXPECT_EQ(entity->g, INT32_MIN);
  EXPECT_EQ(entity->b, 0);
}
