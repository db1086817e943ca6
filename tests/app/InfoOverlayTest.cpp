/*
 * Checks the text lines InfoOverlay::Lines builds from a Facts record. There are fixed lines for
 * the map, format, counts, mode, view, zoom, frame time and pointer, then detail lines for what is
 * under the pointer, the marker legend, and a key-help line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InfoOverlay.h"

TEST(InfoOverlay, TellsTheLevelTheViewAndTheFrameTime) {
  InfoOverlay::Facts facts;
  // Only the file name of the path is shown.
  facts.map_path = "maps/goldrush.bsp";
  facts.version = "RTCW/ET";
  facts.version_number = 47;
  // 7960 is written with a dot between the thousands.
  facts.triangles = 7960;
  facts.entities = 37;
  facts.render_mode = 1;
  facts.zoom = 2.5f;
  // 16.04 is shown in whole milliseconds, as 16.
  facts.frame_ms = 16.04;
  EXPECT_EQ(InfoOverlay::Lines(facts), (std::vector<std::string>{
                                           "goldrush.bsp",
                                           "RTCW/ET, BSP version 47",
                                           "7.960 triangles, 37 entities",
                                           "Mode 1: wireframe class colours",
                                           "View: orbit",
                                           "Zoom 2.5",
                                           "Frame: 16 ms",
                                           "Pointer: no marker",
                                           "I hides this; F flies, T top-down, Home frames, M markers, N modes, "
                                           "Tab entities",
                                       }));
  // A negative time is shown as a dash.
  facts.frame_ms = -1;
  facts.render_mode = 2;
  // A whole zoom is shown without a decimal part, unlike 2.5 above.
  facts.zoom = 9;
  const auto lines = InfoOverlay::Lines(facts);
  EXPECT_EQ(lines[3], "Mode 2: translucent with wires");
  EXPECT_EQ(lines[5], "Zoom 9");
  EXPECT_EQ(lines[6], "Frame: -") << "before the first frame is timed";
  // An empty target name adds nothing; a set one is quoted after the class.
  facts.pointed = InfoOverlay::MapEntity{"team_WOLF_objective", "", -1024, 512, 96, {}};
  EXPECT_EQ(InfoOverlay::Lines(facts)[7], "Pointer: team_WOLF_objective at -1024 512 96");
  facts.pointed->target_name = "bridge";
  EXPECT_EQ(InfoOverlay::Lines(facts)[7], "Pointer: team_WOLF_objective \"bridge\" at -1024 512 96");
}

// Under the pointer: an entity with every key of its block but its class, or else the face
// of the map with its texture and, in the textured mode, how it is drawn.
TEST(InfoOverlay, NamesTheEntityWithItsKeysOrTheFaceWithItsTexture) {
  InfoOverlay::Facts facts;
  // With no drawing details the face takes one line, and the help line follows at index 8.
  facts.face = InfoOverlay::MapFace{812, "textures/base_floor/grate", ""};
  std::vector<std::string> lines = InfoOverlay::Lines(facts);
  EXPECT_EQ(lines[7], "Pointer: face 812, textures/base_floor/grate");
  EXPECT_EQ(lines[8].substr(0, 12), "I hides this");
  // Drawing details take an indented line of their own under the face.
  facts.face->drawn = "shader of scripts/base_floor.shader, image textures/base_floor/grate.tga";
  lines = InfoOverlay::Lines(facts);
  EXPECT_EQ(lines[8], "  shader of scripts/base_floor.shader, image textures/base_floor/grate.tga");

  // A marker under the pointer comes before the face behind it.
  facts.pointed = InfoOverlay::MapEntity{"trigger_push", "", 0, 0, 0, {{"classname", "trigger_push"}, {"target", "t1"}}};
  lines = InfoOverlay::Lines(facts);
  EXPECT_EQ(lines[7], "Pointer: trigger_push at 0 0 0");
  EXPECT_EQ(lines[8], "  target \"t1\"");
  EXPECT_EQ(lines[9].substr(0, 12), "I hides this");

  facts.pointed->keys.clear();
  // With MAX_KEY_LINES + 3 keys, MAX_KEY_LINES are listed and one line counts the 3 left. Eight
  // lines up to the pointer, the key lines, that count and the help line make the total.
  for (int key = 0; key < InfoOverlay::MAX_KEY_LINES + 3; ++key) facts.pointed->keys.emplace_back("k" + std::to_string(key), "v");
  lines = InfoOverlay::Lines(facts);
  ASSERT_EQ(lines.size(), 8u + InfoOverlay::MAX_KEY_LINES + 2);
  EXPECT_EQ(lines[8], "  k0 \"v\"");
  EXPECT_EQ(lines[7 + InfoOverlay::MAX_KEY_LINES + 1], "  and 3 keys more");
}

TEST(InfoOverlay, TheLegendFollowsAHeadingOneLineAKind) {
  InfoOverlay::Facts facts;
  facts.render_mode = 3;
  facts.view = "top-down, 8.5 units a pixel";
  // Only each kind's name and count reach the text.
  facts.legend = {{"Weapons", 12, 255, 128, 0}, {"Jump pads", 2, 160, 255, 0}};
  const auto lines = InfoOverlay::Lines(facts);
  // Eight fixed lines, the heading, the two kinds and one more line give 12.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[3], "Mode 3: texture-name colours");
  EXPECT_EQ(lines[4], "View: top-down, 8.5 units a pixel");
  EXPECT_EQ(lines[8], "Markers:");
  EXPECT_EQ(lines[9], "    Weapons: 12");
  EXPECT_EQ(lines[10], "    Jump pads: 2");
}
