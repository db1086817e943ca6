/*
 * Checks ModelViewerOptions::Parse on argument lists, as the viewer receives them. One test feeds
 * every option and checks each field, then checks the defaults left after only --info and a model.
 * The other feeds lists it must refuse and compares the exact message. In every case Parse returns
 * a bool and, when refusing, writes its reason into the error string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model/ModelViewerOptions.h"

namespace {

TEST(ModelViewerOptions, ReadsEveryOption) {
  ModelViewerOptions options;
  std::string error;
  // Options may come before or after the model path. --seq can repeat, and each use adds one range
  // in order, so sequences ends with two entries.
  ASSERT_TRUE(options.Parse({"--frames", "5", "--screenshot", "shot.png", "--frame", "12.5", "--mode", "2", "--seq",
                             "168-187", "--seq", "0-79", "--texture", "skin.png", "character.b3d"},
                            error))
      << error;
  EXPECT_EQ(options.model_path, "character.b3d");
  EXPECT_EQ(options.frames, 5);
  EXPECT_EQ(options.screenshot, "shot.png");
  EXPECT_FLOAT_EQ(options.frame, 12.5f);
  EXPECT_EQ(options.mode, 2);
  ASSERT_EQ(options.sequences.size(), 2u);
  EXPECT_EQ(options.sequences[0].first, 168);
  EXPECT_EQ(options.sequences[0].last, 187);
  EXPECT_EQ(options.sequences[1].last, 79);
  EXPECT_EQ(options.texture, "skin.png");
  EXPECT_FALSE(options.info);

  ModelViewerOptions defaults;
  ASSERT_TRUE(defaults.Parse({"--info", "m.b3d"}, error));
  EXPECT_TRUE(defaults.info);
  EXPECT_EQ(defaults.mode, 0);
  // An unset --frame stays negative, which sets it apart from any frame Parse accepts (0 or more).
  EXPECT_LT(defaults.frame, 0.0f);
  EXPECT_TRUE(defaults.sequences.empty());
  // --help succeeds without a model path, unlike the empty list refused in the next test.
  EXPECT_TRUE(ModelViewerOptions().Parse({"--help"}, error));  // no model needed
}

TEST(ModelViewerOptions, RefusesWhatItCannotUseAndSaysWhy) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{}, "no model file given"},
      {{"a.b3d", "b.b3d"}, "more than one model given: b.b3d"},
      {{"--frobnicate", "a.b3d"}, "unknown option --frobnicate"},
      {{"a.b3d", "--frames"}, "--frames needs a value"},
      {{"--frames", "0", "a.b3d"}, "--frames takes a positive whole number, not 0"},
      {{"--frame", "-1", "a.b3d"}, "--frame takes a frame number of 0 or more, not -1"},
      {{"--frame", "nan", "a.b3d"}, "--frame takes a frame number of 0 or more, not nan"},
      {{"--mode", "3", "a.b3d"}, "--mode takes 0, 1 or 2, not 3"},
      {{"--seq", "20-10", "a.b3d"}, "--seq takes a range of frames FIRST-LAST with FIRST <= LAST, not 20-10"},
      {{"--seq", "5", "a.b3d"}, "--seq takes a range of frames FIRST-LAST with FIRST <= LAST, not 5"},
      {{"--seq", "-3-4", "a.b3d"}, "--seq takes a range of frames FIRST-LAST with FIRST <= LAST, not -3-4"},
  };
  // Each case gets a fresh options object and error string, so nothing parsed in one case carries
  // into the next.
  for (const auto& c : cases) {
    ModelViewerOptions options;
    std::string error;
    EXPECT_FALSE(options.Parse(c.arguments, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
