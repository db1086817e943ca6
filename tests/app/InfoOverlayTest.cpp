#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InfoOverlay.h"

TEST(InfoOverlay, TellsTheLevelTheViewAndTheFrameTime) {
  InfoOverlay::Facts facts;
  facts.map_path = "maps/goldrush.bsp";
  facts.version = "RTCW/ET";
  facts.version_number = 47;
  facts.triangles = 7960;
  facts.entities = 37;
  facts.render_mode = 1;
  facts.zoom = 2.5f;
  facts.frame_ms = 16.04;
  EXPECT_EQ(InfoOverlay::Lines(facts), (std::vector<std::string>{
                                           "goldrush.bsp",
                                           "RTCW/ET, BSP version 47",
                                           "7.960 triangles, 37 entities",
                                           "Mode 1: wireframe class colours",
                                           "Zoom 2.5",
                                           "Frame: 16 ms",
                                           "Pointer: no marker",
                                           "I hides this",
                                       }));
  facts.frame_ms = -1;
  facts.render_mode = 2;
  facts.zoom = 9;
  const auto lines = InfoOverlay::Lines(facts);
  EXPECT_EQ(lines[3], "Mode 2: translucent with wires");
  EXPECT_EQ(lines[4], "Zoom 9");
  EXPECT_EQ(lines[5], "Frame: -") << "before the first frame is timed";
  facts.pointed = InfoOverlay::MapEntity{"team_WOLF_objective", "", -1024, 512, 96};
  EXPECT_EQ(InfoOverlay::Lines(facts)[6], "Pointer: team_WOLF_objective at -1024 512 96");
  facts.pointed->target_name = "bridge";
  EXPECT_EQ(InfoOverlay::Lines(facts)[6], "Pointer: team_WOLF_objective \"bridge\" at -1024 512 96");
}
