/*
 * Checks the texture rules on their own: how many exclusion words a texture name contains, which
 * class colour a name gets, and how LoadTextures trims the map's texture-name table.
 */
#include <gtest/gtest.h>

#include "bsp/MapTables.h"
#include "bsp/MapTextureRules.h"
#include "bsp/TBSP.h"

namespace {
const std::vector<std::string> EXCLUDES = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
}

TEST(MapTextures, CountsEveryExclusionWordFound) {
  const struct {
    const char* name;
    int count;
  } cases[] = {
      {"textures/terrain/grass", 0}, {"textures/skies/sky_day", 2}, {"textures/skies/blue", 1},
      {"textures/common/clip", 1},   {"SKY", 0},                     {"sunset_haze", 2},
  };
  // "SKY" finds nothing, so matching is case-sensitive. Each distinct word found adds one, so
  // "textures/skies/sky_day" counts both sky and skies.
  for (const auto& c : cases) EXPECT_EQ(MapTextureRules::ExclusionCount(c.name, EXCLUDES), c.count) << c.name;
}

TEST(MapTextures, TheLastClassWordFoundDecidesTheColour) {
  using Color = MapTextureRules::Color;
  const struct {
    const char* name;
    Color color;
  } cases[] = {
      {"textures/stone/wall", {128, 128, 128}},
      {"textures/terrain/dirt", {128, 96, 64}},
      {"moss_road", {0, 0, 0}},
      {"water_tree", {64, 128, 64}},
      {"office_floor", {0, 64, 128}},
      {"season", {0, 64, 128}},
      {"street", {64, 128, 64}},
      {"red_roof", {128, 0, 0}},
      {"Road", {128, 128, 128}},
  };
  // "Road" gets the grey of the stone wall, not the black of "moss_road".
  for (const auto& c : cases) EXPECT_EQ(MapTextureRules::ClassColor(c.name), c.color) << c.name;
}

TEST(MapTextures, LoadTexturesCutsEveryNameAtItsFirstStar) {
  TBSP map;
  MapTables& t = map.Tables();
  t.BSP_TextureName[0] = "textures/a****";
  t.BSP_TextureName[1] = "no_star";
  t.BSP_TextureName[1020] = "x*y*z";
  // Returns 0 here and rewrites each name in place, keeping what comes before the first '*'. Index
  // 1020 shows that entries far into the table are trimmed too.
  EXPECT_EQ(map.LoadTextures(), 0);
  EXPECT_EQ(t.BSP_TextureName[0], "textures/a");
  EXPECT_EQ(t.BSP_TextureName[1], "no_star");
  EXPECT_EQ(t.BSP_TextureName[1020], "x");
}
