/*
 * Tests the entity reader and what is built on it. LevelEntities::Parse turns entity text into key
 * blocks, and EntityExport writes them as CSV or JSON with a place taken from an origin or a brush
 * model's bounds. MarkerGroups, RenderModes and TextureNameMesh turn class names, mode numbers and
 * texture names into groups, cycles and colours.
 */
#include <gtest/gtest.h>

#include "app/EntityExport.h"
#include "app/LevelEntities.h"
#include "app/MarkerGroups.h"
#include "app/RenderModes.h"
#include "app/TextureNameMesh.h"
#include "bsp/MapTables.h"
#include "bsp/TBSP.h"

namespace {

// Entity text as levels hold it: a comment, blanks inside values, a value with a comma and a
// quote-free token, a brush entity without origin, and a block left open at the end.
const char* const TEXT =
    "// written by a level editor\n"
    "{\n\"classname\" \"worldspawn\"\n\"message\" \"Two words, one comma\"\n}\n"
    "{\n\"classname\" \"weapon_rocketlauncher\"\n\"origin\" \"-64 128.5 24\"\n}\n"
    "{\n\"classname\" \"trigger_push\"\n\"model\" \"*1\"\n\"target\" \"up\"\n}\n"
    "{\n\"classname\" \"target_position\" \"targetname\" \"up\" \"origin\" \"0 0 512\"}\n"
    "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"8 8\"\n";

}  // namespace

TEST(LevelEntities, ReadsEveryBlockWithAllItsKeys) {
  const auto entities = LevelEntities::Parse(TEXT);
  // Five blocks: the open last one counts, and the comment line adds none.
  ASSERT_EQ(entities.size(), 5u);
  // The comma stays inside the quoted value.
  EXPECT_EQ(entities[0].Value("message"), "Two words, one comma");
  EXPECT_EQ(entities[1].ClassName(), "weapon_rocketlauncher");
  ASSERT_TRUE(entities[1].Origin());
  // The three numbers are read as floats, with the fraction kept.
  EXPECT_EQ(*entities[1].Origin(), (std::array<float, 3>{-64, 128.5f, 24}));
  // A model value of *1 names brush model 1.
  EXPECT_EQ(entities[2].BrushModel(), 1);
  EXPECT_FALSE(entities[2].Origin());
  EXPECT_EQ(entities[3].TargetName(), "up");
  // Keys on one line, with the brace right after the last value, still give three keys.
  EXPECT_EQ(entities[3].keys.size(), 3u);
  // Two numbers are no origin; the open block keeps what it has.
  EXPECT_FALSE(entities[4].Origin());
  EXPECT_EQ(entities[4].ClassName(), "info_player_deathmatch");
  EXPECT_TRUE(LevelEntities::Parse("").empty());
  // Stray braces and quotes with no key pairs give no blocks.
  EXPECT_TRUE(LevelEntities::Parse("}}\"{\"").empty());
}

TEST(EntityExport, MatchesTheEntityText) {
  TBSP map;
  MapTables& t = map.Tables();
  // Model 1 spans 0..64, 0..32 and 0..8, so its centre, 32 16 4, becomes trigger_push's place
  // below.
  t.BSP_ModelMinX[1] = 0, t.BSP_ModelMinY[1] = 0, t.BSP_ModelMinZ[1] = 0;
  t.BSP_ModelMaxX[1] = 64, t.BSP_ModelMaxY[1] = 32, t.BSP_ModelMaxZ[1] = 8;
  map.BSP_ModelCount = 2;
  const auto entities = LevelEntities::Parse(TEXT);
  // Blocks with no origin, or an origin of two numbers, leave x, y and z empty. The keys field is
  // quoted with each inner quote doubled, and rows end in CRLF.
  EXPECT_EQ(EntityExport::Csv(entities, map),
            "index,classname,targetname,x,y,z,keys\r\n"
            "0,worldspawn,,,,,\"\"\"classname\"\" \"\"worldspawn\"\" \"\"message\"\" \"\"Two words, one comma\"\"\"\r\n"
            "1,weapon_rocketlauncher,,-64,128.5,24,\"\"\"classname\"\" \"\"weapon_rocketlauncher\"\" \"\"origin\"\" "
            "\"\"-64 128.5 24\"\"\"\r\n"
            "2,trigger_push,,32,16,4,\"\"\"classname\"\" \"\"trigger_push\"\" \"\"model\"\" \"\"*1\"\" \"\"target\"\" "
            "\"\"up\"\"\"\r\n"
            "3,target_position,up,0,0,512,\"\"\"classname\"\" \"\"target_position\"\" \"\"targetname\"\" \"\"up\"\" "
            "\"\"origin\"\" \"\"0 0 512\"\"\"\r\n"
            "4,info_player_deathmatch,,,,,\"\"\"classname\"\" \"\"info_player_deathmatch\"\" \"\"origin\"\" \"\"8 8\"\"\"\r\n");
  // A brush model the level does not have gives no place.
  map.BSP_ModelCount = 1;
  // With one model, index 1 is out of range and the place is left empty.
  EXPECT_NE(EntityExport::Csv(entities, map).find("2,trigger_push,,,,,"), std::string::npos);

  const std::string json = EntityExport::Json(LevelEntities::Parse("{ \"classname\" \"light\" \"origin\" \"1 2 3\" "
                                                                  "\"_name\" \"caf\xe9 back\\slash\t\" }"),
                                              TBSP());
  EXPECT_EQ(json,
            "[\n  {\"index\": 0, \"classname\": \"light\", \"targetname\": \"\", \"origin\": [1, 2, 3], \"keys\": "
            "{\"classname\": \"light\", \"origin\": \"1 2 3\", \"_name\": \"caf\xc3\xa9 back\\\\slash\\u0009\"}}\n]\n");
}

TEST(EntityExport, ChoosesTheFormatByExtension) {
  EntityExport::Format format;
  // The extension is matched without regard to case.
  EXPECT_TRUE(EntityExport::FormatOf("a.CSV", format));
  EXPECT_EQ(format, EntityExport::Format::CSV);
  // Only the last path part's extension counts, not a folder's.
  EXPECT_TRUE(EntityExport::FormatOf("dir.csv/b.json", format));
  EXPECT_EQ(format, EntityExport::Format::JSON);
  // A known extension followed by another is refused.
  EXPECT_FALSE(EntityExport::FormatOf("a.csv.txt", format));
  std::string error;
  // A file that cannot be created makes Write fail with error text.
  EXPECT_FALSE(EntityExport::Write("/nonexistent-folder/e.csv", {}, TBSP(), error));
  EXPECT_FALSE(error.empty());
}

TEST(MarkerGroups, MarksTheClassesOfTheWholeFamily) {
  using G = MarkerGroups;
  const struct {
    const char* class_name;
    G::Group group;
    G::Shape shape;
  } cases[] = {
      {"info_player_deathmatch", G::PLAYER_SPAWNS, G::Shape::SPAWN},
      {"team_CTF_redplayer", G::RED_SPAWNS, G::Shape::SPAWN},
      {"team_CTF_blueplayer", G::BLUE_SPAWNS, G::Shape::SPAWN},
      {"weapon_railgun", G::WEAPONS, G::Shape::ITEM},
      {"ammo_slugs", G::AMMUNITION, G::Shape::SMALL},
      {"item_health_mega", G::HEALTH, G::Shape::ITEM},
      {"item_armor_shard", G::ARMOUR, G::Shape::ITEM},
      {"item_quad", G::POWERUPS, G::Shape::LARGE},
      {"holdable_medkit", G::HOLDABLES, G::Shape::ITEM},
      {"team_CTF_redflag", G::RED_FLAG, G::Shape::FLAG},
      {"team_CTF_blueflag", G::BLUE_FLAG, G::Shape::FLAG},
      {"team_CTF_neutralflag", G::NEUTRAL_FLAG, G::Shape::FLAG},
      {"trigger_teleport", G::TELEPORTERS, G::Shape::TRIGGER},
      {"misc_teleporter_dest", G::TELEPORTERS, G::Shape::PAD},
      {"trigger_push", G::JUMP_PADS, G::Shape::TRIGGER},
      {"Weapon_railgun", G::NONE, G::Shape::NONE},
      {"team_CTF_redspawn", G::NONE, G::Shape::NONE},
      {"light", G::NONE, G::Shape::NONE},
  };
  for (const auto& c : cases) {
    // Names keep their case, so Weapon_railgun gets no group. team_CTF_redspawn gets none from
    // FamilyKind, though GroupOf below gives it one.
    const G::Kind kind = G::FamilyKind(c.class_name);
    EXPECT_EQ(kind.group, c.group) << c.class_name;
    EXPECT_EQ(kind.shape, c.shape) << c.class_name;
  }
  // The standard classes keep their own groups, flags among the objectives.
  EXPECT_EQ(G::GroupOf("team_CTF_redspawn"), G::RED_SPAWNS);
  // FamilyKind gives the red flag RED_FLAG, but GroupOf puts it among the objectives.
  EXPECT_EQ(G::GroupOf("team_CTF_redflag"), G::OBJECTIVES);
  EXPECT_EQ(G::GroupOf("misc_cabinet_health"), G::CABINETS);
  EXPECT_EQ(G::GroupOf("weapon_bfg"), G::WEAPONS);
  // Every group has a colour of its own.
  for (int a = 0; a < G::GROUP_COUNT; ++a) {
    for (int b = a + 1; b < G::GROUP_COUNT; ++b) {
      const auto &p = G::LookOf(static_cast<G::Group>(a)), &q = G::LookOf(static_cast<G::Group>(b));
      EXPECT_FALSE(p.red == q.red && p.green == q.green && p.blue == q.blue) << p.legend << " and " << q.legend;
    }
  }
}

TEST(RenderModes, TheExtraModesJoinTheCycleOnlyWhenAsked) {
  RenderModes standard(false);
  // Without extras the cycle is 0, 1, 2 and wraps from 2 to 0.
  EXPECT_EQ(standard.Next(2), 0);
  EXPECT_EQ(standard.Next(0), 1);
  EXPECT_EQ(standard.Next(1), 2);
  // Started in an extra mode, the cycle goes on with its first.
  EXPECT_EQ(standard.Next(RenderModes::TEXTURE_NAMES), 0);
  RenderModes all(true);
  // With extras, TEXTURE_NAMES and then WIREFRAME_BOTH_SIDES follow 2 before the wrap to 0.
  EXPECT_EQ(all.Next(2), RenderModes::TEXTURE_NAMES);
  EXPECT_EQ(all.Next(RenderModes::TEXTURE_NAMES), RenderModes::WIREFRAME_BOTH_SIDES);
  EXPECT_EQ(all.Next(RenderModes::WIREFRAME_BOTH_SIDES), 0);
  // Dropping the extras afterwards leaves the three standard modes.
  all.SetExtrasInCycle(false);
  EXPECT_EQ(all.Cycle(), (std::vector<int>{0, 1, 2}));
}

TEST(TextureNameMesh, EachNameHasAStableColourOfItsOwn) {
  const auto a = TextureNameMesh::ColourOf("textures/base_wall/metalfloor_wall_10");
  // The same name gives the same colour on every call.
  EXPECT_EQ(a, TextureNameMesh::ColourOf("textures/base_wall/metalfloor_wall_10"));
  // A copy built from its own three channels compares equal.
  EXPECT_EQ(a, (TextureNameMesh::Rgb{a.red, a.green, a.blue}));
  int differing = 0;
  for (int i = 0; i < 50; ++i) {
    const auto b = TextureNameMesh::ColourOf("textures/gothic_floor/tile" + std::to_string(i));
    // The brightest channel must be 170 or more.
    EXPECT_GE(std::max({b.red, b.green, b.blue}), 170) << i;  // bright enough to read when lit
    for (int channel : {b.red, b.green, b.blue}) EXPECT_TRUE(channel >= 0 && channel <= 255);
    if (!(b == a)) ++differing;
  }
  // Each of the 50 names differs from a; they are not compared with each other.
  EXPECT_EQ(differing, 50);
}
