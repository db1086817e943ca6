#include <gtest/gtest.h>

#include "app/ViewerOptions.h"

TEST(ViewerOptions, DefaultsShowTheFixedMap) {
  ViewerOptions options;
  std::string error;
  ASSERT_TRUE(options.Parse({}, error));
  EXPECT_EQ(options.map_path, "maps/goldrush.bsp");
  EXPECT_EQ(options.mode, 2);
  EXPECT_EQ(options.zoom, 1.0f);
  EXPECT_EQ(options.frames, 0);
  EXPECT_FALSE(options.bench || options.info || options.help || options.overlay);
  EXPECT_FALSE(options.screenshot);
}

TEST(ViewerOptions, ReadsEveryOption) {
  ViewerOptions options;
  std::string error;
  ASSERT_TRUE(options.Parse({"--frames", "30", "--screenshot", "shot.png", "--mode", "0", "--zoom", "2.5",
                             "--bench", "--overlay", "--mouse", "640,360", "level.bsp"},
                            error))
      << error;
  EXPECT_EQ(options.frames, 30);
  EXPECT_EQ(options.screenshot, "shot.png");
  EXPECT_EQ(options.mode, 0);
  EXPECT_EQ(options.zoom, 2.5f);
  EXPECT_TRUE(options.bench);
  EXPECT_TRUE(options.overlay);
  EXPECT_EQ(options.mouse_x, 640);
  EXPECT_EQ(options.mouse_y, 360);
  EXPECT_EQ(options.map_path, "level.bsp");
}

TEST(ViewerOptions, RejectsWhatItCannotUse) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames takes a positive whole number, not 0"},
      {{"--frames", "12x"}, "--frames takes a positive whole number, not 12x"},
      {{"--mode", "3"}, "--mode takes 0, 1 or 2, not 3"},
      {{"--zoom", "0.5"}, "--zoom takes a number from 1 to 9, not 0.5"},
      {{"--zoom", "nan"}, "--zoom takes a number from 1 to 9, not nan"},
      {{"--mouse", "640"}, "--mouse takes a window pixel as X,Y, not 640"},
      {{"--mouse", "-1,5"}, "--mouse takes a window pixel as X,Y, not -1,5"},
      {{"--mouse", "5,y"}, "--mouse takes a window pixel as X,Y, not 5,y"},
      {{"a.bsp", "b.bsp"}, "more than one map given: b.bsp"},
      {{"--fullscreen"}, "unknown option --fullscreen"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames N: the picture is of the last frame"},
  };
  for (const auto& c : cases) {
    ViewerOptions options;
    std::string error;
    EXPECT_FALSE(options.Parse(c.arguments, error));
    EXPECT_EQ(error, c.error);
  }
}
