/*
 * Checks ViewerOptions::Parse one argument list at a time: most tests build a fresh ViewerOptions,
 * pass a vector of words and an error string, then check either the fields Parse filled in or its
 * exact error text after it returns false. Some options depend on each other: --textured changes
 * the starting mode unless --mode is given, --mode 5 needs --textured, --screenshot needs
 * --frames, and --patches takes a number only when one follows. The static KeyCode turns key names
 * and codes into numbers, and --press and --hold use it.
 */
#include <gtest/gtest.h>

#include "app/ViewerOptions.h"

TEST(ViewerOptions, DefaultsShowTheFixedMap) {
  ViewerOptions options;
  std::string error;
  ASSERT_TRUE(options.Parse({}, error));
  EXPECT_EQ(options.map_path, "maps/goldrush.bsp");
  // With no --textured and no --mode, the viewer starts in mode 2.
  EXPECT_EQ(options.mode, 2);
  EXPECT_FALSE(options.textured);
  EXPECT_EQ(options.game_dir, "");
  EXPECT_EQ(options.zoom, 1.0f);
  EXPECT_EQ(options.frames, 0);
  EXPECT_FALSE(options.bench || options.info || options.help || options.overlay);
  // screenshot tests false until a file name is given.
  EXPECT_FALSE(options.screenshot);
  EXPECT_EQ(options.patches, 0);
}

TEST(ViewerOptions, ReadsEveryOption) {
  ViewerOptions options;
  std::string error;
  // The single positional word becomes map_path even as the last argument, and "640,360" splits
  // into mouse_x and mouse_y; the explicit --mode 0 holds although --textured is also given.
  ASSERT_TRUE(options.Parse({"--frames", "30", "--screenshot", "shot.png", "--mode", "0", "--zoom", "2.5",
                             "--bench", "--overlay", "--mouse", "640,360", "--textured", "--game", "games/oa", "level.bsp"},
                            error))
      << error;
  EXPECT_EQ(options.frames, 30);
  EXPECT_EQ(options.screenshot, "shot.png");
  EXPECT_EQ(options.mode, 0);
  EXPECT_TRUE(options.textured);
  EXPECT_EQ(options.game_dir, "games/oa");
  EXPECT_EQ(options.zoom, 2.5f);
  EXPECT_TRUE(options.bench);
  EXPECT_TRUE(options.overlay);
  EXPECT_EQ(options.mouse_x, 640);
  EXPECT_EQ(options.mouse_y, 360);
  EXPECT_EQ(options.map_path, "level.bsp");
}

// Each error is compared as a whole string, so any change to the wording must change these cases
// too.
TEST(ViewerOptions, RejectsWhatItCannotUse) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames takes a positive whole number, not 0"},
      {{"--frames", "12x"}, "--frames takes a positive whole number, not 12x"},
      {{"--mode", "6"}, "--mode takes 0 to 5, not 6"},
      {{"--mode", "5"}, "--mode 5 (textured) needs --textured"},
      {{"--game"}, "--game needs a value"},
      {{"--zoom", "0.01"}, "--zoom takes a number from 0.05 to 64 (the presets are 1 to 9), not 0.01"},
      {{"--zoom", "nan"}, "--zoom takes a number from 0.05 to 64 (the presets are 1 to 9), not nan"},
      {{"--size", "800"}, "--size takes WIDTHxHEIGHT, each from 64 to 16384, not 800"},
      {{"--size", "32x600"}, "--size takes WIDTHxHEIGHT, each from 64 to 16384, not 32x600"},
      {{"--size", "800x600x2"}, "--size takes WIDTHxHEIGHT, each from 64 to 16384, not 800x600x2"},
      {{"--view", "side"}, "--view takes orbit, fly or top, not side"},
      {{"--markers", "some"}, "--markers takes standard, all or none, not some"},
      {{"--modes", "two"}, "--modes takes standard or all, not two"},
      {{"--entities", "out.txt"}, "--entities writes a .csv or .json file, not out.txt"},
      {{"--press", "F"}, "--press takes KEY@TICK (a key name or code, a tick from 1), not F"},
      {{"--press", "F@0"}, "--press takes KEY@TICK (a key name or code, a tick from 1), not F@0"},
      {{"--press", "Hyper@3"}, "--press takes KEY@TICK (a key name or code, a tick from 1), not Hyper@3"},
      {{"--hold", "1000"}, "--hold takes a key name or code, not 1000"},
      {{"--mouse", "640"}, "--mouse takes a window pixel as X,Y, not 640"},
      {{"--mouse", "-1,5"}, "--mouse takes a window pixel as X,Y, not -1,5"},
      {{"--mouse", "5,y"}, "--mouse takes a window pixel as X,Y, not 5,y"},
      {{"a.bsp", "b.bsp"}, "more than one map given: b.bsp"},
      {{"--fullscreen"}, "unknown option --fullscreen"},
      {{"--patches", "0"}, "--patches takes a number of subdivisions from 1 to 16, not 0"},
      {{"--patches", "17"}, "--patches takes a number of subdivisions from 1 to 16, not 17"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames N: the picture is of the last frame"},
  };
  // A fresh ViewerOptions for each case keeps fields set by an earlier case from hiding a
  // rejection.
  for (const auto& c : cases) {
    ViewerOptions options;
    std::string error;
    EXPECT_FALSE(options.Parse(c.arguments, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ViewerOptions, ReadsTheAddedOptions) {
  ViewerOptions options;
  std::string error;
  // "E.JSON" is accepted, so the .csv/.json check on --entities ignores case; "F@3" and "70@2"
  // both give key 70, and "w" from --hold gives 87.
  ASSERT_TRUE(options.Parse({"--size", "1366x768", "--view", "top", "--markers", "all", "--modes", "all", "--mode", "4",
                             "--overview", "o.png", "--entities", "E.JSON", "--press", "F@3", "--press", "Tab@10",
                             "--press", "70@2", "--hold", "w", "--zoom", "0.5"},
                            error))
      << error;
  EXPECT_EQ(options.width, 1366);
  EXPECT_EQ(options.height, 768);
  EXPECT_EQ(options.view, ViewerOptions::View::TOP);
  EXPECT_EQ(options.markers, ViewerOptions::Markers::ALL);
  EXPECT_TRUE(options.all_modes);
  EXPECT_EQ(options.mode, 4);
  EXPECT_TRUE(options.mode_given);
  EXPECT_EQ(options.overview, "o.png");
  EXPECT_EQ(options.entities, "E.JSON");
  // Presses are kept in the order given, and a repeated key is kept as a separate press.
  ASSERT_EQ(options.presses.size(), 3u);
  EXPECT_EQ(options.presses[0].key, 70);
  EXPECT_EQ(options.presses[0].tick, 3);
  EXPECT_EQ(options.presses[1].key, 9);
  EXPECT_EQ(options.presses[2].key, 70);
  EXPECT_EQ(options.held_keys, std::vector<int>{87});
  EXPECT_EQ(options.zoom, 0.5f);

  // The default window is 1920x1200, with the orbit view and the standard markers.
  ViewerOptions defaults;
  ASSERT_TRUE(defaults.Parse({}, error));
  EXPECT_EQ(defaults.width, 1920);
  EXPECT_EQ(defaults.height, 1200);
  EXPECT_EQ(defaults.view, ViewerOptions::View::ORBIT);
  EXPECT_EQ(defaults.markers, ViewerOptions::Markers::STANDARD);
  EXPECT_FALSE(defaults.all_modes || defaults.mode_given);
}

TEST(ViewerOptions, KeyNames) {
  const struct {
    const char* name;
    int code;
  } cases[] = {{"a", 65}, {"Z", 90}, {"0", 48}, {"9", 57}, {"Space", 32}, {"Tab", 9}, {"Enter", 13},
               {"Home", 36}, {"PageDown", 34}, {"Up", 38}, {"F1", 112}, {"F12", 123}, {"F13", 0},
               {"27", 27}, {"255", 255}, {"256", 0}, {"", 0}, {"space", 0}, {"-5", 0}};
  // KeyCode returns 0 for anything it cannot use: "F13", "256" (above 255), the empty string, the
  // lowercase "space" and "-5". Single letters ignore case, so "a" gives 65. The one-character
  // digits "0" to "9" give their character codes 48 to 57, but "27" is read as the code 27.
  for (const auto& c : cases) EXPECT_EQ(ViewerOptions::KeyCode(c.name), c.code) << c.name;
}

// The textured mode comes first when it is asked for, unless another mode is.
TEST(ViewerOptions, TheTexturedModeStartsWhenGiven) {
  const struct {
    std::vector<std::string> arguments;
    int mode;
  } cases[] = {{{"--textured"}, 5}, {{"--textured", "--mode", "1"}, 1}, {{"--mode", "5", "--textured"}, 5}};
  for (const auto& c : cases) {
    ViewerOptions options;
    std::string error;
    ASSERT_TRUE(options.Parse(c.arguments, error)) << error;
    EXPECT_EQ(options.mode, c.mode);
  }
}

// The number of subdivisions is optional: an argument after --patches that is not a whole
// number is the map (or the next option).
TEST(ViewerOptions, PatchesTakeAnOptionalNumberOfSubdivisions) {
  const struct {
    std::vector<std::string> arguments;
    int patches;
    const char* map_path;
  } cases[] = {
      {{"--patches"}, 6, "maps/goldrush.bsp"},
      {{"--patches", "level.bsp"}, 6, "level.bsp"},
      {{"--patches", "--info", "level.bsp"}, 6, "level.bsp"},
      {{"--patches", "12", "level.bsp"}, 12, "level.bsp"},
      {{"level.bsp", "--patches", "1"}, 1, "level.bsp"},
  };
  for (const auto& c : cases) {
    ViewerOptions options;
    std::string error;
    ASSERT_TRUE(options.Parse(c.arguments, error)) << error;
    EXPECT_EQ(options.patches, c.patches);
    EXPECT_EQ(options.map_path, c.map_path);
  }
}
