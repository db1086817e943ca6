/*
 * Tests that PadLeft and PadRight fill text out to a width with a fill string but never shorten
 * it, and that GroupThousands puts full stops between groups of three digits.
 */
#include <gtest/gtest.h>

#include "bsp/ReportFormat.h"

TEST(ReportFormat, PadsWithoutEverCutting) {
  EXPECT_EQ(PadLeft("RTCW/ET", 8, " "), " RTCW/ET");
  EXPECT_EQ(PadRight("Header:", 16, " "), "Header:         ");
  EXPECT_EQ(PadRight("Dimensions X:", 14, " "), "Dimensions X: ");
  // Nine characters already pass the width of 8, so the text comes back unchanged rather than cut.
  EXPECT_EQ(PadLeft("123456789", 8, " "), "123456789");
  EXPECT_EQ(PadRight("123456789", 8, " "), "123456789");
  EXPECT_EQ(PadLeft("7", 3, "0"), "007");
  EXPECT_EQ(PadLeft("", 2, "-"), "--");
}

TEST(ReportFormat, GroupsThousandsWithFullStops) {
  // "-100" stays as it is because the minus sign is not grouped as a digit.
  const struct {
    const char* digits;
    const char* grouped;
  } cases[] = {
      {"0", "0"},           {"999", "999"},         {"1000", "1.000"},
      {"123456", "123.456"}, {"1234567", "1.234.567"}, {"-100", "-100"},
      {"-123", "-123"},     {"-1234", "-1.234"},    {"-1000000", "-1.000.000"},
      {"16", "16"},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.digits), c.grouped) << c.digits;
}
